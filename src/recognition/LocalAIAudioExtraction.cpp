/*
 * Turns a media file into float samples by running ffmpeg and reading back the raw file it writes.
 * While ffmpeg runs, a CancelWatcher thread carries the job's cancel flag to the process through a
 * shared DeferredControlHandle. The outcome is then sorted in a fixed order: cancellation first,
 * then ffmpeg failure, then trouble reading the output.
 */
#include "recognition/LocalAIAudioExtraction.h"

#include "services/Localization.h"
#include "services/ProcessRunner.h"
#include "services/PrivateTemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <thread>

QStringList localAIAudioArguments(const QString &inputPath, const QString &outputPath)
{
    // The map has no trailing "?", so an input without audio makes ffmpeg fail instead of writing
    // an empty file. Raw f32le has no header, so the output is samples alone: one second is 16000
    // * 4 = 64000 bytes.
    return {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-y"),
            QStringLiteral("-i"),       inputPath,                      QStringLiteral("-map"),
            QStringLiteral("0:a:0"),    QStringLiteral("-vn"),          QStringLiteral("-sn"),
            QStringLiteral("-dn"),      QStringLiteral("-ac"),          QStringLiteral("1"),
            QStringLiteral("-ar"),      QStringLiteral("16000"),        QStringLiteral("-f"),
            QStringLiteral("f32le"),    QStringLiteral("-acodec"),      QStringLiteral("pcm_f32le"),
            outputPath};
}

namespace {

// Polls the job's cancel flag every 200 ms until stopped.
class CancelWatcher {
public:
    // The callback is copied but the box is held by reference, so the box must outlive the
    // watcher.
    CancelWatcher(const std::function<bool()> &isCancelled, DeferredControlHandle &box)
        : thread_([this, isCancelled, &box] {
              std::unique_lock lock(mutex_);
              while (!stopped_) {
                  if (isCancelled()) {
                      // Unlocked first so that cancel() does not run while mutex_ is held.
                      lock.unlock();
                      box.cancel();
                      return;
                  }
                  // The predicate is checked under the lock before sleeping, so a stop that came
                  // earlier is not missed and the destructor need not wait out the interval.
                  wake_.wait_for(lock, std::chrono::milliseconds(200), [this] { return stopped_; });
              }
          })
    {
    }
    ~CancelWatcher()
    {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
    // Declared last: members are initialised in order, and the thread uses the three above as soon
    // as it starts.
    std::thread thread_;
};

// Gives the last three non-empty lines of ffmpeg's error output, or the exit code when there is no
// usable text.
QString stderrSummary(const QByteArray &standardError, int exitCode)
{
    QString text = QString::fromUtf8(standardError);
    // Invalid bytes decode to replacement characters, which encode back differently, so the
    // comparison exposes them.
    if (text.toUtf8() != standardError)
        text.clear(); // not valid UTF-8
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // With five lines, mid(2) keeps the third to the fifth.
    if (lines.size() > 3)
        lines = lines.mid(lines.size() - 3);
    const QString joined = lines.join(QLatin1Char('\n'));
    return joined.isEmpty() ? QStringLiteral("ffmpeg exit ") + QString::number(exitCode) : joined;
}

} // namespace

LocalAIAudio extractLocalAIAudio(const QString &path, const std::function<bool()> &isCancelled,
                                 std::optional<QString> ffmpegPath)
{
    LocalAIAudio outcome;
    if (!ffmpegPath)
        ffmpegPath = ProcessRunner::ffmpegPath();
    if (!ffmpegPath) {
        outcome.error = LocalAIError::audio(localizedMessage("这台电脑没有安装 ffmpeg"));
        return outcome;
    }
    const std::optional<QString> privateFolder = PrivateTemporaryFolder::path();
    // A fresh UUID keeps simultaneous extractions apart. Without a private folder the path stays
    // empty and the check below gives up.
    const QString workFolder = privateFolder
        ? QDir(*privateFolder).filePath(QStringLiteral("klemvo-asr-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
        : QString();
    if (workFolder.isEmpty() || !QDir().mkpath(workFolder)) {
        outcome.systemError = localizedMessage("无法创建临时文件夹");
        return outcome;
    }
    const QString output = QDir(workFolder).filePath(QStringLiteral("audio.f32"));
    DeferredControlHandle box;
    ProcessResult result;
    {
        // The inner scope joins the watcher before the outcome is judged, so no cancel() can
        // arrive after that.
        CancelWatcher watcher(isCancelled, box);
        try {
            result = ProcessRunner::runStreaming(
                *ffmpegPath, localAIAudioArguments(QFileInfo(path).absoluteFilePath(), output),
                [&box](std::shared_ptr<TranscodeControlHandle> handle) { box.attach(std::move(handle)); },
                [](const QString &) {});
        } catch (const ProcessLaunchError &error) {
            // This return skips the removal at the end of the function, so the folder is removed
            // here too.
            QDir(workFolder).removeRecursively();
            outcome.systemError = verbatimMessage(QString::fromLocal8Bit(error.what()));
            return outcome;
        }
    }
    // Checked before the exit code, because an ffmpeg stopped by cancelling can also end with a
    // failure code or a signal.
    if (isCancelled() || box.isCancelled()) {
        outcome.cancelled = true;
    } else if (result.exitCode != 0 || result.endedBySignal) {
        const QString text = QString::fromUtf8(result.standardError);
        if (text.contains(QStringLiteral("matches no streams")) || text.contains(QStringLiteral("does not contain any stream")))
            outcome.error = LocalAIError::of(LocalAIError::Kind::noAudio);
        else
            outcome.error = LocalAIError::audio(verbatimMessage(stderrSummary(result.standardError, result.exitCode)));
    } else {
        QFile file(output);
        if (!file.open(QIODevice::ReadOnly)) {
            outcome.systemError = verbatimMessage(file.errorString());
        } else {
            const QByteArray bytes = file.readAll();
            // Less than one whole float means that ffmpeg succeeded but produced no sound.
            if (bytes.size() < 4) {
                outcome.error = LocalAIError::of(LocalAIError::Kind::noAudio);
            } else {
                // Integer division drops an incomplete last sample: 10 bytes give 2 samples, and
                // the copy below takes 8 bytes.
                outcome.samples.resize(static_cast<size_t>(bytes.size() / 4));
                // ffmpeg wrote little-endian floats, the byte order of every
                // machine this runs on.
                static_assert(std::endian::native == std::endian::little);
                std::memcpy(outcome.samples.data(), bytes.constData(), outcome.samples.size() * 4);
            }
        }
    }
    QDir(workFolder).removeRecursively();
    return outcome;
}

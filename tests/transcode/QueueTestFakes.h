#pragma once

#include "transcode/queue/QueueManager.h"
#include "transcode/engine/TranscodeEngine.h"

#include "LogRecorder.h"

#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Stand-ins for the work the conversion queue drives: an engine whose runs
// the test ends by hand, and handles that remember what they were asked.
namespace queuetest {

class FakeHandle final : public TranscodeControlHandle {
public:
    void pause() override { calls.push_back(QStringLiteral("pause")); }
    void resume() override { calls.push_back(QStringLiteral("resume")); }
    void cancel() override
    {
        calls.push_back(QStringLiteral("cancel"));
        if (onCancel)
            onCancel();
    }
    QStringList calls;
    // What a terminated child does: usually end its run.
    std::function<void()> onCancel;
};

// One call of the engine: what it was asked and the means to answer.
class FakeRun {
public:
    QString operation; // "remux", "compress", "audioExtract", "subtitle", "edit"
    QUrl source;
    QUrl destination;
    TranscodeEngine::HandleCallback onHandle;
    TranscodeEngine::ProgressCallback onProgress;
    std::shared_ptr<FakeHandle> handle = std::make_shared<FakeHandle>();
    QPromise<TranscodeResult> promise;
    QFuture<TranscodeResult> future;
    bool ended = false;

    // Reports the handle the way the engine does: from another thread.
    void deliverHandle()
    {
        std::thread([callback = onHandle, handle = handle] { callback(handle); }).join();
    }
    void reportProgress(double seconds, std::optional<double> speedFactor)
    {
        std::thread([callback = onProgress, seconds, speedFactor] { callback(seconds, speedFactor); }).join();
    }
    // Writes what a run leaves at its destination.
    void writeOutput(const QByteArray &bytes)
    {
        QFile file(destination.toLocalFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Where the engine would have written before the result was known.
    QString partialPath() const
    {
        const QFileInfo info(destination.toLocalFile());
        return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".0123456789abcdef.partial");
    }
    void succeed() { end(TranscodeResult::success()); }
    void fail(const TranscodeError &error) { end(TranscodeResult::failed(TranscodeFailure::transcode(error))); }
    void end(const TranscodeResult &result)
    {
        if (ended)
            return;
        ended = true;
        promise.addResult(result);
        promise.finish();
    }
};

// An engine whose every run waits for the test. By default it reports its
// handle at once (as ffmpeg does on launch) and a cancel ends the run with
// ffmpeg's failure.
class FakeEngine final : public TranscodeEngine {
public:
    std::atomic_bool deliversHandleAtStart = true;

    // Runs may start on the queue's worker threads (cut exports).
    int count() const
    {
        std::lock_guard lock(mutex_);
        return int(runs_.size());
    }
    std::shared_ptr<FakeRun> run(int index) const
    {
        std::lock_guard lock(mutex_);
        return runs_.at(size_t(index));
    }
    std::shared_ptr<FakeRun> last() const { return run(count() - 1); }
    // The destination file names, in the order the runs started.
    QStringList destinations() const
    {
        std::lock_guard lock(mutex_);
        QStringList names;
        for (const auto &run : runs_)
            names << run->destination.fileName();
        return names;
    }

    const QSet<QString> &readableExtensions() const override { return extensions_; }
    RemuxCapability remuxCapability(const std::optional<QString> &, const QStringList &,
                                    const QString &) const override
    {
        return RemuxCapability::compatible();
    }
    bool supportsSubtitleCodec(const QString &, const QString &) const override { return false; }

    QFuture<TranscodeResult> remux(const QUrl &source, const QUrl &destination, const QList<int> &,
                                   const std::optional<ConvertTimeRange> &, bool, HandleCallback onHandle,
                                   ProgressCallback onProgress) override
    {
        return start(QStringLiteral("remux"), source, destination, std::move(onHandle), std::move(onProgress));
    }
    QFuture<TranscodeResult> compress(const QUrl &source, const QUrl &destination, int, std::optional<int>,
                                      VideoEncoder, bool, HandleCallback onHandle, ProgressCallback onProgress,
                                      std::optional<qint64> = std::nullopt) override
    {
        return start(QStringLiteral("compress"), source, destination, std::move(onHandle), std::move(onProgress));
    }
    QFuture<TranscodeResult> extractAudio(const QUrl &source, const QUrl &destination, int,
                                          const AudioExportFormat &, HandleCallback onHandle,
                                          ProgressCallback onProgress) override
    {
        return start(QStringLiteral("audioExtract"), source, destination, std::move(onHandle), std::move(onProgress));
    }

    QFuture<TranscodeResult> start(const QString &operation, const QUrl &source, const QUrl &destination,
                                   HandleCallback onHandle, ProgressCallback onProgress)
    {
        auto run = std::make_shared<FakeRun>();
        run->operation = operation;
        run->source = source;
        run->destination = destination;
        run->onHandle = std::move(onHandle);
        run->onProgress = std::move(onProgress);
        run->promise.start();
        run->future = run->promise.future();
        FakeRun *raw = run.get();
        run->handle->onCancel = [raw] {
            // As the engine ends a cancelled run: its hidden partial deleted.
            TranscodeResult result =
                TranscodeResult::failed(TranscodeFailure::transcode(TranscodeError::ffmpegFailed(verbatimMessage(QStringLiteral("terminated")))));
            result.removedPartialPath = raw->partialPath();
            raw->end(result);
        };
        {
            std::lock_guard lock(mutex_);
            runs_.push_back(run);
        }
        if (deliversHandleAtStart)
            run->deliverHandle();
        return run->future;
    }

    // Runs not yet ended.
    int unfinishedRuns() const
    {
        std::lock_guard lock(mutex_);
        int unfinished = 0;
        for (const auto &run : runs_)
            unfinished += run->future.isFinished() ? 0 : 1;
        return unfinished;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<FakeRun>> runs_;
    QSet<QString> extensions_{QStringLiteral("mp4")};
};

// The completion action as the convert workspace would perform it.
class RecordingCompletionAction final : public QueueCompletionAction {
public:
    void performSaved(const QList<QUrl> &outputs) override { performed.push_back(outputs); }
    std::vector<QList<QUrl>> performed;
};

using testsupport::LogLine;
using testsupport::LogRecorder;

// Keeps the event loop turning until `predicate` holds (at most 20 s: the
// bound only catches a hang).
template <typename Predicate>
bool waitUntil(Predicate predicate, int timeoutMs = 20000)
{
    return QTest::qWaitFor(predicate, timeoutMs);
}

} // namespace queuetest

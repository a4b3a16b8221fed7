/*
 * Tests extractLocalAIAudio with the real ffmpeg for decoding, and with small shell scripts in its
 * place for failures, argument passing and cancellation. The fixture writes those scripts into its
 * own temporary folder. After each test its TearDown checks that the extraction has left no work
 * folder behind, whichever way it ended.
 */
#include "TestSupport.h"
#include "recognition/LocalAIAudioExtraction.h"
#include "services/PrivateTemporaryFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>

namespace {

// Also serves the cancellation test as the sign that an extraction has begun. Without a private
// folder the list is empty, the same answer as when nothing is left.
QStringList workFoldersLeft()
{
    const auto folder = PrivateTemporaryFolder::path();
    if (!folder)
        return {};
    return QDir(*folder).entryList({QStringLiteral("klemvo-asr-*")}, QDir::AllEntries | QDir::Hidden);
}

class AudioExtractionTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(workFoldersLeft().isEmpty()) << workFoldersLeft().join(' ').toStdString(); }

    // An executable shell script standing in for ffmpeg.
    QString stub(const QByteArray &body)
    {
        const QString path = folder.filePath(QStringLiteral("ffmpeg-stub-%1").arg(++stubs));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        // A newly written file has no execute permission, so the script could not be launched
        // without this.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    static bool never() { return false; }

    QTemporaryDir folder;
    int stubs = 0;
};

} // namespace

TEST_F(AudioExtractionTest, DecodesTheFirstAudioStreamTo16kMono)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "no ffmpeg";
    // The name looks like an option and a protocol; it is still read as a file.
    const QString sine = folder.filePath(QStringLiteral("-x:y.mkv"));
    testsupport::makeMediaFixture({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=3", "-ac", "2",
                                   "-c:a", "pcm_s16le", sine});
    const LocalAIAudio audio = extractLocalAIAudio(sine, never);
    ASSERT_TRUE(audio.succeeded()) << (audio.error ? audio.error->errorDescription().toStdString() : "");
    // 3 s at 16000 samples per second is 48000. The source is 44100 Hz stereo, so the count is
    // right only after both resampling and mixing down to one channel.
    EXPECT_EQ(audio.samples.size(), 48000u);
    float peak = 0;
    for (float sample : audio.samples)
        peak = std::max(peak, std::abs(sample));
    // The count alone would also be met by silence; the peak shows that the tone came through.
    EXPECT_GT(peak, 0.05f);

    const QString video = folder.filePath(QStringLiteral("video only.mp4"));
    testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=64x64:rate=5:duration=1", "-c:v", "mpeg4", video});
    const LocalAIAudio none = extractLocalAIAudio(video, never);
    ASSERT_TRUE(none.error);
    EXPECT_EQ(none.error->kind, LocalAIError::Kind::noAudio);
}

TEST_F(AudioExtractionTest, FfmpegFailuresBecomeRecognitionErrors)
{
    struct Case {
        const char *name;
        QByteArray script;
        std::optional<LocalAIError> error;
        size_t samples;
    };
    // The first row prints five non-blank lines, of which the last three are kept. With nothing
    // printed, the exit code becomes the message. "for last; do :; done" leaves the final
    // argument, the output path, in $last. Six bytes hold one whole 4-byte float, and the two left
    // over are dropped without an error.
    const QList<Case> cases{
        {"error tail", "printf 'one\\n\\ntwo\\nthree\\n\\nfour\\n\\nfive\\n' >&2; exit 1",
         LocalAIError::audio(verbatimMessage("three\nfour\nfive")), 0},
        {"silent failure", "exit 1", LocalAIError::audio(verbatimMessage("ffmpeg exit 1")), 0},
        {"no stream", "echo 'Stream map 0:a:0 matches no streams.' >&2; exit 1",
         LocalAIError::of(LocalAIError::Kind::noAudio), 0},
        {"empty output", "for last; do :; done; : > \"$last\"", LocalAIError::of(LocalAIError::Kind::noAudio), 0},
        {"six bytes", "for last; do :; done; printf 'abcdef' > \"$last\"", std::nullopt, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LocalAIAudio audio = extractLocalAIAudio(folder.filePath("in.wav"), never, stub(c.script));
        EXPECT_FALSE(audio.cancelled);
        EXPECT_FALSE(audio.systemError);
        EXPECT_EQ(audio.error, c.error);
        EXPECT_EQ(audio.samples.size(), c.samples);
    }
    // The arguments reach ffmpeg exactly, the input as an absolute path.
    const QString argsFile = folder.filePath("args.txt");
    // QString::arg fills in only %1, so %s is left for the shell's printf. Each argument gets a
    // line of its own, which keeps a path with spaces in one piece.
    const QString script = QStringLiteral("for a; do printf '%s\\n' \"$a\" >> '%1'; done; exit 1").arg(argsFile);
    extractLocalAIAudio(folder.filePath("-in.wav"), never, stub(script.toUtf8()));
    const QStringList args = QString::fromUtf8(testsupport::readFile(argsFile)).split('\n', Qt::SkipEmptyParts);
    // 4 leading options, the input, 13 stream and format options and the output make 19. An
    // ASSERT, since args[18] is read below.
    ASSERT_EQ(args.size(), 19);
    EXPECT_EQ(args.mid(0, 4), QStringList({"-nostdin", "-hide_banner", "-y", "-i"}));
    EXPECT_EQ(args[4], folder.filePath("-in.wav"));
    EXPECT_EQ(args.mid(5, 13), QStringList({"-map", "0:a:0", "-vn", "-sn", "-dn", "-ac", "1", "-ar", "16000", "-f",
                                            "f32le", "-acodec", "pcm_f32le"}));
    EXPECT_TRUE(args[18].endsWith("/audio.f32"));
    EXPECT_TRUE(args[18].contains("/klemvo-asr-"));

    // A program that cannot be started is reported as systemError, apart from the errors of an
    // ffmpeg that ran.
    const LocalAIAudio missing = extractLocalAIAudio(folder.filePath("in.wav"), never, folder.filePath("no-ffmpeg"));
    EXPECT_TRUE(missing.systemError);
}

TEST_F(AudioExtractionTest, CancellingStopsFfmpegPromptly)
{
    // A child that would run for a minute and exits 0 when told to stop. Its
    // sleeper holds none of the pipes: on a loaded machine the shell may be
    // killed before its trap runs, and an orphan holding the pipes open
    // would keep the runner reading for the whole minute.
    const QString slow = stub("trap 'kill $!; exit 0' TERM; sleep 60 </dev/null >/dev/null 2>&1 & wait");
    // Atomic because one thread writes the flag while the extraction polls it from another.
    std::atomic_bool cancelled{false};
    std::atomic_bool started{false};
    QElapsedTimer clock;
    // The work folder shows that the extraction is under way, and the further 100 ms give the
    // shell time to start, so the cancel normally meets a running child.
    std::thread canceller([&] {
        while (workFoldersLeft().isEmpty())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        started = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Started before the flag is set, so an extraction that has seen the flag returns to a
        // clock that is already running.
        clock.start();
        cancelled = true;
    });
    const LocalAIAudio audio = extractLocalAIAudio(folder.filePath("in.wav"), [&] { return cancelled.load(); }, slow);
    const qint64 elapsed = clock.elapsed();
    // Must come before the end of the test, as destroying a thread that is still joinable
    // terminates the program.
    canceller.join();
    EXPECT_TRUE(started);
    EXPECT_TRUE(audio.cancelled);
    EXPECT_FALSE(audio.error);
    EXPECT_LT(elapsed, 30000); // only catches a child that was never stopped

    // A cancel before the launch stops the child as soon as it starts.
    QElapsedTimer early;
    early.start();
    // The callback says cancelled from its first call. The same slow script is used, so a child
    // left running would exceed the limit.
    const LocalAIAudio before = extractLocalAIAudio(folder.filePath("in.wav"), [] { return true; }, slow);
    EXPECT_TRUE(before.cancelled);
    EXPECT_LT(early.elapsed(), 30000);
}

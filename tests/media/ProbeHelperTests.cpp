/*
 * Probes media files through pools of helper processes and checks both the metadata that comes
 * back and what happens to the processes. Apart from the one test on the shared pool, each pool is
 * built inside its test from a Settings value, so a helper that is killed or crashes there touches
 * no other test. A probe that fails reaches the caller as a TranscodeError, which
 * expectProbeFailure examines, while processIds() shows whether a helper survived, left the pool
 * or was replaced. ffprobe's own answer is the reference for the metadata. The wire-format test
 * stands outside the fixture and starts no process.
 */
#include "media/MediaProbe.h"
#include "media/ProbeHelperPool.h"
#include "media/ProbeHelperWire.h"
#include "media/TranscodeError.h"

#include "MediaFixtures.h"
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStringList>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <pthread.h>

#include <sys/stat.h>
#include <unistd.h>

using mediatest::fileUrl;
using namespace std::chrono_literals;

namespace {

// Every field, so a mismatch names the one that differs.
QString describe(const MediaMetadata &m)
{
    const auto text = [](const std::optional<QString> &value) { return value ? *value : QStringLiteral("<none>"); };
    // Seventeen significant digits tell any two different doubles apart, so a duration or frame
    // rate that differs in its last bit also differs in this text.
    QStringList lines{
        QStringLiteral("size %1x%2").arg(m.width).arg(m.height),
        QStringLiteral("duration %1").arg(m.duration, 0, 'g', 17),
        QStringLiteral("fileSize %1").arg(m.fileSize),
        QStringLiteral("videoCodec %1").arg(text(m.videoCodec)),
        QStringLiteral("audioCodec %1").arg(text(m.audioCodec)),
        QStringLiteral("isPlayable %1").arg(m.isPlayable),
        QStringLiteral("container %1").arg(text(m.containerFormat)),
        QStringLiteral("extension %1").arg(text(m.sourceFileExtension)),
        QStringLiteral("videoStreamIndex %1").arg(m.videoStreamIndex ? QString::number(*m.videoStreamIndex) : "<none>"),
        QStringLiteral("frameRate %1").arg(m.frameRate ? QString::number(*m.frameRate, 'g', 17) : "<none>"),
        QStringLiteral("videoKbps %1").arg(m.videoBitrateKbps ? QString::number(*m.videoBitrateKbps) : "<none>"),
    };
    // Concatenated, not arg()-ed: a tag may hold "%1".
    const auto number = [](const auto &value) { return value ? QString::number(*value) : QStringLiteral("<none>"); };
    const auto flag = [](bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); };
    for (const AudioTrackInfo &t : m.audioTracks) {
        // The language is percent-encoded so that control and replacement characters show up in a
        // failure message: a U+0001 prints as %01 and U+FFFD as %EF%BF%BD. The result is plain
        // ASCII, which fromLatin1 carries over without loss.
        lines << QStringLiteral("audio #") + QString::number(t.id) + QStringLiteral(" lang=")
                     + QString::fromLatin1(text(t.language).toUtf8().toPercentEncoding()) + QStringLiteral(" codec=")
                     + t.codec + QStringLiteral(" layout=") + text(t.channelLayout) + QStringLiteral(" bitrate=")
                     + number(t.bitrate) + QStringLiteral(" default=") + flag(t.isDefault);
    }
    for (const SubtitleTrackInfo &t : m.subtitleTracks) {
        lines << QStringLiteral("subtitle #") + QString::number(t.id) + QStringLiteral(" lang=")
                     + QString::fromLatin1(text(t.language).toUtf8().toPercentEncoding()) + QStringLiteral(" codec=")
                     + t.codec + QStringLiteral(" raw=") + text(t.rawCodec) + QStringLiteral(" default=")
                     + flag(t.isDefault) + QStringLiteral(" forced=") + flag(t.isForced);
    }
    return lines.join(QLatin1Char('\n'));
}

// Settings for the helper the application itself uses. value_or avoids reading an absent path; the
// fixture has already asserted that there is one. The time limit stays at its default, so a test
// that depends on it sets its own.
ProbeHelperPool::Settings helperSettings(int maxHelpers = 2)
{
    ProbeHelperPool::Settings settings;
    settings.executable = ProbeHelperPool::helperPath().value_or(QString());
    settings.maxHelpers = maxHelpers;
    return settings;
}

// The copy of the helper built for the tests, which crashes, ends or hangs
// on the file that KLEMVO_PROBE_HELPER_FAULT names.
ProbeHelperPool::Settings faultyHelperSettings(const QString &fault)
{
    ProbeHelperPool::Settings settings;
    settings.executable = QStringLiteral(KLEMVO_FAULTY_PROBE_HELPER);
    // With a single helper, processIds() is easy to read: empty after the helper died, one new id
    // after it was replaced.
    settings.maxHelpers = 1;
    // The fault is a word and a path, such as "abort:/x/crashing.mp4". It strikes on that path
    // alone, so the same helper answers other files normally before and after.
    settings.extraEnvironment << QStringLiteral("KLEMVO_PROBE_HELPER_FAULT=") + fault;
    return settings;
}

// Only reads /proc and does not wait on the child, so it takes no exit status away from the pool
// and can be polled.
bool processHasEnded(qint64 pid)
{
    // A child the pool has not reaped yet is a zombie: ended all the same.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A process that has been reaped has no entry left in /proc.
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The state letter follows the command name, which stands in parentheses and may hold spaces
    // or a ')' of its own. Searching from the end copes with that: in "12 (a) b) Z 1" the last ')'
    // is followed by a space and then the Z.
    const qsizetype close = text.lastIndexOf(')');
    // Text without a ')' means the process vanished between opening and reading, so it counts as
    // ended too.
    return close < 0 || text.mid(close + 2, 1) == "Z";
}

// A file the helper could not read fails as an ffprobe run does; a helper
// that died or hung on it says so, and no in-process probe may follow.
void expectProbeFailure(const std::function<void()> &call, const QString &reason = QStringLiteral("ffmpeg 执行失败"))
{
    try {
        call();
        ADD_FAILURE() << "the probe succeeded";
    } catch (const TranscodeError &error) {
        EXPECT_EQ(error.kind(), TranscodeError::Kind::ffmpegFailed);
        EXPECT_EQ(error.errorDescription(), reason);
        // The default reason doubles as the switch here: with it a fallback must be allowed, with
        // any other text it must be refused, because a file that killed or hung the helper could
        // do the same to this process. current_exception() holds the error only while the handler
        // runs, so this check has to stay inside the catch block.
        EXPECT_EQ(MediaProbe::fallbackMayFollow(std::current_exception()), reason == QStringLiteral("ffmpeg 执行失败"));
    }
}

class ProbeHelper : public ::testing::Test {
protected:
    // A machine without ffmpeg skips the test, but a missing helper fails it, since that is a
    // fault of the build. Either way gtest does not go on to the test body.
    void SetUp() override
    {
        if (!testsupport::haveFFmpeg())
            GTEST_SKIP() << "ffmpeg/ffprobe not installed";
        ASSERT_TRUE(ProbeHelperPool::helperPath().has_value()) << "the probe helper was not built";
    }
};

TEST_F(ProbeHelper, GivesTheSameMetadataAsFFprobe)
{
    const QString odd = mediatest::makeFolder(QStringLiteral("helper odd names"));
    // A newline in a name must not split the request.
    const QString newline = odd + QStringLiteral("/line\nbreak.mp4");
    // Non-ASCII letters, spaces, both kinds of quote and an upper-case extension must all reach
    // the helper unchanged.
    const QString spaced = odd + QStringLiteral("/空 格 'q\".MOV");
    ASSERT_TRUE(QFile::copy(mediatest::plainMP4(), newline));
    ASSERT_TRUE(QFile::copy(mediatest::rotatedMP4(), spaced));

    const QStringList files{
        mediatest::rotatedMP4(),    mediatest::plainMP4(),        mediatest::coverArtM4A(),
        mediatest::h264MKV(),       mediatest::multiTrackMKV(),   mediatest::vp9MKV(),
        mediatest::hevcMP4(),       mediatest::audioOnlyMP3(),    mediatest::transportStreamTS(),
        mediatest::gop2MP4(),       newline,                      spaced,
    };
    // A failure recorded while the files were being made does not stop the test by itself. This
    // turns it into a fatal one, so no probe runs on a file that may be absent or broken.
    ASSERT_FALSE(HasFailure());

    ProbeHelperPool pool(helperSettings());
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const QUrl url = fileUrl(file);
        const MediaMetadata expected = MediaProbe::probeWithFFprobe(url);
        const MediaMetadata helped = MediaProbe::probeWithHelper(pool, url);
        // The text comes first because its difference can be read in the log; operator== then
        // still decides, should describe() lack a field.
        EXPECT_EQ(describe(helped).toStdString(), describe(expected).toStdString());
        EXPECT_TRUE(helped == expected);
    }
}

TEST_F(ProbeHelper, TheSharedProbeUsesTheHelper)
{
    const QUrl url = fileUrl(mediatest::multiTrackMKV());
    ASSERT_FALSE(HasFailure());
    ProbeHelperPool *shared = ProbeHelperPool::shared();
    // shared() returns a pointer that may be null, and the pool is used below.
    ASSERT_NE(shared, nullptr);

    const MediaMetadata m = MediaProbe::probe(url);
    // A running process in the shared pool is the sign that a helper was used; equal metadata
    // alone would not tell it from an ffprobe run.
    EXPECT_FALSE(shared->processIds().isEmpty());
    EXPECT_TRUE(m == MediaProbe::probeWithFFprobe(url));
    // Fatal checks, because the lines below index into both lists.
    ASSERT_EQ(m.audioTracks.size(), 3);
    ASSERT_EQ(m.subtitleTracks.size(), 2);
    EXPECT_TRUE(m.audioTracks[1].isDefault);
    EXPECT_EQ(m.audioTracks[1].channelLayout, QStringLiteral("5.1(side)"));
    // The control character stays; the byte that is no UTF-8 becomes U+FFFD.
    EXPECT_EQ(m.audioTracks[2].language, QStringLiteral("e\u0001n\uFFFDg"));
    EXPECT_TRUE(m.subtitleTracks[1].isForced);
}

// Files without a report fail one by one; the helper answers the next file.
TEST_F(ProbeHelper, UnreadableFilesFailAndTheHelperGoesOn)
{
    const QString folder = mediatest::makeFolder(QStringLiteral("helper unreadable"));
    const QString fifo = folder + QStringLiteral("/pipe.mp4");
    // Opening a FIFO to read normally blocks until a writer comes, and none does here, so a helper
    // that opened it would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // FFmpeg also recognises formats by content, so the .mp4 name alone would not keep this from
    // being taken for a playlist and the path inside it from being opened.
    const QString playlist = folder + QStringLiteral("/list.mp4");
    testsupport::writeFile(playlist, "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nfile:///etc/passwd\n#EXT-X-ENDLIST\n");
    const QString good = mediatest::plainMP4();
    const QString corrupt = mediatest::corruptMP4();
    ASSERT_FALSE(HasFailure());

    ProbeHelperPool pool(helperSettings(1));
    // The reference for the whole test: every later answer for the good file must match these
    // bytes, and the process id must still be the same at the end.
    const QByteArray first = pool.report(good);
    const QList<qint64> helpers = pool.processIds();
    ASSERT_EQ(helpers.size(), 1);

    // Asked directly, without the caller's own checks first: the helper
    // itself opens no FIFO and no playlist.
    const QStringList unreadable{folder + QStringLiteral("/missing.mp4"), corrupt, fifo, folder, playlist,
                                 QStringLiteral("relative.mp4")};
    // The good file is asked for after each bad one, so a reply left over from the failure, or a
    // stream out of step, would show as different bytes.
    for (const QString &path : unreadable) {
        SCOPED_TRACE(path.toStdString());
        expectProbeFailure([&] { pool.report(path); });
        EXPECT_EQ(pool.report(good), first);
    }
    // One and the same process has lived through all six failures.
    EXPECT_EQ(pool.processIds(), helpers);
}

// The crash is reported with its signal, the dead helper leaves the pool, and the next file gets a
// new helper that gives the same answer as before.
TEST_F(ProbeHelper, AHelperCrashFailsOnlyItsFile)
{
    const QString folder = mediatest::makeFolder(QStringLiteral("helper crash"));
    const QString crashing = folder + QStringLiteral("/crashing.mp4");
    ASSERT_TRUE(QFile::copy(mediatest::plainMP4(), crashing));
    const QUrl next = fileUrl(mediatest::h264MKV());
    ASSERT_FALSE(HasFailure());

    // The fault names the copy, so the MKV probed first runs through the same faulty helper
    // without trouble and gives the reference.
    ProbeHelperPool pool(faultyHelperSettings(QStringLiteral("abort:") + crashing));
    const MediaMetadata before = MediaProbe::probeWithHelper(pool, next);
    const QList<qint64> helpers = pool.processIds();

    expectProbeFailure([&] { MediaProbe::probeWithHelper(pool, fileUrl(crashing)); },
                       QStringLiteral("媒体探测程序读取这个文件时意外终止（信号 6）"));
    // The dead helper is already gone when the failing call returns. Its replacement starts with
    // the next request, not before.
    EXPECT_TRUE(pool.processIds().isEmpty());

    EXPECT_TRUE(MediaProbe::probeWithHelper(pool, next) == before);
    ASSERT_EQ(pool.processIds().size(), 1);
    EXPECT_NE(pool.processIds(), helpers);
}

// The helper Klemvo runs has no fault switch: whatever a user's environment
// holds, it answers every file it can read.
TEST_F(ProbeHelper, TheRealHelperIgnoresTheFaultSwitch)
{
    const QString folder = mediatest::makeFolder(QStringLiteral("helper no faults"));
    const QString file = folder + QStringLiteral("/named.mp4");
    ASSERT_TRUE(QFile::copy(mediatest::plainMP4(), file));
    ASSERT_FALSE(HasFailure());

    for (const char *fault : {"abort:", "exit:", "stall:"}) {
        SCOPED_TRACE(fault);
        ProbeHelperPool::Settings settings = helperSettings(1);
        // Should the stall switch work after all, the probe would fail at this limit instead of
        // hanging the test run.
        settings.timeLimit = 60s;
        settings.extraEnvironment << QStringLiteral("KLEMVO_PROBE_HELPER_FAULT=") + QLatin1String(fault) + file;
        ProbeHelperPool pool(settings);
        EXPECT_EQ(MediaProbe::probeWithHelper(pool, fileUrl(file)).width, 640);
        // The helper is still there after its answer, so it did not end on the named file either.
        EXPECT_EQ(pool.processIds().size(), 1);
    }
}

// A helper that gives no answer is killed by the pool itself, so the caller gets an error and the
// pool is free for the next file.
TEST_F(ProbeHelper, AStuckHelperIsKilledAtTheTimeLimit)
{
    const QString folder = mediatest::makeFolder(QStringLiteral("helper stall"));
    const QString stalling = folder + QStringLiteral("/stalling.mp4");
    ASSERT_TRUE(QFile::copy(mediatest::plainMP4(), stalling));
    const QUrl next = fileUrl(mediatest::plainMP4());
    ASSERT_FALSE(HasFailure());

    ProbeHelperPool::Settings settings = faultyHelperSettings(QStringLiteral("stall:") + stalling);
    // Long enough for a fresh helper to start and probe on a loaded machine.
    settings.timeLimit = 10s;
    ProbeHelperPool pool(settings);

    // The message states the limit in seconds, so this text and the 10s set above have to change
    // together.
    expectProbeFailure([&] { MediaProbe::probeWithHelper(pool, fileUrl(stalling)); },
                       QStringLiteral("媒体探测程序读取这个文件超过 10 秒没有结果"));
    EXPECT_TRUE(pool.processIds().isEmpty());
    EXPECT_EQ(MediaProbe::probeWithHelper(pool, next).width, 640);
}

// Quitting does not wait for a stuck file: the helper is killed and its
// caller freed at once.
TEST_F(ProbeHelper, StoppingAllFreesACallerWaitingOnAStuckHelper)
{
    const QString folder = mediatest::makeFolder(QStringLiteral("helper stop"));
    const QString stalling = folder + QStringLiteral("/stalling.mp4");
    ASSERT_TRUE(QFile::copy(mediatest::plainMP4(), stalling));
    ASSERT_FALSE(HasFailure());

    ProbeHelperPool::Settings settings = faultyHelperSettings(QStringLiteral("stall:") + stalling);
    // Far longer than the test waits, so it cannot be the time limit that frees the caller.
    settings.timeLimit = 10min;
    ProbeHelperPool pool(settings);
    // Gives true for the expected kind of failure and false when the probe succeeds, so the
    // thread's outcome can be checked from the test.
    QFuture<bool> stuck = QtConcurrent::run([&] {
        try {
            MediaProbe::probeWithHelper(pool, fileUrl(stalling));
            return false;
        } catch (const TranscodeError &error) {
            return error.kind() == TranscodeError::Kind::ffmpegFailed;
        }
    });
    // stopAll() before a helper exists would have nothing to kill, and the caller would then start
    // one and wait on it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !pool.processIds().isEmpty(); }));

    pool.stopAll();
    ASSERT_TRUE(testsupport::waitUntil([&] { return stuck.isFinished(); })) << "the caller still waits on the killed helper";
    EXPECT_TRUE(stuck.result());
    // stopAll() does not close the pool: a later probe starts a fresh helper.
    EXPECT_EQ(MediaProbe::probeWithHelper(pool, fileUrl(mediatest::plainMP4())).width, 640);
}

// A helper that ended while idle (killed from outside) blames no file.
TEST_F(ProbeHelper, AHelperKilledWhileIdleIsReplaced)
{
    const QUrl url = fileUrl(mediatest::plainMP4());
    ASSERT_FALSE(HasFailure());
    ProbeHelperPool pool(helperSettings(1));
    const MediaMetadata expected = MediaProbe::probeWithHelper(pool, url);
    const QList<qint64> helpers = pool.processIds();
    ASSERT_EQ(helpers.size(), 1);

    // SIGKILL cannot be caught, so the helper has no chance to tell the pool that it ends.
    ASSERT_EQ(::kill(pid_t(helpers.first()), SIGKILL), 0);
    // kill() returns before the process is gone. Without this wait the next request could reach a
    // helper that is still dying, and the test would no longer be about an idle one.
    ASSERT_TRUE(testsupport::waitUntil([&] { return processHasEnded(helpers.first()); }));

    EXPECT_TRUE(MediaProbe::probeWithHelper(pool, url) == expected);
    EXPECT_NE(pool.processIds(), helpers);
}

// A helper lives as long as Klemvo: one that inherited an ignored or blocked
// signal from whoever started Klemvo would stay deaf to it for good.
TEST_F(ProbeHelper, AHelperStartsWithDefaultSignals)
{
    const QUrl url = fileUrl(mediatest::plainMP4());
    ASSERT_FALSE(HasFailure());
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // Signal dispositions belong to the whole process, so the old one is kept here and put back
    // after the thread has joined.
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGUSR2, &ignore, &previous), 0);
    ProbeHelperPool pool(helperSettings(1));
    QByteArray status;
    // A thread of its own, so the mask changed here leaves the others alone.
    std::thread([&] {
        // Both states pass through fork and exec: an ignored signal stays ignored and the mask of
        // the starting thread is inherited. Handlers, by contrast, are reset by exec.
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGTERM);
        ::pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
        // The pool is new, so this probe has to start its helper while SIGUSR2 is ignored and
        // SIGTERM is blocked.
        MediaProbe::probeWithHelper(pool, url);
        // With no helper, value(0) gives 0. There is no /proc/0, so status stays empty and the
        // checks below fail.
        QFile file(QStringLiteral("/proc/%1/status").arg(pool.processIds().value(0)));
        if (file.open(QIODevice::ReadOnly))
            status = file.readAll();
    }).join();
    ::sigaction(SIGUSR2, &previous, nullptr);
    // The helper ignores broken pipes itself; nothing else may be set.
    const auto mask = [&](const char *field) {
        // The kernel writes these fields as a name, a colon, a tab and 16 hex digits. A field that
        // is not found gives all ones, so a failed read cannot pass for an empty mask.
        const QByteArray key = QByteArray(field) + ":\t";
        const qsizetype at = status.indexOf(key);
        return at < 0 ? ~0ULL : status.mid(at + key.size(), 16).toULongLong(nullptr, 16);
    };
    // Signal n sits at bit n - 1: SIGPIPE is 13, which gives 0x1000. A SIGTERM left blocked would
    // show as 0x4000.
    const auto bit = [](int signal) { return 1ULL << (signal - 1); };
    EXPECT_EQ(mask("SigBlk"), 0ULL) << status.toStdString();
    EXPECT_EQ(mask("SigIgn"), bit(SIGPIPE)) << status.toStdString();
}

// Eight threads compete for two helpers, so callers have to wait their turn; no answer may go to
// the wrong caller and the pool may not outgrow its limit.
TEST_F(ProbeHelper, ManyThreadsShareAFewHelpers)
{
    const QStringList files{mediatest::plainMP4(), mediatest::h264MKV(), mediatest::coverArtM4A(),
                            mediatest::rotatedMP4()};
    ASSERT_FALSE(HasFailure());
    // Filled before the threads start and only read by them, so it needs no lock.
    QList<MediaMetadata> expected;
    for (const QString &file : files)
        expected << MediaProbe::probeWithFFprobe(fileUrl(file));

    ProbeHelperPool pool(helperSettings(2));
    QList<int> work;
    for (int i = 0; i < 64; ++i)
        work << i;
    QThreadPool threads;
    threads.setMaxThreadCount(8);
    std::atomic<int> mostHelpers = 0;
    const QList<bool> matches = QtConcurrent::blockingMapped(&threads, work, [&](int i) {
        // Job 6 probes files[2] and compares with expected[2]. Neighbouring jobs ask for different
        // files, so swapped answers would be noticed.
        const bool same = MediaProbe::probeWithHelper(pool, fileUrl(files[i % files.size()])) == expected[i % files.size()];
        const int running = int(pool.processIds().size());
        int seen = mostHelpers.load();
        // Keeps the maximum without a lock. A failed exchange loads the current value into seen,
        // so the loop either tries again or ends because another thread has already stored as
        // much.
        while (running > seen && !mostHelpers.compare_exchange_weak(seen, running)) {
        }
        return same;
    });
    EXPECT_FALSE(matches.contains(false));
    EXPECT_LE(mostHelpers.load(), 2);
    EXPECT_GE(mostHelpers.load(), 1);
}

// A header is "ok" or "error" in lower case, one space and a plain decimal length. Leading zeros
// pass; a sign, an exponent, a trailing space or a missing number does not.
TEST(ProbeHelperWire, ReplyHeadersAreReadStrictly)
{
    struct Case {
        const char *line;
        bool valid;
        bool ok;
        size_t length;
    };
    // The last two rows fail for different reasons: twenty nines fit no 64-bit number, while
    // 268435457, one more than 2^28, fits easily and is refused for its size. In rows that are not
    // valid, ok and length are never compared.
    const Case cases[] = {
        {"ok 12", true, true, 12},
        {"error 0", true, false, 0},
        {"ok 0012", true, true, 12},
        {"ok", false, false, 0},
        {"ok ", false, false, 0},
        {"ok -1", false, false, 0},
        {"ok 1 ", false, false, 0},
        {"OK 1", false, false, 0},
        {"ok 1e3", false, false, 0},
        {"ok 99999999999999999999", false, false, 0},
        {"ok 268435457", false, false, 0}, // over the reply limit
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const auto header = ProbeHelperWire::parseReplyHeader(c.line);
        ASSERT_EQ(header.has_value(), c.valid);
        if (header) {
            EXPECT_EQ(header->ok, c.ok);
            EXPECT_EQ(header->length, c.length);
        }
    }
    // The frame is the byte count, a newline and the path as it is. "/a\nb" has 4 bytes, so the
    // newline inside it is covered by the count and ends nothing.
    EXPECT_EQ(ProbeHelperWire::requestFrame("/a\nb"), std::string("4\n/a\nb"));
}

} // namespace

/*
 * Tests PreviewProxyCache against real folders in a temporary directory: remuxing and cache hits,
 * joined and cancelled runs, keys, eviction, export leases, and cleanup between instances that
 * share a folder. Some tests run the real ffmpeg and are skipped without it; others replace the
 * run with a HeldRun that waits until the test releases it, which fixes the order of events
 * between threads. The fixture supplies the environment, a scratch folder for each test and the
 * captured log lines, and many checks count those lines to tell a new run from a join or a cache
 * hit.
 */
#include "ProxyTestSupport.h"
#include "TestSupport.h"
#include "playback/PreviewProxyError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using proxytest::HeldRun;
using proxytest::Lines;

namespace {

// The 64-bit type matters: 3 * GiB is 3221225472, which is more than a 32-bit int can hold.
constexpr qint64 GiB = 1024LL * 1024 * 1024;

// Sets access and modification time together, and on a link changes the link itself. A failed
// ASSERT returns from this helper alone, so the calling test carries on with the failure recorded.
void setModified(const QString &path, time_t seconds, long nanoseconds = 0)
{
    const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Gives a file its full length without writing the data, so that gigabytes can be simulated on
// file systems with sparse files. The time is set last, because resizing the file changes it.
void makeSparse(const QString &path, qint64 size, time_t modified)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
    file.close();
    setModified(path, modified);
}

// Runs the call and gives the kind of the PreviewProxyError it throws, or nullopt if it returns
// normally. Other exceptions pass through. It also serves for futures, as QFuture::result()
// rethrows the error stored in them.
std::optional<PreviewProxyError::Kind> failureKind(const std::function<void()> &call)
{
    try {
        call();
    } catch (const PreviewProxyError &error) {
        return error.kind();
    }
    return std::nullopt;
}

class PreviewProxyCacheTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the tests share one encoded clip. The folder is made
    // before the ffmpeg check, while mkv_ stays empty when ffmpeg is missing; tests that need the
    // clip must therefore check for ffmpeg first.
    static void SetUpTestSuite()
    {
        clips_ = new QTemporaryDir;
        if (!testsupport::haveFFmpeg())
            return;
        // The space, comma, semicolon and equals sign check that such a name survives both the
        // ffmpeg arguments and the log lines.
        mkv_ = clips_->filePath(QStringLiteral("clip, a;b=c.mkv"));
        testsupport::makeMediaFixture({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                       QStringLiteral("testsrc2=size=320x240:rate=25:duration=2"),
                                       QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                       QStringLiteral("sine=duration=2"), QStringLiteral("-c:v"),
                                       QStringLiteral("libx264"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                                       QStringLiteral("-shortest"), mkv_});
    }
    static void TearDownTestSuite()
    {
        delete clips_;
        clips_ = nullptr;
    }

    // Written by hand to match the fixture instead of probing it: video is stream 0, audio is
    // stream 1, and the clip lasts 2 seconds. The tests also pass it along with other sources when
    // its content does not matter.
    static MediaMetadata mkvMetadata()
    {
        MediaMetadata metadata;
        metadata.containerFormat = QStringLiteral("matroska,webm");
        metadata.videoCodec = QStringLiteral("H.264");
        metadata.audioCodec = QStringLiteral("AAC");
        metadata.videoStreamIndex = 0;
        metadata.audioTracks = {AudioTrackInfo{1, std::nullopt, QStringLiteral("AAC"), std::nullopt, std::nullopt, true}};
        metadata.duration = 2;
        metadata.fileSize = QFileInfo(mkv_).size();
        return metadata;
    }

    // Each call builds a new environment on the same shared folder, so two caches made in one test
    // meet there like two running instances. The folder is not created here. Fields not set keep
    // their defaults, and tests override them before building the cache.
    PreviewProxyCache::Environment environment()
    {
        PreviewProxyCache::Environment env;
        env.folder = scratch_.filePath(QStringLiteral("Klemvo/PreviewProxy"));
        env.log = lines_.function();
        return env;
    }

    // ffmpeg stood in for by a run the test finishes by hand.
    PreviewProxyCache::Environment heldEnvironment(HeldRun &held)
    {
        PreviewProxyCache::Environment env = environment();
        // The path only has to be present for the run to go ahead; the replaced runStreaming
        // receives it and hands it to the HeldRun.
        env.ffmpegPath = [] { return std::optional<QString>(QStringLiteral("/usr/bin/ffmpeg")); };
        // Captures the HeldRun by reference, so it must outlive each cache built from this
        // environment. Tests declare it before the cache for that reason.
        env.runStreaming = [&held](const QString &e, const QStringList &a, const auto &launch, const auto &line) {
            return held(e, a, launch, line);
        };
        return env;
    }

    // Blocks the test until the proxy is there, and lets a PreviewProxyError through to the
    // caller. The default argument makes a new cancellation for each call, so calls do not cancel
    // one another.
    QUrl request(PreviewProxyCache &cache, const QString &source, ProxyPurpose purpose = ProxyPurpose::preview,
                 std::shared_ptr<ProxyCancellation> cancellation = std::make_shared<ProxyCancellation>())
    {
        return cache.proxyBlocking(QUrl::fromLocalFile(source), mkvMetadata(), purpose, {}, {}, cancellation);
    }

    // Shared by the suite and owned through SetUpTestSuite and TearDownTestSuite, unlike the two
    // members below, which are new for each test.
    inline static QTemporaryDir *clips_ = nullptr;
    inline static QString mkv_;
    QTemporaryDir scratch_;
    Lines lines_;
};

} // namespace

TEST_F(PreviewProxyCacheTest, TheFirstRequestRemuxesLaterOnesHitTheCache)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is missing";
    PreviewProxyCache cache(environment());
    std::vector<double> progress;
    const QUrl proxy = cache.proxyBlocking(QUrl::fromLocalFile(mkv_), mkvMetadata(), ProxyPurpose::preview, {},
                                           [&](double fraction) { progress.push_back(fraction); },
                                           std::make_shared<ProxyCancellation>());
    // The result lies in the cache's own folder under a name derived from the source, which is how
    // a later request can find it again.
    EXPECT_EQ(proxy.toLocalFile(), QDir(cache.folder()).filePath(PreviewProxyCache::cacheFileName(mkv_)));
    EXPECT_TRUE(QFileInfo(proxy.toLocalFile()).isFile());
    EXPECT_EQ(lines_.startingWith(QStringLiteral("remux start clip, a;b=c.mkv -> ")).size(), 1);
    EXPECT_EQ(lines_.startingWith(QStringLiteral("remux done ")).size(), 1);
    EXPECT_FALSE(progress.empty());
    // Qt's permission flags use one hex digit per class of user, so 0x0077 covers group and
    // others; an octal mask would test different bits.
    EXPECT_EQ(QFileInfo(cache.folder()).permissions() & 0x0077, 0) << "the folder is the user's alone";
    EXPECT_TRUE(QDir(cache.folder()).entryList({QStringLiteral("*.part.mp4")}, QDir::Files).isEmpty());

    // Moves the date far into the past, so that the refresh done by the hit below shows up as a
    // time above 1000.
    setModified(proxy.toLocalFile(), 1000);
    EXPECT_EQ(request(cache, mkv_), proxy);
    EXPECT_EQ(lines_.startingWith(QStringLiteral("remux start ")).size(), 1) << "no second run";
    EXPECT_EQ(lines_.startingWith(QStringLiteral("remux cache hit clip, a;b=c.mkv purpose=preview")).size(), 1);
    EXPECT_GT(QFileInfo(proxy.toLocalFile()).lastModified().toSecsSinceEpoch(), 1000) << "a hit refreshes the date";
}

TEST_F(PreviewProxyCacheTest, ConcurrentRequestsShareOneRun)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is missing";
    PreviewProxyCache cache(environment());
    const QFuture<QUrl> first = cache.proxy(QUrl::fromLocalFile(mkv_), mkvMetadata(), ProxyPurpose::preview, {}, {},
                                            std::make_shared<ProxyCancellation>());
    // Asks for the same source with another purpose: the purpose does not split the run, but it
    // decides whether a lease is taken.
    const QFuture<QUrl> second = cache.proxy(QUrl::fromLocalFile(mkv_), mkvMetadata(), ProxyPurpose::export_, {},
                                             {}, std::make_shared<ProxyCancellation>());
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isFinished() && second.isFinished(); }, 120000));
    EXPECT_EQ(first.result(), second.result());
    EXPECT_EQ(lines_.startingWith(QStringLiteral("remux start ")).size(), 1);
    // The second joined the run (or came after it) and ends on its file.
    EXPECT_EQ(lines_.startingWith(QStringLiteral("remux cache hit ")).size(), 1);
    // One lease, from the export request; the preview request adds none.
    EXPECT_EQ(cache.exportLeaseCount(first.result()), 1);
}

TEST_F(PreviewProxyCacheTest, AJoinerOfACancelledRunStartsItsOwn)
{
    HeldRun held;
    PreviewProxyCache cache(heldEnvironment(held));
    const QString source = scratch_.filePath(QStringLiteral("a.mkv"));
    testsupport::writeFile(source, "mkv");

    auto starter = std::make_shared<ProxyCancellation>();
    const QFuture<QUrl> first = cache.proxy(QUrl::fromLocalFile(source), {}, ProxyPurpose::preview, {}, {}, starter);
    // The first run has to be under way before the second request is made, or there would be
    // nothing to join.
    ASSERT_TRUE(held.waitForLaunches(1));
    const QFuture<QUrl> second = cache.proxy(QUrl::fromLocalFile(source), {}, ProxyPurpose::preview, {}, {},
                                             std::make_shared<ProxyCancellation>());
    // Cancelling before the join is logged could let the second request start a run of its own at
    // once, and the restart after a failed join would go untested.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lines_.startingWith(QStringLiteral("remux join")).isEmpty(); }, 30000));
    starter->cancel();
    ASSERT_TRUE(held.waitForLaunches(2)) << "the joiner starts its own run";
    held.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isFinished() && second.isFinished(); }, 30000));
    // The cancel ends the starter's request alone; the joiner still gets a file, from the second
    // launch.
    EXPECT_EQ(failureKind([&] { first.result(); }), PreviewProxyError::Kind::cancelled);
    EXPECT_TRUE(QFileInfo(second.result().toLocalFile()).isFile());
    EXPECT_EQ(lines_.startingWith(QStringLiteral("remux cancelled a.mkv exit=15")).size(), 1);
}

TEST_F(PreviewProxyCacheTest, ACancelBeforeLaunchEndsCancelledWithoutAPartialFile)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is missing";
    PreviewProxyCache cache(environment());
    auto cancellation = std::make_shared<ProxyCancellation>();
    cancellation->cancel();
    EXPECT_EQ(failureKind([&] { request(cache, mkv_, ProxyPurpose::preview, cancellation); }),
              PreviewProxyError::Kind::cancelled);
    // Hidden files are listed as well, so a partial file left under a dot name would be noticed.
    EXPECT_TRUE(QDir(cache.folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(lines_.startingWith(QStringLiteral("remux cancelled ")).size(), 1);
}

TEST_F(PreviewProxyCacheTest, TheKeyIsPathModificationTimeAndSize)
{
    const QString file = scratch_.filePath(QStringLiteral("a.mkv"));
    testsupport::writeFile(file, QByteArray(512, 'x'));
    setModified(file, 999);
    // The key is the path, the modification time in seconds and the size in bytes, joined by bars.
    // A whole second keeps its ".0".
    EXPECT_EQ(PreviewProxyCache::cacheKey(file), file + QStringLiteral("|999.0|512"));
    // 250000000 nanoseconds are a quarter of a second, so the key ends in 1700000000.25 and the
    // fraction is not cut off.
    setModified(file, 1700000000, 250000000);
    EXPECT_EQ(PreviewProxyCache::cacheKey(file), file + QStringLiteral("|1700000000.25|512"));
    const QString before = PreviewProxyCache::cacheFileName(file);
    testsupport::writeFile(file, QByteArray(513, 'x'));
    // Writing the file changed its time, so the old time is put back; the size, 513 instead of
    // 512, is then the one part of the key that differs.
    setModified(file, 1700000000, 250000000);
    EXPECT_NE(PreviewProxyCache::cacheFileName(file), before) << "a new size gives a new proxy";

    // A file that does not exist gets time 0.0 and size 0 instead of an error. With that the key
    // is fixed, so the file name made from it can be compared with a literal.
    EXPECT_EQ(PreviewProxyCache::cacheKey(QStringLiteral("/nonexistent/x.mkv")),
              QStringLiteral("/nonexistent/x.mkv|0.0|0"));
    EXPECT_EQ(PreviewProxyCache::cacheFileName(QStringLiteral("/nonexistent/x.mkv")),
              QStringLiteral("cf427d5355681034.mp4"));
}

TEST_F(PreviewProxyCacheTest, EvictionSparesLeasedCurrentAndPartialFiles)
{
    PreviewProxyCache cache(environment());
    const QDir folder(cache.folder());
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    // Both files are registered before they exist, so the current preview and the lease are held
    // by URL.
    cache.registerProxy(QUrl::fromLocalFile(folder.filePath(QStringLiteral("current.mp4"))), ProxyPurpose::preview);
    cache.registerProxy(QUrl::fromLocalFile(folder.filePath(QStringLiteral("leased.mp4"))), ProxyPurpose::export_);
    // The two held files are the oldest on purpose. Were leases ignored, leased.mp4 would go
    // first, and its 3 GiB alone would bring 11 down to 8 and end the eviction.
    makeSparse(folder.filePath(QStringLiteral("leased.mp4")), 3 * GiB, 100);
    makeSparse(folder.filePath(QStringLiteral("current.mp4")), 2 * GiB, 150);
    makeSparse(folder.filePath(QStringLiteral("old.mp4")), 2 * GiB, 200);
    // The partial file is spared but still counts towards the total. Removing old.mp4 gives 9 GiB
    // and newer.mp4 gives 8. Without these 2 GiB the total would start at 9, old.mp4 would bring
    // it to 7, and newer.mp4 would stay.
    makeSparse(folder.filePath(QStringLiteral("run.part.mp4")), 2 * GiB, 250);
    makeSparse(folder.filePath(QStringLiteral("newer.mp4")), 1 * GiB, 300);
    makeSparse(folder.filePath(QStringLiteral("newest.mp4")), 1 * GiB, 400);
    // 11 GiB: the oldest unheld complete files go until 8 GiB remain.
    cache.evictIfNeeded();
    QStringList left = folder.entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("current.mp4"), QStringLiteral("leased.mp4"),
                                 QStringLiteral("newest.mp4"),
                                 QStringLiteral("run.part.mp4")}));
}

TEST_F(PreviewProxyCacheTest, ExportLeasesKeepTheFileUntilTheLastRelease)
{
    PreviewProxyCache cache(environment());
    ASSERT_TRUE(QDir().mkpath(cache.folder()));
    const QUrl leased = QUrl::fromLocalFile(QDir(cache.folder()).filePath(QStringLiteral("1.mp4")));
    const QUrl shown = QUrl::fromLocalFile(QDir(cache.folder()).filePath(QStringLiteral("2.mp4")));
    testsupport::writeFile(leased.toLocalFile(), "x");
    testsupport::writeFile(shown.toLocalFile(), "x");

    // Two exports of the same file take two leases, so the first release must leave the file alone
    // and the second one deletes it.
    cache.registerProxy(leased, ProxyPurpose::export_);
    cache.registerProxy(leased, ProxyPurpose::export_);
    cache.releaseExport(leased);
    EXPECT_TRUE(QFileInfo::exists(leased.toLocalFile()));
    cache.releaseExport(leased);
    EXPECT_FALSE(QFileInfo::exists(leased.toLocalFile()));
    EXPECT_EQ(lines_.startingWith(QStringLiteral("remux released+deleted 1.mp4")).size(), 1);

    // This file is the current preview as well as leased, so losing its last lease does not delete
    // it. The surplus release must not take the count below zero.
    cache.registerProxy(shown, ProxyPurpose::preview);
    cache.registerProxy(shown, ProxyPurpose::export_);
    cache.releaseExport(shown);
    cache.releaseExport(shown); // no lease left: still the current preview
    EXPECT_TRUE(QFileInfo::exists(shown.toLocalFile()));
    EXPECT_EQ(cache.exportLeaseCount(shown), 0);
}

TEST_F(PreviewProxyCacheTest, RunsThatCannotStartFailWithTheirOwnError)
{
    const QString source = scratch_.filePath(QStringLiteral("a.mkv"));
    testsupport::writeFile(source, "mkv");
    MediaMetadata big;
    big.fileSize = 2 * GiB;

    PreviewProxyCache::Environment noSpace = environment();
    noSpace.ffmpegPath = [] { return std::optional<QString>(QStringLiteral("/usr/bin/ffmpeg")); };
    // The source has 2 GiB, so 300 MiB would be left after a copy of the same size; that margin is
    // still refused.
    noSpace.availableBytes = [](const QString &) { return std::optional<qint64>(2 * GiB + 300 * 1024 * 1024); };
    PreviewProxyCache tight(noSpace);
    try {
        tight.proxyBlocking(QUrl::fromLocalFile(source), big, ProxyPurpose::preview, {}, {},
                            std::make_shared<ProxyCancellation>());
        ADD_FAILURE() << "no error";
    } catch (const PreviewProxyError &error) {
        // The message is compared as well as the type, since what() carries the text in UTF-8.
        EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("磁盘剩余空间不够放临时预览文件"));
    }

    // The same source and metadata, but no ffmpeg path, so the error must come from looking up the
    // binary.
    PreviewProxyCache::Environment noBinary = environment();
    noBinary.ffmpegPath = [] { return std::optional<QString>(); };
    PreviewProxyCache missing(noBinary);
    EXPECT_EQ(failureKind([&] {
                  missing.proxyBlocking(QUrl::fromLocalFile(source), big, ProxyPurpose::preview, {}, {},
                                        std::make_shared<ProxyCancellation>());
              }),
              PreviewProxyError::Kind::binaryMissing);
}

TEST_F(PreviewProxyCacheTest, ALinkedCacheFolderIsRefusedAndItsTargetKept)
{
    const QString target = scratch_.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(target));
    testsupport::writeFile(QDir(target).filePath(QStringLiteral("keep.mp4")), "precious");
    ASSERT_TRUE(QDir().mkpath(scratch_.filePath(QStringLiteral("Klemvo"))));
    // The shared folder itself is a link here, so a cache that followed it would write into, or
    // clean out, a folder that is not its own.
    ASSERT_TRUE(QFile::link(target, scratch_.filePath(QStringLiteral("Klemvo/PreviewProxy"))));

    PreviewProxyCache::Environment env = environment();
    // A path is supplied so that the request cannot fail for want of ffmpeg instead of the link.
    env.ffmpegPath = [] { return std::optional<QString>(QStringLiteral("/usr/bin/ffmpeg")); };
    PreviewProxyCache cache(env);
    const QString source = scratch_.filePath(QStringLiteral("a.mkv"));
    testsupport::writeFile(source, "mkv");
    try {
        cache.proxyBlocking(QUrl::fromLocalFile(source), {}, ProxyPurpose::preview, {}, {},
                            std::make_shared<ProxyCancellation>());
        ADD_FAILURE() << "a linked folder was used";
    } catch (const PreviewProxyError &error) {
        EXPECT_EQ(error.kind(), PreviewProxyError::Kind::fileSystem);
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(env.folder));
    }
    // Wiping takes a path of its own to the folder, so it is checked separately: the file behind
    // the link must survive this too.
    cache.wipe();
    EXPECT_EQ(testsupport::readFile(QDir(target).filePath(QStringLiteral("keep.mp4"))), "precious");
}

TEST_F(PreviewProxyCacheTest, TheFirstUseRemovesOnlyFoldersWhoseLockIsFree)
{
    const QString outside = scratch_.filePath(QStringLiteral("outside.mp4"));
    testsupport::writeFile(outside, "precious");
    PreviewProxyCache::Environment env = environment();
    const QDir shared(env.folder);
    // An instance that ended without quitting, one that still runs (its
    // lock held here), and a proxy a version without instance folders left.
    const QString ended = shared.filePath(QStringLiteral("ended"));
    const QString running = shared.filePath(QStringLiteral("running"));
    ASSERT_TRUE(QDir().mkpath(ended));
    ASSERT_TRUE(QDir().mkpath(running));
    testsupport::writeFile(QDir(ended).filePath(QStringLiteral("left.mp4")), "old");
    // A link inside an abandoned folder: the cleanup may remove the link but must not touch the
    // file it points to.
    ASSERT_TRUE(QFile::link(outside, QDir(ended).filePath(QStringLiteral("planted.mp4"))));
    testsupport::writeFile(QDir(running).filePath(QStringLiteral("leased.mp4")), "in use");
    testsupport::writeFile(QDir(running).filePath(QStringLiteral("run.part.mp4")), "in flight");
    testsupport::writeFile(shared.filePath(QStringLiteral("loose.mp4")), "old");
    const int held = ::open(QFile::encodeName(running).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // flock() locks belong to the open file description, so a descriptor the cache opens itself
    // conflicts with this one even within the same process. That lets the test act as another
    // running instance. LOCK_NB makes it fail at once instead of waiting.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    // Without a binary the request ends before any run, which shows that the cleanup happens on
    // first use and does not depend on a successful remux.
    env.ffmpegPath = [] { return std::optional<QString>(); };
    PreviewProxyCache cache(env);
    EXPECT_TRUE(QFileInfo::exists(QDir(ended).filePath(QStringLiteral("left.mp4")))) << "making the cache touches nothing";

    // The constructor left the folders alone; this first request is what triggers the cleanup
    // checked below.
    EXPECT_EQ(failureKind([&] { request(cache, outside); }), PreviewProxyError::Kind::binaryMissing);
    EXPECT_FALSE(QFileInfo::exists(ended));
    EXPECT_FALSE(QFileInfo::exists(shared.filePath(QStringLiteral("loose.mp4"))));
    EXPECT_EQ(testsupport::readFile(outside), "precious");
    EXPECT_EQ(testsupport::readFile(QDir(running).filePath(QStringLiteral("leased.mp4"))), "in use");
    EXPECT_EQ(testsupport::readFile(QDir(running).filePath(QStringLiteral("run.part.mp4"))), "in flight");
    ::close(held);
}

TEST_F(PreviewProxyCacheTest, InstancesSharingTheFolderKeepEachOthersProxies)
{
    const QString first = scratch_.filePath(QStringLiteral("a.mkv"));
    const QString second = scratch_.filePath(QStringLiteral("b.mkv"));
    testsupport::writeFile(first, "mkv a");
    testsupport::writeFile(second, "mkv b");
    // Takes one proxy from start to end for a cache with its own HeldRun: request, wait for the
    // launch, release, wait for the result. Being an export, it leaves a lease on the file. EXPECT
    // is used because ASSERT cannot stand in a function that returns a value.
    const auto proxyOf = [&](PreviewProxyCache &cache, HeldRun &held, const QString &source) {
        const QFuture<QUrl> run = cache.proxy(QUrl::fromLocalFile(source), {}, ProxyPurpose::export_, {}, {},
                                              std::make_shared<ProxyCancellation>());
        EXPECT_TRUE(held.waitForLaunches(1));
        held.release();
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 30000));
        return run.result().toLocalFile();
    };

    HeldRun heldA;
    PreviewProxyCache a(heldEnvironment(heldA));
    const QString leased = proxyOf(a, heldA, first);
    ASSERT_TRUE(QFileInfo(leased).isFile());

    // The HeldRun is declared before the cache, so it is also destroyed after it; the cache's
    // environment refers to it.
    auto heldB = std::make_unique<HeldRun>();
    auto b = std::make_unique<PreviewProxyCache>(heldEnvironment(*heldB));
    const QString other = proxyOf(*b, *heldB, second);
    // Each instance works in a folder of its own below the shared one, which is why the parent
    // paths differ.
    EXPECT_NE(QFileInfo(other).path(), QFileInfo(leased).path());
    EXPECT_EQ(testsupport::readFile(leased), "proxy") << "a second instance's start spares the first one's proxy";
    EXPECT_EQ(a.exportLeaseCount(QUrl::fromLocalFile(leased)), 1);

    a.wipe(); // the first instance quits
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(leased).path()));
    EXPECT_TRUE(QFileInfo(other).isFile()) << "quitting removes only the instance's own folder";

    b.reset(); // ends without quitting: its folder is left, unlocked
    EXPECT_TRUE(QFileInfo(other).isFile());
    HeldRun heldC;
    PreviewProxyCache c(heldEnvironment(heldC));
    // Building c is not enough: its first request does the cleanup, and b's folder can go because
    // its lock was given up with b.
    proxyOf(c, heldC, first);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(other).path())) << "the next instance removes what it left";
}

TEST_F(PreviewProxyCacheTest, QuittingStopsTheRunsUnderWay)
{
    HeldRun held;
    PreviewProxyCache cache(heldEnvironment(held));
    const QString source = scratch_.filePath(QStringLiteral("a.mkv"));
    testsupport::writeFile(source, "mkv");
    const QFuture<QUrl> run = cache.proxy(QUrl::fromLocalFile(source), {}, ProxyPurpose::export_, {}, {},
                                          std::make_shared<ProxyCancellation>());
    ASSERT_TRUE(held.waitForLaunches(1));
    // The run is held and is not released in this test, and the caller's cancellation stays unset,
    // so this call is what makes the future finish.
    cache.cancelAllRuns();
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 30000));
    EXPECT_EQ(failureKind([&] { run.result(); }), PreviewProxyError::Kind::cancelled);
}

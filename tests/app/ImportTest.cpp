/*
 * Tests how AppState takes in files and folders: listing, probing within a limited number of
 * slots, selection and focus, notices, alerts and log lines. Most tests build a Harness, often
 * with some functions of DetailProbes replaced, start an import, and then turn the event loop
 * until the state has settled. ProbeGate and WalkGate block a probe or a folder walk until the
 * test lets it go, which makes orders that would depend on timing repeatable. A gate is declared
 * before the Harness that uses it and has to be opened before that Harness is destroyed.
 */
#include "ItemFileNames.h"
#include "AppTestSupport.h"

#include "app/DetailProbes.h"
#include "media/MediaFrameworkError.h"
#include "media/MediaProbe.h"
#include "media/ProbeHelperPool.h"
#include "TestSupport.h"
#include "media/TranscodeCapabilities.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QThreadPool>

#include <atomic>

#include <condition_variable>
#include <mutex>

using namespace apptest;

namespace {

// Returns true as soon as the condition holds and false after the time limit. Events are processed
// meanwhile, so results handed to this thread can arrive; a plain sleep would hold them up.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 20000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// The count is in 32-bit words, not bytes.
std::vector<quint32> randomWords(qsizetype count)
{
    std::vector<quint32> words(static_cast<size_t>(count));
    QRandomGenerator::global()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
    return words;
}

// Creates the parent folders too, so a name such as "dir/f1.mp4" works at once. The content is no
// media, which suits tests whose probes do not read the file.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    testsupport::writeFile(path, QByteArray("not really media"));
}

using apptest::fileNames;

// Holds each probe until the test lets it go, and records the order in which
// probes began and how many ran at once.
class ProbeGate {
public:
    // The given function is copied into the new one, so the result can be stored back over it, as
    // in probes.probe = gate.wrap(probes.probe). The gate is captured by pointer and has to
    // outlive every probe made from it.
    std::function<MediaMetadata(const QUrl &)> wrap(std::function<MediaMetadata(const QUrl &)> probe)
    {
        return [this, probe](const QUrl &url) {
            const QString name = url.fileName();
            {
                // The lock is held only for this block. Were it kept during the real probe, probes
                // would run one after another and the tests could not see them overlap.
                std::unique_lock lock(mutex_);
                started_ << name;
                // The count goes up before it is compared, so a probe counts itself: with three
                // running, the fourth makes both running_ and peak_ 4.
                peak_ = std::max(peak_, ++running_);
                changed_.notify_all();
                // A name released before its probe begins passes straight through, since the
                // condition is tested before sleeping. Names stay in released_, so a later probe
                // of the same name is not held either.
                changed_.wait(lock, [&] { return releaseAll_ || released_.contains(name); });
            }
            // A destructor lowers the count also when the probe throws, as several tests here make
            // it do. The probe still counts as running while it works, not just while it is held.
            struct Leave {
                ProbeGate *gate;
                ~Leave()
                {
                    std::lock_guard lock(gate->mutex_);
                    --gate->running_;
                }
            } leave{this};
            return probe(url);
        };
    }
    void release(const QString &name)
    {
        std::lock_guard lock(mutex_);
        released_.insert(name);
        changed_.notify_all();
    }
    // Stays in force: probes that begin later are not held either.
    void releaseAll()
    {
        std::lock_guard lock(mutex_);
        releaseAll_ = true;
        changed_.notify_all();
    }
    // Returns a copy taken under the lock, because probes on other threads may be appending
    // meanwhile.
    QStringList started() const
    {
        std::lock_guard lock(mutex_);
        return started_;
    }
    int peak() const
    {
        std::lock_guard lock(mutex_);
        return peak_;
    }
    // Wakes what is still held but does not wait for it to leave, so a test opens the gate
    // earlier, while both gate and model still exist.
    ~ProbeGate() { releaseAll(); }

private:
    // Guards all the fields below; mutable so that the const readers can lock it too.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    QStringList started_;
    QSet<QString> released_;
    bool releaseAll_ = false;
    int running_ = 0;
    int peak_ = 0;
};

// Holds the walk of chosen folders until the test lets it go.
class WalkGate {
public:
    // Folders pass freely unless held here, the reverse of ProbeGate, so the hold has to come
    // before the import that starts the walk.
    void hold(const QString &folderName)
    {
        std::lock_guard lock(mutex_);
        held_.insert(folderName);
    }
    void release(const QString &folderName)
    {
        std::lock_guard lock(mutex_);
        held_.remove(folderName);
        changed_.notify_all();
    }
    // Once this is true, the walk has reached its wait. A folder that is not held is added and
    // removed under one lock, so it never shows up here.
    bool isWaiting(const QString &folderName) const
    {
        std::lock_guard lock(mutex_);
        return waiting_.contains(folderName);
    }
    // The type is taken from the DetailProbes member, so a changed signature there stops this from
    // compiling instead of drifting apart.
    decltype(DetailProbes::collectMediaFiles) wrap(decltype(DetailProbes::collectMediaFiles) walk)
    {
        return [this, walk](const QUrl &folder, const QSet<QString> &extensions, bool subfolders) {
            // The last part of the path is the key: ".../older" is held as "older". A URL ending
            // in a slash would have an empty name and match no hold.
            const QString name = folder.fileName();
            {
                std::unique_lock lock(mutex_);
                waiting_.insert(name);
                changed_.wait(lock, [&] { return !held_.contains(name); });
                waiting_.remove(name);
            }
            return walk(folder, extensions, subfolders);
        };
    }
    // Lifts the present holds only; a later hold() works again, unlike after
    // ProbeGate::releaseAll.
    void releaseAll()
    {
        std::lock_guard lock(mutex_);
        held_.clear();
        changed_.notify_all();
    }
    ~WalkGate() { releaseAll(); }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    QSet<QString> held_;
    QSet<QString> waiting_;
};

// Runs its function when the scope ends, also when a failed ASSERT returns from the test early.
// Locals are destroyed in reverse order, so it has to be declared after the Harness to act before
// the Harness goes.
struct ReleaseOnExit {
    std::function<void()> release;
    ~ReleaseOnExit() { release(); }
};

// Stands in for the open dialog: it keeps each request for inspection and returns the prepared
// answer at once, without blocking.
class FakeOpenPanel final : public OpenPanelPresenting {
public:
    std::optional<OpenPanelResult> runModal(const OpenPanelRequest &request) override
    {
        requests.push_back(request);
        return answer;
    }
    std::vector<OpenPanelRequest> requests;
    // Empty stands for a cancelled dialog, which is also the state before a test sets it. The
    // answer is kept for later calls until it is replaced.
    std::optional<OpenPanelResult> answer;
};

} // namespace

TEST(Import, TenClipsAreProbedAtMostFourAtATimeInArrivalOrder)
{
    ASSERT_TRUE(testsupport::haveFFmpeg());
    QTemporaryDir media;
    const QString first = media.filePath(QStringLiteral("clip01.mp4"));
    // One clip is encoded and then copied, which gives ten real files for the cost of one
    // encoding. They have to be real because the standard probes read them.
    testsupport::makeMediaFixture({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("testsrc2=size=320x240:rate=10"), QStringLiteral("-t"),
                                   QStringLiteral("1"), QStringLiteral("-c:v"), QStringLiteral("mpeg4"), first});
    QList<QUrl> urls{fileUrl(first)};
    QStringList names{QStringLiteral("clip01.mp4")};
    for (int i = 2; i <= 10; ++i) {
        // The number is padded to two digits: 2 gives clip02.mp4 and 10 gives clip10.mp4.
        const QString name = QStringLiteral("clip%1.mp4").arg(i, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(QFile::copy(first, media.filePath(name)));
        urls << fileUrl(media.filePath(name));
        names << name;
    }

    ProbeGate gate;
    DetailProbes probes = DetailProbes::standard();
    probes.probe = gate.wrap(probes.probe);
    Harness h(probes);
    // Let held work go before the model waits for it on teardown.
    const ReleaseOnExit release{[&] { gate.releaseAll(); }};
    AppState &app = h.make();

    app.importURLs(urls);
    // The items are listed at once, before any probe.
    ASSERT_EQ(fileNames(app.items()), names);
    EXPECT_EQ(app.selectedIDs().size(), 10);
    EXPECT_EQ(app.selectedItem()->url.fileName(), QStringLiteral("clip01.mp4"));
    EXPECT_FALSE(h.playback->loads.back()->metadata) << "the player gets the file before its metadata";

    ASSERT_TRUE(waitFor([&] { return gate.started().size() == 4; }));
    // Gives a fifth probe time to begin wrongly; without the pause the count of 4 would only show
    // that no more had begun yet.
    QTest::qWait(300);
    QStringList started = gate.started();
    ASSERT_EQ(started.size(), 4) << started.join(QLatin1Char(' ')).toStdString();
    // Compared as sets, because the first four begin on separate threads and may reach the gate in
    // any order.
    EXPECT_EQ(QSet<QString>(started.cbegin(), started.cend()), QSet<QString>(names.cbegin(), names.cbegin() + 4));
    EXPECT_EQ(app.detailLoadSlots().inUse(), 4);
    // Ten loads less the four that hold a slot.
    EXPECT_EQ(app.detailLoadSlots().waiting(), 6);

    // Each finished load admits the longest-waiting one, whichever finished.
    const QStringList finishOrder{QStringLiteral("clip03.mp4"), QStringLiteral("clip01.mp4"),
                                  QStringLiteral("clip04.mp4"), QStringLiteral("clip02.mp4"),
                                  QStringLiteral("clip06.mp4"), QStringLiteral("clip05.mp4")};
    // One release at a time makes the order of admission exact. For k = 0, clip03 ends, the fifth
    // probe begins and must be names[4], clip05; for k = 5, clip05 ends and the tenth must be
    // clip10. Each name in finishOrder has been admitted by the time it is released: clip06 comes
    // in at k = 1 and is let go at k = 4.
    for (qsizetype k = 0; k < finishOrder.size(); ++k) {
        gate.release(finishOrder[k]);
        ASSERT_TRUE(waitFor([&] { return gate.started().size() == 5 + k; }));
        EXPECT_EQ(gate.started().at(4 + k), names[4 + k]);
    }

    gate.releaseAll();
    ASSERT_TRUE(waitFor([&] {
        for (const MediaItem &item : app.items()) {
            if (!item.metadata || !item.thumbnail)
                return false;
        }
        return true;
    }));
    EXPECT_EQ(gate.peak(), 4);
    // Waited for rather than compared, since a slot may be given back a little after the last
    // thumbnail has arrived.
    EXPECT_TRUE(waitFor([&] { return app.detailLoadSlots().inUse() == 0; }));
    EXPECT_EQ(app.items().first().metadata->width, 320);
    EXPECT_EQ(app.items().first().thumbnail->image->isNull(), false);
    // The focused item is shown again once its metadata is known.
    ASSERT_TRUE(h.playback->loads.back());
    EXPECT_EQ(h.playback->loads.back()->url.fileName(), QStringLiteral("clip01.mp4"));
    EXPECT_TRUE(h.playback->loads.back()->metadata);
    EXPECT_TRUE(h.logs.startingWith(QStringLiteral("读媒体信息失败")).empty());
}

TEST(Import, AnItemRemovedWhileWaitingForASlotIsNeverProbed)
{
    ProbeGate gate;
    DetailProbes probes = instantProbes();
    probes.probe = gate.wrap(probes.probe);
    Harness h(probes);
    // Let held work go before the model waits for it on teardown.
    const ReleaseOnExit release{[&] { gate.releaseAll(); }};
    AppState &app = h.make();
    QList<QUrl> urls;
    // Five files for four slots: f5.mp4 is the one left waiting.
    for (int i = 1; i <= 5; ++i) {
        const QString path = h.path(QStringLiteral("f%1.mp4").arg(i));
        touch(path);
        urls << fileUrl(path);
    }
    app.importURLs(urls);
    // With four probes held at the gate, the last item is certain to be still waiting when it is
    // removed.
    ASSERT_TRUE(waitFor([&] { return gate.started().size() == 4; }));
    app.removeItem(app.items().last().id);

    gate.releaseAll();
    ASSERT_TRUE(waitFor([&] { return app.detailLoadSlots().inUse() == 0; }));
    // The slots are free now, so a queued load that had survived the removal would begin within
    // this pause.
    QTest::qWait(100);
    EXPECT_EQ(gate.started().size(), 4);
    EXPECT_FALSE(gate.started().contains(QStringLiteral("f5.mp4")));
    EXPECT_EQ(app.items().size(), 4);
    for (const MediaItem &item : app.items())
        EXPECT_TRUE(item.metadata);
}

TEST(Import, UnreadableFilesLeaveTheListAndAreNamedInOneAlert)
{
    DetailProbes probes = instantProbes();
    // The first probe fails for every file, so the fallback below decides what becomes of each
    // one.
    probes.probe = [](const QUrl &url) -> MediaMetadata {
        if (url.fileName() == QLatin1String("rescued.mp4")) {
            throw MediaFrameworkError(QStringLiteral("ffprobe said no"));
        }
        throw MediaFrameworkError(QStringLiteral("first"));
    };
    const DetailProbes instant = instantProbes();
    // Three outcomes: rescued.mp4 gets its metadata, hollow.mp4 is refused with a text meant for
    // the user, and any other file fails with a technical detail. The alert repeats the refusal's
    // text but replaces the technical detail with a general sentence; that detail goes to the log.
    probes.probeFallback = [instant](const QUrl &url) -> MediaMetadata {
        if (url.fileName() == QLatin1String("rescued.mp4"))
            return instant.probe(url);
        if (url.fileName() == QLatin1String("hollow.mp4"))
            throw MediaFrameworkError::refused(verbatimMessage(QStringLiteral("没有可用的音视频流")));
        throw MediaFrameworkError(QStringLiteral("no stream"));
    };
    // The thumbnail has its own pair of steps: this one fails for each file, and the ffmpeg one
    // below delivers an image for rescued.mp4 alone.
    probes.thumbnail = [instant](const QUrl &url, double p, double s) -> QImage {
        if (url.fileName() == QLatin1String("rescued.mp4"))
            throw MediaFrameworkError(QStringLiteral("decoder"));
        throw MediaFrameworkError(QStringLiteral("no frame"));
    };
    probes.ffmpegThumbnail = [instant](const QUrl &url, double p, double s) -> std::optional<QImage> {
        if (url.fileName() == QLatin1String("rescued.mp4"))
            return instant.thumbnail(url, p, s);
        return std::nullopt;
    };
    Harness h(probes);
    AppState &app = h.make();
    const QString broken = h.path(QStringLiteral("broken.mp4"));
    const QString rescued = h.path(QStringLiteral("rescued.mp4"));
    const QString hollow = h.path(QStringLiteral("hollow.mp4"));
    touch(broken);
    touch(rescued);
    touch(hollow);
    app.importURLs({fileUrl(broken), fileUrl(rescued)});
    // The two files are read side by side: the alert for one can come before
    // the other's details and thumbnail.
    ASSERT_TRUE(waitFor([&] {
        return !h.alerts->shown.empty() && app.items().size() == 1 && app.items()[0].metadata
            && app.items()[0].thumbnail;
    }));

    ASSERT_EQ(fileNames(app.items()), QStringList{QStringLiteral("rescued.mp4")});
    EXPECT_TRUE(app.items()[0].metadata);
    EXPECT_TRUE(app.items()[0].thumbnail);
    EXPECT_EQ(app.selectedID(), app.items()[0].id) << "the focus moves off the file that left";
    EXPECT_EQ(h.playback->currentID(), app.items()[0].id) << "the preview shows the file now focused";
    ASSERT_EQ(h.alerts->shown.size(), 1u);
    EXPECT_EQ(h.alerts->shown[0].title, QStringLiteral("Klemvo 无法处理选中的文件"));
    EXPECT_EQ(h.alerts->shown[0].message,
              QStringLiteral("「broken.mp4」读取媒体信息失败：无法读取该媒体文件。已从列表中移除。"));

    std::vector<LogLine> failures;
    // The space after the word matters. Failure lines put a path after it, while the text of the
    // alert, which is logged as well, has a colon there and must not be counted.
    for (const LogLine &line : h.logs.lines()) {
        if (line.message.contains(QStringLiteral("失败 ")))
            failures.push_back(line);
    }
    ASSERT_EQ(failures.size(), 1u) << "the thumbnail of a file that left is not worth a line";
    EXPECT_EQ(failures[0].level, KlemvoLogger::Level::error);
    EXPECT_EQ(failures[0].message,
              QStringLiteral("读媒体信息失败 ") + broken + QStringLiteral("：MediaFrameworkError(detail: \"no stream\")"));

    // Several at once: one alert naming each, after the last has been read.
    h.alerts->shown.clear();
    app.importURLs({fileUrl(broken), fileUrl(hollow)});
    ASSERT_TRUE(waitFor([&] { return !h.alerts->shown.empty(); }));
    // The alert alone does not prove that both loads are over; with the slots empty, a separate
    // alert for each file would be noticed in the count.
    ASSERT_TRUE(waitFor([&] { return app.detailLoadSlots().inUse() == 0; }));
    EXPECT_EQ(fileNames(app.items()), QStringList{QStringLiteral("rescued.mp4")});
    ASSERT_EQ(h.alerts->shown.size(), 1u);
    // Several files change the wording: a count first, then one line per file with its own reason,
    // in the order imported.
    EXPECT_EQ(h.alerts->shown[0].message,
              QStringLiteral("2 个文件读取媒体信息失败，已从列表中移除：\n· broken.mp4：无法读取该媒体文件\n"
                             "· hollow.mp4：没有可用的音视频流"));
}

TEST(Import, ACorruptFileMadeOfRandomBytesIsNamedAndLeavesTheList)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    Harness h(DetailProbes::standard());
    AppState &app = h.make();
    const QString broken = h.path(QStringLiteral("broken.mp4"));
    // What `head -c 200000 /dev/urandom` gives.
    const std::vector<quint32> words = randomWords(200000 / 4);
    testsupport::writeFile(broken, QByteArray(reinterpret_cast<const char *>(words.data()), 200000));
    app.importURLs({fileUrl(broken)});
    // The standard probes run here, so the limit is longer than the usual 20 seconds.
    ASSERT_TRUE(waitFor([&] { return !h.alerts->shown.empty(); }, 60000));
    EXPECT_TRUE(app.items().isEmpty());
    EXPECT_FALSE(app.selectedID());
    // Only the beginning is compared, since the reason after it depends on what the random bytes
    // look like to the probe.
    EXPECT_TRUE(h.alerts->shown[0].message.startsWith(QStringLiteral("「broken.mp4」读取媒体信息失败：")))
        << h.alerts->shown[0].message.toStdString();
}

// Makes the helper process fail in three ways and calls runDetailLoad directly, without an
// AppState, so the reason comes back in the result. Each way has its own text: killed by a signal,
// ended without a result, or out of time.
TEST(Import, AProbeHelperThatDiesOnAFileSaysSoAndNoInProcessProbeFollows)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is missing";
    QTemporaryDir scratch;
    const QString crashing = scratch.filePath(QStringLiteral("crashing.mp4"));
    testsupport::writeFile(crashing, "anything");
    struct Case {
        const char *fault;
        std::chrono::milliseconds timeLimit;
        QString reason;
    } cases[] = {
        {"abort:", std::chrono::seconds(30), QStringLiteral("媒体探测程序读取这个文件时意外终止（信号 6）")},
        {"exit:", std::chrono::seconds(30), QStringLiteral("媒体探测程序没有给出结果就退出了（退出码 0）")},
        {"stall:", std::chrono::seconds(3), QStringLiteral("媒体探测程序读取这个文件超过 3 秒没有结果")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        ProbeHelperPool::Settings settings;
        // The copy of the helper that obeys KLEMVO_PROBE_HELPER_FAULT.
        settings.executable = QStringLiteral(KLEMVO_FAULTY_PROBE_HELPER);
        settings.maxHelpers = 1;
        // The limit is short for the stall case alone, and its 3 seconds reappear in the expected
        // text. The other two have 30 seconds, so they have to be noticed through the helper's end
        // rather than through the clock.
        settings.timeLimit = c.timeLimit;
        // The fault and the file form one value, such as "abort:" followed by the path of
        // crashing.mp4.
        settings.extraEnvironment << QStringLiteral("KLEMVO_PROBE_HELPER_FAULT=") + QString::fromLatin1(c.fault) + crashing;
        ProbeHelperPool pool(settings);
        // Atomic because the fallback, if it were called, could run on a thread of the pool.
        std::atomic<int> fallbacks = 0;
        DetailProbes probes = instantProbes();
        probes.probe = [&pool](const QUrl &url) { return MediaProbe::probeWithHelper(pool, url); };
        probes.probeFallback = [&fallbacks](const QUrl &) -> MediaMetadata {
            ++fallbacks;
            throw MediaFrameworkError(QStringLiteral("fallback"));
        };
        // Declared after the helper pool and the counter and so destroyed before them. Its
        // destructor waits for its threads, which may still be using both.
        QThreadPool threads;
        const DetailLoadResult result = runDetailLoad(probes, fileUrl(crashing), &threads);
        EXPECT_FALSE(result.metadata);
        EXPECT_EQ(result.metadataErrorText.text(), c.reason);
        EXPECT_EQ(fallbacks, 0);
    }
}

TEST(Import, NewFilesJoinTheSelectionByTheWorkspaceRules)
{
    Harness h;
    AppState &app = h.make();
    QList<QUrl> urls;
    for (const char *name : {"a.mp4", "b.mp4", "c.mp4", "d.mp4", "e.mp4", "f.mp4", "g.mp4", "h.mp4", "i.mp4"}) {
        touch(h.path(QLatin1String(name)));
        urls << fileUrl(h.path(QLatin1String(name)));
    }

    // One file into an empty list: selected, focused, anchored, shown.
    app.importURLs({urls[0]});
    ASSERT_EQ(app.items().size(), 1);
    const QUuid a = app.items()[0].id;
    EXPECT_EQ(app.selectedIDs(), QSet<QUuid>{a});
    EXPECT_EQ(app.selectedID(), a);
    EXPECT_EQ(app.selectionAnchorID(), a);
    EXPECT_EQ(h.playback->currentID(), a);
    EXPECT_FALSE(app.isShowingHome());

    // The same file again: nothing at all happens.
    SignalRecorder spy(&app);
    app.addFiles({urls[0]});
    EXPECT_TRUE(spy.emitted().isEmpty());

    // One new file in the convert workspace keeps the focus where it is.
    app.importURLs({urls[1]});
    EXPECT_EQ(app.selectedID(), a);
    EXPECT_EQ(app.selectedIDs(), QSet<QUuid>{a});

    // Three new ones take over the selection and clear a pending request.
    app.setPendingExternalRequest(AppState::ExternalRequest::compress);
    app.importURLs({urls[2], urls[3], urls[4]});
    ASSERT_EQ(app.items().size(), 5);
    // The list is now a, b, c, d, e, so index 2 is the first file of this import, which takes both
    // focus and anchor.
    const QUuid c = app.items()[2].id;
    EXPECT_EQ(app.selectedIDs(), (QSet<QUuid>{c, app.items()[3].id, app.items()[4].id}));
    EXPECT_EQ(app.selectedID(), c);
    EXPECT_EQ(app.selectionAnchorID(), c);
    EXPECT_EQ(h.playback->currentID(), c);
    EXPECT_FALSE(app.pendingExternalRequest());

    // In another workspace the focus stays, however many arrive.
    app.setMode(AppState::Mode::player);
    app.importURLs({urls[5], urls[6], urls[7]});
    EXPECT_EQ(app.items().size(), 8);
    EXPECT_EQ(app.selectedID(), c);

    // A file named twice in one import joins once.
    app.addFiles({urls[8], urls[8]});
    EXPECT_EQ(app.items().size(), 9);

    // Files that never had the focus get their metadata as well.
    ASSERT_TRUE(waitFor([&] {
        for (const MediaItem &item : app.items()) {
            if (!item.metadata)
                return false;
        }
        return true;
    }));
}

// The cut and subtitle workspaces show one file: whatever way files come in
// while one of them is on screen (the open dialog, a drop, a folder's walk),
// the first file asked for is opened there, also when it was listed before,
// and the others are named as gone to the convert list.
TEST(Import, AnImportIntoAOneFileWorkspaceOpensTheFirstFileThere)
{
    struct Entry {
        const char *name;
        QStringList files;      // imported, in order
        bool asFolder = false;  // the files arrive through a folder's walk
        QString opened;
        // Empty where the import brings a single file, since there are no others to tell about.
        std::optional<QString> notice;
    };
    const QList<Entry> entries = {
        {"one new file", {QStringLiteral("new.mp4")}, false, QStringLiteral("new.mp4"), std::nullopt},
        {"a file listed before", {QStringLiteral("listed.mp4")}, false, QStringLiteral("listed.mp4"), std::nullopt},
        {"three new files", {QStringLiteral("n1.mp4"), QStringLiteral("n2.mp4"), QStringLiteral("n3.mp4")}, false,
         QStringLiteral("n1.mp4"), QStringLiteral("已打开「n1.mp4」，另外 2 个文件已加入「转换」的文件列表。")},
        {"a listed file first, then a new one", {QStringLiteral("listed.mp4"), QStringLiteral("new.mp4")}, false,
         QStringLiteral("listed.mp4"), QStringLiteral("已打开「listed.mp4」，另外 1 个文件已加入「转换」的文件列表。")},
        {"a folder", {QStringLiteral("dir/f1.mp4"), QStringLiteral("dir/f2.mp4")}, true, QStringLiteral("f1.mp4"),
         QStringLiteral("已打开「f1.mp4」，另外 1 个文件已加入「转换」的文件列表。")},
    };
    for (const AppState::Mode mode : {AppState::Mode::subtitles, AppState::Mode::edit}) {
        for (const Entry &entry : entries) {
            SCOPED_TRACE(AppState::modeName(mode).toStdString() + ", " + entry.name);
            Harness h;
            AppState &app = h.make();
            for (const char *name : {"open.mp4", "listed.mp4"})
                touch(h.path(QLatin1String(name)));
            // Both files are selected by this import; selectItem then leaves open.mp4 alone, so
            // listed.mp4 is in the list but not on screen when the workspace is entered.
            app.importURLs({fileUrl(h.path(QStringLiteral("open.mp4"))), fileUrl(h.path(QStringLiteral("listed.mp4")))});
            app.selectItem(app.items().first().id);
            app.enterMode(mode);
            QList<QUrl> urls;
            for (const QString &file : entry.files) {
                touch(h.path(file));
                urls << fileUrl(h.path(file));
            }
            // The files are still created above, but only the folder is handed over, so they can
            // arrive through the walk alone.
            if (entry.asFolder)
                urls = {fileUrl(h.path(QStringLiteral("dir")))};

            app.importURLs(urls);
            // A folder's files join after importURLs has returned. For plain files no scan is
            // running and this holds at once.
            ASSERT_TRUE(waitFor([&] { return !app.isScanningImportFolders(); }));

            const std::optional<MediaItem> shown = app.selectedItem();
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->url.fileName(), entry.opened);
            EXPECT_EQ(app.selectedIDs(), QSet<QUuid>{shown->id}) << "one file, not a selection of several";
            EXPECT_EQ(h.playback->currentID(), shown->id);
            const std::optional<LocalizedMessage> &notice = app.handoverNotice();
            // Turned into an optional string, so that a missing notice and one with an empty text
            // stay different.
            EXPECT_EQ(notice ? std::optional<QString>(notice->text()) : std::nullopt, entry.notice);
            EXPECT_EQ(app.mode(), mode);
        }
    }

    // The convert workspace keeps its own rule: one new file leaves the focus.
    Harness h;
    AppState &app = h.make();
    touch(h.path(QStringLiteral("a.mp4")));
    touch(h.path(QStringLiteral("b.mp4")));
    app.importURLs({fileUrl(h.path(QStringLiteral("a.mp4")))});
    app.importURLs({fileUrl(h.path(QStringLiteral("b.mp4")))});
    EXPECT_EQ(app.selectedItem()->url.fileName(), QStringLiteral("a.mp4"));
    EXPECT_FALSE(app.handoverNotice());
}

// Files and folders named together (a drop, the open dialog, a hand-over):
// the first file named is the one opened, or focused in the convert list,
// and what the folders hold joins behind it, also when the folder's walk
// ends after the file was opened; only folders alone open their first file.
TEST(Import, TheFirstFileNamedBesideFoldersIsTheOneOpened)
{
    struct Entry {
        const char *name;
        QStringList named; // in the order named; "dir" is the folder
        QString opened;
        qsizetype others; // the import's other new files, told in the notice
    };
    // The others are counted without the opened file: a.mp4 with the folder leaves f1 and f2, so
    // 2; b.mp4 makes it 3; the folder alone opens f1 and leaves 1.
    const QList<Entry> entries = {
        {"a file, then a folder", {QStringLiteral("a.mp4"), QStringLiteral("dir")}, QStringLiteral("a.mp4"), 2},
        {"a folder, then a file", {QStringLiteral("dir"), QStringLiteral("a.mp4")}, QStringLiteral("a.mp4"), 2},
        {"two files and a folder", {QStringLiteral("a.mp4"), QStringLiteral("b.mp4"), QStringLiteral("dir")},
         QStringLiteral("a.mp4"), 3},
        {"a listed file and a folder", {QStringLiteral("listed.mp4"), QStringLiteral("dir")},
         QStringLiteral("listed.mp4"), 2},
        {"a folder alone", {QStringLiteral("dir")}, QStringLiteral("f1.mp4"), 1},
    };
    for (const AppState::Mode mode : {AppState::Mode::convert, AppState::Mode::subtitles, AppState::Mode::edit}) {
        for (const Entry &entry : entries) {
            SCOPED_TRACE(AppState::modeName(mode).toStdString() + ", " + entry.name);
            WalkGate walks;
            DetailProbes probes = instantProbes();
            probes.collectMediaFiles = walks.wrap(probes.collectMediaFiles);
            Harness h(probes);
            const ReleaseOnExit release{[&] { walks.releaseAll(); }};
            AppState &app = h.make();
            // All six exist for every entry, but only what the entry names is imported, so a stray
            // file in the list would show in the counts.
            for (const char *name : {"open.mp4", "listed.mp4", "a.mp4", "b.mp4", "dir/f1.mp4", "dir/f2.mp4"})
                touch(h.path(QLatin1String(name)));
            app.importURLs({fileUrl(h.path(QStringLiteral("open.mp4"))), fileUrl(h.path(QStringLiteral("listed.mp4")))});
            app.selectItem(app.items().first().id);
            app.enterMode(mode);
            QList<QUrl> urls;
            for (const QString &name : entry.named)
                urls << fileUrl(h.path(name));

            // The walk is held: the files named beside it are there at once.
            walks.hold(QStringLiteral("dir"));
            app.importURLs(urls);
            ASSERT_TRUE(waitFor([&] { return walks.isWaiting(QStringLiteral("dir")); }));
            // A folder alone has nothing to open until its walk ends, and the convert workspace is
            // checked only in its final state.
            if (mode != AppState::Mode::convert && entry.named.size() > 1) {
                EXPECT_EQ(app.selectedItem()->url.fileName(), entry.opened) << "not opened at once";
            }
            walks.release(QStringLiteral("dir"));
            ASSERT_TRUE(waitFor([&] { return !app.isScanningImportFolders(); }));

            const std::optional<MediaItem> shown = app.selectedItem();
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->url.fileName(), entry.opened);
            EXPECT_EQ(h.playback->currentID(), shown->id);
            if (mode == AppState::Mode::convert) {
                // Everything the import brought is selected, the first named focused.
                QStringList selected;
                for (const MediaItem &item : app.selectedItems())
                    selected << item.url.fileName();
                // The opened file counts here too: 2 others give 3 selected. That includes
                // listed.mp4, which is selected with the folder's files although it was in the
                // list before.
                EXPECT_EQ(selected.size(), entry.others + 1) << selected.join(' ').toStdString();
                EXPECT_FALSE(selected.contains(QStringLiteral("open.mp4")));
                EXPECT_FALSE(app.handoverNotice());
            } else {
                EXPECT_EQ(app.selectedIDs(), QSet<QUuid>{shown->id});
                const std::optional<LocalizedMessage> &notice = app.handoverNotice();
                ASSERT_TRUE(notice);
                EXPECT_EQ(notice->text(), QStringLiteral("已打开「%1」，另外 %2 个文件已加入「转换」的文件列表。")
                                              .arg(entry.opened)
                                              .arg(entry.others));
            }
        }
    }
}

TEST(Import, ImportLogsOneMessageNamingEveryURL)
{
    Harness h;
    AppState &app = h.make();
    const QString file = h.path(QStringLiteral("one.mp4"));
    touch(file);
    const QString missing = h.path(QStringLiteral("gone.mp4"));
    app.setMode(AppState::Mode::subtitles);
    // Cleared after the mode change, so that only lines written by the import are looked at.
    h.logs.clear();

    app.importURLs({fileUrl(file), fileUrl(missing), QUrl(QStringLiteral("https://example.com/web.mp4"))});
    const auto lines = h.logs.startingWith(QStringLiteral("导入 "));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, KlemvoLogger::Level::note);
    // The line counts and names all three inputs, also the two that do not join the list. Local
    // files appear with their full path, the web address with its path part only.
    EXPECT_EQ(lines[0].message, QStringLiteral("导入 3 项（当前 Tab subtitles，含子文件夹=true）：\n") + file
                                    + QLatin1Char('\n') + missing + QStringLiteral("\n/web.mp4"));
    // Only the existing file joins; the missing path and the web address are dropped.
    EXPECT_EQ(fileNames(app.items()), QStringList{QStringLiteral("one.mp4")});
    EXPECT_FALSE(app.isShowingHome());
    EXPECT_FALSE(app.isScanningImportFolders());
}

TEST(Import, ANewerFolderScanSupersedesAnOlderOne)
{
    WalkGate walks;
    DetailProbes probes = instantProbes();
    probes.collectMediaFiles = walks.wrap(probes.collectMediaFiles);
    Harness h(probes);
    // Let held work go before the model waits for it on teardown.
    const ReleaseOnExit release{[&] { walks.releaseAll(); }};
    AppState &app = h.make();
    touch(h.path(QStringLiteral("older/a1.mp4")));
    touch(h.path(QStringLiteral("older/a2.mkv")));
    touch(h.path(QStringLiteral("newer/b1.mp4")));

    // Only the older folder is held, so the newer walk can overtake it.
    walks.hold(QStringLiteral("older"));
    app.importURLs({fileUrl(h.path(QStringLiteral("older")))});
    EXPECT_TRUE(app.isScanningImportFolders());
    // Makes sure the older walk has really begun before the newer import; otherwise the test might
    // only show that a scan not yet started can be dropped.
    ASSERT_TRUE(waitFor([&] { return walks.isWaiting(QStringLiteral("older")); }));

    app.importURLs({fileUrl(h.path(QStringLiteral("newer")))});
    EXPECT_TRUE(app.isScanningImportFolders());
    // Scanning counts as finished once the newest walk is done, although the older one is still
    // blocked at the gate.
    ASSERT_TRUE(waitFor([&] { return !app.isScanningImportFolders(); }));
    EXPECT_EQ(fileNames(app.items()), QStringList{QStringLiteral("b1.mp4")});

    // The older walk finishes later; what it found is dropped.
    walks.release(QStringLiteral("older"));
    // Time for the older walk to end and deliver its two files, were they wrongly accepted.
    QTest::qWait(300);
    EXPECT_EQ(fileNames(app.items()), QStringList{QStringLiteral("b1.mp4")});
    EXPECT_FALSE(app.isScanningImportFolders());
    // The older scan writes no line of its own: one line exists, and its count of 1 is that of the
    // newer folder.
    const auto done = h.logs.startingWith(QStringLiteral("文件夹扫描完成"));
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].message, QStringLiteral("文件夹扫描完成：找到 1 个音视频，打不开的文件夹 []"));
    EXPECT_TRUE(h.alerts->shown.empty());
}

TEST(Import, FolderScansThatFindNothingExplainWhyInAnAlert)
{
    struct Case {
        const char *label;
        QStringList folders;  // relative to the scratch folder; "missing-…" do not exist
        bool includeSubfolders;
        QString title;         // empty: no alert
        QString message;
        QString scanLog;
        QStringList imported;
    };
    // An alert is expected only when nothing at all was found. It names the unreadable folders if
    // none could be opened; otherwise it says whether subfolders were searched.
    const Case cases[] = {
        {"two unreadable folders",
         {QStringLiteral("missing-A"), QStringLiteral("missing-B")},
         true,
         QStringLiteral("Klemvo 无法处理选中的文件"),
         QStringLiteral("打不开这些文件夹：missing-A、missing-B。"),
         QStringLiteral("文件夹扫描完成：找到 0 个音视频，打不开的文件夹 [\"missing-A\", \"missing-B\"]"),
         {}},
        {"empty folder, subfolders off",
         {QStringLiteral("空目录")},
         false,
         QStringLiteral("这个文件夹里没有可导入的视频"),
         QStringLiteral("「空目录」（未包含子文件夹）里没有找到可导入的音视频文件。"),
         QStringLiteral("文件夹扫描完成：找到 0 个音视频，打不开的文件夹 []"),
         {}},
        {"two folders without media, subfolders on",
         {QStringLiteral("空目录"), QStringLiteral("docs")},
         true,
         QStringLiteral("这个文件夹里没有可导入的视频"),
         QStringLiteral("「空目录、docs」及其子文件夹里没有找到可导入的音视频文件。"),
         QStringLiteral("文件夹扫描完成：找到 0 个音视频，打不开的文件夹 []"),
         {}},
        {"one unreadable, one with five files",
         {QStringLiteral("missing-A"), QStringLiteral("five")},
         true,
         QString(),
         QString(),
         QStringLiteral("文件夹扫描完成：找到 5 个音视频，打不开的文件夹 [\"missing-A\"]"),
         {QStringLiteral("1.mp4"), QStringLiteral("2.mkv"), QStringLiteral("3.mov"), QStringLiteral("4.mp3"),
          QStringLiteral("5.mp4")}},
        {"media only below the root, subfolders off",
         {QStringLiteral("nested")},
         false,
         QStringLiteral("这个文件夹里没有可导入的视频"),
         QStringLiteral("「nested」（未包含子文件夹）里没有找到可导入的音视频文件。"),
         QStringLiteral("文件夹扫描完成：找到 0 个音视频，打不开的文件夹 []"),
         {}},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Each case has its own model and folders, so the counts of one line and one alert below
        // belong to this case alone.
        Harness h;
        QDir(h.path(QString())).mkpath(QStringLiteral("空目录"));
        touch(h.path(QStringLiteral("docs/readme.txt")));
        // Six files, five of them media: notes.txt must be left out, and 5.mp4 is found only by
        // going into the subfolder.
        for (const char *name : {"1.mp4", "2.mkv", "3.mov", "4.mp3", "sub/5.mp4", "notes.txt"})
            touch(h.path(QStringLiteral("five/") + QLatin1String(name)));
        touch(h.path(QStringLiteral("nested/deeper/x.mp4")));
        AppState &app = h.make();
        app.setIncludeSubfoldersOnImport(c.includeSubfolders);

        QList<QUrl> folders;
        for (const QString &folder : c.folders)
            folders << fileUrl(h.path(folder));
        // Straight to the scan: the import entry would drop missing paths first.
        app.scanFolders(folders, c.includeSubfolders);
        ASSERT_TRUE(waitFor([&] { return !app.isScanningImportFolders(); }));

        const auto scanLines = h.logs.startingWith(QStringLiteral("文件夹扫描完成"));
        ASSERT_EQ(scanLines.size(), 1u);
        EXPECT_EQ(scanLines[0].level, KlemvoLogger::Level::note);
        EXPECT_EQ(scanLines[0].message, c.scanLog);
        EXPECT_EQ(fileNames(app.items()), c.imported);
        // One readable folder with media is enough to keep the alert away; the folder that could
        // not be opened is then named in the log line only.
        if (c.title.isEmpty()) {
            EXPECT_TRUE(h.alerts->shown.empty());
            continue;
        }
        ASSERT_EQ(h.alerts->shown.size(), 1u);
        EXPECT_EQ(h.alerts->shown[0].title, c.title);
        EXPECT_EQ(h.alerts->shown[0].message, c.message);
        EXPECT_EQ(h.alerts->shown[0].button, QStringLiteral("好"));
        // The alert also leaves one error line in the log, made of its title and its message.
        const auto alertLines = h.logs.startingWith(QStringLiteral("弹框「"));
        ASSERT_EQ(alertLines.size(), 1u);
        EXPECT_EQ(alertLines[0].level, KlemvoLogger::Level::error);
        EXPECT_EQ(alertLines[0].message, QStringLiteral("弹框「") + c.title + QStringLiteral("」：") + c.message);
    }
}

TEST(Import, TheOpenDialogOffersFoldersAndStoresTheCheckboxBeforeScanning)
{
    Harness h;
    touch(h.path(QStringLiteral("picked/root.mp4")));
    touch(h.path(QStringLiteral("picked/sub/deep.mp4")));
    touch(h.path(QStringLiteral("loose.mkv")));
    AppState &app = h.make();
    auto panel = std::make_shared<FakeOpenPanel>();
    app.setOpenPanelPresenter(panel);

    // Cancelled: nothing happens.
    app.presentOpenPanel(true);
    ASSERT_EQ(panel->requests.size(), 1u);
    EXPECT_TRUE(app.isShowingHome());
    EXPECT_TRUE(h.logs.lines().empty());

    // Refers into the vector, which may move its elements when the next dialog adds a request, so
    // the checks on it come before that.
    const OpenPanelRequest &multiple = panel->requests[0];
    EXPECT_TRUE(multiple.allowsMultipleSelection);
    EXPECT_TRUE(multiple.canChooseDirectories);
    EXPECT_TRUE(multiple.canChooseFiles);
    EXPECT_EQ(multiple.prompt, QStringLiteral("导入"));
    EXPECT_EQ(multiple.message, QStringLiteral("选择要播放或转换的视频，也可以直接选文件夹"));
    EXPECT_EQ(multiple.allowedExtensions, TranscodeCapabilities::readableExtensions());
    ASSERT_TRUE(multiple.includeSubfolders);
    EXPECT_EQ(multiple.includeSubfolders->title, QStringLiteral("包含子文件夹"));
    EXPECT_EQ(multiple.includeSubfolders->toolTip,
              QStringLiteral("只在选中文件夹时生效；关掉则只收文件夹根目录下的视频，不往子目录里找"));
    EXPECT_TRUE(multiple.includeSubfolders->isOn);

    // Confirmed with the box cleared: stored first, then the folder is walked
    // without its subfolders.
    panel->answer = OpenPanelResult{{fileUrl(h.path(QStringLiteral("picked"))), fileUrl(h.path(QStringLiteral("loose.mkv")))},
                                    false};
    app.presentOpenPanel(true);
    // Checked before the event loop turns again, so the setting has to be stored by the time
    // presentOpenPanel returns, in the model as well as in the defaults.
    EXPECT_FALSE(app.includeSubfoldersOnImport());
    EXPECT_EQ(h.defaults->boolValue(AppState::includeSubfoldersKey), false);
    ASSERT_TRUE(waitFor([&] { return !app.isScanningImportFolders() && app.items().size() == 2; }));
    QTest::qWait(50);
    // loose.mkv comes first although it was named second: single files join at once, the folder's
    // files after the walk. deep.mp4 is absent because it lies in a subfolder.
    EXPECT_EQ(fileNames(app.items()), (QStringList{QStringLiteral("loose.mkv"), QStringLiteral("root.mp4")}));
    const auto imports = h.logs.startingWith(QStringLiteral("导入 "));
    // One line for two dialogs, since the cancelled one started no import.
    ASSERT_EQ(imports.size(), 1u);
    EXPECT_TRUE(imports[0].message.startsWith(QStringLiteral("导入 2 项（当前 Tab convert，含子文件夹=false）：\n")));

    // Confirmed with the box as it was: nothing is written.
    QFile::remove(h.settingsPath);
    panel->answer = OpenPanelResult{{}, false};
    app.presentOpenPanel(true);
    EXPECT_FALSE(QFile::exists(h.settingsPath));

    // The single-selection dialog has no checkbox and takes files only.
    panel->answer = OpenPanelResult{{fileUrl(h.path(QStringLiteral("picked/sub/deep.mp4")))}, std::nullopt};
    app.presentOpenPanel(false);
    const OpenPanelRequest &single = panel->requests.back();
    EXPECT_FALSE(single.allowsMultipleSelection);
    EXPECT_FALSE(single.canChooseDirectories);
    EXPECT_FALSE(single.includeSubfolders);
    EXPECT_EQ(single.message, QStringLiteral("选择要播放或转换的视频"));
    EXPECT_FALSE(app.includeSubfoldersOnImport());
    // The two items from before and deep.mp4, which joins now because it was named directly; the
    // subfolder setting does not apply to single files.
    EXPECT_EQ(app.items().size(), 3);
}

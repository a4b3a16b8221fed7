/*
 * Checks how files named from outside, on the command line or over the bus, reach the file list.
 * Words are parsed into URLs and a request; the hand-over sorts the URLs into accepted and
 * rejected, imports and selects the accepted ones and adjusts mode and pending request, or shows
 * an alert when none is usable. An entry point holds deliveries until a model is attached. The
 * sorting, message and parsing functions are tested on their own, while the Handoff fixture
 * supplies a model, a scratch folder and records of log lines and calls to the front.
 */
#include "ShellHarness.h"
#include "ShellTestSupport.h"
#include "TestSupport.h"

#include "app/ApplicationBusObject.h"
#include "app/ExternalFileEntryPoint.h"
#include "app/ExternalFileHandoff.h"
#include "app/ExternalFileIntake.h"
#include "app/KlemvoBus.h"
#include "app/LaunchRequest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

using ExternalFileIntake::Rejection;

namespace {

// The extensions are in lower case and without a dot. The partition test has "LOUD.MOV" accepted
// against this set, so matching must ignore case.
const QSet<QString> readable{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("mkv")};

QUrl fileUrlOf(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

// Creates a one-byte file and returns its path. That is enough wherever only the file's existence
// and extension count, though it is no playable video.
QString touch(const QString &folder, const QString &name)
{
    const QString path = folder + QLatin1Char('/') + name;
    testsupport::writeFile(path, "x");
    return path;
}

ExternalFileIntake::RejectedFile rejected(const QString &path, Rejection reason)
{
    return {fileUrlOf(path), reason};
}

} // namespace

// Eight URLs go in: three are accepted, four rejected, and one is a repeat that appears in neither
// list. Both lists keep the order of the input.
TEST(ExternalFileIntake, PartitionSortsStandardizesAndSkipsRepeats)
{
    const QString dir = shelltest::scratchFolder(QStringLiteral("partition"));
    const QString clip = touch(dir, QStringLiteral("clip.mp4"));
    const QString upper = touch(dir, QStringLiteral("LOUD.MOV"));
    const QString text = touch(dir, QStringLiteral("notes.txt"));
    const QString bare = touch(dir, QStringLiteral("README"));
    // A directory with a video's name, to show that being a folder is what counts and not the
    // ".mkv".
    QDir().mkpath(dir + QStringLiteral("/folder.mkv"));

    const ExternalFileIntake::Partition result = ExternalFileIntake::partitionExternalFiles(
        {fileUrlOf(dir + QStringLiteral("/./clip.mp4")), fileUrlOf(clip), fileUrlOf(upper), fileUrlOf(text), fileUrlOf(bare),
         fileUrlOf(dir + QStringLiteral("/folder.mkv")), fileUrlOf(dir + QStringLiteral("/gone.mp4")),
         QUrl(QStringLiteral("https://example.com/video.mp4"))},
        readable);

    // A folder goes on to be scanned, whatever its name.
    EXPECT_EQ(result.accepted, (QList<QUrl>{fileUrlOf(clip), fileUrlOf(upper), fileUrlOf(dir + QStringLiteral("/folder.mkv"))}));
    // "gone.mp4" has a readable extension but is not on disk, so it is reported as missing and not
    // as unsupported. The web address also ends in ".mp4", yet it is rejected because it is not a
    // file URL.
    EXPECT_EQ(result.rejected,
              (QList<ExternalFileIntake::RejectedFile>{
                  rejected(text, Rejection::unsupportedExtension(QStringLiteral("txt"))),
                  rejected(bare, Rejection::unsupportedExtension(QString())),
                  rejected(dir + QStringLiteral("/gone.mp4"), Rejection::missing()),
                  {QUrl(QStringLiteral("https://example.com/video.mp4")), Rejection::notFileURL()},
              }));
}

TEST(ExternalFileIntake, ReasonTexts)
{
    EXPECT_EQ(ExternalFileIntake::rejectionReasonText(Rejection::unsupportedExtension(QStringLiteral("txt"))),
              QStringLiteral("暂不支持 .txt 格式"));
    // An empty extension has its own sentence; the general one would read as if the format were a
    // lone dot.
    EXPECT_EQ(ExternalFileIntake::rejectionReasonText(Rejection::unsupportedExtension(QString())),
              QStringLiteral("没有扩展名，无法识别格式"));
    EXPECT_EQ(ExternalFileIntake::rejectionReasonText(Rejection::notFileURL()), QStringLiteral("不是本地文件"));
    EXPECT_EQ(ExternalFileIntake::rejectionReasonText(Rejection::missing()), QStringLiteral("文件不存在或无法访问"));
    EXPECT_EQ(ExternalFileIntake::rejectionReasonText(Rejection::directory()), QStringLiteral("是文件夹，不是视频文件"));
}

// A summary exists only when nothing was accepted and something was rejected. One file gives a
// single sentence, and several give a heading with up to five lines and a count of the rest.
TEST(ExternalFileIntake, SummaryNamesAtMostFiveFiles)
{
    // Builds f1.txt to f<count>.txt, numbered from 1 to match the names in the expected texts. The
    // files need not exist, because the summary is made from the URLs and reasons alone.
    auto items = [](int count) {
        QList<ExternalFileIntake::RejectedFile> list;
        for (int i = 1; i <= count; ++i)
            list.append({fileUrlOf(QStringLiteral("/x/f%1.txt").arg(i)), Rejection::unsupportedExtension(QStringLiteral("txt"))});
        return list;
    };
    EXPECT_EQ(ExternalFileIntake::rejectionSummary({}, {}), std::nullopt);
    // Two accepted files are enough to keep quiet about the three rejected ones.
    EXPECT_EQ(ExternalFileIntake::rejectionSummary({fileUrlOf(QStringLiteral("/x/a.mp4")), fileUrlOf(QStringLiteral("/x/b.mp4"))},
                                                   items(3)),
              std::nullopt);
    EXPECT_EQ(ExternalFileIntake::rejectionSummary({}, items(1)), QStringLiteral("「f1.txt」暂不支持 .txt 格式。"));

    const QString five = QStringLiteral("选中的 5 个文件都无法处理：\n"
                                        "· f1.txt：暂不支持 .txt 格式\n· f2.txt：暂不支持 .txt 格式\n"
                                        "· f3.txt：暂不支持 .txt 格式\n· f4.txt：暂不支持 .txt 格式\n"
                                        "· f5.txt：暂不支持 .txt 格式");
    EXPECT_EQ(ExternalFileIntake::rejectionSummary({}, items(5)), five);
    // With 7 files the heading gives the full count, the same five lines follow, and the last line
    // covers the remaining 7 - 5 = 2.
    EXPECT_EQ(ExternalFileIntake::rejectionSummary({}, items(7)),
              QString(five).replace(QStringLiteral("选中的 5"), QStringLiteral("选中的 7"))
                  + QStringLiteral("\n…… 另有 2 个文件"));
}

// Holds a model and a hand-over whose outward calls are recorded. The callbacks capture the
// fixture, so a copy of the hand-over, as the entry point test makes, still reports to the same
// counter and log.
class Handoff : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = shelltest::scratchFolder(QStringLiteral("handoff"));
        app = harness.make();
        handoff.bringToFront = [this] { ++broughtToFront; };
        handoff.log = [this](KlemvoLogger::Level, const QString &line) { entryLog.append(line); };
    }

    // Declared before the model, so it is destroyed after it; tests also reach the recorded alerts
    // and playback loads through it.
    shelltest::ModelHarness harness;
    std::unique_ptr<AppState> app;
    ExternalFileHandoff handoff;
    QString dir;
    int broughtToFront = 0;
    QStringList entryLog;
};

TEST_F(Handoff, CompressImportsSelectsAndGoesToConvert)
{
    // Starts away from convert, so the check on the mode shows that the compress request made the
    // switch.
    app->setMode(AppState::Mode::subtitles);
    const QString a = touch(dir, QStringLiteral("a.mp4"));
    const QString b = touch(dir, QStringLiteral("b.mov"));
    const auto result = handoff.handle(*app, {fileUrlOf(a), fileUrlOf(b)}, AppState::ExternalRequest::compress);

    EXPECT_EQ(result.accepted.size(), 2);
    ASSERT_EQ(app->items().size(), 2);
    // Both files are selected, but the focus, and with it the last file loaded for playback,
    // belongs to the first one named.
    EXPECT_EQ(app->selectedIDs(), (QSet<QUuid>{app->items()[0].id, app->items()[1].id}));
    EXPECT_EQ(app->selectedID(), app->items()[0].id);
    EXPECT_EQ(app->pendingExternalRequest(), AppState::ExternalRequest::compress);
    EXPECT_EQ(app->mode(), AppState::Mode::convert);
    EXPECT_FALSE(app->isShowingHome());
    EXPECT_EQ(broughtToFront, 1);
    ASSERT_FALSE(harness.parts.playback->loads.empty());
    EXPECT_EQ(harness.parts.playback->loads.back()->id, app->items()[0].id);
    EXPECT_EQ(entryLog, (QStringList{QStringLiteral("external accept a.mp4 readable=1 request=compress"),
                                     QStringLiteral("external accept b.mov readable=1 request=compress")}));
    EXPECT_TRUE(harness.parts.alerts->shown.empty());
}

TEST_F(Handoff, AListedFileIsSelectedNotAddedAgain)
{
    const QString a = touch(dir, QStringLiteral("a.mp4"));
    const QString b = touch(dir, QStringLiteral("b.mp4"));
    app->importURLs({fileUrlOf(a), fileUrlOf(b)});
    app->selectItem(app->items()[0].id);
    // The folder "sub" is never created, so this path matches the listed file only after ".." has
    // been resolved in the text of the path. The selection moves from a to b, and the list stays
    // at two items.
    handoff.handle(*app, {fileUrlOf(dir + QStringLiteral("/sub/../b.mp4"))}, AppState::ExternalRequest::open);
    ASSERT_EQ(app->items().size(), 2);
    EXPECT_EQ(app->selectedID(), app->items()[1].id);
    EXPECT_EQ(app->selectedIDs(), QSet<QUuid>{app->items()[1].id});
}

TEST_F(Handoff, OpenClearsAPendingRequestAndKeepsTheWorkspace)
{
    app->setMode(AppState::Mode::batchSubtitles);
    // Stands for a request left over from an earlier hand-over. A plain open must remove it, or
    // the new file would be treated as one to remux.
    app->setPendingExternalRequest(AppState::ExternalRequest::remux);
    handoff.handle(*app, {fileUrlOf(touch(dir, QStringLiteral("c.mkv")))}, AppState::ExternalRequest::open);
    EXPECT_EQ(app->pendingExternalRequest(), std::nullopt);
    EXPECT_EQ(app->mode(), AppState::Mode::batchSubtitles);
}

// The batch tab lists only its own videos: an opened file goes to the
// convert list, and a notice says so until the user leaves the tab.
TEST_F(Handoff, AFileOpenedWhileTheBatchTabShowsLeavesANoticeOfWhereItWent)
{
    const QString c = touch(dir, QStringLiteral("c.mkv"));
    const QString d = touch(dir, QStringLiteral("d.mp4"));
    // The notice is expected only for a plain open in the batch tab, and nullopt means none. For
    // several files it names the first one in hand-over order, and its count of 2 includes that
    // file.
    const struct {
        const char *name;
        AppState::Mode mode;
        AppState::ExternalRequest request;
        QList<QUrl> files;
        std::optional<QString> notice;
    } cases[] = {
        {"one file, batch tab", AppState::Mode::batchSubtitles, AppState::ExternalRequest::open, {fileUrlOf(c)},
         QStringLiteral("「c.mkv」已加入「转换」的文件列表。批量字幕只收拖到这里或在这里选择的视频。")},
        {"two files, batch tab", AppState::Mode::batchSubtitles, AppState::ExternalRequest::open,
         {fileUrlOf(d), fileUrlOf(c)},
         QStringLiteral("「d.mp4」等 2 个文件已加入「转换」的文件列表。批量字幕只收拖到这里或在这里选择的视频。")},
        {"subtitles workspace shows the file", AppState::Mode::subtitles, AppState::ExternalRequest::open,
         {fileUrlOf(c)}, std::nullopt},
        {"compress goes to convert", AppState::Mode::batchSubtitles, AppState::ExternalRequest::compress,
         {fileUrlOf(c)}, std::nullopt},
    };
    for (const auto &which : cases) {
        SCOPED_TRACE(which.name);
        // A new model for each case, so a notice or a listed file from the previous one cannot
        // carry over.
        app = harness.make();
        app->setMode(which.mode);
        handoff.handle(*app, which.files, which.request);
        // The notice is optional, so it is tested before its text is read. Both branches need the
        // same type, hence the explicit optional around the text.
        EXPECT_EQ(app->handoverNotice() ? std::optional<QString>(app->handoverNotice()->text()) : std::nullopt,
                  which.notice);
    }

    // Gone once the user goes elsewhere.
    app = harness.make();
    app->setMode(AppState::Mode::batchSubtitles);
    handoff.handle(*app, {fileUrlOf(c)}, AppState::ExternalRequest::open);
    ASSERT_TRUE(app->handoverNotice());
    app->setShowingHome(true);
    EXPECT_FALSE(app->handoverNotice());
    app->enterMode(AppState::Mode::batchSubtitles);
    // The file is already in the list from the hand-over above, yet the notice must appear again,
    // because the user still has to be told where the file is.
    handoff.handle(*app, {fileUrlOf(c)}, AppState::ExternalRequest::open);
    ASSERT_TRUE(app->handoverNotice());
    app->setMode(AppState::Mode::convert);
    EXPECT_FALSE(app->handoverNotice());
}

TEST_F(Handoff, NothingUsableShowsOneAlertAndChangesNothing)
{
    // Mode and pending request get values that a successful compress would replace, so finding
    // them unchanged proves that the failed hand-over touched neither.
    app->setMode(AppState::Mode::subtitles);
    app->setPendingExternalRequest(AppState::ExternalRequest::remux);
    const QString text = touch(dir, QStringLiteral("notes.txt"));
    handoff.handle(*app, {fileUrlOf(text)}, AppState::ExternalRequest::compress);

    ASSERT_EQ(harness.parts.alerts->shown.size(), 1u);
    EXPECT_EQ(harness.parts.alerts->shown[0].title, QStringLiteral("Klemvo 无法处理选中的文件"));
    EXPECT_EQ(harness.parts.alerts->shown[0].message, QStringLiteral("「notes.txt」暂不支持 .txt 格式。"));
    EXPECT_TRUE(app->items().isEmpty());
    EXPECT_EQ(app->mode(), AppState::Mode::subtitles);
    EXPECT_EQ(app->pendingExternalRequest(), AppState::ExternalRequest::remux);
    // The window still comes forward, so the alert is not left behind other windows.
    EXPECT_EQ(broughtToFront, 1);

    // Some usable: the rest go without a word.
    handoff.handle(*app, {fileUrlOf(text), fileUrlOf(touch(dir, QStringLiteral("d.mp4")))}, AppState::ExternalRequest::open);
    // The count stays at 1, the alert from before: one usable file is enough to drop the other
    // without a message.
    EXPECT_EQ(harness.parts.alerts->shown.size(), 1u);
    EXPECT_EQ(app->items().size(), 1);
}

TEST_F(Handoff, EntryPointHoldsHandOversUntilAttachedThenHandlesThemInOrder)
{
    ExternalFileEntryPoint entry;
    // Copies the fixture's hand-over with its recording callbacks into the entry point, before
    // anything is delivered.
    entry.handoff() = handoff;
    // A delivery without files is not queued, not even when it carries a request.
    entry.deliver({}, AppState::ExternalRequest::remux);
    EXPECT_TRUE(entry.pending().isEmpty());
    const QString a = touch(dir, QStringLiteral("first.mp4"));
    const QString b = touch(dir, QStringLiteral("second.mp4"));
    entry.deliver({fileUrlOf(a)}, AppState::ExternalRequest::open);
    entry.deliver({fileUrlOf(b)}, AppState::ExternalRequest::compress);
    // Each delivery is one entry with its own request, and the model stays untouched until it is
    // attached.
    EXPECT_EQ(entry.pending().size(), 2);
    EXPECT_TRUE(app->items().isEmpty());

    // Attaching works through the queue in order of arrival. The open comes first and the compress
    // second, so compress is left pending. In the reverse order the open would have cleared it.
    entry.attach(app.get());
    EXPECT_TRUE(entry.pending().isEmpty());
    ASSERT_EQ(app->items().size(), 2);
    EXPECT_EQ(app->items()[0].url, fileUrlOf(a));
    EXPECT_EQ(app->pendingExternalRequest(), AppState::ExternalRequest::compress);
    EXPECT_EQ(app->mode(), AppState::Mode::convert);

    // Once attached, a delivery is handled at once.
    entry.deliver({fileUrlOf(touch(dir, QStringLiteral("third.mp4")))}, AppState::ExternalRequest::open);
    EXPECT_EQ(app->items().size(), 3);
    EXPECT_EQ(app->pendingExternalRequest(), std::nullopt);
}

// `klemvo a.mp4 clips/`: the folder is scanned like one chosen in the
// import dialog (hidden folders skipped), beside the file named with it.
TEST_F(Handoff, AFolderOnTheCommandLineImportsItsVideos)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not available";
    // Three videos are made under this folder, one of them inside a hidden subfolder, plus a text
    // file. Only one.mp4 and two.mov may come through, which makes three items together with
    // a.mp4.
    const QString clips = dir + QStringLiteral("/clips");
    ASSERT_TRUE(QDir().mkpath(clips + QStringLiteral("/.hidden")));
    for (const QString &name : {QStringLiteral("one.mp4"), QStringLiteral("two.mov"), QStringLiteral(".hidden/three.mp4")})
        testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=10:duration=1", "-c:v",
                                       "libx264", "-preset", "ultrafast", clips + QLatin1Char('/') + name});
    touch(clips, QStringLiteral("notes.txt"));
    touch(dir, QStringLiteral("a.mp4"));

    // Relative words are resolved against the folder passed in, not the process's working
    // directory, so the test need not change directory.
    const LaunchParseResult parsed =
        LaunchRequest::parse({QStringLiteral("klemvo"), QStringLiteral("a.mp4"), QStringLiteral("clips/")}, dir);
    ASSERT_TRUE(parsed.request);
    const auto result = handoff.handle(*app, parsed.request->files, parsed.request->request);
    EXPECT_TRUE(result.rejected.isEmpty());
    EXPECT_TRUE(harness.parts.alerts->shown.empty());

    const auto names = [&] {
        QStringList found;
        for (const MediaItem &item : app->items())
            found << QFileInfo(item.url.toLocalFile()).fileName();
        // Sorted because the folder's files arrive from a scan; this test checks which files came,
        // not their order.
        found.sort();
        return found;
    };
    // Waits for at least 3 items and an ended scan, not for exactly 3. An unwanted extra file then
    // shows up in the comparison of names instead of as a timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return names().size() >= 3 && !app->isScanningImportFolders(); }, 60000)) << names().join(' ').toStdString();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("a.mp4"), QStringLiteral("one.mp4"), QStringLiteral("two.mov")}));
}

// The file named first on the command line, or in a later launch's
// hand-over on the bus, is the one that opens (focused in the convert list),
// whatever folders are named beside it and whenever their walk ends.
TEST_F(Handoff, TheFirstFileNamedOpensNotAFoldersFirstFile)
{
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/clips")));
    for (const QString &name : {QStringLiteral("clips/c1.mp4"), QStringLiteral("clips/c2.mp4"),
                                QStringLiteral("a.mp4"), QStringLiteral("b.mp4")})
        touch(dir, name);
    // Each line names exactly one folder, which holds two files. The expected file is the first
    // one named directly, wherever the folder stands; c1.mp4 is expected only when the folder is
    // alone.
    const struct {
        const char *name;
        QStringList arguments;
        QString opened;
    } lines[] = {
        {"klemvo a.mp4 clips/", {QStringLiteral("a.mp4"), QStringLiteral("clips/")}, QStringLiteral("a.mp4")},
        {"klemvo clips/ b.mp4", {QStringLiteral("clips/"), QStringLiteral("b.mp4")}, QStringLiteral("b.mp4")},
        {"klemvo b.mp4 a.mp4 clips/", {QStringLiteral("b.mp4"), QStringLiteral("a.mp4"), QStringLiteral("clips/")},
         QStringLiteral("b.mp4")},
        {"klemvo clips/", {QStringLiteral("clips/")}, QStringLiteral("c1.mp4")},
    };
    // Runs 2 routes, 3 modes and 4 command lines, 24 combinations in total, each with a new model.
    for (const bool overTheBus : {false, true}) {
        for (const AppState::Mode mode : {AppState::Mode::convert, AppState::Mode::subtitles, AppState::Mode::edit}) {
            for (const auto &line : lines) {
                SCOPED_TRACE(std::string(overTheBus ? "a later launch, " : "this launch, ")
                             + AppState::modeName(mode).toStdString() + ", " + line.name);
                app = harness.make();
                app->enterMode(mode);
                QStringList arguments{QStringLiteral("klemvo")};
                arguments << line.arguments;
                const LaunchParseResult parsed = LaunchRequest::parse(arguments, dir);
                ASSERT_TRUE(parsed.request);
                if (overTheBus) {
                    // The later launch sends absolute paths; the first one
                    // hands them on from the bus.
                    QStringList paths;
                    for (const QUrl &url : parsed.request->files)
                        paths << url.toLocalFile();
                    ApplicationBusObject bus(
                        [this](const QList<QUrl> &urls, AppState::ExternalRequest request) {
                            handoff.handle(*app, urls, request);
                        },
                        {});
                    // The empty action name means a plain open. The wait that follows sits inside
                    // this block because the bus object is destroyed at the block's end.
                    bus.Open(paths, QString());
                    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->items().isEmpty(); }, 60000));
                } else {
                    handoff.handle(*app, parsed.request->files, parsed.request->request);
                }
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] { return app->items().size() == line.arguments.size() + 1 && !app->isScanningImportFolders(); },
                    60000));
                const std::optional<MediaItem> opened = app->selectedItem();
                ASSERT_TRUE(opened);
                EXPECT_EQ(opened->url.fileName(), line.opened);
                EXPECT_EQ(app->mode(), mode);
                QStringList selected;
                for (const MediaItem &item : app->selectedItems())
                    selected << item.url.fileName();
                // In convert mode the files that came in are selected together and the opened one
                // only has the focus. In the other two modes just the opened file is selected.
                EXPECT_EQ(app->selectedIDs().size(), mode == AppState::Mode::convert ? app->items().size() : 1)
                    << selected.join(QLatin1Char(' ')).toStdString();
            }
        }
    }
}

TEST(LaunchRequest, CommandLines)
{
    const QString cwd = QStringLiteral("/home/user/videos");
    // Takes the list by value so that it can put the program name in front, as the parser expects
    // it in first place.
    auto parse = [&](QStringList arguments) {
        arguments.prepend(QStringLiteral("klemvo"));
        return LaunchRequest::parse(arguments, cwd);
    };

    auto plain = parse({QStringLiteral("a.mp4"), QStringLiteral("../b.mov"), QStringLiteral("/abs/c.mkv")});
    ASSERT_TRUE(plain.request);
    EXPECT_EQ(plain.request->request, AppState::ExternalRequest::open);
    // "../b.mov" climbs out of the working directory and becomes "/home/user/b.mov"; the absolute
    // path is passed on as it is.
    EXPECT_EQ(plain.request->filesForBus(),
              (QStringList{QStringLiteral("/home/user/videos/a.mp4"), QStringLiteral("/home/user/b.mov"),
                           QStringLiteral("/abs/c.mkv")}));
    EXPECT_EQ(plain.request->actionName(), QString());

    // After "--" a leading dash no longer marks an option, so "-x.mp4" is a file. The file URL
    // becomes a plain path with "%20" decoded to a space, while the web address goes through
    // unchanged and is left for the later sorting to reject.
    auto compress = parse({QStringLiteral("--action=compress"), QStringLiteral("--"), QStringLiteral("-x.mp4"),
                           QStringLiteral("file:///tmp/y%20z.mov"), QStringLiteral("https://host/v.mp4")});
    ASSERT_TRUE(compress.request);
    EXPECT_EQ(compress.request->request, AppState::ExternalRequest::compress);
    EXPECT_EQ(compress.request->filesForBus(),
              (QStringList{QStringLiteral("/home/user/videos/-x.mp4"), QStringLiteral("/tmp/y z.mov"),
                           QStringLiteral("https://host/v.mp4")}));

    // The value may also be a separate word, and an action without files is still a valid request.
    auto remux = parse({QStringLiteral("--action"), QStringLiteral("remux")});
    ASSERT_TRUE(remux.request);
    EXPECT_EQ(remux.request->actionName(), QStringLiteral("remux"));
    EXPECT_TRUE(remux.request->files.isEmpty());

    // "--action=open" is refused like an unknown action, since a plain open is expressed by
    // leaving the action out. Usage errors give no request, exit status 2 and a message.
    for (const QStringList &wrong : {QStringList{QStringLiteral("--action=open")}, QStringList{QStringLiteral("--action=zip")},
                                     QStringList{QStringLiteral("--frobnicate")}}) {
        auto result = parse(wrong);
        EXPECT_FALSE(result.request) << wrong.join(' ').toStdString();
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_FALSE(result.message.isEmpty());
    }
    auto help = parse({QStringLiteral("--help")});
    // Help also gives no request, so callers have to tell it from an error by the exit status 0.
    EXPECT_FALSE(help.request);
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_TRUE(help.message.contains(QStringLiteral("--action")));
}

TEST(KlemvoBus, OnlyAbsoluteLocalPathsBecomeFiles)
{
    EXPECT_EQ(KlemvoBus::urlFromOutside(QStringLiteral("/a/b.mp4")), QUrl::fromLocalFile(QStringLiteral("/a/b.mp4")));
    EXPECT_EQ(KlemvoBus::urlFromOutside(QStringLiteral("file:///a/b%20c.mp4")),
              QUrl::fromLocalFile(QStringLiteral("/a/b c.mp4")));
    for (const char *text : {"b.mp4", "../b.mp4", "file://server/share/b.mp4", "https://example.com/b.mp4", "", "~/b.mp4"}) {
        const QUrl url = KlemvoBus::urlFromOutside(QString::fromUtf8(text));
        EXPECT_FALSE(url.isLocalFile()) << text;
    }
    // The refused text keeps its file name, so a message about the rejected file can still name
    // it.
    EXPECT_EQ(KlemvoBus::urlFromOutside(QStringLiteral("b.mp4")).fileName(), QStringLiteral("b.mp4"));
    EXPECT_EQ(KlemvoBus::requestFromName(QString()), AppState::ExternalRequest::open);
    EXPECT_EQ(KlemvoBus::requestFromName(QStringLiteral("remux")), AppState::ExternalRequest::remux);
    // Action names are case-sensitive. An unknown name gives nullopt and is not treated as a plain
    // open, unlike the empty name.
    EXPECT_EQ(KlemvoBus::requestFromName(QStringLiteral("Remux")), std::nullopt);
}

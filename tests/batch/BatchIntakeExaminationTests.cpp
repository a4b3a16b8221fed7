// Videos that cannot be read and subtitles beside them that cannot be used,
// met by every way into the list (a folder scan, the panel's files, files
// dropped on the window): each is named at intake with what is wrong with
// it, and nothing unreadable is listed as a video or taken as its subtitle.
#include "BatchRunTestSupport.h"
#include "BatchTestSupport.h"
#include "TestSupport.h"
#include "WithoutReadOverride.h"

#include "batch/intake/BatchIntake.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace batchtest;
using Kind = BatchSubtitleStage::Kind;

namespace {

const QByteArray readableSubtitle("1\n00:00:00,000 --> 00:00:01,000\nA line\n");

const char *wayName(Way way)
{
    switch (way) {
    case Way::scanFolder:
        return "scan";
    case Way::addFiles:
        return "add";
    case Way::dropFiles:
        return "drop";
    }
    return "";
}

} // namespace

// An empty and a cut-off MP4 beside a good one: only the good one is a
// video, the other two are named as unreadable (no 0 s item that a run
// would give subtitles and then fail on).
TEST(BatchIntakeExamination, EmptyOrCutOffVideosAreNamedNotListed)
{
    ASSERT_TRUE(testsupport::haveFFmpeg());
    for (const Way way : {Way::scanFolder, Way::addFiles, Way::dropFiles}) {
        SCOPED_TRACE(wayName(way));
        QTemporaryDir root;
        const QDir folder(root.path());
        const QString good = folder.filePath(QStringLiteral("good.mp4"));
        ASSERT_TRUE(QFile::copy(batchruntest::clipTemplate(), good));
        const QString empty = folder.filePath(QStringLiteral("empty.mp4"));
        testsupport::writeFile(empty, QByteArray());
        const QString cut = folder.filePath(QStringLiteral("cut.mp4"));
        testsupport::writeFile(cut, testsupport::readFile(good).left(900));
        // Their subtitles are there: no subtitle makes an unreadable video one.
        for (const char *name : {"empty.srt", "cut.srt"})
            testsupport::writeFile(folder.filePath(QLatin1String(name)), readableSubtitle);

        BatchSubtitleManager::Services services;
        services.log = [](KlemvoLogger::Level, const QString &) {};
        BatchSubtitleManager manager(std::move(services));
        intake(manager, way, root.path(),
               {QUrl::fromLocalFile(cut), QUrl::fromLocalFile(empty), QUrl::fromLocalFile(good)});
        ASSERT_TRUE(waitFor([&] { return manager.intake().scanState().kind == BatchIntake::ScanState::Kind::ready; },
                            60000));
        EXPECT_EQ(relativePaths(manager), QStringList{QStringLiteral("good.mp4")});
        const QString notice = manager.intake().scanState().message.text();
        EXPECT_EQ(notice, QStringLiteral("有 2 个视频读不出来（文件是空的、不完整或者不是视频），没有列出来：cut.mp4、empty.mp4"));
    }
}

// What stands under a video's subtitle name, by each way in: a readable
// file is its subtitle; a FIFO, a folder, a file without read permission
// and a link to nothing are not, are named with their own reason, and keep
// the video from being recognised into that name.
TEST(BatchIntakeExamination, ASidecarThatIsNoReadableFileIsNamedWithItsReasonByEveryWayIn)
{
    struct Sidecar {
        const char *name;
        std::function<void(const QString &path)> make;
        const char *reason; // empty: a usable subtitle
    };
    const QList<Sidecar> sidecars{
        {"readable file", [](const QString &path) { testsupport::writeFile(path, readableSubtitle); }, ""},
        {"FIFO", [](const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0); },
         "不是普通文件，而是管道、设备或套接字"},
        {"folder", [](const QString &path) { ASSERT_TRUE(QDir().mkpath(path)); }, "它是文件夹"},
        {"no read permission",
         [](const QString &path) {
             testsupport::writeFile(path, readableSubtitle);
             ::chmod(QFile::encodeName(path).constData(), 0);
         },
         "没有读权限"},
        {"link to nothing",
         [](const QString &path) { ASSERT_TRUE(QFile::link(path + QStringLiteral(".gone"), path)); },
         "链接指向的文件不存在"},
    };
    // Added and dropped with the video, or with the video alone (the
    // subtitle beside it is found).
    struct Entry {
        Way way;
        bool handsSubtitle;
    };
    const QList<Entry> entries{{Way::scanFolder, false}, {Way::addFiles, false}, {Way::addFiles, true},
                               {Way::dropFiles, false}, {Way::dropFiles, true}};
    for (const Sidecar &sidecar : sidecars) {
        for (const Entry &entry : entries) {
            SCOPED_TRACE(std::string(sidecar.name) + " / " + wayName(entry.way)
                         + (entry.handsSubtitle ? " with the subtitle" : ""));
            QTemporaryDir root;
            const QDir folder(root.path());
            const QString video = folder.filePath(QStringLiteral("talk.mp4"));
            testsupport::writeFile(video, "video");
            const QString subtitle = folder.filePath(QStringLiteral("talk.srt"));
            sidecar.make(subtitle);
            QList<QUrl> handed{QUrl::fromLocalFile(video)};
            if (entry.handsSubtitle)
                handed << QUrl::fromLocalFile(subtitle);

            const WithoutReadOverride asAUser;
            BatchSubtitleManager::Services services;
            services.probe = &probeByName;
            services.log = [](KlemvoLogger::Level, const QString &) {};
            BatchSubtitleManager manager(std::move(services));
            intake(manager, entry.way, root.path(), handed);
            // A dropped folder is scanned first, then the files are added.
            ASSERT_TRUE(waitFor([&] {
                return manager.intake().scanState().kind == BatchIntake::ScanState::Kind::ready
                       && !manager.items().isEmpty();
            }));
            ASSERT_EQ(relativePaths(manager), QStringList{QStringLiteral("talk.mp4")});
            const BatchSubtitleItem &item = manager.items().first();
            const QString notice = manager.intake().scanState().message.text();
            if (!*sidecar.reason) {
                EXPECT_EQ(manager.originalSRTURLs().value(QStringLiteral("talk.mp4")), QUrl::fromLocalFile(subtitle));
                EXPECT_EQ(item.stage, BatchSubtitleStage(Kind::srtReady));
                EXPECT_TRUE(notice.isEmpty()) << notice.toStdString();
                continue;
            }
            const LocalizedMessage reason = localizedMessage(sidecar.reason);
            EXPECT_FALSE(manager.originalSRTURLs().contains(QStringLiteral("talk.mp4"))) << "not its subtitle";
            EXPECT_EQ(item.stage, BatchSubtitleStage::failed(
                                      BatchItemMessages::subtitleNameTaken(QStringLiteral("talk.srt"), reason)));
            EXPECT_FALSE(manager.selectedIDs().contains(QStringLiteral("talk.mp4"))) << "not offered for recognition";
            ASSERT_TRUE(item.originalSRTNote.has_value());
            EXPECT_TRUE(item.originalSRTNote->detail.text().contains(reason.text()))
                << item.originalSRTNote->detail.text().toStdString();
            EXPECT_EQ(notice, QStringLiteral("有 1 份同名字幕读不到（%1），没有采用，它们的视频也不做识别，免得覆盖它们：talk.srt")
                                  .arg(reason.text()));
            if (std::string(sidecar.name) != "no read permission")
                EXPECT_FALSE(notice.contains(QStringLiteral("没有读权限"))) << notice.toStdString();
        }
    }
}

// A subtitle chosen in the panel from another folder that cannot be read:
// named at intake, and the video is listed as one without a subtitle.
TEST(BatchIntakeExamination, AnUnreadableSubtitleHandedInFromElsewhereIsNamedAndNotTaken)
{
    QTemporaryDir root;
    const QDir folder(root.path());
    QDir().mkpath(folder.filePath(QStringLiteral("subs")));
    const QString video = folder.filePath(QStringLiteral("talk.mp4"));
    testsupport::writeFile(video, "video");
    const QString subtitle = folder.filePath(QStringLiteral("subs/talk.srt"));
    testsupport::writeFile(subtitle, readableSubtitle);
    ::chmod(QFile::encodeName(subtitle).constData(), 0);
    for (const Way way : {Way::addFiles, Way::dropFiles}) {
        SCOPED_TRACE(wayName(way));
        const WithoutReadOverride asAUser;
        BatchSubtitleManager::Services services;
        services.probe = &probeByName;
        services.log = [](KlemvoLogger::Level, const QString &) {};
        BatchSubtitleManager manager(std::move(services));
        intake(manager, way, root.path(), {QUrl::fromLocalFile(video), QUrl::fromLocalFile(subtitle)});
        ASSERT_TRUE(waitFor([&] { return manager.intake().scanState().kind == BatchIntake::ScanState::Kind::ready; }));
        ASSERT_EQ(relativePaths(manager), QStringList{QStringLiteral("talk.mp4")});
        EXPECT_TRUE(manager.originalSRTURLs().isEmpty());
        EXPECT_EQ(manager.items().first().stage, BatchSubtitleStage(Kind::pendingSRT));
        EXPECT_EQ(manager.intake().scanState().message.text(),
                  QStringLiteral("有 1 份选中的字幕读不到（没有读权限），没有采用：talk.srt"));
    }
}

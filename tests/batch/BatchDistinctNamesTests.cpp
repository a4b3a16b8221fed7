#include "BatchTestSupport.h"

#include "batch/intake/BatchIntake.h"
#include "batch/outputs/BatchOutputs.h"

#include "TestSupport.h"
#include "batch/list/BatchSubtitleServices.h"
#include "batch/outputs/BatchOutputNaming.h"
#include "batch/run/BatchRunControl.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <climits>

using namespace batchtest;
using Kind = BatchSubtitleStage::Kind;

namespace {

QString burnedVideo(const BatchSubtitleManager &manager, const BatchSubtitleItem &item)
{
    const BatchSubtitleStyle &style = manager.style();
    return manager
        .outputs().outputURL(item, BatchOutputNaming::videoSuffix(style.effectiveSubtitleMode(), style.namingStyle,
                                                        manager.outputs().languageTag()),
                   BatchOutputNaming::outputExtension(item.relativePath, style.outputContainer))
        .toLocalFile();
}

QString mainSubtitle(const BatchSubtitleManager &manager, const BatchSubtitleItem &item)
{
    const BatchSubtitleStyle &style = manager.style();
    const BatchSubtitleLayout &layout = style.layout(item);
    return manager
        .outputs().outputURL(item, QString(),
                   BatchOutputNaming::srtFileName(style.effectiveSubtitleMode(), layout.splitTier,
                                                  layout.maxCharsPerCue, style.splitTiming))
        .toLocalFile();
}

// Every file each listed item would write, with the item it belongs to.
QMultiMap<QString, QString> writtenFiles(const BatchSubtitleManager &manager)
{
    QMultiMap<QString, QString> files;
    for (const BatchSubtitleItem &item : manager.items()) {
        files.insert(burnedVideo(manager, item), item.relativePath);
        files.insert(mainSubtitle(manager, item), item.relativePath);
        files.insert(QFileInfo(item.url.toLocalFile()).dir().filePath(BatchOutputs::recognisedSubtitleName(item)),
                     item.relativePath);
    }
    return files;
}

QStringList clashes(const QMultiMap<QString, QString> &files)
{
    QStringList shared;
    for (const QString &file : files.uniqueKeys()) {
        if (files.count(file) > 1)
            shared << file + QStringLiteral(" ← ") + QStringList(files.values(file)).join(QStringLiteral(", "));
    }
    return shared;
}

qsizetype bytes(const QString &fileName)
{
    return fileName.toUtf8().size();
}

} // namespace

TEST(BatchDistinctNames, AVideoNamedLikeAnotherOnesWholeNameGetsItsOwnOutputs)
{
    QTemporaryDir root;
    const QDir folder(root.path());
    const QDir out(folder.filePath(BatchOutputNaming::outputFolderName()));
    for (const char *name : {"v.mp4", "v.mkv", "v.mp4.mov"})
        touch(folder.filePath(QString::fromUtf8(name)));
    // v.mp4 has been recognised, translated and burned before.
    touch(folder.filePath(QStringLiteral("v.mp4.srt")));
    made(out.filePath(QStringLiteral("v.mp4.translated.srt")));
    made(out.filePath(QStringLiteral("v.mp4_字幕烧录.mp4")));

    for (const BatchOutputLocation location : {BatchOutputLocation::subfolder, BatchOutputLocation::sourceFolder}) {
        SCOPED_TRACE(int(location));
        BatchSubtitleManager manager(fakeServices());
        BatchSubtitleStyle style = manager.style();
        style.outputLocation = location;
        style.outputContainer = BatchOutputContainer::followSource;
        manager.setStyle(style);
        manager.intake().scan(QUrl::fromLocalFile(root.path()));
        ASSERT_TRUE(waitForIdleList(manager));
        ASSERT_EQ(manager.items().size(), 3);

        EXPECT_TRUE(clashes(writtenFiles(manager)).isEmpty()) << clashes(writtenFiles(manager)).join("\n").toStdString();
        const BatchSubtitleItem &odd = itemAt(manager, "v.mp4.mov");
        EXPECT_EQ(QFileInfo(burnedVideo(manager, odd)).fileName(), "v.mp4.mov_字幕烧录.mov");
        EXPECT_EQ(QFileInfo(mainSubtitle(manager, odd)).fileName(), "v.mp4.mov.translated.srt");
        EXPECT_EQ(manager.outputs().originalSubtitleDestination(odd)->url, QUrl::fromLocalFile(folder.filePath("v.mp4.mov.srt")));
        // v.mp4's files are v.mp4's: its sibling keeps waiting for its own.
        EXPECT_EQ(manager.originalSRTURLs().value("v.mp4"), QUrl::fromLocalFile(folder.filePath("v.mp4.srt")));
        EXPECT_FALSE(manager.originalSRTURLs().contains("v.mp4.mov"));
        EXPECT_EQ(odd.stage, Kind::pendingSRT);
        if (location == BatchOutputLocation::subfolder)
            EXPECT_EQ(itemAt(manager, "v.mp4").stage, Kind::done);
    }
}

TEST(BatchDistinctNames, LongNamesAreCutByWholeCharactersAndLeaveRoomForThePartial)
{
    QTemporaryDir root;
    const QDir folder(root.path());
    // 83 CJK characters: 249 bytes, a name the file system takes.
    const QString stem = QString(83, QChar(0x5B57));
    touch(folder.filePath(stem + QStringLiteral(".mp4")));
    BatchSubtitleManager manager(fakeServices());
    manager.intake().scan(QUrl::fromLocalFile(root.path()));
    ASSERT_TRUE(waitForIdleList(manager));
    const BatchSubtitleItem &item = itemAt(manager, stem + QStringLiteral(".mp4"));

    const QString video = QFileInfo(burnedVideo(manager, item)).fileName();
    const QString partial = QFileInfo(BatchOutputNaming::partialURL(QUrl::fromLocalFile(video)).toLocalFile()).fileName();
    const QString subtitle = QFileInfo(mainSubtitle(manager, item)).fileName();
    for (const QString &name : {video, partial, subtitle}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_LE(bytes(name), NAME_MAX);
        EXPECT_TRUE(name.contains(QString(70, QChar(0x5B57))));
    }
    EXPECT_TRUE(video.endsWith(QStringLiteral("_字幕烧录.mp4")));
    EXPECT_GT(bytes(partial), NAME_MAX - 3); // cut no more than it must
    EXPECT_TRUE(subtitle.endsWith(QStringLiteral(".translated.srt")));
    EXPECT_GT(bytes(subtitle), NAME_MAX - 3);
    // The same names are found again by the next scan.
    made(QDir(manager.outputs().outputFolderURL().toLocalFile()).filePath(subtitle));
    made(QDir(manager.outputs().outputFolderURL().toLocalFile()).filePath(video));
    manager.intake().rescan();
    ASSERT_TRUE(waitForIdleList(manager));
    EXPECT_EQ(itemAt(manager, stem + QStringLiteral(".mp4")).stage, Kind::done);
}

TEST(BatchDistinctNames, ThePlanSettlesNamesThatClashUnderTheCurrentSettings)
{
    QTemporaryDir root;
    const QDir folder(root.path());
    const QDir out(folder.filePath(BatchOutputNaming::outputFolderName()));
    // Two names that differ only past the point where outputs are cut.
    const QString stem = QString(82, QChar(0x5B57));
    BatchSubtitleManager manager(fakeServices());
    QList<BatchSubtitleItem> items;
    for (const QString &name : {stem + QStringLiteral("甲.mp4"), stem + QStringLiteral("乙.mp4")}) {
        BatchSubtitleItem item;
        item.url = QUrl::fromLocalFile(touch(folder.filePath(name)));
        item.relativePath = name;
        item.stage = Kind::pendingSRT;
        items << item;
    }
    manager.setFolderURL(QUrl::fromLocalFile(root.path()));
    manager.outputs().setOutputFolderURL(QUrl::fromLocalFile(out.path()));
    manager.setItems(items);
    ASSERT_EQ(burnedVideo(manager, manager.items()[0]), burnedVideo(manager, manager.items()[1]));
    // The first one is finished, and under the shared names the second
    // looks finished too.
    made(mainSubtitle(manager, manager.items()[0]));
    made(burnedVideo(manager, manager.items()[0]));
    items[0].stage = Kind::done;
    items[1].stage = Kind::done;
    manager.setItems(items);

    const BatchRunPlan plan =
        manager.run().makeRunPlan({items[0].relativePath, items[1].relativePath},
                                  {BatchRunPhase::recognize, BatchRunPhase::prepare, BatchRunPhase::burn});
    EXPECT_TRUE(clashes(writtenFiles(manager)).isEmpty()) << clashes(writtenFiles(manager)).join("\n").toStdString();
    EXPECT_EQ(manager.items()[0].stage, Kind::done);
    EXPECT_EQ(manager.items()[1].stage, Kind::pendingSRT);
    ASSERT_FALSE(plan.phases.isEmpty());
    EXPECT_TRUE(plan.phases.last().members.contains(items[1].relativePath));
    EXPECT_FALSE(plan.phases.last().members.contains(items[0].relativePath));
    const QString second = QFileInfo(burnedVideo(manager, manager.items()[1])).fileName();
    EXPECT_TRUE(second.endsWith(QStringLiteral("-2_字幕烧录.mp4"))) << second.toStdString();
    EXPECT_LE(bytes(QStringLiteral(".partial.") + second), NAME_MAX);
}

TEST(BatchDistinctNames, ScansBesideTheSourcesLeaveOutNumberedAndShortenedOutputs)
{
    QTemporaryDir root;
    const QDir folder(root.path());
    const QString longStem = QString(82, QChar(0x5B57));
    const QStringList sources{"v.mkv", "v.mp4", "v.mp4.mov", longStem + "甲.mp4", longStem + "乙.mp4"};
    for (const QString &name : sources)
        touch(folder.filePath(name));
    BatchSubtitleManager manager(fakeServices());
    BatchSubtitleStyle style = manager.style();
    style.outputLocation = BatchOutputLocation::sourceFolder;
    manager.setStyle(style);
    manager.intake().scan(QUrl::fromLocalFile(root.path()));
    ASSERT_TRUE(waitForIdleList(manager));
    ASSERT_EQ(manager.items().size(), sources.size());
    // Every item burned under the name it was given, beside its source.
    QStringList burned;
    for (const BatchSubtitleItem &item : manager.items())
        burned << QFileInfo(made(burnedVideo(manager, item))).fileName();
    ASSERT_TRUE(burned.contains(longStem.left(75) + "-2_字幕烧录.mp4")) << burned.join("\n").toStdString();

    manager.intake().rescan();
    ASSERT_TRUE(waitForIdleList(manager));
    QStringList listed;
    for (const BatchSubtitleItem &item : manager.items())
        listed << item.relativePath;
    listed.sort();
    QStringList expected = sources;
    expected.sort();
    EXPECT_EQ(listed, expected);
}

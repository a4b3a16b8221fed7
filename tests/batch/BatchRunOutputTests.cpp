#include "BatchRunTestSupport.h"

#include "batch/intake/BatchIntake.h"
#include "batch/list/BatchSubtitleServices.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/run/BatchRunControl.h"
#include "services/AppLanguage.h"

#include "media/MediaProbe.h"

#include <gtest/gtest.h>

#include <climits>

#include <sys/mount.h>

// Runs whose outputs meet awkward names and places: names that clash, names
// at the file-name limit, an output folder that fills up.

using namespace batchruntest;
using Kind = BatchSubtitleStage::Kind;

namespace {

// Copies of the template clip in the harness's video folder, scanned.
void scanClips(RunHarness &harness, const QStringList &names)
{
    QDir().mkpath(harness.videoFolder());
    for (const QString &name : names)
        ASSERT_TRUE(QFile::copy(clipTemplate(), QDir(harness.videoFolder()).filePath(name))) << name.toStdString();
    harness.manager->intake().scan(QUrl::fromLocalFile(harness.videoFolder()));
    ASSERT_TRUE(batchtest::waitForIdleList(*harness.manager));
    ASSERT_EQ(harness.manager->items().size(), names.size());
}

} // namespace

TEST(BatchRunOutputs, VideosWhoseNamesWouldClashEachKeepTheirOwnResults)
{
    ASSERT_TRUE(testsupport::haveFFmpeg());
    RunHarness harness;
    BatchSubtitleManager &manager = *harness.manager;
    // v.mp4 shares its stem with v.mkv, so its outputs are named v.mp4_…;
    // v.mp4.mov's stem is v.mp4 as well.
    const QStringList names{QStringLiteral("v.mkv"), QStringLiteral("v.mp4"), QStringLiteral("v.mp4.mov")};
    scanClips(harness, names);
    // Each recognition says which video it heard.
    harness.recognition->whileRunning = [&harness, &manager] {
        for (const BatchSubtitleItem &item : manager.items()) {
            if (item.stage.kind == Kind::generatingSRT)
                harness.recognition->segments = {{0.0, 2.0, QStringLiteral("Heard in ") + item.relativePath, {}, {}, {}}};
        }
    };

    const auto stop = manager.run().generateAndBurn();
    ASSERT_TRUE(harness.waitForEnd(stop));

    QSet<QString> burned;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(harness.stage(name), BatchSubtitleStage(Kind::done)) << harness.stage(name).message.text().toStdString();
        const QString video = burnedVideoPath(manager, name);
        EXPECT_TRUE(QFileInfo::exists(video));
        burned.insert(video);
        // Each video's subtitle is the one recognised from it.
        const QUrl original = manager.originalSRTURLs().value(name);
        EXPECT_TRUE(QString::fromUtf8(testsupport::readFile(original.toLocalFile())).contains("Heard in " + name))
            << original.toLocalFile().toStdString();
    }
    EXPECT_EQ(burned.size(), 3);
    EXPECT_TRUE(QFileInfo::exists(QDir(harness.outputFolder()).filePath(QStringLiteral("v.mp4.mov_字幕烧录.mp4"))));
    ASSERT_TRUE(manager.runRecord().lastRunSummary());
    EXPECT_EQ(manager.runRecord().lastRunSummary()->finished, 3);
}

TEST(BatchRunOutputs, AVideoWithALongNameBurnsUnderAShortenedName)
{
    ASSERT_TRUE(testsupport::haveFFmpeg());
    RunHarness harness;
    BatchSubtitleManager &manager = *harness.manager;
    // 83 CJK characters: 249 bytes of a 255-byte name.
    const QString name = QString(83, QChar(0x957F)) + QStringLiteral(".mp4");
    scanClips(harness, {name});

    const auto stop = manager.run().generateAndBurn();
    ASSERT_TRUE(harness.waitForEnd(stop));

    EXPECT_EQ(harness.stage(name), BatchSubtitleStage(Kind::done)) << harness.stage(name).message.text().toStdString();
    const QStringList outputs = QDir(harness.outputFolder()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(outputs.size(), 2) << outputs.join(" ").toStdString();
    for (const QString &output : outputs) {
        EXPECT_LE(output.toUtf8().size(), NAME_MAX);
        EXPECT_TRUE(output.startsWith(QString(70, QChar(0x957F)))) << output.toStdString();
    }
    EXPECT_GT(MediaProbe::probe(QUrl::fromLocalFile(burnedVideoPath(manager, name))).duration, 1.5);
}

// The output folder renamed and a link to another folder put in its place
// between two burns: the run stops before the next video reads or writes
// anything, the video says why, and the other folder is left as it was.
TEST(BatchRunOutputs, AnOutputFolderReplacedByALinkBetweenTwoVideosStopsTheRun)
{
    ASSERT_TRUE(testsupport::haveFFmpeg());
    RunHarness harness;
    BatchSubtitleManager &manager = *harness.manager;
    const QStringList names{QStringLiteral("a.mp4"), QStringLiteral("b.mp4"), QStringLiteral("c.mp4")};
    scanClips(harness, names);
    const QString other = harness.folder.filePath(QStringLiteral("other"));
    const QString moved = harness.folder.filePath(QStringLiteral("moved"));
    ASSERT_TRUE(QDir().mkpath(other));

    // Once the first video is burned: the other folder holds a file of
    // every name the run writes or reads, with content of its own.
    bool swapped = false;
    QObject::connect(&manager, &BatchSubtitleManager::itemsChanged, &manager, [&] {
        if (swapped || harness.stage(names[0]).kind != Kind::done)
            return;
        swapped = true;
        QStringList planted = QDir(harness.outputFolder()).entryList(QDir::Files);
        for (const QString &name : names.mid(1))
            planted << QFileInfo(burnedVideoPath(manager, name)).fileName();
        for (const QString &name : std::as_const(planted))
            testsupport::writeFile(QDir(other).filePath(name), "foreign " + name.toUtf8());
        ASSERT_TRUE(QDir().rename(harness.outputFolder(), moved));
        ASSERT_TRUE(QFile::link(other, harness.outputFolder()));
    });
    const auto stop = manager.run().generateAndBurn();
    ASSERT_TRUE(harness.waitForEnd(stop));
    ASSERT_TRUE(swapped);

    EXPECT_EQ(harness.stage(names[0]).kind, Kind::done);
    EXPECT_EQ(harness.stage(names[1]), BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("目标文件夹在处理期间被移走或替换"))))
        << harness.stage(names[1]).message.text().toStdString();
    EXPECT_EQ(harness.stage(names[2]).kind, Kind::translated) << "the run went on past the replaced folder";
    // The row's reason follows a change of language.
    AppLanguage::apply(AppLanguage::en);
    EXPECT_EQ(harness.stage(names[1]).message.text(), "The destination folder was moved or replaced during processing");
    AppLanguage::apply(AppLanguage::zhHans);
    ASSERT_TRUE(manager.runRecord().lastRunSummary());
    EXPECT_TRUE(manager.runRecord().lastRunSummary()->wasStopped);
    EXPECT_EQ(manager.runRecord().lastRunSummary()->finished, 1);
    // Everything in the other folder is as planted; nothing new came in.
    for (const QFileInfo &file : QDir(other).entryInfoList(QDir::Files | QDir::Hidden)) {
        SCOPED_TRACE(file.fileName().toStdString());
        EXPECT_EQ(testsupport::readFile(file.filePath()), "foreign " + file.fileName().toUtf8());
    }
    // The first video's output went where the folder went.
    EXPECT_TRUE(QFileInfo::exists(QDir(moved).filePath(QFileInfo(burnedVideoPath(manager, names[0])).fileName())));
}

namespace {

// A tmpfs of a few pages mounted on a folder for as long as it lives;
// mounting needs root (or the right capability), else isMounted() is false.
class SmallFileSystem {
public:
    SmallFileSystem(const QString &folder, const QString &size) : folder_(folder)
    {
        QDir().mkpath(folder);
        const QByteArray options = QByteArrayLiteral("size=") + size.toLatin1() + QByteArrayLiteral(",mode=0755");
        mounted_ = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;
    bool isMounted() const { return mounted_; }

private:
    QString folder_;
    bool mounted_ = false;
};

} // namespace

TEST(BatchRunOutputs, ABurnIntoAFullDiskSaysTheDiskIsFull)
{
    ASSERT_TRUE(testsupport::haveFFmpeg());
    RunHarness harness;
    BatchSubtitleManager &manager = *harness.manager;
    const SmallFileSystem full(harness.outputFolder(), QStringLiteral("48k"));
    if (!full.isMounted())
        GTEST_SKIP() << "no permission to mount a small file system here";
    harness.addClips({QStringLiteral("clip.mp4")}, Kind::translated);
    const BatchSubtitleItem &item = *manager.item(QStringLiteral("clip.mp4"));
    const BatchSubtitleLayout &layout = manager.style().layout(item);
    const QString subtitle =
        manager
            .outputs().outputURL(item, QString(),
                       BatchOutputNaming::srtFileName(manager.style().effectiveSubtitleMode(), layout.splitTier,
                                                      layout.maxCharsPerCue, manager.style().splitTiming))
            .toLocalFile();
    testsupport::writeFile(subtitle, "1\n00:00:00,000 --> 00:00:02,000\n译文：第一行字幕\n");
    ASSERT_TRUE(QFileInfo::exists(subtitle));

    const auto stop = manager.run().generateAndBurn();
    ASSERT_TRUE(harness.waitForEnd(stop));

    EXPECT_EQ(harness.stage(QStringLiteral("clip.mp4")), BatchSubtitleStage::failed(verbatimMessage("生成视频失败：磁盘空间不足")))
        << harness.stage(QStringLiteral("clip.mp4")).message.text().toStdString();
    // Nothing half-written is left to take for an output.
    EXPECT_EQ(QDir(harness.outputFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(subtitle).fileName()});
}

// A subtitle written onto a full disk says so in words, as a burn does,
// whichever step writes it.
TEST(BatchRunOutputs, ASubtitleWriteOntoAFullDiskSaysTheDiskIsFull)
{
    ASSERT_TRUE(testsupport::haveFFmpeg());
    RunHarness harness;
    BatchSubtitleManager &manager = *harness.manager;
    const SmallFileSystem full(harness.outputFolder(), QStringLiteral("16k"));
    if (!full.isMounted())
        GTEST_SKIP() << "no permission to mount a small file system here";
    // Every page taken.
    {
        QFile filler(QDir(harness.outputFolder()).filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray page(4096, 'x');
        while (filler.write(page) == page.size() && filler.flush()) {
        }
    }
    BatchSubtitleStyle style = manager.style();
    style.subtitleMode = BilingualDisplayMode::originalOnly;
    manager.setStyle(style);
    harness.addClips({QStringLiteral("clip.mp4")}, Kind::srtReady);
    const QString original = QDir(harness.videoFolder()).filePath(QStringLiteral("clip.srt"));
    testsupport::writeFile(original, "1\n00:00:00,000 --> 00:00:02,000\nthe first line\n");
    manager.setOriginalSRTURLs({{QStringLiteral("clip.mp4"), QUrl::fromLocalFile(original)}});

    const auto stop = manager.run().generateSubtitles();
    ASSERT_TRUE(harness.waitForEnd(stop));

    EXPECT_EQ(harness.stage(QStringLiteral("clip.mp4")), BatchSubtitleStage::failed(verbatimMessage("生成字幕失败：磁盘空间不足")))
        << harness.stage(QStringLiteral("clip.mp4")).message.text().toStdString();
    EXPECT_EQ(QDir(harness.outputFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("filler")});
}

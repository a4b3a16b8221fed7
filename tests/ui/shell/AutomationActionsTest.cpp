/*
 * Tests remux and compress actions end to end on clips made with ffmpeg, along with their output
 * names, the streaming setting and the store that holds the outputs. The fixture fills an
 * environment with an engine, probes, a store and a setting, and tests swap single members to
 * force a failure. A run is checked first, then gets its own folder under the store's root, so a
 * refused run must leave that root without folders. The store later purges old run folders,
 * sparing those still in use.
 */
#include "ShellTestSupport.h"
#include "TestSupport.h"

#include "app/AutomationActions.h"
#include "app/AutomationOutputStore.h"
#include "transcode/common/StreamingSetting.h"
#include "media/MediaProbe.h"
#include "services/SettingsStore.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <sys/stat.h>
#include <utime.h>

using AutomationActions::ContainerFormat;
using AutomationActions::AutomationActionError;

namespace {

// The environment holds a raw pointer to the store and a probe that captures this fixture, so
// neither may be used after the fixture is gone.
class Actions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp returns at once and keeps the test body from running, so no test sees
        // the null store.
        if (!testsupport::haveFFmpeg())
            GTEST_SKIP() << "ffmpeg is not installed";
        work = shelltest::scratchFolder(QStringLiteral("actions"));
        store = std::make_unique<AutomationOutputStore>(shelltest::scratchFolder(QStringLiteral("actions-cache")));
        environment.engine = FFmpegTranscodeEngine::shared();
        // Counts calls so that a test can prove a refusal came before any probing. The fallback
        // below is not counted.
        environment.probe = [this](const QUrl &url) {
            ++probes;
            return MediaProbe::probe(url);
        };
        environment.probeFallback = [](const QUrl &url) { return MediaProbe::probeWithLibav(url); };
        environment.store = store.get();
        environment.optimizeForStreaming = [] { return true; };
    }

    // Joins the names of the folders in the store's root with commas. An empty string means no run
    // folder exists, which also holds if the root itself was never created, because listing a
    // missing folder gives an empty list.
    QString runFolders() const
    {
        return QDir(store->rootPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).join(QLatin1Char(','));
    }

    QString work;
    std::unique_ptr<AutomationOutputStore> store;
    AutomationActions::Environment environment;
    // Atomic, so the count holds whichever thread calls the probe.
    std::atomic<int> probes{0};
};

QUrl fileAt(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

} // namespace

// Uses no fixture, so these name checks run without ffmpeg too.
TEST(AutomationNames, OutputNamesAndContainers)
{
    // Only the last extension is dropped, whatever its case; the dot inside "Holiday.final" stays.
    EXPECT_EQ(AutomationActions::remuxOutputName(fileAt(QStringLiteral("/v/Holiday.final.MOV")), ContainerFormat::mkv),
              QStringLiteral("Holiday.final-tessel.mkv"));
    EXPECT_EQ(AutomationActions::remuxOutputName(fileAt(QStringLiteral("/v/clip.final.mov")), ContainerFormat::mov),
              QStringLiteral("clip.final-tessel.mov"));
    EXPECT_EQ(AutomationActions::compressOutputName(fileAt(QStringLiteral("/v/clip.final.mov"))),
              QStringLiteral("clip.final-compressed.mp4"));
    EXPECT_EQ(AutomationActions::compressOutputName(fileAt(QStringLiteral("/v/noext"))),
              QStringLiteral("noext-compressed.mp4"));
    // A source name of 250 bytes: the suffix would take the output past 255.
    const QUrl nearTheLimit = fileAt(QStringLiteral("/v/") + QString(82, QChar(0x957F)) + QStringLiteral(".mov"));
    // Each of these characters takes 3 bytes in UTF-8. The suffix "-compressed.mp4" is 15 bytes,
    // so 80 characters give 240 + 15 = 255, just at the limit, while 81 would give 258. Cutting
    // falls between whole characters.
    EXPECT_EQ(AutomationActions::compressOutputName(nearTheLimit),
              QString(80, QChar(0x957F)) + QStringLiteral("-compressed.mp4"));
    // The shorter suffix "-tessel.mkv" is 11 bytes, which leaves room for one more character: 81 ×
    // 3 + 11 = 254, while all 82 would give 257.
    EXPECT_EQ(AutomationActions::remuxOutputName(nearTheLimit, ContainerFormat::mkv),
              QString(81, QChar(0x957F)) + QStringLiteral("-tessel.mkv"));
    EXPECT_EQ(AutomationActions::containerFromRawValue(QStringLiteral("mkv")), ContainerFormat::mkv);
    EXPECT_EQ(AutomationActions::containerFromRawValue(QStringLiteral("avi")), std::nullopt);
    EXPECT_EQ(AutomationActions::displayName(ContainerFormat::mp4), QStringLiteral("MP4"));

    EXPECT_EQ((AutomationActionError{AutomationActionError::Kind::probeFailed, QStringLiteral("x")}).localizedDescription(),
              QStringLiteral("读取媒体信息失败：x"));
    EXPECT_EQ((AutomationActionError{AutomationActionError::Kind::engineFailed, QStringLiteral("y")}).localizedDescription(),
              QStringLiteral("转换失败：y"));
    // Unlike the two kinds above, an incompatible error shows its message without a prefix.
    EXPECT_EQ((AutomationActionError{AutomationActionError::Kind::incompatible, QStringLiteral("z")}).localizedDescription(),
              QStringLiteral("z"));
}

TEST(AutomationNames, StreamingSetting)
{
    SettingsStore defaults(shelltest::scratchFolder(QStringLiteral("streaming")) + QStringLiteral("/s.json"));
    // With nothing stored the setting is on.
    EXPECT_TRUE(optimizeForStreamingSetting(defaults));
    defaults.setString(optimizeForStreamingKey, QStringLiteral("false"));
    // The text "false" does not switch it off; only a stored boolean does.
    EXPECT_TRUE(optimizeForStreamingSetting(defaults));
    defaults.setBool(optimizeForStreamingKey, false);
    EXPECT_FALSE(optimizeForStreamingSetting(defaults));
}

TEST_F(Actions, RemuxesAMovIntoMkv)
{
    const QString source = work + QStringLiteral("/Holiday.final.MOV");
    shelltest::makeClip(source, 2);
    const auto outcome = AutomationActions::remux(environment, fileAt(source), ContainerFormat::mkv);
    // The text after << is evaluated only when the assertion fails, so error is dereferenced only
    // when the run did not succeed.
    ASSERT_TRUE(outcome.succeeded()) << outcome.error->localizedDescription().toStdString();
    const QFileInfo output(*outcome.outputPath);
    EXPECT_EQ(output.fileName(), QStringLiteral("Holiday.final-tessel.mkv"));
    // The output sits exactly one level below the store's root, in a folder of its own.
    EXPECT_EQ(output.absoluteDir().absolutePath(), QFileInfo(store->rootPath()).absoluteFilePath() + QLatin1Char('/')
                                                       + output.absoluteDir().dirName());
    // 36 characters is the length of a UUID without braces: 32 hex digits and 4 hyphens. The purge
    // test below builds its folder names in the same upper-case form.
    EXPECT_EQ(output.absoluteDir().dirName().size(), 36);
    EXPECT_EQ(output.absoluteDir().dirName(), output.absoluteDir().dirName().toUpper());
    // ffprobe reports a comma-separated list of names for this format, so only its start is
    // compared.
    EXPECT_TRUE(shelltest::probeEntry(output.filePath(), QStringLiteral("format"), QStringLiteral("format_name"))
                    .startsWith(QStringLiteral("matroska")));
    EXPECT_EQ(shelltest::streamTypes(output.filePath()), (QStringList{QStringLiteral("video"), QStringLiteral("audio")}));
    // The finished file stays, but its folder is no longer held once the action has returned,
    // which leaves it open to a later purge.
    EXPECT_FALSE(store->isInUse(output.absolutePath()));
}

TEST_F(Actions, ChecksComeInTheirOrder)
{
    // No local file, then an extension the engine does not read (before
    // any probe), then both probes failing.
    auto noFile = AutomationActions::remux(environment, std::nullopt, ContainerFormat::mp4);
    EXPECT_EQ(noFile.error->localizedDescription(), QStringLiteral("无法访问选中的文件"));
    // A URL without a scheme is not a local file, so it fails in the same way as having no file at
    // all.
    auto relative = AutomationActions::compress(environment, QUrl(QStringLiteral("clip.mp4")), 50);
    EXPECT_EQ(relative.error->kind, AutomationActionError::Kind::fileNotAccessible);

    const QString text = work + QStringLiteral("/notes.txt");
    testsupport::writeFile(text, "hello");
    auto unreadable = AutomationActions::compress(environment, fileAt(text), 50);
    EXPECT_EQ(unreadable.error->localizedDescription(), QStringLiteral("Klemvo 不支持读取这个文件格式"));
    // Neither the missing file nor the text file got as far as the probe.
    EXPECT_EQ(probes.load(), 0);

    const QString broken = work + QStringLiteral("/broken.mp4");
    testsupport::writeFile(broken, "this is not a video");
    auto probeFailed = AutomationActions::remux(environment, fileAt(broken), ContainerFormat::mkv);
    ASSERT_TRUE(probeFailed.error);
    EXPECT_EQ(probeFailed.error->kind, AutomationActionError::Kind::probeFailed);
    EXPECT_TRUE(probeFailed.error->localizedDescription().startsWith(QStringLiteral("读取媒体信息失败：")));
    // The main probe ran once for the broken file; the fallback's attempt does not show in this
    // number.
    EXPECT_EQ(probes.load(), 1);
    EXPECT_EQ(runFolders(), QString());

    // 9 and 91 lie just outside the accepted range of 10 to 90. The file is the broken one on
    // purpose: getting incompatible instead of probeFailed shows that the percentage is judged
    // before a probe result is.
    for (int percent : {9, 91}) {
        auto outOfRange = AutomationActions::compress(environment, fileAt(broken), percent);
        EXPECT_EQ(outOfRange.error->kind, AutomationActionError::Kind::incompatible);
        EXPECT_EQ(outOfRange.error->localizedDescription(), QStringLiteral("压缩比例需要在 10% 到 90% 之间"));
    }
}

TEST_F(Actions, IncompatibleStreamsAreRefusedBeforeAnyFolderIsMade)
{
    // FLAC audio does not go into MP4 as it is (this ffmpeg only writes it
    // there experimentally).
    const QString flac = work + QStringLiteral("/flac.mkv");
    shelltest::makeClip(flac, 1, QStringLiteral("320x240"), false, {QStringLiteral("-c:a"), QStringLiteral("flac")});
    auto audio = AutomationActions::remux(environment, fileAt(flac), ContainerFormat::mp4);
    ASSERT_TRUE(audio.error);
    EXPECT_EQ(audio.error->kind, AutomationActionError::Kind::incompatible);
    // The wording is left open; the user just has to be given some reason.
    EXPECT_FALSE(audio.error->message.isEmpty());
    EXPECT_EQ(runFolders(), QString());

    // An MKV with a subtitle track: the SRT track comes along into MKV as
    // it is and into MP4 as MP4's own text track.
    const QString subtitles = work + QStringLiteral("/subtitles.srt");
    testsupport::writeFile(subtitles, "1\n00:00:00,000 --> 00:00:00,800\nhello\n\n");
    const QString plain = work + QStringLiteral("/plain.mp4");
    shelltest::makeClip(plain, 1);
    const QString withSubtitles = work + QStringLiteral("/with-subtitles.mkv");
    // Both inputs are mapped whole, so the video and audio are copied from the clip and the
    // subtitles are written as SRT. The "file:" prefix makes ffmpeg take the rest as a path, even
    // if it contains a colon.
    testsupport::makeMediaFixture({QStringLiteral("-i"), QStringLiteral("file:") + plain, QStringLiteral("-i"),
                                   QStringLiteral("file:") + subtitles, QStringLiteral("-map"), QStringLiteral("0"),
                                   QStringLiteral("-map"), QStringLiteral("1"), QStringLiteral("-c"),
                                   QStringLiteral("copy"), QStringLiteral("-c:s"), QStringLiteral("srt"),
                                   QStringLiteral("file:") + withSubtitles});
    auto toMp4 = AutomationActions::remux(environment, fileAt(withSubtitles), ContainerFormat::mp4);
    ASSERT_TRUE(toMp4.succeeded()) << toMp4.error->localizedDescription().toStdString();
    EXPECT_EQ(shelltest::streamTypes(*toMp4.outputPath),
              (QStringList{QStringLiteral("video"), QStringLiteral("audio"), QStringLiteral("subtitle")}));

    auto toMkv = AutomationActions::remux(environment, fileAt(withSubtitles), ContainerFormat::mkv);
    ASSERT_TRUE(toMkv.succeeded()) << toMkv.error->localizedDescription().toStdString();
    EXPECT_EQ(shelltest::streamTypes(*toMkv.outputPath),
              (QStringList{QStringLiteral("video"), QStringLiteral("audio"), QStringLiteral("subtitle")}));
}

TEST_F(Actions, RemuxCopiesOnlyTheStreamsItChecked)
{
    // A MOV with a timecode track: the data track has no place in MKV and
    // stays behind instead of failing the whole remux.
    const QString source = work + QStringLiteral("/camera.mov");
    shelltest::makeClip(source, 1, QStringLiteral("320x240"), false,
                        {QStringLiteral("-timecode"), QStringLiteral("01:00:00:00")});
    // Without a data track in the source, the check at the end would pass and prove nothing.
    ASSERT_TRUE(shelltest::streamTypes(source).contains(QStringLiteral("data")));
    auto outcome = AutomationActions::remux(environment, fileAt(source), ContainerFormat::mkv);
    ASSERT_TRUE(outcome.succeeded()) << outcome.error->localizedDescription().toStdString();
    EXPECT_EQ(shelltest::streamTypes(*outcome.outputPath), (QStringList{QStringLiteral("video"), QStringLiteral("audio")}));
}

TEST_F(Actions, CompressesToAboutTheShareAsked)
{
    const QString source = work + QStringLiteral("/clip.final.mov");
    shelltest::makeClip(source, 4, QStringLiteral("640x360"), true,
                        {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                         QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                         QStringLiteral("-b:v"), QStringLiteral("4M")});
    const qint64 sourceBytes = QFileInfo(source).size();
    // 4 Mbit/s over 4 seconds aims at about 2 MB of video. A much smaller source would let
    // container overhead and audio distort the ratio measured below.
    ASSERT_GT(sourceBytes, 1'000'000);
    auto outcome = AutomationActions::compress(environment, fileAt(source), 50);
    ASSERT_TRUE(outcome.succeeded()) << outcome.error->localizedDescription().toStdString();
    EXPECT_EQ(QFileInfo(*outcome.outputPath).fileName(), QStringLiteral("clip.final-compressed.mp4"));
    const double ratio = double(QFileInfo(*outcome.outputPath).size()) / double(sourceBytes);
    // The encoder only comes near its target size, so asking for 50 % accepts anything between 35
    // % and 65 % of the source.
    EXPECT_GT(ratio, 0.35);
    EXPECT_LT(ratio, 0.65);
    EXPECT_EQ(shelltest::probeEntry(*outcome.outputPath, QStringLiteral("v:0"), QStringLiteral("codec_name")),
              QStringLiteral("h264"));
}

TEST_F(Actions, AFileOfUnknownLengthIsNotCompressed)
{
    const QString source = work + QStringLiteral("/endless.mp4");
    shelltest::makeClip(source, 1);
    // Zero, NaN and infinity each need catching: a plain "not above zero" test would stop the
    // first but let the other two through, since comparisons with NaN are false and infinity is
    // above zero.
    for (double duration : {0.0, std::nan(""), double(INFINITY)}) {
        // Replaces the fixture's probe with a real one whose duration alone is overwritten, so
        // nothing else about the clip can cause the refusal.
        environment.probe = [duration](const QUrl &url) {
            MediaMetadata metadata = MediaProbe::probe(url);
            metadata.duration = duration;
            return metadata;
        };
        auto outcome = AutomationActions::compress(environment, fileAt(source), 50);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->kind, AutomationActionError::Kind::incompatible);
        EXPECT_EQ(outcome.error->localizedDescription(), QStringLiteral("无法读取这个文件的时长，不能按原始体积的百分比压缩"));
    }
    EXPECT_EQ(runFolders(), QString());
}

TEST_F(Actions, AnOutputFolderThatCannotBeMadeIsReported)
{
    const QString source = work + QStringLiteral("/clip.mp4");
    shelltest::makeClip(source, 1);
    // A file where the cache folder should be: no folder can be made
    // below it, whatever rights the test runs with.
    const QString blocked = shelltest::scratchFolder(QStringLiteral("blocked")) + QStringLiteral("/cache");
    testsupport::writeFile(blocked, "a file, not a folder");
    // Must outlive the runs below, because the environment keeps only its address.
    const AutomationOutputStore lockedStore(blocked + QStringLiteral("/Klemvo"));
    environment.store = &lockedStore;
    // Both actions run while the list is built, before the first check. They must fail in the same
    // way, as the folder step is common to both.
    for (auto outcome : {AutomationActions::remux(environment, fileAt(source), ContainerFormat::mkv),
                         AutomationActions::compress(environment, fileAt(source), 50)}) {
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->kind, AutomationActionError::Kind::outputUnavailable);
        EXPECT_TRUE(outcome.error->localizedDescription().startsWith(QStringLiteral("无法创建临时输出目录：")))
            << outcome.error->localizedDescription().toStdString();
    }
}

namespace {

// Sets a path's access and modification times to the given number of seconds ago. It returns void
// because ASSERT macros need that, and a failure leaves only this helper, not the calling test.
// The call follows symbolic links.
void age(const QString &path, qint64 seconds)
{
    const time_t when = time(nullptr) - seconds;
    const struct utimbuf times{when, when};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

QString uuidName()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

TEST(AutomationOutputStore, PurgesOnlyOldRunFoldersNotInUse)
{
    const AutomationOutputStore store(shelltest::scratchFolder(QStringLiteral("purge")));
    // A returned error ends the test here, since everything below works inside this root.
    ASSERT_FALSE(store.rootDirectory());
    // Neither the group nor other users may read the root; masking out the two bits must leave
    // nothing.
    EXPECT_EQ(QFileInfo(store.rootPath()).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    const QDir root(store.rootPath());

    const QString old = uuidName();
    const QString young = uuidName();
    const QString uuidFile = uuidName();
    const QString uuidLink = uuidName();
    // The target of the link lies outside the root, so following the link during a purge would
    // show as a loss here.
    const QString outside = shelltest::scratchFolder(QStringLiteral("purge-outside"));
    root.mkpath(old);
    testsupport::writeFile(root.filePath(old) + QStringLiteral("/out.mp4"), "x");
    root.mkpath(young);
    root.mkpath(QStringLiteral("notes"));
    // A plain file whose name alone would pass for a run folder.
    testsupport::writeFile(root.filePath(uuidFile), "x");
    ASSERT_TRUE(QFile::link(outside, root.filePath(uuidLink)));
    // One second past the hour that a folder may stay. Ageing has to come after the file was
    // written inside, because adding an entry renews the folder's modification time.
    age(root.filePath(old), 3601);
    // Well inside the hour: a loaded machine may take seconds to reach the purge.
    age(root.filePath(young), 3000);
    // Old enough to go, but its name is not a UUID, so the store must leave it alone.
    age(root.filePath(QStringLiteral("notes")), 7200);
    age(root.filePath(uuidFile), 7200);
    // The target is aged too, so code that follows the link sees an old folder and youth cannot be
    // what spares it.
    age(outside, 7200);

    // A run folder of an action still running stays, however old.
    std::optional<AutomationOutputStore::StoreError> error;
    // The returned value marks its folder as in use for as long as it is held.
    auto running = store.makeOutputURL(QStringLiteral("long.mp4"), &error);
    ASSERT_TRUE(running);
    age(running->folderPath(), 7200);

    store.purgeExpired();
    EXPECT_FALSE(root.exists(old));
    EXPECT_TRUE(root.exists(young));
    EXPECT_TRUE(root.exists(QStringLiteral("notes")));
    EXPECT_TRUE(root.exists(uuidFile));
    // Asks about the link itself. A plain exists check follows links and would answer for the
    // target instead.
    EXPECT_TRUE(QFileInfo(root.filePath(uuidLink)).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo::exists(running->folderPath()));

    // The path is copied first, because the reset empties running.
    const QString finished = running->folderPath();
    // Dropping the value ends the use. The folder still carries its age of 7200 seconds, so the
    // next purge takes it, which shows that only the hold had kept it.
    running.reset();
    store.purgeExpired();
    EXPECT_FALSE(QFileInfo::exists(finished));
}

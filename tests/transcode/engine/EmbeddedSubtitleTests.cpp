/*
 * Checks how an embedded subtitle track is chosen, judged and written out as an SRT file. The
 * first tests need no ffmpeg: they pass hand-built tracks and strings to plain functions and
 * compare the answers. The fixture's tests run the extraction itself, on small Matroska clips that
 * ffmpeg builds from SRT text, and read the resulting file back as cues. SetUp must make the
 * scratch folder before a clip can be built, and skips the test when ffmpeg is absent. A
 * successful extraction hands its file to the caller, so the tests remove it themselves.
 */
#include "TranscodeTestSandbox.h"

#include "HostileSRTFixtures.h"
#include "TestSupport.h"
#include "subtitles/text/SRTCodec.h"
#include "transcode/engine/EmbeddedSubtitleExtraction.h"

#include <QFile>
#include <QFileInfo>

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Builds one track for a test table. The defaults give a track with no language that is neither
// default nor forced, so a case spells out just the properties it depends on. The id serves as the
// label by which a case names its expected winner.
SubtitleTrackInfo track(qint64 id, std::optional<QString> rawCodec, std::optional<QString> language = std::nullopt,
                        bool isDefault = false, bool isForced = false)
{
    SubtitleTrackInfo info;
    info.id = id;
    info.rawCodec = std::move(rawCodec);
    info.language = std::move(language);
    info.isDefault = isDefault;
    info.isForced = isForced;
    return info;
}

// Reduces the choice to the track's id, which gtest can compare and print. An empty result means
// that no track in the list was usable, not that an id was missing.
std::optional<qint64> chosenId(const QList<SubtitleTrackInfo> &tracks, const std::optional<QString> &wanted)
{
    const auto choice = chooseEmbeddedSubtitleTrack(tracks, wanted);
    return choice ? std::optional<qint64>(choice->id) : std::nullopt;
}

TEST(EmbeddedSubtitleTrack, NormalizedLanguages)
{
    // Each pair is an input and its normal form. " CHI " loses its padding and its capitals, and
    // "zho", the other ISO 639-2 code for Chinese, also becomes "chi", so both spellings compare
    // equal later. An empty string and "und" (undetermined) count as no language at all. The
    // ideographic space U+3000 is trimmed like a tab.
    const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> cases{
        {std::nullopt, std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral(" UND "), std::nullopt},
        {QStringLiteral("zho"), QStringLiteral("chi")},
        {QStringLiteral(" CHI "), QStringLiteral("chi")},
        {QStringLiteral("\u3000Eng\t"), QStringLiteral("eng")},
        // Line breaks are not white space here.
        {QStringLiteral("eng\n"), QStringLiteral("eng\n")},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(normalizeSubtitleLanguage(input), expected) << input.value_or(QStringLiteral("<none>")).toStdString();
}

TEST(EmbeddedSubtitleTrack, Choice)
{
    const QString srt = QStringLiteral("subrip");
    struct Case {
        const char *name;
        QList<SubtitleTrackInfo> tracks;
        std::optional<QString> wanted;
        std::optional<qint64> expected;
    };
    // The order of these rules matters. A track needs a text codec to be considered; then a track
    // that is not forced goes before a forced one, even when the forced one has the wanted
    // language: with "chi" wanted, the forced Chinese track 2 loses to the English track 3.
    // Language and the default flag decide among what is left, and a full tie goes to the track
    // listed first, as with 4 and 5.
    const std::vector<Case> cases{
        {"text after bitmap", {track(2, QStringLiteral("hdmv_pgs_subtitle")), track(3, srt)}, std::nullopt, 3},
        {"only bitmap", {track(2, QStringLiteral("hdmv_pgs_subtitle")), track(3, QStringLiteral("dvd_subtitle"))}, std::nullopt, std::nullopt},
        {"no codec", {track(1, std::nullopt)}, std::nullopt, std::nullopt},
        {"not forced beats wanted language",
         {track(2, srt, QStringLiteral("chi"), false, true), track(3, QStringLiteral("ass"), QStringLiteral("eng"))},
         QStringLiteral("chi"), 3},
        {"zho matches a padded CHI", {track(2, srt, QStringLiteral("eng")), track(3, srt, QStringLiteral(" CHI "))},
         QStringLiteral("zho"), 3},
        {"und never matches", {track(2, srt, QStringLiteral("und"), false), track(3, srt, QStringLiteral("eng"), true)},
         QStringLiteral("und"), 3},
        {"default among equals", {track(2, srt), track(3, srt, std::nullopt, true)}, std::nullopt, 3},
        {"first non-forced default", {track(1, srt, std::nullopt, true, true), track(2, srt), track(3, srt, std::nullopt, true)},
         std::nullopt, 3},
        {"first non-forced", {track(1, srt, std::nullopt, true, true), track(2, srt), track(3, srt)}, std::nullopt, 2},
        {"equal keys keep the earlier", {track(4, QStringLiteral("MOV_TEXT")), track(5, QStringLiteral("webvtt"))}, std::nullopt, 4},
        {"all forced: the default", {track(1, srt, std::nullopt, false, true), track(2, srt, std::nullopt, true, true)},
         std::nullopt, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(chosenId(c.tracks, c.wanted), c.expected) << c.name;
}

TEST(EmbeddedSubtitleTrack, ReadableTextAndStderrLines)
{
    // The cue's whole text is "2", which looks like a cue number. It still counts as readable, so
    // digits in the text position must not be discarded as structure.
    EXPECT_TRUE(hasReadableSubtitleText(QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\n2\n")));
    EXPECT_TRUE(hasReadableSubtitleText(QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\n♪ 你好\n")));
    // Two well-formed cues that hold nothing but a note sign and ellipses: a valid structure is
    // not enough, some letter or digit has to be there.
    EXPECT_FALSE(hasReadableSubtitleText(QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\n♪\n\n2\n00:00:03,000 --> 00:00:04,000\n……\n")));
    EXPECT_FALSE(hasReadableSubtitleText(QString()));
    EXPECT_FALSE(hasReadableSubtitleText(QStringLiteral("not srt at all")));

    // The last line holds just an ideographic space and counts as blank, so the line before it
    // wins. It comes back with its own leading and trailing spaces, untrimmed.
    EXPECT_EQ(lastNonBlankStderrLine(QStringLiteral("x\n  Subtitle encoding failed \n\u3000\n")),
              QStringLiteral("  Subtitle encoding failed "));
    // With no output to quote, a fixed message stands in, so a caller has something to show or
    // log.
    EXPECT_EQ(lastNonBlankStderrLine(QString()), QStringLiteral("ffmpeg 执行失败"));
}

class EmbeddedSubtitleExtractionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp here, and gtest then leaves the test body out. The folder
        // is still empty at that point, so nothing may rely on it after a skip.
        if (!testsupport::haveFFmpeg())
            GTEST_SKIP() << "ffmpeg is not installed";
        folder = transcodetest::makeScratchFolder(QStringLiteral("embedded"));
    }

    // A 2 s clip whose stream 2 is the SRT text given. FLAC has no
    // priming delay, so the cue times stay exactly as written.
    QString makeMatroskaWithSubtitles(const QString &name, const QByteArray &srt)
    {
        // Every call writes the same source.srt, which ffmpeg has finished reading by the time the
        // clip exists. A test may therefore build several clips one after another.
        const QString subtitles = folder + QStringLiteral("/source.srt");
        testsupport::writeFile(subtitles, srt);
        const QString video = folder + QLatin1Char('/') + name;
        // The three -map options fix the stream order: 0 is the picture, 1 the sound and 2 the
        // subtitles, which is why the tests ask for stream 2. The "file:" prefix makes ffmpeg take
        // a name such as "-clip:one.mkv" as a path and not as an option or a protocol.
        testsupport::makeMediaFixture(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc2=size=160x120:rate=10:duration=2"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("sine=duration=2"), QStringLiteral("-i"), QStringLiteral("file:") + subtitles,
             QStringLiteral("-map"), QStringLiteral("0"), QStringLiteral("-map"), QStringLiteral("1"), QStringLiteral("-map"),
             QStringLiteral("2"), QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("flac"),
             QStringLiteral("-c:s"), QStringLiteral("srt"), QStringLiteral("file:") + video});
        return video;
    }

    QString folder;
};

TEST_F(EmbeddedSubtitleExtractionTest, ExtractedTrackMatchesItsSource)
{
    const QByteArray source = "1\n00:00:00,250 --> 00:00:01,000\nHello\n\n2\n00:00:01,200 --> 00:00:01,900\n你好\n第二行\n";
    // The leading dash and the colon are deliberate: extraction has to cope with a name that
    // resembles an option or a protocol.
    const QString video = makeMatroskaWithSubtitles(QStringLiteral("-clip:one.mkv"), source);
    const EmbeddedSubtitleExtraction result = extractEmbeddedSubtitleBlocking(QUrl::fromLocalFile(video), 2);
    ASSERT_FALSE(result.failure.has_value()) << result.failure->debugDescription().toStdString();
    ASSERT_TRUE(result.srtPath.has_value());
    EXPECT_TRUE(QFileInfo(*result.srtPath).fileName().startsWith(QStringLiteral("KlemvoEmbeddedSubtitle-")));
    EXPECT_TRUE(result.srtPath->startsWith(transcodetest::temporaryFolder()));
    // Both sides go through the same reader, so the test compares times and text and not bytes;
    // ffmpeg is free to lay out its SRT differently from the source.
    EXPECT_EQ(SRTCodec::read(QString::fromUtf8(testsupport::readFile(*result.srtPath))).cues,
              SRTCodec::read(QString::fromUtf8(source)).cues);
    QFile::remove(*result.srtPath);
}

// A track holds the cues ffmpeg read from the file it was made of; its text
// comes back as ffmpeg writes SRT, lines that look like times and all, and
// reads as the same cues.
TEST_F(EmbeddedSubtitleExtractionTest, HostileFilesComeBackAsTheirCues)
{
    for (const hostilesrt::Fixture &fixture : hostilesrt::fixtures()) {
        if (fixture.refereeDiffers)
            continue;
        SCOPED_TRACE(fixture.name);
        const QString video = makeMatroskaWithSubtitles(QStringLiteral("hostile.mkv"), fixture.bytes);
        const EmbeddedSubtitleExtraction result = extractEmbeddedSubtitleBlocking(QUrl::fromLocalFile(video), 2);
        ASSERT_FALSE(result.failure.has_value()) << result.failure->debugDescription().toStdString();
        ASSERT_TRUE(result.srtPath.has_value());
        const SRTCodec::Reading reading = SRTCodec::read(QString::fromUtf8(testsupport::readFile(*result.srtPath)));
        EXPECT_EQ(hostilesrt::shown(reading.cues), hostilesrt::shown(fixture.cues));
        // A skipped block would mean that ffmpeg's output holds something the reader could not
        // take in, even if the cue lists happened to match.
        EXPECT_EQ(reading.skippedBlocks, 0);
        QFile::remove(*result.srtPath);
        QFile::remove(video);
    }
}

TEST_F(EmbeddedSubtitleExtractionTest, AsynchronousFormHandsBackTheSameOutcome)
{
    const QString video = makeMatroskaWithSubtitles(QStringLiteral("async.mkv"), "1\n00:00:00,000 --> 00:00:01,000\nA\n");
    QFuture<EmbeddedSubtitleExtraction> future = extractEmbeddedSubtitle(QUrl::fromLocalFile(video), 2);
    // Blocks until the background work is over, so the results read below are final.
    future.waitForFinished();
    ASSERT_TRUE(future.result().srtPath.has_value());
    QFile::remove(*future.result().srtPath);
}

TEST_F(EmbeddedSubtitleExtractionTest, OnlySymbolsIsEmptyAndLeavesNoFile)
{
    const QString video = makeMatroskaWithSubtitles(QStringLiteral("notes.mkv"), "1\n00:00:00,000 --> 00:00:01,000\n♪ ♪\n");
    // The list is taken after the clip is built and before the extraction runs, so a difference at
    // the end can come only from what the extraction left behind.
    const QStringList before = transcodetest::filesUnder(transcodetest::temporaryFolder());
    const EmbeddedSubtitleExtraction result = extractEmbeddedSubtitleBlocking(QUrl::fromLocalFile(video), 2);
    ASSERT_TRUE(result.failure.has_value());
    EXPECT_EQ(result.failure->localizedDescription(), QStringLiteral("内嵌字幕轨提取出来是空的，没有可用的字幕内容"));
    EXPECT_EQ(transcodetest::filesUnder(transcodetest::temporaryFolder()), before);
}

TEST_F(EmbeddedSubtitleExtractionTest, FFmpegFailureIsSaidInTheInterfacesWordsAndItsLineLogged)
{
    const QString video = makeMatroskaWithSubtitles(QStringLiteral("wrong-stream.mkv"), "1\n00:00:00,000 --> 00:00:01,000\nA\n");
    // Stream 0 is the picture: not convertible to SubRip.
    const EmbeddedSubtitleExtraction result = extractEmbeddedSubtitleBlocking(QUrl::fromLocalFile(video), 0);
    ASSERT_TRUE(result.failure.has_value());
    const QString message = result.failure->localizedDescription();
    EXPECT_TRUE(message.startsWith(QStringLiteral("提取内嵌字幕失败："))) << message.toStdString();
    // The prefix alone would tell the user nothing, so some cause has to follow it.
    EXPECT_GT(message.size(), QStringLiteral("提取内嵌字幕失败：").size());
    // ffmpeg's own words stay in the log: the message is ours to the end.
    EXPECT_FALSE(QString(message).remove(QStringLiteral("ffmpeg")).contains(QRegularExpression(QStringLiteral("[A-Za-z]{4,}"))))
        << message.toStdString();
    EXPECT_FALSE(result.srtPath.has_value());
}

TEST_F(EmbeddedSubtitleExtractionTest, MissingFFmpeg)
{
    // The last argument replaces the ffmpeg lookup with one that finds nothing. The file x.mkv
    // does not exist either, so the expected message also shows that the missing program is
    // reported ahead of the missing input.
    const EmbeddedSubtitleExtraction result = extractEmbeddedSubtitleBlocking(
        QUrl::fromLocalFile(folder + QStringLiteral("/x.mkv")), 2, [] { return std::optional<QString>(); });
    ASSERT_TRUE(result.failure.has_value());
    EXPECT_EQ(result.failure->localizedDescription(), QStringLiteral("这台电脑没有安装 ffmpeg / ffprobe"));
}

} // namespace

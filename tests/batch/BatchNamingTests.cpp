/*
 * Pins the names the batch gives its output files, and the relative paths by which its items are
 * known. A video name is built from the source's stem, a suffix chosen by subtitle mode and naming
 * style, and an extension chosen by the container setting; videoName joins these the same way for
 * the table test. Subtitle files follow another scheme, made of mode, split tier, character cap
 * and timing. The tests are tables of inputs and literal results, so a changed name shows up as a
 * failed row.
 */
#include "batch/outputs/BatchOutputNaming.h"

#include <gtest/gtest.h>


using namespace BatchOutputNaming;
using Mode = BilingualDisplayMode;
using Tier = SentenceSplitter::Tier;

namespace {

// The burned video's name for a source path the way the burn builds it.
QString videoName(const QString &relativePath, Mode mode, BatchNamingStyle naming, BatchOutputContainer container)
{
    // The stem comes from the last path component, cut at its last dot, but the extension is
    // worked out from the whole path. For 第1讲/intro.MOV in translated-only mode with language tags
    // and the source's container, the parts are intro, -en and mov, giving intro-en.mov. The
    // target language is fixed to English, hence the en.
    const QString name = relativePath.section(QLatin1Char('/'), -1);
    const QString stem = name.left(name.lastIndexOf(QLatin1Char('.')));
    return stem + videoSuffix(mode, naming, languageTag(QStringLiteral("English"))) + QLatin1Char('.')
           + outputExtension(relativePath, container);
}

} // namespace

TEST(BatchOutputNaming, VideoNamesForEveryModeNamingStyleAndContainer)
{
    // A row holds one mode and its four results, the two naming styles crossed with the two
    // containers.
    struct Row {
        Mode mode;
        const char *chineseMp4, *chineseFollow, *tagMp4, *tagFollow;
    };
    // Translated-only is the one mode whose tag suffix names the target language; the other three
    // use fixed words. The source ends in MOV in capitals, and the followed extension comes out in
    // lower case.
    const Row rows[] = {
        {Mode::bilingual, "intro_双语字幕.mp4", "intro_双语字幕.mov", "intro-bilingual.mp4", "intro-bilingual.mov"},
        {Mode::bilingualTranslatedFirst, "intro_双语字幕_译上原下.mp4", "intro_双语字幕_译上原下.mov",
         "intro-bilingual-translated-first.mp4", "intro-bilingual-translated-first.mov"},
        {Mode::originalOnly, "intro_原文字幕.mp4", "intro_原文字幕.mov", "intro-original.mp4", "intro-original.mov"},
        {Mode::translatedOnly, "intro_字幕烧录.mp4", "intro_字幕烧录.mov", "intro-en.mp4", "intro-en.mov"},
    };
    const QString source = QStringLiteral("第1讲/intro.MOV");
    const QString mkv = QStringLiteral("第1讲/intro.mkv");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.chineseMp4);
        EXPECT_EQ(videoName(source, row.mode, BatchNamingStyle::chineseSuffix, BatchOutputContainer::mp4),
                  QString::fromUtf8(row.chineseMp4));
        EXPECT_EQ(videoName(source, row.mode, BatchNamingStyle::chineseSuffix, BatchOutputContainer::followSource),
                  QString::fromUtf8(row.chineseFollow));
        EXPECT_EQ(videoName(source, row.mode, BatchNamingStyle::languageTag, BatchOutputContainer::mp4),
                  QString::fromUtf8(row.tagMp4));
        EXPECT_EQ(videoName(source, row.mode, BatchNamingStyle::languageTag, BatchOutputContainer::followSource),
                  QString::fromUtf8(row.tagFollow));
        // An MKV source cannot be followed: every cell is MP4.
        for (auto naming : {BatchNamingStyle::chineseSuffix, BatchNamingStyle::languageTag}) {
            for (auto container : {BatchOutputContainer::mp4, BatchOutputContainer::followSource})
                EXPECT_TRUE(videoName(mkv, row.mode, naming, container).endsWith(QStringLiteral(".mp4")));
        }
    }
}

// Following the source works for mov, m4v and mp4, whatever their letter case. Other extensions,
// or none, give mp4. In dir.mov/noext the dot belongs to the folder, so it must not be taken for
// the file's extension.
TEST(BatchOutputNaming, FollowSourceKeepsOnlyWritableContainers)
{
    const std::pair<const char *, const char *> cases[] = {
        {"a.MOV", "mov"}, {"a.m4v", "m4v"}, {"a.mp4", "mp4"}, {"a.webm", "mp4"},
        {"a.ts", "mp4"},  {"noext", "mp4"}, {"dir.mov/noext", "mp4"}};
    for (const auto &[name, extension] : cases) {
        EXPECT_EQ(outputExtension(QString::fromUtf8(name), BatchOutputContainer::followSource),
                  QString::fromUtf8(extension))
            << name;
        // When MP4 is chosen, the source's extension plays no part.
        EXPECT_EQ(outputExtension(QString::fromUtf8(name), BatchOutputContainer::mp4), QStringLiteral("mp4"));
    }
}

// The name is the mode's word, then the tier, the cap and the timing, each after a hyphen.
// Translated-only with the original tier, a cap of 20 and splitting after translation gives
// translated, 长, 20 and 译后: translated-长-20-译后.srt. A missing cap leaves out its number, and
// splitting before translation adds nothing.
TEST(BatchOutputNaming, SubtitleFileNamesByTierCapAndTiming)
{
    struct Row {
        Mode mode;
        Tier tier;
        std::optional<int> cap;
        BatchSplitTiming timing;
        const char *expected;
    };
    const auto before = BatchSplitTiming::beforeTranslation;
    const auto after = BatchSplitTiming::afterTranslation;
    // The tiers appear as 长 for original, 中 for sentence and 短 for all. The original tier is named
    // once a cap is set, since the cap then changes the cues. Rows that split after translation
    // use the two single-language modes.
    const Row rows[] = {
        {Mode::bilingual, Tier::original, std::nullopt, before, "bilingual.srt"},
        {Mode::bilingualTranslatedFirst, Tier::original, std::nullopt, before, "bilingual-translated-first.srt"},
        {Mode::originalOnly, Tier::original, std::nullopt, before, "original.srt"},
        {Mode::translatedOnly, Tier::original, std::nullopt, before, "translated.srt"},
        {Mode::bilingual, Tier::sentence, 14, before, "bilingual-中-14.srt"},
        {Mode::bilingualTranslatedFirst, Tier::sentence, 14, before, "bilingual-translated-first-中-14.srt"},
        {Mode::originalOnly, Tier::sentence, 14, before, "original-中-14.srt"},
        {Mode::translatedOnly, Tier::sentence, 14, before, "translated-中-14.srt"},
        {Mode::originalOnly, Tier::all, std::nullopt, after, "original-短-译后.srt"},
        {Mode::translatedOnly, Tier::all, std::nullopt, after, "translated-短-译后.srt"},
        {Mode::originalOnly, Tier::original, 20, after, "original-长-20-译后.srt"},
        {Mode::translatedOnly, Tier::original, 20, after, "translated-长-20-译后.srt"},
        // The original tier without a cap names neither tier nor timing.
        {Mode::translatedOnly, Tier::original, std::nullopt, after, "translated.srt"},
        {Mode::originalOnly, Tier::original, 14, before, "original-长-14.srt"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(srtFileName(row.mode, row.tier, row.cap, row.timing), QString::fromUtf8(row.expected)) << row.expected;
}

// Known language names map to their code regardless of letter case. For other names, spaces,
// brackets and punctuation are dropped while letters, Chinese characters, hyphens and underscores
// stay, so Klingon (tlh) becomes Klingontlh. If nothing is left, the tag is the word translated,
// which keeps the suffix from ending in a bare hyphen.
TEST(BatchOutputNaming, LanguageTags)
{
    const std::pair<const char *, const char *> cases[] = {
        {"English", "en"},
        {"english", "en"},
        {"Klingon (tlh)", "Klingontlh"},
        {"克林贡语", "克林贡语"},
        {"!!! ？。", "translated"},
        {"", "translated"},
        {"pt_BR-x", "pt_BR-x"},
    };
    for (const auto &[name, tag] : cases)
        EXPECT_EQ(languageTag(QString::fromUtf8(name)), QString::fromUtf8(tag)) << name;

    EXPECT_EQ(videoSuffix(Mode::translatedOnly, BatchNamingStyle::languageTag, languageTag(QString())),
              QStringLiteral("-translated"));
    // The Chinese suffix of translated-only ignores the target language.
    EXPECT_EQ(videoSuffix(Mode::translatedOnly, BatchNamingStyle::chineseSuffix, QStringLiteral("ja")),
              QStringLiteral("_字幕烧录"));
}

TEST(BatchOutputNaming, PartialURLIsHiddenBesideTheFinalFile)
{
    EXPECT_EQ(partialURL(QUrl::fromLocalFile(QStringLiteral("/out/第1讲/clip_字幕烧录.mp4"))),
              QUrl::fromLocalFile(QStringLiteral("/out/第1讲/.clip_字幕烧录.partial.mp4")));
}

// A path inside the scanned folder loses the folder's part; a path outside it is reduced to the
// file name alone.
TEST(BatchOutputNaming, RelativePaths)
{
    const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/V/课程"));
    const auto relative = [&](const char *path, const QUrl &in) {
        return relativePath(QUrl::fromLocalFile(QString::fromUtf8(path)), in);
    };
    EXPECT_EQ(relative("/V/课程/第1讲/intro.MOV", folder), QStringLiteral("第1讲/intro.MOV"));
    EXPECT_EQ(relative("/V/课程/a.mp4", folder), QStringLiteral("a.mp4"));
    EXPECT_EQ(relative("/elsewhere/b.mp4", folder), QStringLiteral("b.mp4"));
    // A sibling folder whose name merely starts like the scanned one is outside it.
    EXPECT_EQ(relative("/V/课程2/a.mp4", folder), QStringLiteral("a.mp4"));
    // Dot segments are resolved before comparing: /V/课程/./x/../s1/e.mp4 becomes /V/课程/s1/e.mp4.
    // The slash at the end of the folder makes no difference.
    EXPECT_EQ(relative("/V/课程/./x/../s1/e.mp4", QUrl::fromLocalFile(QStringLiteral("/V/课程/"))),
              QStringLiteral("s1/e.mp4"));
}

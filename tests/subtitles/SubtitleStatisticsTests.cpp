/*
 * Checks the figures a subtitle document reports about itself and the file names it proposes for
 * exports. The statistics tests fill a SubtitleState with cues, set target language, script mode
 * and provider on its translation run, and then ask that run for a row. Two counts in the row are
 * kept apart: the characters a viewer reads, and the characters a translation service would be
 * sent. The last test covers SubtitleFileExport, whose entries are picked by position.
 */
#include "SubtitleDocumentFixtures.h"
#include "subtitles/document/SubtitleFileExport.h"
#include "subtitles/document/SubtitleTranslationRun.h"

#include <gtest/gtest.h>

using docfixtures::cue;
using ScriptMode = ChineseScriptConversion::Mode;
using Provider = TranslationProviderID;

namespace {

// Simplified lines a local conversion to Traditional changes; 41 characters.
const QStringList simplifiedLines{QStringLiteral("这是一个简体中文的句子"), QStringLiteral("我们说话没有问题"),
                                  QStringLiteral("后来发现头发变长了很多"), QStringLiteral("电视机里面的节目很好看")};

} // namespace

// Each case changes script mode, provider or target over the same 41 characters. Conversion to
// Traditional costs nothing when it is glyph by glyph, or when idiomatic conversion is chosen with
// DeepL. Idiomatic conversion with OpenAI counts all 41, and so does a translation into English,
// even in glyph mode.
TEST(SubtitleStatistics, EstimateIsZeroOnlyWhenTheRunWouldStayLocal)
{
    struct Case {
        const char *name;
        ScriptMode mode;
        Provider provider;
        QString target;
        int estimate;
        bool noted;
    };
    const QString traditional = QStringLiteral("繁體中文");
    const QList<Case> cases{
        {"glyphs only, a direction", ScriptMode::glyphOnly, Provider::openAI, traditional, 0, true},
        {"idiomatic with OpenAI", ScriptMode::idiomatic, Provider::openAI, traditional, 41, false},
        {"idiomatic with DeepL", ScriptMode::idiomatic, Provider::deepL, traditional, 0, true},
        {"no direction to English", ScriptMode::glyphOnly, Provider::deepL, QStringLiteral("English"), 41, false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        SubtitleState doc;
        QList<SubtitleCue> cues;
        for (qsizetype i = 0; i < simplifiedLines.size(); ++i)
            cues << cue(double(i), double(i + 1), simplifiedLines[i]);
        doc.setCues(cues);
        doc.translationRun().setTargetLanguageName(test.target);
        doc.translationRun().setChineseScriptMode(test.mode);
        doc.translationRun().setSelectedProvider(test.provider);
        // The row is worked out from the settings the run holds at this moment, so all three must
        // be set first. Name and duration come from the caller and are passed through unchanged.
        const SubtitleStatsRow row = doc.translationRun().statisticsRow(QStringLiteral("clip.mp4"), 12.5);
        EXPECT_EQ(row.fileName, QStringLiteral("clip.mp4"));
        EXPECT_EQ(row.durationSeconds, 12.5);
        EXPECT_EQ(row.cueCount, 4);
        EXPECT_EQ(row.characters, 41);
        EXPECT_EQ(row.translationCharacters, test.estimate);
        // The note saying that conversion is done on this machine appears in just the cases whose
        // estimate is 0; the others leave it empty.
        EXPECT_EQ(row.note, test.noted ? QStringLiteral("简繁转换在本机完成，不产生翻译费用") : QString());
    }
}

TEST(SubtitleStatistics, CountsUserPerceivedCharactersAndKeepsAMissingDuration)
{
    SubtitleState doc;
    // A family emoji is one character of several code points.
    doc.setCues({cue(0, 1, QStringLiteral("ok 👨‍👩‍👧")), cue(1, 2, QStringLiteral("é"))});
    const SubtitleStatsRow row = doc.translationRun().statisticsRow(QStringLiteral("movie.part1.mkv"), std::nullopt);
    // "ok " gives 3, the joined emoji 1 and "é" 1, which makes 5.
    EXPECT_EQ(row.characters, 5);
    EXPECT_EQ(row.durationSeconds, std::nullopt);
}

// Characters are what viewers read, as in the cue table and the quality
// check; the translation estimate is what a service is sent and bills.
TEST(SubtitleStatistics, CharactersLeaveOutMarkupTheEstimateDoesNot)
{
    SubtitleState doc;
    // Into English: a translation the service is sent, not a change of script.
    doc.translationRun().setTargetLanguageName(QStringLiteral("English"));
    doc.setCues({cue(0, 1, QStringLiteral("{\\an8}<i>你好</i>")), cue(1, 2, QStringLiteral("<b>ab</b>"))});
    const SubtitleStatsRow row = doc.translationRun().statisticsRow(QStringLiteral("clip.mp4"), 2.0);
    EXPECT_EQ(row.characters, 4);
    // The first cue is sent with its tags: 6 for the position tag, 3 for the opening tag, 2 for
    // the text and 4 for the closing tag. The second adds 3 + 2 + 4.
    EXPECT_EQ(row.translationCharacters, 15 + 9);
}

TEST(SubtitleFileExport, ProposedNamesDropOnlyTheLastExtension)
{
    const QList<SubtitleFileExport::Entry> entries = SubtitleFileExport::entries();
    // Must stop the test on a mismatch, since the lines below index up to entries[8].
    ASSERT_EQ(entries.size(), 9);
    EXPECT_EQ(SubtitleFileExport::proposedName(QStringLiteral("movie.part1.mkv"), entries[0]),
              QStringLiteral("movie.part1_原文.srt"));
    EXPECT_EQ(SubtitleFileExport::proposedName(QStringLiteral("clip.mp4"), entries[2]), QStringLiteral("clip_双语.srt"));
    EXPECT_EQ(SubtitleFileExport::proposedName(QStringLiteral("clip.mp4"), entries[7]),
              QStringLiteral("clip_双语译上.txt"));
    EXPECT_EQ(SubtitleFileExport::proposedName(QStringLiteral("clip"), entries[8]), QStringLiteral("clip_字幕统计.csv"));
}

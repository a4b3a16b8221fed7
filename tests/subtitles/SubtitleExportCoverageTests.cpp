// Every export of a document says what it could not fill, and one named for
// a translation it does not have is not made: over the file entries (SRT
// and plain text) and the video exports, the four text modes, and documents
// translated fully, partly, not at all, and with empty originals.
#include "SubtitleDocumentFixtures.h"

#include "services/Localization.h"
#include "subtitles/text/SRTCodec.h"
#include "subtitles/document/SubtitleBurnStyle.h"
#include "subtitles/document/SubtitleFileExport.h"
#include "subtitles/document/SubtitleState.h"

#include <gtest/gtest.h>

using docfixtures::cue;
using Mode = BilingualDisplayMode;

namespace {

struct SampleDocument {
    const char *name;
    QList<SubtitleCue> cues;
};

QList<SampleDocument> documents()
{
    return {
        {"fully translated", {cue(0, 1, u"甲"_qs, u"A"_qs), cue(1, 2, u"乙"_qs, u"B"_qs), cue(2, 3, u"丙"_qs, u"C"_qs)}},
        {"partly translated", {cue(0, 1, u"甲"_qs, u"A"_qs), cue(1, 2, u"乙"_qs), cue(2, 3, u"丙"_qs, QString())}},
        {"not translated", {cue(0, 1, u"甲"_qs), cue(1, 2, u"乙"_qs), cue(2, 3, u"丙"_qs)}},
        {"empty originals", {cue(0, 1, u"甲"_qs, u"A"_qs), cue(1, 2, QString(), u"B"_qs), cue(2, 3, u"  "_qs)}},
    };
}

// The blocks an SRT text holds.
qsizetype blocks(const QString &srt) { return srt.count(u" --> "_qs); }

} // namespace

TEST(SubtitleExportCoverage, EveryExportSaysWhatItCouldNotFillAndNoneIsMadeOfATranslationThatIsNotThere)
{
    struct Expected {
        const char *document;
        Mode mode;
        int translated;
        int withOriginalText;
        int leftOut;
        bool fileRefused;
        bool videoRefused;
        const char *shortfall; // nullptr: nothing to say
    };
    const QList<Expected> table{
        {"fully translated", Mode::originalOnly, 0, 0, 0, false, false, nullptr},
        {"fully translated", Mode::translatedOnly, 3, 0, 0, false, false, nullptr},
        {"fully translated", Mode::bilingual, 3, 0, 0, false, false, nullptr},
        {"fully translated", Mode::bilingualTranslatedFirst, 3, 0, 0, false, false, nullptr},
        {"partly translated", Mode::originalOnly, 0, 0, 0, false, false, nullptr},
        {"partly translated", Mode::translatedOnly, 1, 2, 0, false, false, "2 条字幕没有译文，按原文导出"},
        {"partly translated", Mode::bilingual, 1, 2, 0, false, false, "2 条字幕没有译文，按原文导出"},
        {"partly translated", Mode::bilingualTranslatedFirst, 1, 2, 0, false, false, "2 条字幕没有译文，按原文导出"},
        {"not translated", Mode::originalOnly, 0, 0, 0, false, false, nullptr},
        // A translation file without a translation is no such file; a video
        // in a bilingual display shows the originals, as its preview does.
        {"not translated", Mode::translatedOnly, 0, 3, 0, true, true, "3 条字幕没有译文，按原文导出"},
        {"not translated", Mode::bilingual, 0, 3, 0, true, false, "3 条字幕没有译文，按原文导出"},
        {"not translated", Mode::bilingualTranslatedFirst, 0, 3, 0, true, false, "3 条字幕没有译文，按原文导出"},
        {"empty originals", Mode::originalOnly, 0, 0, 2, false, false, "2 条字幕没有文字，已略过"},
        {"empty originals", Mode::translatedOnly, 2, 0, 1, false, false, "1 条字幕没有文字，已略过"},
        {"empty originals", Mode::bilingual, 2, 0, 1, false, false, "1 条字幕没有文字，已略过"},
        {"empty originals", Mode::bilingualTranslatedFirst, 2, 0, 1, false, false, "1 条字幕没有文字，已略过"},
    };
    const QList<SubtitleFileExport::Entry> entries = SubtitleFileExport::entries();
    for (const SampleDocument &document : documents()) {
        SubtitleState doc;
        doc.setCues(document.cues);
        for (const Expected &row : table) {
            if (QString::fromUtf8(row.document) != QString::fromUtf8(document.name))
                continue;
            SCOPED_TRACE(std::string(document.name) + " / " + rawValue(row.mode).toStdString());
            const SubtitleExportCues exported = doc.burnStyle().exportCues(row.mode);
            EXPECT_EQ(exported.cues, doc.burnStyle().exportCueTuples(row.mode));
            EXPECT_EQ(exported.translated, row.translated);
            EXPECT_EQ(exported.withOriginalText, row.withOriginalText);
            EXPECT_EQ(exported.leftOut, row.leftOut);
            EXPECT_EQ(exported.refusal(SubtitleExportKind::video).has_value(), row.videoRefused);
            const std::optional<LocalizedMessage> shortfall = exported.shortfall();
            EXPECT_EQ(shortfall ? shortfall->text() : QString(), row.shortfall ? QString::fromUtf8(row.shortfall) : QString());

            // Both file entries of the mode: refused with the reason, or
            // written with exactly the blocks the counts promise.
            for (const SubtitleFileExport::Entry &entry : entries) {
                if (entry.format == SubtitleFileExport::Format::statistics || entry.mode != row.mode)
                    continue;
                SCOPED_TRACE(entry.title.toStdString());
                const SubtitleFileExport::Made made = SubtitleFileExport::make(doc, entry);
                if (row.fileRefused) {
                    EXPECT_FALSE(made.text);
                    ASSERT_TRUE(made.refusal);
                    EXPECT_EQ(made.refusal->text(), u"这份字幕还没有译文，无法导出译文。请先翻译，或改为导出原文。"_qs);
                    continue;
                }
                EXPECT_FALSE(made.refusal);
                ASSERT_TRUE(made.text);
                EXPECT_EQ(made.shortfall, shortfall);
                if (entry.format == SubtitleFileExport::Format::srt) {
                    EXPECT_EQ(*made.text, SRTCodec::serialize(exported.cues, doc.markedCueIndices()));
                    EXPECT_EQ(blocks(*made.text), exported.cues.size() - row.leftOut);
                } else {
                    EXPECT_EQ(*made.text, doc.burnStyle().plainText(row.mode));
                    // A paragraph for every cue not said to be skipped, and
                    // none left empty for a skipped one.
                    const QStringList paragraphs = made.text->split(QStringLiteral("\n\n"));
                    EXPECT_EQ(paragraphs.size(), exported.cues.size() - row.leftOut) << made.text->toStdString();
                    for (const QString &paragraph : paragraphs)
                        EXPECT_FALSE(paragraph.trimmed().isEmpty()) << made.text->toStdString();
                }
            }
        }
    }
}

TEST(SubtitleExportCoverage, BothShortfallsAreSaidTogether)
{
    SubtitleState doc;
    doc.setCues({cue(0, 1, u"甲"_qs, u"A"_qs), cue(1, 2, u"乙"_qs), cue(2, 3, QString())});
    const SubtitleExportCues exported = doc.burnStyle().exportCues(Mode::translatedOnly);
    ASSERT_TRUE(exported.shortfall());
    EXPECT_EQ(exported.shortfall()->text(), u"1 条字幕没有译文，按原文导出；1 条字幕没有文字，已略过"_qs);
    // Hiding all punctuation can empty a translation: then it is missing.
    doc.setCues({cue(0, 1, u"甲"_qs, u"！"_qs)});
    doc.burnStyle().setHideAllPunctuation(true);
    EXPECT_TRUE(doc.burnStyle().exportCues(Mode::translatedOnly).refusal(SubtitleExportKind::video));
    // A document without cues is refused nothing and short of nothing.
    doc.setCues({});
    EXPECT_FALSE(doc.burnStyle().exportCues(Mode::translatedOnly).refusal(SubtitleExportKind::file));
    EXPECT_FALSE(doc.burnStyle().exportCues(Mode::translatedOnly).shortfall());
}

// A cue that ends before it starts stays in the document, for the user to
// mend, and every output leaves it out and says so: the SRT and plain-text
// files in each text mode, the burn, and the soft track's cues (which the
// mux leaves out with the same words).
TEST(SubtitleExportCoverage, ACueThatEndsBeforeItStartsIsLeftOutOfEveryOutputAndCounted)
{
    SubtitleState document;
    qsizetype endsBeforeStart = 0;
    document.loadSRTText(u"1\n00:00:01,000 --> 00:00:02,000\n甲\n\n2\n00:00:05,000 --> 00:00:03,000\n倒\n\n"
                         "3\n00:00:06,000 --> 00:00:07,000\n丙\n"_qs,
                         u"a.srt"_qs, &endsBeforeStart);
    EXPECT_EQ(endsBeforeStart, 1);
    ASSERT_EQ(document.cues().size(), 3);
    EXPECT_EQ(document.cues()[1].text, u"倒"_qs);
    EXPECT_LT(document.cues()[1].end, document.cues()[1].start);
    document.setCues({cue(1, 2, u"甲"_qs, u"A"_qs), cue(5, 3, u"倒"_qs, u"R"_qs), cue(6, 7, u"丙"_qs, u"C"_qs)});
    document.toggleMark(document.cues()[2].id);

    for (const SubtitleFileExport::Entry &entry : SubtitleFileExport::entries()) {
        if (entry.format == SubtitleFileExport::Format::statistics)
            continue;
        SCOPED_TRACE(entry.title.toStdString());
        const SubtitleFileExport::Made made = SubtitleFileExport::make(document, entry);
        ASSERT_TRUE(made.text);
        EXPECT_FALSE(made.text->contains(u"倒"_qs)) << made.text->toStdString();
        EXPECT_FALSE(made.text->contains(u"R"_qs)) << made.text->toStdString();
        ASSERT_TRUE(made.shortfall);
        EXPECT_EQ(made.shortfall->text(), u"有 1 条字幕的结束时间早于开始时间，已略去"_qs);
        if (entry.format == SubtitleFileExport::Format::srt) {
            EXPECT_EQ(blocks(*made.text), 2);
            // The marked cue keeps its mark, numbered as the second block.
            EXPECT_TRUE(made.text->contains(u"\n200\n00:00:06,000"_qs)) << made.text->toStdString();
        }
    }
    const SubtitleBurnPlan burn = document.burnStyle().makeBurnPlan();
    ASSERT_EQ(burn.cues.size(), 2);
    EXPECT_EQ(burn.cues[1].start, 6.0);
}

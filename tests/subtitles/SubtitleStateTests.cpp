/*
 * Checks a freshly built SubtitleState, together with the cue list view, split, burn style and
 * translation run reached through it. The tests pin the starting values, then cover separate undo
 * histories, change signals that fire once for a new value and not for an equal one, and what
 * counts as a translation. Signals are counted with QSignalSpy, whose count adds up over the whole
 * test, so each expectation depends on the assignments before it. Every test builds its own
 * documents, so no state passes from one to the next.
 */
#include "SubtitleDocumentFixtures.h"

#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleBurnStyle.h"
#include "subtitles/document/SubtitleSplit.h"
#include "subtitles/document/SubtitleState.h"
#include "subtitles/document/SubtitleTranslationRun.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>

using docfixtures::cue;

namespace {

TEST(SubtitleState, NewDocumentHasEveryDefault)
{
    SubtitleState doc;
    EXPECT_TRUE(doc.cues().isEmpty());
    EXPECT_EQ(doc.sourceFileName(), std::nullopt);
    EXPECT_EQ(doc.burnStyle().fontSize(), 28);
    EXPECT_FALSE(doc.burnStyle().hideTrailingPunctuation());
    EXPECT_FALSE(doc.burnStyle().hideAllPunctuation());
    EXPECT_EQ(doc.outputMode(), SubtitleOutputMode::burn);
    EXPECT_FALSE(doc.isEditingText());
    EXPECT_TRUE(doc.cueListView().selectedCueIDs().isEmpty());
    EXPECT_EQ(doc.cueListView().selectionCount(), 0);
    EXPECT_EQ(doc.split().resplitTargetMaxChars(), 90);
    // The comparison of doubles is exact, so the default has to be the very double 0.04; a value
    // that had gone through float would fail.
    EXPECT_EQ(doc.burnStyle().verticalPosition(), 0.04);
    EXPECT_TRUE(doc.isPreviewVisible());
    EXPECT_EQ(doc.cueListView().cueSortColumn(), CueListViewState::CueSortColumn::time);
    EXPECT_TRUE(doc.cueListView().cueSortAscending());
    EXPECT_EQ(doc.cueListView().cueCharCountBasis(), CueListViewState::CueTextBasis::original);
    EXPECT_EQ(doc.cueListView().cueFilter(), CueListViewState::CueFilter::all);
    EXPECT_EQ(doc.bilingualDisplayMode(), BilingualDisplayMode::bilingual);
    EXPECT_EQ(doc.burnStyle().fontChoice(), SubtitleFontChoice::bundled);
    EXPECT_EQ(doc.burnStyle().emphasis(), SubtitleEmphasisStyle::whiteShadow);
    EXPECT_EQ(doc.translationRun().selectedProvider(), TranslationProviderID::deepL);
    EXPECT_EQ(doc.translationRun().targetLanguageName(), u"简体中文"_qs);
    EXPECT_EQ(doc.translationRun().translationProgress(), std::nullopt);
    EXPECT_EQ(doc.translationRun().usedScriptConversion(), std::nullopt);
    EXPECT_EQ(doc.translationRun().chineseScriptMode(), ChineseScriptConversion::Mode::glyphOnly);
    EXPECT_EQ(doc.translationRun().translationErrorMessage(), std::nullopt);
    EXPECT_EQ(doc.translationRun().lastTranslationError(), std::nullopt);
    EXPECT_TRUE(doc.split().rawSegments().isEmpty());
    EXPECT_EQ(doc.split().splitTier(), SentenceSplitter::Tier::original);
    EXPECT_FALSE(doc.split().rawSegmentsAreTranscribed());
    EXPECT_TRUE(doc.split().rawSegmentsMergeAllowed());
    EXPECT_EQ(doc.split().maxCharsPerCue(), std::nullopt);
    EXPECT_FALSE(doc.split().isSplitting());
    EXPECT_EQ(doc.cueListView().selectionAnchorID(), std::nullopt);
    EXPECT_FALSE(doc.hasTranslation());
    // ASSERT ends the test on a null pointer, so the next line can't dereference it.
    ASSERT_NE(doc.undoManager(), nullptr);
    EXPECT_FALSE(doc.undoManager()->canUndo());
}

// Both documents get cues but only one deletes a cue, so this also shows that setCues alone leaves
// nothing to undo.
TEST(SubtitleState, EachDocumentHasItsOwnUndoHistory)
{
    SubtitleState a;
    SubtitleState b;
    a.setCues(docfixtures::cuesFromTexts({"x", "y"}));
    b.setCues(docfixtures::cuesFromTexts({"p", "q"}));
    a.deleteCue(a.cues().first().id);
    EXPECT_TRUE(a.undoManager()->canUndo());
    EXPECT_FALSE(b.undoManager()->canUndo());
}

// One row per observed field: a signal, an assignment of the default value
// and an assignment of another value.
struct FieldCase {
    const char *name;
    // Fits only signals without parameters that SubtitleState itself declares; those of its parts
    // belong to other classes.
    void (SubtitleState::*signal)();
    // Must assign exactly what a new document holds, so a changed default needs its row changed
    // too.
    std::function<void(SubtitleState &)> assignDefault;
    // Runs twice on the same document, so it must differ from the default and assign an equal
    // value both times.
    std::function<void(SubtitleState &)> assignOther;
};

TEST(SubtitleState, SettersNotifyOnlyOnRealChange)
{
    using S = SubtitleState;
    // Built once and captured by copy, so both assignments carry the same id; separate cue() calls
    // give cues with different ids.
    const SubtitleCue someCue = cue(0, 1, u"a"_qs);
    const QList<FieldCase> cases{
        {"cues", &S::cuesChanged, [](S &d) { d.setCues({}); },
         [=](S &d) { d.setCues({someCue}); }},
        {"sourceFileName", &S::sourceFileNameChanged, [](S &d) { d.setSourceFileName(std::nullopt); },
         [](S &d) { d.setSourceFileName(u"a.srt"_qs); }},
        {"outputMode", &S::outputModeChanged, [](S &d) { d.setOutputMode(SubtitleOutputMode::burn); },
         [](S &d) { d.setOutputMode(SubtitleOutputMode::softSubtitle); }},
        {"isEditingText", &S::isEditingTextChanged, [](S &d) { d.setEditingText(false); },
         [](S &d) { d.setEditingText(true); }},
        {"isPreviewVisible", &S::isPreviewVisibleChanged, [](S &d) { d.setPreviewVisible(true); },
         [](S &d) { d.setPreviewVisible(false); }},
        {"bilingualDisplayMode", &S::bilingualDisplayModeChanged,
         [](S &d) { d.setBilingualDisplayMode(BilingualDisplayMode::bilingual); },
         [](S &d) { d.setBilingualDisplayMode(BilingualDisplayMode::originalOnly); }},
    };
    for (const FieldCase &field : cases) {
        SCOPED_TRACE(field.name);
        // A new document for each row keeps the default assignment a true no-op, whatever earlier
        // rows have set.
        SubtitleState doc;
        QSignalSpy spy(&doc, field.signal);
        field.assignDefault(doc);
        EXPECT_EQ(spy.count(), 0) << "equal value notified";
        field.assignOther(doc);
        EXPECT_EQ(spy.count(), 1) << "new value did not notify once";
        // The expected total stays 1 because the count is cumulative: 0 after the default, 1 after
        // the new value, still 1 after its repeat.
        field.assignOther(doc);
        EXPECT_EQ(spy.count(), 1) << "equal value notified";
    }
}

TEST(SubtitleState, EqualCueListAndSelectionNotifyNobody)
{
    SubtitleState doc;
    const QList<SubtitleCue> cues{cue(0, 1, u"a"_qs), cue(1, 2, u"b"_qs)};
    doc.setCues(cues);
    doc.cueListView().setSelectedCueIDs({cues[0].id});

    // The spies are attached after the first cues and selection are set, so the signals from that
    // setup aren't counted.
    QSignalSpy cuesSpy(&doc, &SubtitleState::cuesChanged);
    QSignalSpy selectionSpy(&doc.cueListView(), &CueListViewState::selectedCueIDsChanged);
    QSignalSpy countSpy(&doc.cueListView(), &CueListViewState::selectionCountChanged);
    // A copy built afresh, equal field by field.
    doc.setCues(QList<SubtitleCue>(cues.cbegin(), cues.cend()));
    doc.cueListView().setSelectedCueIDs({cues[0].id});
    EXPECT_EQ(cuesSpy.count(), 0);
    EXPECT_EQ(selectionSpy.count(), 0);
    EXPECT_EQ(countSpy.count(), 0);
    // Shows that the first selection really took effect; a setter that did nothing would also have
    // left the counts at 0.
    EXPECT_EQ(doc.cueListView().selectionCount(), 1);

    // Another selection of the same size changes the set, not the count.
    doc.cueListView().setSelectedCueIDs({cues[1].id});
    EXPECT_EQ(selectionSpy.count(), 1);
    EXPECT_EQ(countSpy.count(), 0);
    EXPECT_EQ(doc.cueListView().selectionCount(), 1);
}

TEST(SubtitleState, HasTranslationCountsAnEmptyTranslation)
{
    SubtitleState doc;
    SubtitleCue plain = cue(0, 1, u"a"_qs);
    SubtitleCue emptyTranslation = plain;
    // Assigning a QString, even a null one, gives the optional a value; only nullopt means the cue
    // has no translation.
    emptyTranslation.translatedText = QString();
    // The copy differs in its translation alone. If the two compared equal, the second setCues
    // below would be no change.
    EXPECT_NE(plain, emptyTranslation);

    doc.setCues({plain});
    EXPECT_FALSE(doc.hasTranslation());
    doc.setCues({emptyTranslation});
    EXPECT_TRUE(doc.hasTranslation());
}

} // namespace

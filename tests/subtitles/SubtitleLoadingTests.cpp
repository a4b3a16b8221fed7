/*
 * Checks what a SubtitleState holds after material is loaded, split again, undone, reset or
 * discarded. Loading keeps the raw segments, and split() makes cues from them for the chosen tier,
 * so a tier change starts from the material and not from the edited cues. Above a settable
 * threshold the cutting runs on a worker: isSplitting() is true meanwhile, and the tests wait in
 * splitFinished(), which keeps the event loop running. Rebuilt cues get new ids, so results of
 * separate documents are compared by text. Loading or resetting also clears the undo history.
 */
#include "FakeTranslators.h"
#include "SubtitleDocumentFixtures.h"
#include "TimedTextPrinting.h"

#include "subtitles/document/CueTimeShift.h"
#include "subtitles/text/SRTCodec.h"
#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleBurnStyle.h"
#include "subtitles/document/SubtitleSplit.h"
#include "subtitles/document/SubtitleState.h"
#include "subtitles/document/SubtitleTranslationRun.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>

using docfixtures::cue;
using Tier = SentenceSplitter::Tier;

namespace {

// Goes through the codec's own writer, so what the tests load has passed through SRT's whole
// milliseconds. Times given here must fit that to compare equal afterwards.
QString srt(const TimedTexts &cues)
{
    return SRTCodec::serialize(cues);
}

// Three segments go in and two come out. The one ending before it starts, 5.0 to 4.0, is kept with
// its end raised to 5.0, the blank one is dropped, and the last loses the spaces and line break
// around its text.
TEST(SubtitleLoading, RecognisedSegmentsAreClampedTrimmedAndFiltered)
{
    SubtitleState doc;
    doc.loadRawSegments({TimedText{5.0, 4.0, u"倒过来了。"_qs},
                         TimedText{6.0, 7.0, u"  \n \t"_qs},
                         TimedText{7.0, 8.0, u"  两边有空格 \n"_qs}},
                        u"clip.mp4"_qs, RecognitionSegmentation::original);
    EXPECT_EQ(doc.split().rawSegments(), (TimedTexts{TimedText{5.0, 5.0, u"倒过来了。"_qs},
                                             TimedText{7.0, 8.0, u"两边有空格"_qs}}));
    EXPECT_TRUE(doc.split().rawSegmentsAreTranscribed());
    EXPECT_EQ(doc.sourceFileName(), u"clip.mp4"_qs);
    ASSERT_EQ(doc.cues().size(), 2);
    for (const SubtitleCue &c : doc.cues()) {
        EXPECT_FALSE(c.id.isNull());
        EXPECT_EQ(c.translatedText, std::nullopt);
        EXPECT_FALSE(c.isMarked);
    }
}

// One ending anywhere in the material is enough: "你好。" followed by "世界" allows merging. With the
// original segmentation it stays off even when each segment ends a sentence.
TEST(SubtitleLoading, MergeIsAllowedOnlyForSentencesWithAnEnding)
{
    struct Case {
        const char *name;
        RecognitionSegmentation segmentation;
        QStringList texts;
        bool mergeAllowed;
    };
    const QList<Case> cases{
        {"no sentence ending", RecognitionSegmentation::mergeSentences, {u"你好"_qs, u"世界"_qs}, false},
        {"an ending", RecognitionSegmentation::mergeSentences, {u"你好。"_qs, u"世界"_qs}, true},
        {"an English ending", RecognitionSegmentation::mergeSentences, {u"hello"_qs, u"world."_qs}, true},
        {"original segmentation", RecognitionSegmentation::original, {u"你好。"_qs, u"世界。"_qs}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TimedTexts segments;
        // Segments start a second apart and last 0.8 seconds, so they come in order with a gap of
        // 0.2 seconds between them.
        for (qsizetype i = 0; i < c.texts.size(); ++i)
            segments.append(TimedText{double(i), double(i) + 0.8, c.texts[i]});
        SubtitleState doc;
        doc.loadRawSegments(segments, std::nullopt, c.segmentation);
        EXPECT_EQ(doc.split().rawSegmentsMergeAllowed(), c.mergeAllowed);
    }
}

TEST(SubtitleLoading, AllBlankRecognitionGivesAnEmptyDocument)
{
    SubtitleState doc;
    // An old cue is put in first, so the empty list below shows that a blank result replaces what
    // was there and is not ignored.
    doc.setCues({cue(0, 1, u"old"_qs)});
    doc.loadRawSegments({TimedText{0, 1, u" "_qs}, TimedText{1, 2, u"\n"_qs}}, u"a"_qs,
                        RecognitionSegmentation::mergeSentences);
    EXPECT_TRUE(doc.split().rawSegments().isEmpty());
    EXPECT_TRUE(doc.cues().isEmpty());
    // The material still counts as transcribed with nothing left of it, while merging is off
    // because no sentence ending was found.
    EXPECT_TRUE(doc.split().rawSegmentsAreTranscribed());
    EXPECT_FALSE(doc.split().rawSegmentsMergeAllowed());
}

TEST(SubtitleLoading, SRTAfterRecognitionIsNeverMerged)
{
    SubtitleState doc;
    doc.loadRawSegments({TimedText{0, 1, u"你好。"_qs}}, u"a.mp4"_qs,
                        RecognitionSegmentation::mergeSentences);
    // Makes sure the first load really turned merging on; otherwise the SRT load below would have
    // no earlier state to shake off.
    ASSERT_TRUE(doc.split().rawSegmentsMergeAllowed());

    // Two fragments a merge would join into one sentence.
    const TimedTexts blocks{TimedText{0, 1, u"今天我们"_qs}, TimedText{1.2, 2, u"去公园。"_qs}};
    doc.loadSRTText(srt(blocks), u"a.srt"_qs);
    EXPECT_FALSE(doc.split().rawSegmentsAreTranscribed());
    // The flag reads true here and yet the two blocks stay apart, so it does not by itself mean
    // that cues were joined. It has to be read together with rawSegmentsAreTranscribed().
    EXPECT_TRUE(doc.split().rawSegmentsMergeAllowed());
    EXPECT_EQ(doc.split().rawSegments(), blocks);
    EXPECT_EQ(docfixtures::texts(doc.cues()), (QStringList{u"今天我们"_qs, u"去公园。"_qs}));
    EXPECT_EQ(doc.sourceFileName(), u"a.srt"_qs);
}

// The anchor keeps the id of a cue of the first file, although that cue is no longer in the list.
// Code that uses the anchor has to cope with an id that matches nothing.
TEST(SubtitleLoading, LoadingResetsTierAndSelectionButKeepsTheAnchor)
{
    SubtitleState doc;
    doc.loadSRTText(srt({TimedText{0, 2, u"一，二"_qs}}), u"a.srt"_qs);
    doc.split().setSplitTier(Tier::sentence);
    const QUuid anchor = doc.cues().first().id;
    doc.cueListView().selectCue(anchor, false, false);

    doc.loadSRTText(srt({TimedText{0, 2, u"三，四"_qs}}), u"b.srt"_qs);
    EXPECT_EQ(doc.split().splitTier(), Tier::original);
    EXPECT_TRUE(doc.cueListView().selectedCueIDs().isEmpty());
    EXPECT_EQ(doc.cueListView().selectionCount(), 0);
    EXPECT_EQ(doc.cueListView().selectionAnchorID(), anchor);
}

// Parsing has to succeed before anything is changed: the cues, the raw segments, the tier, the
// selection, the file name and the undo step all have to outlive the exception.
TEST(SubtitleLoading, RejectedSRTLeavesTheDocumentUntouched)
{
    SubtitleState doc;
    doc.loadSRTText(srt({TimedText{0, 2, u"一，二"_qs}}), u"a.srt"_qs);
    doc.split().setSplitTier(Tier::sentence);
    doc.cueListView().selectAllVisibleCues();
    const QList<SubtitleCue> cues = doc.cues();
    const TimedTexts raw = doc.split().rawSegments();
    const QSet<QUuid> selection = doc.cueListView().selectedCueIDs();

    // Created after the setup, so it counts only signals from the rejected load.
    QSignalSpy spy(&doc, &SubtitleState::cuesChanged);
    EXPECT_THROW(doc.loadSRTText(u"not subtitles at all"_qs, u"b.srt"_qs), SRTParseError);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(doc.cues(), cues);
    EXPECT_EQ(doc.split().rawSegments(), raw);
    EXPECT_EQ(doc.split().splitTier(), Tier::sentence);
    EXPECT_EQ(doc.cueListView().selectedCueIDs(), selection);
    EXPECT_EQ(doc.sourceFileName(), u"a.srt"_qs);
    EXPECT_TRUE(doc.undoManager()->canUndo());
}

TEST(SubtitleLoading, TierChangeUndoRedoRestoresTranslationsAndMarks)
{
    SubtitleState doc;
    doc.loadSRTText(srt({TimedText{0, 4, u"你好，世界"_qs}, TimedText{4, 8, u"早上好，朋友"_qs}}),
                    u"a.srt"_qs);
    const QList<SubtitleCue> loaded = doc.cues();
    ASSERT_EQ(loaded.size(), 2);
    doc.toggleMark(loaded[0].id);
    doc.updateCueTranslation(loaded[1].id, u"Good morning, friend"_qs);
    doc.cueListView().selectCue(loaded[1].id, false, false);
    // Taken after the mark, the translation and the selection, since undo has to return to this
    // state and not to the freshly loaded one.
    const QList<SubtitleCue> edited = doc.cues();
    const QSet<QUuid> selection = doc.cueListView().selectedCueIDs();

    doc.split().setSplitTier(Tier::sentence);
    const QList<SubtitleCue> split = doc.cues();
    EXPECT_EQ(docfixtures::texts(split), (QStringList{u"你好，"_qs, u"世界"_qs, u"早上好，"_qs, u"朋友"_qs}));
    // A tier change makes new cues from the raw segments, so translations and marks are not
    // carried over. The undo step is the way back to them.
    EXPECT_FALSE(doc.hasTranslation());
    EXPECT_TRUE(doc.cueListView().selectedCueIDs().isEmpty());
    EXPECT_EQ(doc.undoManager()->undoText(), u"切换断句档位"_qs);

    // The selection is a set of cue ids, so it can be restored only if the old cues come back
    // under their old ids. Cutting the raw segments again would give new ones.
    doc.undoManager()->undo();
    EXPECT_EQ(doc.cues(), edited);
    EXPECT_TRUE(doc.cues()[0].isMarked);
    EXPECT_EQ(doc.cues()[1].translatedText, u"Good morning, friend"_qs);
    EXPECT_EQ(doc.cueListView().selectedCueIDs(), selection);
    EXPECT_EQ(doc.cueListView().selectionCount(), 1);
    EXPECT_EQ(doc.split().splitTier(), Tier::original);
    EXPECT_EQ(doc.undoManager()->redoText(), u"切换断句档位"_qs);

    doc.undoManager()->redo();
    EXPECT_EQ(doc.cues(), split);
    EXPECT_TRUE(doc.cueListView().selectedCueIDs().isEmpty());
    EXPECT_EQ(doc.split().splitTier(), Tier::sentence);
    EXPECT_EQ(doc.undoManager()->undoText(), u"切换断句档位"_qs);

    // Undo and redo keep alternating.
    doc.undoManager()->undo();
    // The second round catches a step that uses up its saved state the first time it runs.
    EXPECT_EQ(doc.cues(), edited);
    doc.undoManager()->redo();
    EXPECT_EQ(doc.cues(), split);
}

// Choosing the tier already in use is not a no-op. The cues are made again with the same texts but
// new ids, the translation is lost, and a step is recorded so that it can be brought back.
TEST(SubtitleLoading, ChoosingTheCurrentTierAgainRebuilds)
{
    SubtitleState doc;
    doc.loadSRTText(srt({TimedText{0, 2, u"a"_qs}, TimedText{2, 4, u"b"_qs}}), std::nullopt);
    const QList<SubtitleCue> before = doc.cues();
    doc.updateCueTranslation(before[0].id, u"A"_qs);

    doc.split().setSplitTier(Tier::original);
    ASSERT_EQ(doc.cues().size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        EXPECT_NE(doc.cues()[i].id, before[i].id);
        EXPECT_EQ(doc.cues()[i].text, before[i].text);
    }
    EXPECT_FALSE(doc.hasTranslation());
    // The count is one although two things were done: typing a translation leaves no undo step,
    // the tier change does.
    EXPECT_EQ(doc.undoManager()->count(), 1);
    EXPECT_EQ(doc.undoManager()->undoText(), u"切换断句档位"_qs);
}

// The step has to exist even with no cues to restore, because it also carries the tier: undo goes
// from all back to original.
TEST(SubtitleLoading, TierChangeOfAnEmptyDocumentStillRecordsAStep)
{
    SubtitleState doc;
    doc.split().setSplitTier(Tier::all);
    EXPECT_TRUE(doc.cues().isEmpty());
    EXPECT_EQ(doc.split().splitTier(), Tier::all);
    EXPECT_TRUE(doc.undoManager()->canUndo());
    doc.undoManager()->undo();
    EXPECT_EQ(doc.split().splitTier(), Tier::original);
}

// Undo takes back the cues and the tier. The raw segments, the character limit and the file name
// are not part of the step, so the limit of 10 set before the tier change stays.
TEST(SubtitleLoading, RestoreKeepsTheLoadedMaterial)
{
    SubtitleState doc;
    doc.loadSRTText(srt({TimedText{0, 2, u"一，二"_qs}}), u"a.srt"_qs);
    doc.split().setMaxCharsPerCue(10);
    doc.split().setSplitTier(Tier::sentence);
    const TimedTexts raw = doc.split().rawSegments();
    doc.undoManager()->undo();
    EXPECT_EQ(doc.split().rawSegments(), raw);
    EXPECT_EQ(doc.split().maxCharsPerCue(), 10);
    EXPECT_EQ(doc.sourceFileName(), u"a.srt"_qs);
}

TEST(SubtitleLoading, NewMaterialClearsTheUndoHistory)
{
    // Undo after a load must never bring the previous file's cues back under
    // the new file's name.
    struct Case {
        const char *name;
        std::function<void(SubtitleState &)> load;
    };
    const QList<Case> cases{
        {"another SRT", [](SubtitleState &d) { d.loadSRTText(srt({TimedText{0, 1, u"new"_qs}}), u"b.srt"_qs); }},
        {"a recognition result",
         [](SubtitleState &d) {
             d.loadRawSegments({TimedText{0, 1, u"new"_qs}}, u"b.mp4"_qs, RecognitionSegmentation::original);
         }},
        {"a reset", [](SubtitleState &d) { d.reset(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleState doc;
        doc.loadSRTText(srt({TimedText{0, 1, u"old one"_qs}, TimedText{1, 2, u"old two"_qs}}), u"a.srt"_qs);
        // The deletion and the tier change leave history behind, and the assertion below confirms
        // it, so each load has something to clear.
        doc.deleteCue(doc.cues().first().id);
        doc.split().setSplitTier(Tier::all);
        ASSERT_TRUE(doc.undoManager()->canUndo());

        c.load(doc);
        const QList<SubtitleCue> loaded = doc.cues();
        EXPECT_FALSE(doc.undoManager()->canUndo());
        EXPECT_FALSE(doc.undoManager()->canRedo());
        // QUndoStack does nothing when asked to undo with an empty history. The call shows that no
        // old cue can come back by this route; after the reset the list is simply empty both
        // times.
        doc.undoManager()->undo();
        EXPECT_EQ(doc.cues(), loaded);
        for (const SubtitleCue &left : doc.cues())
            EXPECT_FALSE(left.text.startsWith(u"old"_qs));
    }
}

// Reset separates the material, which goes, from the settings, which stay: font size, character
// limit and chosen provider keep their values, while cues, raw segments, file name, tier and the
// messages of the last run are cleared.
TEST(SubtitleLoading, ResetEmptiesTheDocumentAndKeepsTheSettings)
{
    auto translator = std::make_shared<fakes::BatchTranslator>();
    SubtitleState doc(translator);
    doc.loadSRTText(srt({TimedText{0, 1, u"a"_qs}, TimedText{1, 2, u"b"_qs}}), u"a.srt"_qs);
    const QUuid anchor = doc.cues().first().id;
    doc.cueListView().selectCue(anchor, false, false);
    doc.updateCueTranslation(anchor, u"A"_qs);
    doc.burnStyle().setFontSize(40);
    doc.split().setMaxCharsPerCue(12);
    doc.translationRun().setSelectedProvider(TranslationProviderID::gemini);
    // The traces of a translation run are set by hand, so each has a value that the reset must
    // visibly remove.
    doc.translationRun().setTranslationProgress(SubtitleTranslationRun::TranslationProgress{1, 2});
    doc.translationRun().setTranslationErrorMessage(verbatimMessage(u"failed"_qs));
    doc.translationRun().setLastTranslationError(TranslationError::rateLimited());
    doc.translationRun().setUsedScriptConversion(ChineseScriptConversion::Direction::toSimplified);

    doc.reset();
    EXPECT_TRUE(doc.cues().isEmpty());
    EXPECT_TRUE(doc.split().rawSegments().isEmpty());
    // Not transcribed and merge allowed is the same pair of flags that an SRT load leaves,
    // whatever kind of material was there before.
    EXPECT_FALSE(doc.split().rawSegmentsAreTranscribed());
    EXPECT_TRUE(doc.split().rawSegmentsMergeAllowed());
    EXPECT_EQ(doc.sourceFileName(), std::nullopt);
    EXPECT_TRUE(doc.cueListView().selectedCueIDs().isEmpty());
    EXPECT_EQ(doc.cueListView().selectionCount(), 0);
    EXPECT_EQ(doc.split().splitTier(), Tier::original);
    EXPECT_EQ(doc.translationRun().translationProgress(), std::nullopt);
    EXPECT_EQ(doc.translationRun().translationErrorMessage(), std::nullopt);
    // The fake counts over the whole life of the document, so the load and the reset together may
    // clear the translator's cache only once.
    EXPECT_EQ(translator->cacheClears, 1);

    // As with a load, the selection is emptied but the anchor keeps the id of a cue that is gone.
    EXPECT_EQ(doc.cueListView().selectionAnchorID(), anchor);
    EXPECT_EQ(doc.burnStyle().fontSize(), 40);
    EXPECT_EQ(doc.split().maxCharsPerCue(), 12);
    EXPECT_EQ(doc.translationRun().selectedProvider(), TranslationProviderID::gemini);
    // What the last run said was about the material that is gone.
    EXPECT_EQ(doc.translationRun().lastTranslationError(), std::nullopt);
    EXPECT_EQ(doc.translationRun().usedScriptConversion(), std::nullopt);
}

TEST(SubtitleLoading, ManualLimitReachesTheSplitter)
{
    SubtitleState doc;
    doc.loadSRTText(srt({TimedText{0, 8, u"一二三四五六七八"_qs}}), std::nullopt);
    // Without a limit the original tier keeps the block whole.
    EXPECT_EQ(doc.cues().size(), 1);
    doc.split().setMaxCharsPerCue(4);
    // Choosing the current tier again makes the cues anew, now under the limit: eight characters
    // come out as two cues of four.
    doc.split().setSplitTier(Tier::original);
    EXPECT_EQ(docfixtures::texts(doc.cues()), (QStringList{u"一二三四"_qs, u"五六七八"_qs}));
}


// --- splitting large material in the background ------------------------------------

using docfixtures::oneLongLine;

// Drops ids and times, so that cues made in two separate documents can be compared.
QStringList textsOf(const QList<SubtitleCue> &cues)
{
    QStringList texts;
    for (const SubtitleCue &c : cues)
        texts << c.text;
    return texts;
}

// What the same material gives when split where it is asked for.
QStringList splitAtOnce(const QString &srtText, std::optional<Tier> tier)
{
    // The threshold is left at its default, which has to be higher than the size of the material
    // passed in: there is no wait here, so a split on a worker would return before its cues exist.
    // The limit of 14 must match the one the calling tests set.
    SubtitleState doc;
    doc.split().setMaxCharsPerCue(14);
    doc.loadSRTText(srtText, std::nullopt);
    if (tier)
        doc.split().setSplitTier(*tier);
    return textsOf(doc.cues());
}

// Waits by running the event loop, so that the worker's result can be delivered to this thread; a
// plain sleep would hold it back. Returns false when the split has not finished after 60 seconds.
bool splitFinished(const SubtitleState &doc)
{
    return QTest::qWaitFor([&] { return !doc.split().isSplitting(); }, 60000);
}

TEST(SubtitleLoading, LargeMaterialIsSplitOnAWorkerAndArrivesAsOneChange)
{
    const QString text = srt({TimedText{0, 600, oneLongLine(20'000)}, TimedText{600, 601, u"短句"_qs}});
    SubtitleState doc;
    doc.split().setMaxCharsPerCue(14);
    // The 20,000 characters are well past this threshold, while the one short cue loaded next
    // stays under it and is split before the call returns.
    doc.split().setBackgroundSplitThreshold(1'000);
    doc.loadSRTText(u"1\n00:00:00,000 --> 00:00:01,000\n之前的字幕\n"_qs, u"old.srt"_qs);
    ASSERT_FALSE(doc.split().isSplitting()); // small material: at once
    ASSERT_EQ(doc.cues().size(), 1);

    // Set up after the first load, so its signal is not among the two counted below.
    QSignalSpy cuesChanged(&doc, &SubtitleState::cuesChanged);
    doc.loadSRTText(text, u"long.srt"_qs);
    // The load returns before the cues are made, and the old cues are gone.
    EXPECT_TRUE(doc.split().isSplitting());
    EXPECT_TRUE(doc.cues().isEmpty());
    EXPECT_EQ(doc.sourceFileName(), u"long.srt"_qs);
    ASSERT_TRUE(splitFinished(doc));
    EXPECT_EQ(textsOf(doc.cues()), splitAtOnce(text, std::nullopt));
    EXPECT_EQ(cuesChanged.size(), 2); // emptied, then filled
    EXPECT_EQ(doc.undoManager()->count(), 0);
}

TEST(SubtitleLoading, ATierChangeSplitOnAWorkerIsOneUndoStepOnceItsCuesAreIn)
{
    // The comma gives the sentence tier a place to cut, as in the shorter texts above.
    const QString text = srt({TimedText{0, 600, oneLongLine(20'000) + u"，"_qs + oneLongLine(30)}});
    SubtitleState doc;
    doc.split().setMaxCharsPerCue(14);
    doc.split().setBackgroundSplitThreshold(1'000);
    doc.loadSRTText(text, std::nullopt);
    ASSERT_TRUE(splitFinished(doc));
    const QList<SubtitleCue> loaded = doc.cues();

    doc.split().setSplitTier(Tier::sentence);
    EXPECT_TRUE(doc.split().isSplitting());
    // The cues stay until the new ones arrive; the step is not there yet.
    EXPECT_EQ(doc.cues(), loaded);
    EXPECT_EQ(doc.undoManager()->count(), 0);
    // A second change meanwhile joins the first: one step back to the cues
    // before both.
    doc.split().setSplitTier(Tier::all);
    ASSERT_TRUE(splitFinished(doc));
    EXPECT_EQ(textsOf(doc.cues()), splitAtOnce(text, Tier::all));
    ASSERT_EQ(doc.undoManager()->count(), 1);
    EXPECT_EQ(doc.undoManager()->undoText(), u"切换断句档位"_qs);
    doc.undoManager()->undo();
    EXPECT_EQ(doc.cues(), loaded);
    EXPECT_EQ(doc.split().splitTier(), Tier::original);
}

// Every command that cuts or joins cues takes the same road for large
// material: it returns with the cues still being made, and what lands is
// what the same command makes at once, as the same one undo step.
TEST(SubtitleLoading, EveryCommandThatSplitsLargeMaterialRunsOnTheWorker)
{
    // The cases below hold this line and the fragments by reference, so both have to be declared
    // before them and live as long as they do.
    const QString longLine = oneLongLine(20'000);
    // Short pieces without a sentence end, to be joined.
    TimedTexts fragments;
    // The lengths run from 4 to 8 and start over, which asks for 80 × 30 = 2,400 characters in
    // all. No piece is long, but together they pass the threshold of 1,000. Each one starts 0.1
    // seconds after the one before it ends.
    for (int i = 0; i < 400; ++i)
        fragments.append(TimedText{i * 1.0, i + 0.9, oneLongLine(4 + i % 5)});
    using Step = std::function<void(SubtitleState &)>;
    struct Case {
        const char *name;
        Step setUp;   // at once, before the command
        Step command; // what the user asked for
        const char *step; // the undo step it leaves; nullptr: none
    };
    const QList<Case> cases{
        {"import", [](SubtitleState &) {},
         [&](SubtitleState &doc) { doc.loadSRTText(srt({TimedText{0, 600, longLine}}), u"long.srt"_qs); }, nullptr},
        {"generate", [](SubtitleState &) {},
         [&](SubtitleState &doc) {
             // The full stop added at the end makes this material one for which merging is
             // allowed, so the recognition path runs with its merge step on.
             doc.loadRawSegments({TimedText{0, 600, longLine + u"。"_qs}}, u"clip.mp4"_qs,
                                 RecognitionSegmentation::mergeSentences);
         },
         nullptr},
        {"tier change", [&](SubtitleState &doc) { doc.loadSRTText(srt({TimedText{0, 600, longLine}}), std::nullopt); },
         [](SubtitleState &doc) { doc.split().setSplitTier(Tier::all); }, "切换断句档位"},
        {"一键再分句",
         [&](SubtitleState &doc) {
             doc.setCues({cue(0, 1, u"短句"_qs, u"kept"_qs), cue(1, 600, longLine), cue(600, 601, u"又一句"_qs)});
         },
         [](SubtitleState &doc) { doc.split().resplitAllLongCues(); }, "一键再分句"},
        {"再次分句 of one cue", [&](SubtitleState &doc) { doc.setCues({cue(0, 1, u"短句"_qs), cue(1, 600, longLine)}); },
         [](SubtitleState &doc) { doc.split().resplitCue(doc.cues()[1]); }, "再次分句"},
        {"一键合句",
         [&](SubtitleState &doc) {
             QList<SubtitleCue> cues;
             for (const TimedText &fragment : fragments)
                 cues.append(cue(fragment.start, fragment.end, fragment.text));
             doc.setCues(cues);
         },
         [](SubtitleState &doc) { doc.split().mergeAllIntoSentences(); }, "一键合句"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleState atOnce;
        SubtitleState background;
        // Both documents are prepared under the default threshold, so the setup is split at once
        // in each. Clearing the history afterwards leaves the command's own step as the only one
        // that can be counted.
        for (SubtitleState *doc : {&atOnce, &background}) {
            doc->split().setMaxCharsPerCue(14);
            c.setUp(*doc);
            ASSERT_FALSE(doc->split().isSplitting());
            doc->undoManager()->clear();
        }
        // Lowered only now and only here: the other document keeps the default and supplies the
        // expected result.
        background.split().setBackgroundSplitThreshold(1'000);
        c.command(atOnce);
        ASSERT_FALSE(atOnce.split().isSplitting());

        QSignalSpy cuesChanged(&background, &SubtitleState::cuesChanged);
        c.command(background);
        // Returned with the work still under way, and said so.
        EXPECT_TRUE(background.split().isSplitting());
        // The step is recorded when the cues arrive, not when the command is given. Until then
        // there is nothing to undo.
        EXPECT_EQ(background.undoManager()->count(), 0);
        ASSERT_TRUE(splitFinished(background));
        EXPECT_EQ(textsOf(background.cues()), textsOf(atOnce.cues()));
        // Guards against both documents agreeing only because neither of them was cut, or because
        // both are empty.
        EXPECT_GT(background.cues().size(), 1);
        EXPECT_EQ(background.undoManager()->count(), atOnce.undoManager()->count());
        EXPECT_EQ(background.undoManager()->count(), c.step ? 1 : 0);
        if (c.step) {
            EXPECT_EQ(background.undoManager()->undoText(), QString::fromUtf8(c.step));
            // Both are taken back, so the background step has to restore the same cues as the one
            // made at once.
            background.undoManager()->undo();
            atOnce.undoManager()->undo();
            EXPECT_EQ(textsOf(background.cues()), textsOf(atOnce.cues()));
        }
    }
}

// A command's cues made from a list that changed meanwhile are dropped, and
// a command asked for while cues are being made does nothing.
TEST(SubtitleLoading, ACommandsCuesNeverOverwriteAnEditMadeWhileTheyWereMade)
{
    SubtitleState doc;
    doc.split().setBackgroundSplitThreshold(1'000);
    doc.setCues({cue(0, 1, u"短句"_qs), cue(1, 600, oneLongLine(20'000))});
    doc.split().resplitAllLongCues();
    ASSERT_TRUE(doc.split().isSplitting());
    // These two come while the first command is still being worked on and are ignored. They are
    // neither queued nor started later, as the unchanged cues at the end show.
    doc.split().mergeAllIntoSentences();
    doc.split().resplitCue(doc.cues()[1]);
    doc.updateCueText(doc.cues()[0].id, u"改过的"_qs);
    const QList<SubtitleCue> edited = doc.cues();
    ASSERT_TRUE(splitFinished(doc));
    // The wait above can end while a dropped split's worker is still running. Letting the pool
    // finish and then delivering posted events gives a late result its chance to do harm before
    // the cues are compared.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(doc.cues(), edited);
    // Neither the dropped command nor the two ignored ones leave a step, and typing into a cue
    // records none either.
    EXPECT_EQ(doc.undoManager()->count(), 0);
}

TEST(SubtitleLoading, WhatChangesTheDocumentDuringABackgroundSplitIsNeverOverwritten)
{
    // Larger than in the tests above, so that the worker is still busy when the document is
    // changed under it.
    const QString large = srt({TimedText{0, 600, oneLongLine(50'000)}});
    const QString small = u"1\n00:00:00,000 --> 00:00:01,000\n新的字幕\n"_qs;
    struct Case {
        const char *name;
        std::function<void(SubtitleState &)> meanwhile;
        QStringList expected;
    };
    const QList<Case> cases{
        {"another load", [&](SubtitleState &doc) { doc.loadSRTText(small, std::nullopt); }, {u"新的字幕"_qs}},
        {"emptying", [](SubtitleState &doc) { doc.reset(); }, {}},
        {"an undo of the step before", [](SubtitleState &doc) { doc.undoManager()->undo(); }, {u"第一句"_qs}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleState doc;
        doc.split().setMaxCharsPerCue(14);
        doc.split().setBackgroundSplitThreshold(1'000);
        doc.loadSRTText(large, std::nullopt);
        ASSERT_TRUE(splitFinished(doc));
        // An edit that undo can take back, then a tier change under way.
        doc.pasteCues({TimedText{700, 701, u"第一句"_qs}});
        // Leaves "第一句" as the only cue: it was pasted at 700 seconds, after the material's 600, so
        // it is the last in the list. The raw segments remain the large ones.
        doc.setCues({doc.cues().last()});
        doc.undoManager()->clear();
        // With the history just cleared, this paste is the one step that the undo case can take
        // back, which leaves "第一句" alone again.
        doc.pasteCues({TimedText{702, 703, u"第二句"_qs}});
        // The list holds two short cues at this point, but a tier change cuts the raw segments,
        // which are still the large material. That is why it goes to the worker.
        doc.split().setSplitTier(Tier::all);
        ASSERT_TRUE(doc.split().isSplitting());

        c.meanwhile(doc);
        // The split counts as over as soon as the document changes, without waiting for the
        // worker, which may still be running.
        EXPECT_FALSE(doc.split().isSplitting());
        EXPECT_EQ(textsOf(doc.cues()), c.expected);
        // Once the dropped split's worker has ended and its end has been
        // delivered, the document is still as it was left.
        ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(textsOf(doc.cues()), c.expected);
    }
}

// What throwing the document away would lose, after every way of filling
// it: the guard of every command that empties or replaces a document (and
// of quitting) asks unless this is nothing.
TEST(SubtitleLoading, WhatADiscardWouldLoseFollowsWhatTheDocumentHolds)
{
    using Loss = SubtitleState::DiscardLoss;
    // Two cues, so that the deletion case can empty the list in two steps.
    const QString file = srt({{1.0, 2.0, u"第一句。"_qs}, {3.0, 4.0, u"第二句。"_qs}});
    const auto imported = [&](SubtitleState &doc) { doc.loadSRTText(file, u"clip.srt"_qs); };
    const auto generated = [](SubtitleState &doc) {
        doc.loadRawSegments({TimedText{1.0, 2.0, u"识别的。"_qs}}, u"clip.mp4"_qs, RecognitionSegmentation::original);
    };
    const struct {
        const char *name;
        std::function<void(SubtitleState &)> fill;
        Loss loss;
    } cases[] = {
        {"a new document", [](SubtitleState &) {}, Loss::nothing},
        {"an imported file, untouched", imported, Loss::material},
        {"generated cues, untouched", generated, Loss::material},
        {"text typed into a cue",
         [&](SubtitleState &doc) {
             imported(doc);
             doc.updateCueText(doc.cues().first().id, u"改过的"_qs);
         },
         Loss::edits},
        {"the same text typed again",
         [&](SubtitleState &doc) {
             imported(doc);
             // Goes through the same call as real typing, so the answer has to depend on whether
             // the text differs and not on an edit having been asked for.
             doc.updateCueText(doc.cues().first().id, doc.cues().first().text);
         },
         Loss::material},
        {"a time shifted", [&](SubtitleState &doc) {
             imported(doc);
             doc.timeShift().shiftTimes(TimeShiftTarget::all, {}, 1.0);
         },
         Loss::edits},
        {"a shift undone", [&](SubtitleState &doc) {
             imported(doc);
             doc.timeShift().shiftTimes(TimeShiftTarget::all, {}, 1.0);
             // Once the shift is taken back the document matches its file again, so the loss falls
             // from edits to material.
             doc.undoManager()->undo();
         },
         Loss::material},
        {"every cue deleted", [&](SubtitleState &doc) {
             imported(doc);
             // The later cue goes first, so that index 0 is still valid for the second call. No
             // cue is left afterwards, yet the result is edits: an empty list alone does not mean
             // that nothing would be lost.
             doc.deleteCue(doc.cues().at(1).id);
             doc.deleteCue(doc.cues().at(0).id);
         },
         Loss::edits},
        {"a translation typed", [&](SubtitleState &doc) {
             generated(doc);
             // Typing a translation changes no cue text or time, so it is ranked apart from edits,
             // together with marks.
             doc.updateCueTranslation(doc.cues().first().id, u"Typed"_qs);
         },
         Loss::translationsOrMarks},
        {"a mark", [&](SubtitleState &doc) {
             imported(doc);
             doc.toggleMark(doc.cues().first().id);
         },
         Loss::translationsOrMarks},
        {"typed, then another file loaded", [&](SubtitleState &doc) {
             imported(doc);
             doc.updateCueText(doc.cues().first().id, u"改过的"_qs);
             // New material replaces the edited cues, so the edits made before it no longer count.
             generated(doc);
         },
         Loss::material},
        {"typed, then emptied", [&](SubtitleState &doc) {
             imported(doc);
             doc.updateCueText(doc.cues().first().id, u"改过的"_qs);
             doc.reset();
         },
         Loss::nothing},
        {"pasted into an empty document", [](SubtitleState &doc) {
             doc.pasteCues({TimedText{0.0, 1.0, u"贴进来的"_qs}});
         },
         Loss::edits},
    };
    for (const auto &sample : cases) {
        SCOPED_TRACE(sample.name);
        SubtitleState doc;
        sample.fill(doc);
        EXPECT_EQ(doc.discardLoss(), sample.loss);
    }

    // Material still being cut into cues on a worker is material already.
    SubtitleState doc;
    // With a threshold of 1 even this file of two sentences goes to the worker.
    doc.split().setBackgroundSplitThreshold(1);
    doc.loadSRTText(file, u"clip.srt"_qs);
    ASSERT_TRUE(doc.split().isSplitting());
    // A load that goes to the worker returns with the cue list still empty, so the answer cannot
    // come from the cues alone; it has to be the same before and after they arrive.
    EXPECT_EQ(doc.discardLoss(), Loss::material);
    ASSERT_TRUE(splitFinished(doc));
    EXPECT_EQ(doc.discardLoss(), Loss::material);
}

} // namespace

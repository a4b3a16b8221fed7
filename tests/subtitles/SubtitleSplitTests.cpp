#include "SubtitleDocumentFixtures.h"
#include "TimedTextPrinting.h"

#include "subtitles/document/SplittableCues.h"
#include "subtitles/document/SubtitleSplit.h"
#include "subtitles/document/UndoableState.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

using docfixtures::cue;
using docfixtures::texts;
using Tier = SentenceSplitter::Tier;

namespace {

// The cues a split works on, without a document around them: a list with
// its revision, a selection that follows what the split announces as the
// cue list's does, and undo steps that keep what the registered parts saved
// and go back and forth as the document's do.
class FakeDocument final : public SplittableCues {
public:
    const QList<SubtitleCue> &cues() const override { return list; }
    qsizetype indexOfCue(const QUuid &id) const override { return docfixtures::positionOf(list, id); }
    quint64 cuesRevision() const override { return revision; }
    void setCues(const QList<SubtitleCue> &cues) override
    {
        if (list == cues)
            return;
        list = cues;
        ++revision;
        ++writes;
    }
    void storeRetimedCues(QList<SubtitleCue> cues) override
    {
        std::stable_sort(cues.begin(), cues.end(),
                         [](const SubtitleCue &a, const SubtitleCue &b) { return a.start < b.start; });
        setCues(cues);
    }
    void announceCuesRemoved(const QSet<QUuid> &ids) override { selection -= ids; }
    void announceCuesRemade() override { selection.clear(); }

    struct Step {
        QList<SubtitleCue> cues;
        QSet<QUuid> selection;
        QList<std::any> partStates;
    };
    std::any saveUndoStep() const override
    {
        Step step{list, selection, {}};
        for (const UndoableState *part : parts)
            step.partStates.append(part->saveForUndo());
        return step;
    }
    void registerUndoStep(std::any before, const QString &actionName) override
    {
        undoSteps.append({std::any_cast<Step>(std::move(before)), actionName});
        redoSteps.clear();
    }

    // As the document does: the parts hear of it before the cues go back.
    void undo() { swap(undoSteps, redoSteps); }
    void redo() { swap(redoSteps, undoSteps); }

    QList<SubtitleCue> list;
    quint64 revision = 0;
    int writes = 0;
    QSet<QUuid> selection;
    QList<UndoableState *> parts;
    QList<std::pair<Step, QString>> undoSteps;
    QList<std::pair<Step, QString>> redoSteps;
    std::function<void()> restoring;

private:
    void swap(QList<std::pair<Step, QString>> &from, QList<std::pair<Step, QString>> &to)
    {
        ASSERT_FALSE(from.isEmpty());
        auto [step, name] = from.takeLast();
        Step current = std::any_cast<Step>(saveUndoStep());
        if (restoring)
            restoring();
        setCues(step.cues);
        selection = step.selection;
        for (qsizetype i = 0; i < parts.size(); ++i)
            parts[i]->restoreFromUndo(step.partStates[i]);
        to.append({std::move(current), name});
    }
};

struct SplitRig {
    // Wired as the document wires its split.
    SplitRig()
    {
        document.parts.append(&split);
        document.restoring = [this] { split.undoStepRestoring(); };
    }

    void load(const TimedTexts &segments, bool transcribed = false, bool mergeAllowed = true)
    {
        split.materialReplaced();
        split.materialLoaded(SubtitleMaterial{segments, transcribed, mergeAllowed});
    }

    FakeDocument document;
    SubtitleSplit split{document};
};

using docfixtures::oneLongLine;

bool splitFinished(const SubtitleSplit &split)
{
    return QTest::qWaitFor([&] { return !split.isSplitting(); }, 60000);
}

// The dropped split's worker has ended and whatever it posted is delivered.
void settle()
{
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

TEST(SubtitleSplit, FieldsStartAtTheirDefaultsAndNotifyOnlyOnARealChange)
{
    {
        SplitRig r;
        EXPECT_TRUE(r.split.rawSegments().isEmpty());
        EXPECT_FALSE(r.split.rawSegmentsAreTranscribed());
        EXPECT_TRUE(r.split.rawSegmentsMergeAllowed());
        EXPECT_EQ(r.split.splitTier(), Tier::original);
        EXPECT_EQ(r.split.maxCharsPerCue(), std::nullopt);
        EXPECT_EQ(r.split.resplitTargetMaxChars(), 90);
        EXPECT_FALSE(r.split.isSplitting());
        EXPECT_EQ(r.document.parts.size(), 1) << "the split keeps its tier in the document's undo steps";
    }
    using S = SubtitleSplit;
    const struct {
        const char *name;
        void (S::*signal)();
        std::function<void(S &)> assignDefault;
        std::function<void(S &)> assignOther;
    } cases[] = {
        {"rawSegments", &S::rawSegmentsChanged, [](S &s) { s.setRawSegments({}); },
         [](S &s) { s.setRawSegments({TimedText{0, 1, u"a"_qs}}); }},
        {"rawSegmentsAreTranscribed", &S::rawSegmentsAreTranscribedChanged,
         [](S &s) { s.setRawSegmentsAreTranscribed(false); }, [](S &s) { s.setRawSegmentsAreTranscribed(true); }},
        {"rawSegmentsMergeAllowed", &S::rawSegmentsMergeAllowedChanged,
         [](S &s) { s.setRawSegmentsMergeAllowed(true); }, [](S &s) { s.setRawSegmentsMergeAllowed(false); }},
        {"splitTier", &S::splitTierChanged, [](S &s) { s.assignSplitTier(Tier::original); },
         [](S &s) { s.assignSplitTier(Tier::all); }},
        {"maxCharsPerCue", &S::maxCharsPerCueChanged, [](S &s) { s.setMaxCharsPerCue(std::nullopt); },
         [](S &s) { s.setMaxCharsPerCue(20); }},
        {"resplitTargetMaxChars", &S::resplitTargetMaxCharsChanged, [](S &s) { s.setResplitTargetMaxChars(90); },
         [](S &s) { s.setResplitTargetMaxChars(40); }},
    };
    for (const auto &field : cases) {
        SCOPED_TRACE(field.name);
        SplitRig r;
        QSignalSpy spy(&r.split, field.signal);
        field.assignDefault(r.split);
        EXPECT_EQ(spy.count(), 0) << "equal value notified";
        field.assignOther(r.split);
        EXPECT_EQ(spy.count(), 1) << "new value did not notify once";
        field.assignOther(r.split);
        EXPECT_EQ(spy.count(), 1) << "equal value notified";
    }
}

// New material is kept and cut into fresh cues at the original tier, under
// the cap, merged into sentences only when recognised and allowed to; the
// document's list is replaced in one change and no undo step is made.
TEST(SubtitleSplit, NewMaterialIsCutIntoFreshCues)
{
    const TimedTexts fragments{TimedText{0, 1, u"今天我们"_qs}, TimedText{1.2, 2, u"去公园。"_qs}};
    const struct {
        const char *name;
        TimedTexts segments;
        bool transcribed;
        bool mergeAllowed;
        std::optional<int> cap;
        QStringList expected;
    } cases[] = {
        {"read from a file: never merged", fragments, false, true, std::nullopt, {u"今天我们"_qs, u"去公园。"_qs}},
        {"recognised, merge allowed", fragments, true, true, std::nullopt, {u"今天我们 去公园。"_qs}},
        {"recognised, merge not allowed", fragments, true, false, std::nullopt, {u"今天我们"_qs, u"去公园。"_qs}},
        {"under a cap", {TimedText{0, 8, u"一二三四五六七八"_qs}}, false, true, 4, {u"一二三四"_qs, u"五六七八"_qs}},
        {"nothing", {}, false, true, std::nullopt, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SplitRig r;
        r.document.setCues({cue(0, 1, u"之前的"_qs, u"old"_qs, true)});
        r.split.setMaxCharsPerCue(c.cap);
        r.split.assignSplitTier(Tier::all);
        const int writesBefore = r.document.writes;

        r.load(c.segments, c.transcribed, c.mergeAllowed);
        EXPECT_EQ(r.split.rawSegments(), c.segments);
        EXPECT_EQ(r.split.rawSegmentsAreTranscribed(), c.transcribed);
        EXPECT_EQ(r.split.rawSegmentsMergeAllowed(), c.mergeAllowed);
        EXPECT_EQ(r.split.splitTier(), Tier::original);
        EXPECT_EQ(texts(r.document.list), c.expected);
        for (const SubtitleCue &made : r.document.list) {
            EXPECT_EQ(made.translatedText, std::nullopt);
            EXPECT_FALSE(made.isMarked);
        }
        EXPECT_EQ(r.document.writes, writesBefore + 1);
        EXPECT_TRUE(r.document.undoSteps.isEmpty());
    }
}

// A tier change rebuilds from the material, empties the selection and is
// one step; undo and redo bring the cues and the tier back together,
// also when the cues were made on the worker.
TEST(SubtitleSplit, ATierChangeGoesBackWithItsCues)
{
    for (const bool onWorker : {false, true}) {
        SCOPED_TRACE(onWorker ? "on the worker" : "at once");
        SplitRig r;
        r.load({TimedText{0, 4, u"你好，世界"_qs}, TimedText{4, 8, u"早上好，朋友"_qs}});
        const QList<SubtitleCue> loaded = r.document.list;
        r.document.selection = {loaded[0].id};
        if (onWorker)
            r.split.setBackgroundSplitThreshold(1);

        r.split.setSplitTier(Tier::sentence);
        EXPECT_EQ(r.split.isSplitting(), onWorker);
        if (onWorker) {
            EXPECT_TRUE(r.document.undoSteps.isEmpty()) << "a step before its cues are in";
            ASSERT_TRUE(splitFinished(r.split));
        }
        const QList<SubtitleCue> split = r.document.list;
        EXPECT_EQ(texts(split), (QStringList{u"你好，"_qs, u"世界"_qs, u"早上好，"_qs, u"朋友"_qs}));
        EXPECT_TRUE(r.document.selection.isEmpty());
        ASSERT_EQ(r.document.undoSteps.size(), 1);
        EXPECT_EQ(r.document.undoSteps.last().second, u"切换断句档位"_qs);

        r.document.undo();
        EXPECT_EQ(r.document.list, loaded);
        EXPECT_EQ(r.document.selection, QSet<QUuid>{loaded[0].id});
        EXPECT_EQ(r.split.splitTier(), Tier::original);
        r.document.redo();
        EXPECT_EQ(r.document.list, split);
        EXPECT_EQ(r.split.splitTier(), Tier::sentence);
        r.document.undo();
        EXPECT_EQ(r.split.splitTier(), Tier::original);
    }
}

// Tier changes made while the cues of an earlier one are still being made
// are one step, back to the cues and the tier before the first.
TEST(SubtitleSplit, TierChangesMadeWhileCuesAreMadeAreOneStep)
{
    SplitRig r;
    r.load({TimedText{0, 600, oneLongLine(5'000) + u"，"_qs + oneLongLine(30)}});
    const QList<SubtitleCue> loaded = r.document.list;
    r.split.setBackgroundSplitThreshold(1'000);

    r.split.setSplitTier(Tier::sentence);
    ASSERT_TRUE(r.split.isSplitting());
    r.split.setSplitTier(Tier::all);
    ASSERT_TRUE(splitFinished(r.split));
    EXPECT_EQ(r.split.splitTier(), Tier::all);
    ASSERT_EQ(r.document.undoSteps.size(), 1);

    r.document.undo();
    EXPECT_EQ(r.document.list, loaded);
    EXPECT_EQ(r.split.splitTier(), Tier::original);
}

// The commands that cut or join cues run on the worker for large material
// and land as one step once their cues are in; cues made from a list that
// changed meanwhile are dropped, with their step.
TEST(SubtitleSplit, ACommandsCuesLandOnlyOnTheListTheyWereMadeFrom)
{
    const QString longText = oneLongLine(3'000);
    const struct {
        const char *name;
        QList<SubtitleCue> cues;
        std::function<void(SplitRig &)> run;
        QString actionName;
    } commands[] = {
        {"re-split one cue", {cue(0, 600, longText), cue(600, 601, u"短"_qs)},
         [](SplitRig &r) { r.split.resplitCue(r.document.list[0]); }, u"再次分句"_qs},
        {"re-split all long cues", {cue(0, 600, longText), cue(600, 601, u"短"_qs)},
         [](SplitRig &r) { r.split.resplitAllLongCues(); }, u"一键再分句"_qs},
        {"merge all into sentences",
         [&] {
             QList<SubtitleCue> many;
             for (int i = 0; i < 400; ++i)
                 many.append(cue(i, i + 1, u"没有句号的碎片"_qs));
             return many;
         }(),
         [](SplitRig &r) { r.split.mergeAllIntoSentences(); }, u"一键合句"_qs},
    };
    for (const auto &command : commands) {
        for (const bool changedMeanwhile : {false, true}) {
            SCOPED_TRACE(std::string(command.name) + (changedMeanwhile ? ", list changed meanwhile" : ""));
            SplitRig r;
            r.document.setCues(command.cues);
            r.document.selection = {command.cues[0].id};
            r.split.setBackgroundSplitThreshold(1'000);

            command.run(r);
            ASSERT_TRUE(r.split.isSplitting());
            EXPECT_EQ(r.document.list, command.cues) << "the cues changed before the worker was done";
            QList<SubtitleCue> edited = command.cues;
            if (changedMeanwhile) {
                edited[1].text = u"改过的"_qs;
                r.document.setCues(edited);
            }
            ASSERT_TRUE(splitFinished(r.split));

            if (changedMeanwhile) {
                EXPECT_EQ(r.document.list, edited);
                EXPECT_TRUE(r.document.undoSteps.isEmpty());
                continue;
            }
            EXPECT_NE(r.document.list.size(), command.cues.size());
            EXPECT_TRUE(r.document.selection.isEmpty());
            ASSERT_EQ(r.document.undoSteps.size(), 1);
            EXPECT_EQ(r.document.undoSteps.last().second, command.actionName);
            r.document.undo();
            EXPECT_EQ(r.document.list, command.cues);
            EXPECT_EQ(r.document.selection, QSet<QUuid>{command.cues[0].id});
        }
    }
}

// New material and an undo step put back both end the split under way:
// nothing it makes lands later, and its step is never registered.
TEST(SubtitleSplit, NewMaterialAndUndoEndTheSplitUnderWay)
{
    const struct {
        const char *name;
        std::function<void(SplitRig &)> interrupt;
        QStringList expected;
    } interruptions[] = {
        {"new material", [](SplitRig &r) { r.load({TimedText{0, 1, u"新的"_qs}}); }, {u"新的"_qs}},
        {"an undo", [](SplitRig &r) { r.document.undo(); }, {u"之前的"_qs}},
    };
    for (const auto &interruption : interruptions) {
        SCOPED_TRACE(interruption.name);
        SplitRig r;
        r.load({TimedText{0, 1, u"之前的"_qs}});
        // A step to undo: a tier change made at once.
        r.split.setSplitTier(Tier::all);
        r.split.setBackgroundSplitThreshold(1'000);
        r.document.setCues({cue(0, 600, oneLongLine(3'000))});
        r.split.resplitAllLongCues();
        ASSERT_TRUE(r.split.isSplitting());
        const qsizetype stepsBefore = r.document.undoSteps.size();

        QSignalSpy splitting(&r.split, &SubtitleSplit::isSplittingChanged);
        interruption.interrupt(r);
        EXPECT_FALSE(r.split.isSplitting());
        EXPECT_EQ(splitting.count(), 1);
        EXPECT_EQ(texts(r.document.list), interruption.expected);
        const quint64 revision = r.document.revision;
        settle();
        EXPECT_EQ(r.document.revision, revision) << "the dropped split's cues landed";
        EXPECT_LE(r.document.undoSteps.size(), stepsBefore);
    }
}

// Large new material empties the list at once, for the cues of what was
// loaded before are no longer the document's, and fills it when cut.
TEST(SubtitleSplit, LargeMaterialEmptiesTheListUntilItsCuesAreIn)
{
    SplitRig r;
    r.document.setCues({cue(0, 1, u"之前的"_qs)});
    r.split.setMaxCharsPerCue(14);
    r.split.setBackgroundSplitThreshold(1'000);

    r.load({TimedText{0, 600, oneLongLine(3'000)}});
    ASSERT_TRUE(r.split.isSplitting());
    EXPECT_TRUE(r.document.list.isEmpty());
    ASSERT_TRUE(splitFinished(r.split));
    EXPECT_GE(r.document.list.size(), 3'000 / 14);
    EXPECT_TRUE(r.document.undoSteps.isEmpty());
}

TEST(SubtitleSplit, ACueNeedsResplittingFromTheThresholdOn)
{
    SplitRig r;
    r.split.setResplitTargetMaxChars(4);
    const struct {
        QString text;
        bool long_;
    } cases[] = {
        {u"一二三"_qs, false},
        {u"一二三四"_qs, true},
        // Markup is not read.
        {u"<i>一二三</i>"_qs, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(r.split.needsResplit(cue(0, 1, c.text)), c.long_);
    }
}

} // namespace

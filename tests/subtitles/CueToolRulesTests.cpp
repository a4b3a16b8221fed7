// What every cue tool shares: it opens on what the selection says, and the
// edits that set times leave the document, its numbers and its exports in
// time order, undo and redo included.

#include "SubtitleDocumentFixtures.h"

#include "subtitles/document/CueTimeShift.h"
#include "subtitles/text/SRTCodec.h"
#include "subtitles/document/SubtitleBurnStyle.h"
#include "subtitles/document/SubtitleFileExport.h"
#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleState.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using docfixtures::cue;
using docfixtures::texts;
using Opening = CueToolOpening;
using Target = TimeShiftTarget;

namespace {

// Thirty cues "1" … "30" of one second, two seconds apart from 10 s on.
QList<SubtitleCue> thirtyCues()
{
    QList<SubtitleCue> cues;
    for (int i = 0; i < 30; ++i)
        cues.append(cue(10 + 2 * i, 11 + 2 * i, QString::number(i + 1)));
    return cues;
}

QSet<QUuid> idsAt(const SubtitleState &doc, std::initializer_list<int> positions)
{
    QSet<QUuid> ids;
    for (int position : positions)
        ids.insert(doc.cues()[position].id);
    return ids;
}

bool inStartOrder(const QList<SubtitleCue> &cues)
{
    return std::is_sorted(cues.begin(), cues.end(),
                          [](const SubtitleCue &a, const SubtitleCue &b) { return a.start < b.start; });
}

TEST(CueToolRules, ToolsOpenOnWhatTheSelectionSays)
{
    struct Case {
        const char *name;
        std::function<QSet<QUuid>(const SubtitleState &)> selection;
        Opening opening;
        Target shiftTarget;
        // Where the opening range starts: the new start the shift offers.
        double earliestStart;
        // The rows a tool that works on a set of rows opens on; none: every cue.
        std::optional<QList<int>> rows;
    };
    const QUuid gone = QUuid::createUuid();
    const QList<Case> cases{
        {"nothing selected", [](const SubtitleState &) { return QSet<QUuid>(); }, Opening::allCues, Target::all, 10,
         std::nullopt},
        {"one row", [](const SubtitleState &d) { return idsAt(d, {6}); }, Opening::currentCue,
         Target::currentAndAfter, 22, std::nullopt},
        {"several rows", [](const SubtitleState &d) { return idsAt(d, {6, 7, 8}); }, Opening::selectedRows,
         Target::selected, 22, QList<int>{6, 7, 8}},
        {"rows apart", [](const SubtitleState &d) { return idsAt(d, {20, 3}); }, Opening::selectedRows,
         Target::selected, 16, QList<int>{3, 20}},
        // Identifiers of cues deleted since count for nothing.
        {"a stale identifier only", [gone](const SubtitleState &) { return QSet<QUuid>{gone}; }, Opening::allCues,
         Target::all, 10, std::nullopt},
        {"one row and a stale identifier",
         [gone](const SubtitleState &d) { return idsAt(d, {6}) | QSet<QUuid>{gone}; }, Opening::currentCue,
         Target::currentAndAfter, 22, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleState doc;
        doc.setCues(thirtyCues());
        CueListViewState &list = doc.cueListView();
        list.setSelectedCueIDs(c.selection(doc));
        EXPECT_EQ(list.toolOpening(), c.opening);
        const Target opening = CueTimeShift::openingTimeShiftTarget(list.toolOpening());
        EXPECT_EQ(opening, c.shiftTarget);
        EXPECT_EQ(doc.timeShift().earliestStart(opening, list.selectedCueIDs()), c.earliestStart);
        if (c.rows) {
            QSet<QUuid> rows;
            for (int position : *c.rows)
                rows.insert(doc.cues()[position].id);
            EXPECT_EQ(list.selectedRows(), rows);
        }
        // Confirming the shift at the start it opens on moves nothing.
        EXPECT_EQ(doc.timeShift().shiftTimesToStartAt(opening, list.selectedCueIDs(), c.earliestStart), 0);
    }
}

// The edits that set start times, each able to move a cue past a neighbour.
struct Retiming {
    const char *name;
    std::function<void(SubtitleState &)> run;
    // What the document holds before the edit, beside the thirty cues.
    std::function<void(SubtitleState &)> prepare = {};
};

QList<Retiming> retimings()
{
    return {
        // Cues 7 to 30 put to start at 0, as the shift sheet used to offer.
        {"shift current and following to 0",
         [](SubtitleState &d) {
             d.cueListView().setSelectedCueIDs(idsAt(d, {6, 7, 8}));
             d.timeShift().shiftTimesToStartAt(Target::currentAndAfter, d.cueListView().selectedCueIDs(), 0);
         }},
        {"shift the selected rows earlier",
         [](SubtitleState &d) {
             d.cueListView().setSelectedCueIDs(idsAt(d, {20, 21}));
             d.timeShift().shiftTimes(Target::selected, d.cueListView().selectedCueIDs(), -30);
         }},
        {"shift all later", [](SubtitleState &d) { d.timeShift().shiftTimes(Target::all, {}, 5); }},
        {"shift between marks past the next",
         [](SubtitleState &d) { d.timeShift().shiftTimes(Target::betweenMarks, d.cueListView().selectedCueIDs(), 7); },
         [](SubtitleState &d) {
             d.toggleMark(d.cues()[2].id);
             d.toggleMark(d.cues()[4].id);
         }},
        {"a start typed past the next cue's", [](SubtitleState &d) { d.updateCueStart(d.cues()[2].id, 19.5); },
         [](SubtitleState &d) { d.updateCueEnd(d.cues()[2].id, 25); }},
        {"a start typed before the previous cue's", [](SubtitleState &d) { d.updateCueStart(d.cues()[9].id, 0); }},
        {"a pasted block running over later cues",
         [](SubtitleState &d) {
             d.pasteCues({TimedText{0, 3, u"p1"_qs}, TimedText{4, 7, u"p2"_qs}}, d.cues()[0].id);
         }},
        {"a frame-rate conversion", [](SubtitleState &d) { d.convertFrameRate(25.0 / 24.0); }},
    };
}

TEST(CueToolRules, EditsThatSetTimesKeepTheDocumentAndItsExportInTimeOrder)
{
    for (const Retiming &edit : retimings()) {
        SCOPED_TRACE(edit.name);
        SubtitleState doc;
        doc.setCues(thirtyCues());
        if (edit.prepare)
            edit.prepare(doc);
        const QList<SubtitleCue> before = doc.cues();
        edit.run(doc);
        ASSERT_NE(doc.cues(), before);
        EXPECT_TRUE(inStartOrder(doc.cues()));

        // The SRT export numbers the cues in time order: read back, every
        // cue keeps its number.
        const SubtitleFileExport::Entry srt = SubtitleFileExport::entries().first();
        ASSERT_EQ(srt.format, SubtitleFileExport::Format::srt);
        QStringList written;
        for (const TimedText &text : doc.burnStyle().exportCueTuples(srt.mode))
            written.append(text.text);
        QStringList readBack;
        for (const TimedText &text : SRTCodec::read(SubtitleFileExport::make(doc, srt).text.value_or(QString())).cues)
            readBack.append(text.text);
        EXPECT_EQ(readBack, written);

        // Undo brings back the cues as they were, order included; redo the edit.
        const QList<SubtitleCue> after = doc.cues();
        doc.undoManager()->undo();
        EXPECT_EQ(doc.cues(), before);
        doc.undoManager()->redo();
        EXPECT_EQ(doc.cues(), after);
    }
}

TEST(CueToolRules, EditsThatKeepTheOrderChangeCuesWhereTheyStand)
{
    SubtitleState doc;
    doc.setCues(thirtyCues());
    const QList<QUuid> order = docfixtures::ids(doc.cues());
    int lists = 0;
    QObject::connect(&doc, &SubtitleState::cuesChanged, [&] { ++lists; });
    // A start that stays between its neighbours' is one cue changed in place.
    doc.updateCueStart(order[2], 13.5);
    doc.updateCueStart(order[3], 14);
    EXPECT_EQ(lists, 0);
    doc.timeShift().shiftTimes(Target::all, {}, 1);
    doc.fixOverlaps(0.08, u"最小行间隔"_qs);
    EXPECT_EQ(docfixtures::ids(doc.cues()), order);
}

TEST(CueToolRules, AShiftCountsTheCuesItWouldStartPastTheVideosEnd)
{
    struct Case {
        const char *name;
        Target target;
        double offset;
        double end;
        int past;
    };
    // Thirty cues from 10 s to 69 s, the last starting at 68 s.
    const QList<Case> cases{
        {"nothing past", Target::all, 1, 100, 0},
        {"the last two", Target::all, 34, 100, 2},
        {"a start on the end counts", Target::all, 36, 100, 3},
        {"everything", Target::all, 200, 100, 30},
        {"only covered cues", Target::selected, 100, 100, 2},
        {"backwards", Target::all, -5, 60, 2},
        {"a shift that moves nothing says nothing", Target::all, 0, 30, 0},
        {"no cue covered", Target::betweenMarks, 100, 100, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleState doc;
        doc.setCues(thirtyCues());
        doc.cueListView().setSelectedCueIDs(idsAt(doc, {0, 1}));
        EXPECT_EQ(doc.timeShift().cuesShiftedPast(c.target, doc.cueListView().selectedCueIDs(), c.offset, c.end),
                  c.past);
    }
}

} // namespace

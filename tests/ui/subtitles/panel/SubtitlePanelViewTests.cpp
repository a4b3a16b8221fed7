/*
 * Tests a real subtitle panel, laid out in a shown and active window, by sending it key presses,
 * mouse clicks and direct state changes. The fixture builds an application state, a five-cue
 * document, a fake player and two focusable widgets that record the keys reaching them. Each test
 * acts on the panel or the document and then checks the other side: cues, selection, undo steps,
 * panel state, or the text and visibility of widgets. Some results arrive only after control
 * returns to the event loop, so those checks poll through a wait helper, while checks made
 * straight after an action show that it took effect at once.
 */
#include "FakeMediaPlayer.h"
#include "ShellHarness.h"
#include "SheetTestKit.h"

#include "app/AppState.h"
#include "subtitles/text/SRTCodec.h"
#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleSplit.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/subtitles/commands/SubtitleArrowKeyFilter.h"
#include "ui/subtitles/commands/SubtitleCommandBar.h"
#include "ui/subtitles/commands/SubtitleCommandButton.h"
#include "ui/subtitles/commands/SubtitleCommandTab.h"
#include "ui/subtitles/cuetable/SubtitleCueFilterControl.h"
#include "ui/subtitles/cuetable/SubtitleCueListView.h"
#include "ui/widgets/Dropdown.h"
#include "ui/subtitles/state/SubtitlePanelState.h"
#include "ui/subtitles/panel/SubtitlePanelView.h"
#include "ui/subtitles/panel/SubtitleSelectionKeys.h"
#include "ui/widgets/SegmentedControl.h"
#include "ui/widgets/StepperArrow.h"
#include "ui/widgets/StepperField.h"
#include "subtitles/document/SubtitleTranslationRun.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using Shortcut = SubtitlePanelView::Shortcut;
using Filter = CueListViewState::CueFilter;

// Five cues: the second translated, the fifth marked, the fourth ending at
// 12.5 s, a gap between each.
QList<SubtitleCue> fiveCues()
{
    // Tests name cues by zero-based position, so the second cue is id(1) and the fifth, marked one
    // is id(4). Many expected values below rest on these times, for example 12.5 as the end of the
    // fourth cue and 16.25 as the end of the last.
    return {SubtitleCue::make(0.5, 2.0, u"第一句"_qs),
            SubtitleCue::make(3.0, 5.0, u"第二句"_qs, u"Second line"_qs),
            SubtitleCue::make(6.0, 8.0, u"第三句"_qs),
            SubtitleCue::make(9.0, 12.5, u"第四句"_qs),
            SubtitleCue::make(14.0, 16.25, u"第五句"_qs, std::nullopt, true)};
}

// A widget that keeps the keys that reach it.
class KeyRecorder : public QLineEdit {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // The key is noted before the line edit handles it, so the field still edits, copies and
        // moves its cursor as usual. A key taken by an event filter or a shortcut never gets here
        // and leaves no entry.
        keys.append(event->key());
        QLineEdit::keyPressEvent(event);
    }
};

// Stands for a part of the window that is not a text input. Keys that the panel leaves alone end
// up in its list, so a missing entry means that the panel took the key.
class KeyTarget : public QWidget {
public:
    // A plain QWidget has no focus policy; this one takes focus by Tab and by click, as an
    // ordinary control does.
    KeyTarget() { setFocusPolicy(Qt::StrongFocus); }
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        keys.append(event->key());
        // Accepting the event ends its journey here. An ignored key press would go on to the
        // parent widget.
        event->accept();
    }
};

// GoogleTest makes a new instance for each test, so no cue, selection or undo step carries over
// within the fixture. The members are public because the arrow key table uses them from lambdas
// through a plain Panel reference, which protected access would not allow.
class Panel : public ::testing::Test {
public:
    void SetUp() override
    {
        app = harness.make();
        document.setCues(fiveCues());
        TimedTexts raw;
        // The raw segments repeat the times and original texts of the five cues, without
        // translation or mark, so that the split controls have source text to work from.
        for (const SubtitleCue &cue : document.cues())
            raw.append({cue.start, cue.end, cue.text});
        document.split().setRawSegments(raw);
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        // The field, the target and the panel are created without a parent; adding them to the
        // window's layout makes the window their owner.
        field = new KeyRecorder;
        field->setObjectName(QStringLiteral("languageField"));
        column->addWidget(field);
        target = new KeyTarget;
        column->addWidget(target);
        MediaItem item{QUuid::createUuid(), QUrl::fromLocalFile(QStringLiteral("/m/clip.mp4")), std::nullopt,
                       std::nullopt};
        panel = new SubtitlePanelView(*app, item, document, &player);
        column->addWidget(panel, 1);
        window->resize(980, 720);
        window->show();
        // A fatal failure in SetUp keeps the test body from running, so no test sends keys to a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        // The key helper picks the active window and window shortcuts need one too, so activation
        // has to be complete before a test begins.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Focus starts outside any text input, where the panel's own shortcuts and list keys
        // apply.
        target->setFocus();
    }

    void TearDown() override
    {
        // Open dialogs go first, while the panel and the document still exist. Resetting the
        // window then deletes the panel before the document and the player it was constructed
        // with.
        sheettest::rejectOpenDialogs();
        window.reset();
    }

    // The position is looked up at the time of the call. After a paste, a deletion or a new cue
    // list the same number may name another cue, so ids taken earlier and later must not be mixed
    // carelessly.
    QUuid id(int position) const { return document.cues()[position].id; }
    QSet<QUuid> ids(std::initializer_list<int> positions) const
    {
        QSet<QUuid> result;
        for (int position : positions)
            result.insert(id(position));
        return result;
    }
    // Sets the selection directly, which leaves no anchor for extending it with Shift. Tests that
    // need an anchor call selectCue instead, as a click on a row would.
    void select(std::initializer_list<int> positions) { document.cueListView().setSelectedCueIDs(ids(positions)); }
    // Keys go where the user's go: the focused widget of the active window.
    void key(Qt::Key code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Without an active window the test window stands in, and without a focused widget the
        // window itself receives the key. QTest offers the press to shortcuts first, which is how
        // the panel's key combinations fire here.
        QWidget *active = QApplication::activeWindow() ? QApplication::activeWindow() : window.get();
        QWidget *to = active->focusWidget() ? active->focusWidget() : active;
        QTest::keyClick(to, code, modifiers);
    }
    // Finds a widget by object name whether it is visible or not, and returns null when there is
    // none.
    template <typename T> T *child(const char *name) const
    {
        return panel->findChild<T *>(QString::fromLatin1(name));
    }
    // Returns the first widget of that name that is not hidden within the panel, or null. Use it
    // when a hidden widget must not count, and call it again after the command strip may have been
    // rebuilt.
    template <typename T> T *shown(const char *name) const
    {
        for (T *candidate : panel->findChildren<T *>(QString::fromLatin1(name)))
            if (candidate->isVisibleTo(panel))
                return candidate;
        return nullptr;
    }
    // A message box is a window even when it has a parent, so the top-level widgets are searched
    // before the panel's children. Hidden boxes are passed over; a result therefore means that the
    // alert is on screen.
    QMessageBox *alert(const char *name) const
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String(name) && top->isVisible())
                return qobject_cast<QMessageBox *>(top);
        for (QMessageBox *box : panel->findChildren<QMessageBox *>(QString::fromLatin1(name)))
            if (box->isVisible())
                return box;
        return nullptr;
    }

    // Declared before the application state it makes, and so destroyed after it.
    shelltest::ModelHarness harness;
    std::unique_ptr<AppState> app;
    SubtitleState document;
    // Records every requested seek in order and lets a test set the playback position.
    FakeMediaPlayer player;
    std::unique_ptr<QWidget> window;
    // These three pointers do not own their widgets; they dangle once TearDown has reset the
    // window.
    KeyRecorder *field = nullptr;
    KeyTarget *target = nullptr;
    SubtitlePanelView *panel = nullptr;
};

// --- clipboard -------------------------------------------------------------------------

TEST_F(Panel, CopyWritesTheSelectedOriginalsInDocumentOrderWithTheMarkInTheNumber)
{
    // The fifth cue is selected before the second, so document order in the copied text cannot
    // come from the order of selection.
    document.cueListView().selectCue(id(4), false, false);
    document.cueListView().selectCue(id(1), false, true);
    key(Qt::Key_C, Qt::ControlModifier);
    // Only the original text is copied: the second cue's translation is absent. The entries count
    // from 1 whatever the cues' positions, and the marked cue, second in the copy, carries 200
    // where a plain one would carry 2.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              u"1\n00:00:03,000 --> 00:00:05,000\n第二句\n\n"
              "200\n00:00:14,000 --> 00:00:16,250\n第五句\n"_qs);
}

// Unlike every export, a copy keeps a cue that ends before it starts, for
// the paste to bring back and count.
TEST_F(Panel, ACueThatEndsBeforeItStartsIsCopiedAndPastedAsItStands)
{
    QList<SubtitleCue> cues = document.cues();
    // Swapping the ends turns 3 s to 5 s into 5 s to 3 s. The change is made on a local copy and
    // takes effect with setCues.
    std::swap(cues[1].start, cues[1].end);
    document.setCues(cues);
    document.cueListView().selectCue(document.cues()[1].id, false, false);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"1\n00:00:05,000 --> 00:00:03,000\n第二句\n"_qs);
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(document.cues().size(), 6);
    // The cues are counted by text and reversed times, so the check does not depend on where the
    // pasted one lands.
    qsizetype reversed = 0;
    for (const SubtitleCue &cue : document.cues())
        if (cue.text == u"第二句"_qs && cue.end < cue.start)
            ++reversed;
    EXPECT_EQ(reversed, 2);
    // The notice speaks of one cue although the document now holds two reversed ones: it counts
    // what was pasted, not the whole document.
    EXPECT_EQ(panel->pasteNotice()->text(),
              u"有 1 条字幕的结束时间早于开始时间，导出和生成视频时会略去，改好时间即可"_qs);
}

TEST_F(Panel, PasteInsertsAfterTheLastSelectedCueAsOneUndoableStep)
{
    QGuiApplication::clipboard()->setText(u"1\n00:10:00,000 --> 00:10:01,000\n甲\n\n"
                                          "2\n00:10:02,000 --> 00:10:03,500\n乙\n\n"
                                          "3\n00:10:04,000 --> 00:10:05,000\n丙\n"_qs);
    // The selection has a gap on purpose for the rule under test: the block follows the last
    // selected cue, the fourth, and not the first.
    select({1, 3});
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(document.cues().size(), 8);
    // The block starts where the fourth cue ends; the fifth, at 14 s, falls
    // into it and keeps its place in time.
    EXPECT_EQ(document.cues()[4].text, u"甲"_qs);
    // The block's first start, 600 s, becomes 12.5 s, so every pasted time moves back by 587.5 s.
    // The second cue goes from 602 s to 14.5 s and the third from 604 s to 16.5 s, with the gaps
    // between them kept.
    EXPECT_DOUBLE_EQ(document.cues()[4].start, 12.5);
    EXPECT_EQ(document.cues()[5].text, u"第五句"_qs);
    EXPECT_DOUBLE_EQ(document.cues()[6].start, 14.5);
    EXPECT_EQ(document.cues()[7].text, u"丙"_qs);
    // The pasted cues become the selection. Position 5 is left out because the old fifth cue, at
    // 14 s, now sits between the first and second pasted ones.
    EXPECT_EQ(document.cueListView().selectedCueIDs(), ids({4, 6, 7}));
    EXPECT_FALSE(document.cues()[4].isMarked);

    // One undo has to take back all three insertions and return the document to five cues.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(document.cues().size(), 5);
    EXPECT_EQ(document.cues()[4].text, u"第五句"_qs);
}

TEST_F(Panel, PasteWithoutSelectionAppendsAndIgnoresTextThatIsNoSRT)
{
    QGuiApplication::clipboard()->setText(u"1\n00:00:00,000 --> 00:00:01,000\n尾\n"_qs);
    // Calling the command directly leaves focus and shortcut state out of the test. With nothing
    // selected the block starts at the end of the last cue, so 0 s becomes 16.25 s.
    panel->cueCommands().pasteCuesFromPasteboard();
    ASSERT_EQ(document.cues().size(), 6);
    EXPECT_EQ(document.cues()[5].text, u"尾"_qs);
    EXPECT_DOUBLE_EQ(document.cues()[5].start, 16.25);

    // The count is taken after the successful paste. If a rejected text pushed even an empty undo
    // step, the final comparison would fail.
    const int steps = document.undoManager()->count();
    for (const QString &text : {u"只是一句话"_qs, QString(), u"1\nnot a time\n文字\n"_qs}) {
        QGuiApplication::clipboard()->setText(text);
        panel->cueCommands().pasteCuesFromPasteboard();
        EXPECT_EQ(document.cues().size(), 6) << text.toStdString();
    }
    EXPECT_EQ(document.undoManager()->count(), steps);
}

// --- shortcuts ----------------------------------------------------------------------------

TEST_F(Panel, ShortcutsAreEnabledBySelectionEditingAndAnEmptyDocument)
{
    struct Case {
        const char *name;
        int selected;
        bool editing;
        bool empty;
        // The order has to match the Shortcut enum, because the loop below turns each index into
        // an enum value.
        bool history;
        // merge, split, select all, copy, paste, find, locate, seek, undo, redo
        std::array<bool, SubtitlePanelView::shortcutCount> enabled;
    };
    // Merge needs at least two cues, split and seek exactly one. Editing a cue text turns off
    // select all, copy, paste, find, undo and redo but leaves merge, split, locate and seek to the
    // selection. An empty document turns off everything, paste included.
    const Case cases[] = {
        {"nothing selected", 0, false, false, false, {0, 0, 1, 0, 1, 1, 1, 0, 0, 0}},
        {"one selected", 1, false, false, false, {0, 1, 1, 1, 1, 1, 1, 1, 0, 0}},
        {"two selected", 2, false, false, true, {1, 0, 1, 1, 1, 1, 1, 0, 0, 1}},
        {"one selected while editing", 1, true, false, true, {0, 1, 0, 0, 0, 0, 1, 1, 0, 0}},
        {"two selected while editing", 2, true, false, false, {1, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
        {"empty document", 0, false, true, false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        document.setCues(c.empty ? QList<SubtitleCue>{} : fiveCues());
        // Cleared after the cues are replaced, so that no step from this or an earlier case
        // enables undo or redo.
        document.undoManager()->clear();
        if (c.history) {
            // Deleting a cue and undoing it leaves one step to redo and none to undo. That is why
            // the two-selected case expects redo alone, while the editing case has the same
            // history but expects neither.
            document.deleteCue(id(0));
            document.undoManager()->undo();
        }
        // The selection is set after the history steps, since deleting and restoring a cue could
        // otherwise disturb it.
        if (c.selected == 1)
            select({2});
        else if (c.selected == 2)
            select({2, 3});
        else
            document.cueListView().setSelectedCueIDs({});
        // Set in every case, also to false, because the value from the case before would still be
        // in force.
        document.setEditingText(c.editing);
        for (int which = 0; which < SubtitlePanelView::shortcutCount; ++which)
            EXPECT_EQ(panel->shortcut(Shortcut(which))->isEnabled(), c.enabled[size_t(which)])
                << panel->shortcut(Shortcut(which))->objectName().toStdString();
    }
}

TEST_F(Panel, TheKeysOfAFocusedTextInputStayItsOwn)
{
    // This deletion is the one step on the undo stack. From here four cues mean that Ctrl+Z did
    // not reach the document, and five mean that it did.
    document.deleteCue(id(0));
    ASSERT_EQ(document.cues().size(), 4);
    select({2});

    // While a cue text is edited, Ctrl+Z belongs to that text.
    document.setEditingText(true);
    // The focus is still on the plain target, so it is the document's editing flag alone that
    // holds the panel's undo back.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(document.cues().size(), 4);
    document.setEditingText(false);

    // A focused line edit copies, selects and undoes its own text.
    field->setFocus();
    // Setting the text clears a line edit's own undo history. The later Ctrl+Z finds nothing to
    // undo in the field, and even then it must not fall through to the document.
    field->setText(u"自由文字"_qs);
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), u"自由文字"_qs);
    // One cue was selected before; a Ctrl+A that leaked to the panel would have made it four.
    EXPECT_EQ(document.cueListView().selectionCount(), 1);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"自由文字"_qs);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(document.cues().size(), 4);

    // Elsewhere in the window the same keys are the panel's.
    target->setFocus();
    // The same step is undone and redone: four cues become five, then four again.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(document.cues().size(), 5);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(document.cues().size(), 4);
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(document.cueListView().selectionCount(), 4);
}

TEST_F(Panel, MergeSplitAndJumpKeysActOnTheSelection)
{
    select({2});
    key(Qt::Key_L, Qt::ControlModifier);
    // The seek goes to the start of the selected third cue, 6 s, and happens exactly once.
    ASSERT_EQ(player.seeks.size(), 1u);
    EXPECT_DOUBLE_EQ(player.seeks.back(), 6.0);

    key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // The split target is set as soon as the key is handled, while the dialog opens later. That is
    // why the state is checked directly and the dialog is waited for.
    ASSERT_TRUE(panel->panelState().manualSplitTarget());
    EXPECT_EQ(panel->panelState().manualSplitTarget()->id, id(2));
    ASSERT_TRUE(sheettest::waitFor([&] { return panel->findChild<QDialog *>() != nullptr; }));
    panel->findChild<QDialog *>()->reject();
    // Rejecting the dialog must also clear the target, or the panel would go on holding a split
    // request without a dialog.
    ASSERT_TRUE(sheettest::waitFor([&] { return !panel->panelState().manualSplitTarget(); }));
    // The key helper follows the active window, so the panel's window must be active again after
    // the dialog has closed.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    select({2, 3});
    key(Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(document.cues().size(), 4);
    // Merging joins the two texts with a space, and the merged cue takes the place of the first.
    EXPECT_EQ(document.cues()[2].text, u"第三句 第四句"_qs);
}

// --- locate --------------------------------------------------------------------------------

TEST_F(Panel, LocateShowsEveryRowForAHiddenCueSelectsItAndCentresIt)
{
    // A long document, so that centring shows.
    QList<SubtitleCue> cues;
    // Cues start every 2 s and last 1.5 s, which leaves gaps of 0.5 s. Every tenth is marked, so
    // row 155 is hidden by the marked filter and row 10 is not.
    for (int i = 0; i < 300; ++i)
        cues.append(SubtitleCue::make(i * 2.0, i * 2.0 + 1.5, QStringLiteral("第 %1 句").arg(i + 1), std::nullopt,
                                      i % 10 == 0));
    document.setCues(cues);
    document.cueListView().setCueFilter(Filter::marked);
    // This is 310.75 s, inside cue 155, which runs from 310 s to 311.5 s.
    player.setPosition(155 * 2.0 + 0.75);
    key(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);

    EXPECT_EQ(document.cueListView().cueFilter(), Filter::all);
    EXPECT_EQ(document.cueListView().selectedCueIDs(), QSet<QUuid>{document.cues()[155].id});
    SubtitleCueListView *list = panel->cueList();
    // Scrolling may finish after the key press. The row counts as centred when its middle lies
    // within one row height of the middle of the viewport.
    ASSERT_TRUE(sheettest::waitFor([&] {
        const QRect row = list->rowRect(155);
        return qAbs(row.center().y() - list->viewport()->height() / 2) <= row.height();
    }));

    // Between two cues nothing changes.
    document.cueListView().setCueFilter(Filter::marked);
    // Cue 10 is marked, so the filter does not drop it from the selection. Its survival below is
    // then due to the locate command alone.
    document.cueListView().setSelectedCueIDs({document.cues()[10].id});
    // Read after the filter change, which can itself move the scroll position.
    const int scrolled = list->verticalScrollBar()->value();
    // This is 311.75 s, in the gap between the end of cue 155 at 311.5 s and the next start at 312
    // s.
    player.setPosition(155 * 2.0 + 1.75);
    key(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(document.cueListView().cueFilter(), Filter::marked);
    EXPECT_EQ(document.cueListView().selectedCueIDs(), QSet<QUuid>{document.cues()[10].id});
    EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);
}

// --- arrow keys --------------------------------------------------------------------------

TEST_F(Panel, ArrowKeysMoveTheSingleSelectionOnlyWhereTheyBelongToTheList)
{
    struct Case {
        const char *name;
        std::function<void(Panel &)> setup;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // True when the key must not reach the focused widget. This is separate from a changed
        // selection: on the last row, Down is taken although nothing moves.
        bool consumed;
        // Positions selected afterwards.
        std::vector<int> selected;
    };
    const auto none = [](Panel &) {};
    // A selection of several cues acts like none: Down goes to the first visible row and Up to the
    // last. With Shift, the start matters: select leaves no anchor and the selection simply moves,
    // while selectCue leaves one and the selection grows.
    const Case cases[] = {
        {"plain down from nothing", none, Qt::Key_Down, Qt::NoModifier, true, {0}},
        {"plain up from nothing", none, Qt::Key_Up, Qt::NoModifier, true, {4}},
        {"keypad flag", [](Panel &p) { p.select({1}); }, Qt::Key_Down, Qt::KeypadModifier, true, {2}},
        {"shift without an anchor moves as a plain arrow", [](Panel &p) { p.select({1}); }, Qt::Key_Down,
         Qt::ShiftModifier, true, {2}},
        {"shift from a clicked row extends",
         [](Panel &p) { p.document.cueListView().selectCue(p.id(1), false, false); }, Qt::Key_Down,
         Qt::ShiftModifier, true, {1, 2}},
        {"shift and control", [](Panel &p) { p.select({1}); }, Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier,
         false, {1}},
        {"control", [](Panel &p) { p.select({1}); }, Qt::Key_Down, Qt::ControlModifier, false, {1}},
        {"alt", [](Panel &p) { p.select({1}); }, Qt::Key_Up, Qt::AltModifier, false, {1}},
        {"meta", [](Panel &p) { p.select({1}); }, Qt::Key_Up, Qt::MetaModifier, false, {1}},
        {"editing a cue text",
         [](Panel &p) {
             // A selected cue is not enough to claim the arrow: while its text is being edited,
             // the key must pass through.
             p.select({1});
             p.document.setEditingText(true);
         },
         Qt::Key_Down, Qt::NoModifier, false, {1}},
        {"two selected, down", [](Panel &p) { p.select({1, 3}); }, Qt::Key_Down, Qt::NoModifier, true, {0}},
        {"two selected, up", [](Panel &p) { p.select({1, 3}); }, Qt::Key_Up, Qt::NoModifier, true, {4}},
        {"last row held", [](Panel &p) { p.select({4}); }, Qt::Key_Down, Qt::NoModifier, true, {4}},
        {"selection hidden by the filter, down",
         [](Panel &p) {
             // With the third cue marked besides the fifth, the filter shows positions 2 and 4.
             // The hidden cue is selected after the filter is set, because a filter change drops
             // hidden selections. Down then starts from the top of the visible rows, at 2.
             p.document.toggleMark(p.id(2));
             p.document.cueListView().setCueFilter(Filter::marked);
             p.select({1});
         },
         Qt::Key_Down, Qt::NoModifier, true, {2}},
        {"selection hidden by the filter, up",
         [](Panel &p) {
             // The same hidden selection with Up starts from the bottom of the visible rows, at
             // position 4.
             p.document.toggleMark(p.id(2));
             p.document.cueListView().setCueFilter(Filter::marked);
             p.select({1});
         },
         Qt::Key_Up, Qt::NoModifier, true, {4}},
        {"every row filtered out",
         [](Panel &p) {
             // Only the second cue has a translation, so removing it leaves no row that matches.
             // The key is still taken, and the selection stays as it was.
             p.document.cueListView().setCueFilter(Filter::translated);
             p.document.updateCueTranslation(p.id(1), std::nullopt);
             p.select({3});
         },
         Qt::Key_Down, Qt::NoModifier, true, {3}},
        {"the language field of the panel's window",
         [](Panel &p) {
             p.select({1});
             p.field->setFocus();
         },
         Qt::Key_Down, Qt::NoModifier, false, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Everything a case may change is put back first: filter, cues, editing flag, selection,
        // focus and recorded keys. The setup runs last so that it can change any of them,
        // including the focus.
        document.cueListView().setCueFilter(Filter::all);
        document.setCues(fiveCues());
        document.setEditingText(false);
        document.cueListView().setSelectedCueIDs({});
        target->setFocus();
        target->keys.clear();
        field->keys.clear();
        c.setup(*this);
        key(c.key, c.modifiers);
        // (A modifier's own press goes on to the focused widget.)
        const QList<int> reached = target->hasFocus() ? target->keys : field->keys;
        EXPECT_EQ(!reached.contains(c.key), c.consumed);
        QSet<QUuid> expected;
        // Ids are looked up only now because each case loads its cues afresh.
        for (int position : c.selected)
            expected.insert(id(position));
        EXPECT_EQ(document.cueListView().selectedCueIDs(), expected);
    }
}

TEST_F(Panel, ListKeysMoveBySelectionAPageOrToTheEndsAndTheRowComesIntoView)
{
    // Long enough for many pages; every third cue translated, so rows differ in height.
    QList<SubtitleCue> many;
    for (int i = 0; i < 400; ++i)
        many.append(SubtitleCue::make(i * 2.0, i * 2.0 + 1.5, QStringLiteral("第%1句").arg(i),
                                      i % 3 == 0 ? std::optional(QStringLiteral("Line %1").arg(i)) : std::nullopt));
    document.setCues(many);
    auto *list = panel->findChild<SubtitleCueListView *>();
    ASSERT_NE(list, nullptr);
    // The row geometry is measured below, so the list must first have laid out enough rows to
    // scroll.
    ASSERT_TRUE(sheettest::waitFor([&] { return list->verticalScrollBar()->maximum() > 0; }));
    QScrollBar *bar = list->verticalScrollBar();

    // Gives -1 when nothing or more than one cue is selected, a value that none of the landing
    // checks accepts.
    const auto selectedRow = [&] {
        const QSet<QUuid> &selected = document.cueListView().selectedCueIDs();
        return selected.size() == 1 ? list->model()->rowOfCue(*selected.cbegin()) : -1;
    };
    // The whole row has to lie inside the viewport; one cut off at the top or bottom edge does not
    // count as shown.
    const auto rowShown = [&](int row) {
        const QRect box = list->rowRect(row);
        return box.top() >= 0 && box.bottom() < list->viewport()->height();
    };
    // Rows a page holds, give or take one for a row cut at the edge.
    const int rowsPerPage = list->viewport()->height() / list->rowRect(1).height();
    // Keeps the lower bound of the page down check above zero. With three rows a page it is 3 - 2
    // = 1, so staying on row 0 cannot pass.
    ASSERT_GT(rowsPerPage, 2);

    target->setFocus();
    struct Step {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::function<bool(int row)> lands;
    };
    // The steps form one walk: each starts from the row where the one before ended, so their order
    // matters. With ten rows to a page, for example, page up from row 399 has to land between 387
    // and 391.
    const Step steps[] = {
        {"page down from nothing selects the first row", Qt::Key_PageDown, Qt::NoModifier, [](int row) { return row == 0; }},
        {"page down moves about a page", Qt::Key_PageDown, Qt::NoModifier,
         [&](int row) { return row >= rowsPerPage - 2 && row <= rowsPerPage + 2; }},
        {"end goes to the last row", Qt::Key_End, Qt::NoModifier, [](int row) { return row == 399; }},
        {"page down at the end stays", Qt::Key_PageDown, Qt::NoModifier, [](int row) { return row == 399; }},
        {"page up moves about a page back", Qt::Key_PageUp, Qt::NoModifier,
         [&](int row) { return row <= 399 - rowsPerPage + 2 && row >= 399 - rowsPerPage - 2; }},
        {"home goes to the first row", Qt::Key_Home, Qt::NoModifier, [](int row) { return row == 0; }},
        {"ctrl+end goes to the last row", Qt::Key_End, Qt::ControlModifier, [](int row) { return row == 399; }},
        {"ctrl+home goes to the first row", Qt::Key_Home, Qt::ControlModifier, [](int row) { return row == 0; }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        target->keys.clear();
        key(step.key, step.modifiers);
        // (A modifier's own press goes on to the focused widget.)
        EXPECT_FALSE(target->keys.contains(step.key)) << "the key was not taken";
        const int row = selectedRow();
        EXPECT_TRUE(step.lands(row)) << row;
        EXPECT_TRUE(rowShown(row)) << row << " scrolled to " << bar->value();
    }
    // The walk ended on the first row, so the list must be scrolled right to its top and not
    // merely show that row.
    EXPECT_EQ(bar->value(), 0);

    // Other modifiers than Shift, and a focused text field, leave the keys alone.
    for (auto [code, modifiers] : {std::pair{Qt::Key_PageDown, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                   std::pair{Qt::Key_End, Qt::KeyboardModifiers(Qt::AltModifier)}}) {
        // Both keys reach the target, and the selection stays on row 0, where the walk left it.
        target->keys.clear();
        key(code, modifiers);
        EXPECT_TRUE(target->keys.contains(code));
        EXPECT_EQ(selectedRow(), 0);
    }
    field->setFocus();
    field->keys.clear();
    key(Qt::Key_End);
    // The exact list can be compared here because End is sent without a modifier, whose own press
    // would be recorded as well.
    EXPECT_EQ(field->keys, QList<int>{Qt::Key_End});
    EXPECT_EQ(selectedRow(), 0);
}

TEST_F(Panel, ArrowKeysPassWithAnEmptyDocumentAnOpenSheetOrInAnotherWindow)
{
    // With no rows to move through, the arrow goes on to the focused widget.
    document.setCues({});
    key(Qt::Key_Down);
    EXPECT_EQ(target->keys, QList<int>{Qt::Key_Down});

    document.setCues(fiveCues());
    select({1});
    // The sheet is opened through the panel state, the same flag that has to be cleared again once
    // the sheet is closed.
    panel->panelState().setShowShiftTimeSheet(true);
    ASSERT_TRUE(sheettest::waitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    QWidget *sheet = QApplication::activeModalWidget();
    // Sent straight to the sheet, which is modal over the panel. The selection must not move
    // behind it.
    QTest::keyClick(sheet, Qt::Key_Down);
    EXPECT_EQ(document.cueListView().selectedCueIDs(), ids({1}));
    sheet->close();
    ASSERT_TRUE(sheettest::waitFor([&] { return !panel->panelState().showShiftTimeSheet(); }));

    // A menu open in the panel's window steers with the arrows itself.
    QMenu menu(window.get());
    menu.addAction(u"甲"_qs);
    menu.addAction(u"乙"_qs);
    menu.popup(window->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(sheettest::waitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    QTest::keyClick(&menu, Qt::Key_Down);
    // The first entry becoming active shows that the menu received the arrow, which an unchanged
    // selection alone would not prove.
    EXPECT_EQ(menu.activeAction(), menu.actions().first());
    EXPECT_EQ(document.cueListView().selectedCueIDs(), ids({1}));
    menu.close();

    // A separate top-level window without a parent: the key has to arrive there even though the
    // panel is still shown in its own window.
    KeyTarget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.setFocus();
    QTest::keyClick(&other, Qt::Key_Down);
    EXPECT_EQ(other.keys, QList<int>{Qt::Key_Down});
    EXPECT_EQ(document.cueListView().selectedCueIDs(), ids({1}));
}

TEST_F(Panel, OneKeyFilterWhileShownNoneOnceHidden)
{
    // The count belongs to the class and not to one panel, so a filter left behind by another
    // panel would show up here.
    ASSERT_EQ(SubtitleArrowKeyFilter::installedCount(), 1);
    QShowEvent again;
    // A repeated show event without a hide in between must not install a second filter, which
    // would handle each arrow twice.
    QApplication::sendEvent(panel, &again);
    EXPECT_EQ(SubtitleArrowKeyFilter::installedCount(), 1);
    EXPECT_TRUE(panel->selectionKeys().hasArrowKeyFilter());
    panel->hide();
    EXPECT_EQ(SubtitleArrowKeyFilter::installedCount(), 0);
    EXPECT_FALSE(panel->selectionKeys().hasArrowKeyFilter());
    panel->show();
    EXPECT_EQ(SubtitleArrowKeyFilter::installedCount(), 1);
}

// --- filter ----------------------------------------------------------------------------------

TEST_F(Panel, TheFilterCountsOnlyWhileNarrowedAndDropsHiddenSelections)
{
    auto *filter = shown<SubtitleCueFilterControl>("subtitleCueFilter");
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->dropdown()->text(), u"筛选：全部"_qs);
    EXPECT_FALSE(filter->countLabel()->isVisibleTo(panel));
    EXPECT_FALSE(filter->reminderLabel()->isVisibleTo(panel));
    EXPECT_EQ(filter->dropdown()->toolTip(), u"只影响列表显示，不影响导出和烧录"_qs);

    // Of these two cues only the fifth is marked, so the marked filter hides one selected cue and
    // keeps the other.
    select({1, 4});
    QMenu menu;
    // The control fills a menu passed to it, so the entries can be read and triggered without
    // opening a popup.
    filter->fillMenu(menu);
    ASSERT_EQ(menu.actions().size(), 5);
    EXPECT_EQ(menu.actions()[0]->text(), u"\u2713 全部"_qs);
    menu.actions()[1]->trigger(); // 只看标记
    EXPECT_EQ(document.cueListView().cueFilter(), Filter::marked);
    EXPECT_EQ(filter->dropdown()->text(), u"筛选：只看标记"_qs);
    EXPECT_TRUE(filter->countLabel()->isVisibleTo(panel));
    EXPECT_EQ(filter->countLabel()->text(), u"显示 1 / 5 行"_qs);
    EXPECT_EQ(filter->reminderLabel()->text(), u"导出和烧录仍然用全部行"_qs);
    EXPECT_EQ(document.cueListView().selectedCueIDs(), ids({4}));
    // The chip and the layout settle later. Comparing each width with its size hint makes sure
    // that neither the count nor the filter label is cut short at this window size.
    EXPECT_TRUE(sheettest::waitFor([&] {
        QLabel *chip = shown<QLabel>("subtitleSelectionCount");
        return chip && chip->text() == u"已选 1 条"_qs
            && filter->countLabel()->width() >= filter->countLabel()->sizeHint().width()
            && filter->dropdown()->width() >= filter->dropdown()->sizeHint().width();
    }));
    EXPECT_TRUE(sheettest::screenshot(*panel, QStringLiteral("subtitle-panel-filtered")));

    document.cueListView().setCueFilter(Filter::all);
    EXPECT_FALSE(filter->countLabel()->isVisibleTo(panel));
    // Widening the filter does not bring the second cue back: the hidden selection was dropped,
    // not set aside.
    EXPECT_EQ(document.cueListView().selectedCueIDs(), ids({4}));

    // No matching row: the table stays, the count reads zero.
    document.cueListView().setCueFilter(Filter::withIssues);
    ASSERT_TRUE(sheettest::waitFor([&] { return filter->countLabel()->text() == u"显示 0 / 5 行"_qs; }));
    // A filter without matches is kept apart from an empty document, and only the latter brings up
    // the import prompt.
    EXPECT_TRUE(panel->cueList()->isVisibleTo(panel));
    EXPECT_FALSE(panel->importPrompt()->isVisibleTo(panel));
}

// --- command strip --------------------------------------------------------------------------

TEST_F(Panel, SelectionCommandsFollowTheNumberOfSelectedCues)
{
    // The chip stays in its place without a selection: reading zero, its
    // button disabled.
    struct Case {
        std::vector<int> selected;
        bool merge, split, swap, clear;
    };
    // Merge needs two or more cues, split exactly one, swap and clear at least one. Zero, one and
    // three selected cues cover both sides of these limits.
    const Case cases[] = {{{}, false, false, false, false},
                          {{2}, false, true, true, true},
                          {{1, 2, 3}, true, false, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selected.size());
        QSet<QUuid> chosen;
        for (int position : c.selected)
            chosen.insert(id(position));
        document.cueListView().setSelectedCueIDs(chosen);
        // The scopes rebuild once control is back in the event loop.
        const QString chipText = QStringLiteral("已选 %1 条").arg(c.selected.size());
        // Waits for both the chip text and the state of the merge button, so that the checks below
        // do not read a strip from the previous case.
        ASSERT_TRUE(sheettest::waitFor([&] {
            QLabel *count = shown<QLabel>("subtitleSelectionCount");
            return shown<SubtitleCommandButton>("subtitleSwap") && shown<SubtitleCommandButton>("subtitleMergeSelected")
                && shown<SubtitleCommandButton>("subtitleMergeSelected")->isEnabled() == c.merge && count
                && count->text() == chipText;
        }));
        // The buttons are looked up again for each case, because a rebuilt strip may no longer
        // hold the earlier ones.
        auto *merge = shown<SubtitleCommandButton>("subtitleMergeSelected");
        auto *split = shown<SubtitleCommandButton>("subtitleSplitSelected");
        auto *swap = shown<SubtitleCommandButton>("subtitleSwap");
        ASSERT_TRUE(merge && split && swap);
        EXPECT_EQ(merge->isEnabled(), c.merge);
        EXPECT_EQ(split->isEnabled(), c.split);
        EXPECT_EQ(swap->isEnabled(), c.swap);
        auto *clear = shown<SubtitleCommandButton>("subtitleClearSelection");
        ASSERT_NE(clear, nullptr);
        EXPECT_EQ(clear->isEnabled(), c.clear);
    }
    // Three cues are still selected from the last case, so the button is enabled and the click has
    // something to clear.
    auto *clear = shown<SubtitleCommandButton>("subtitleClearSelection");
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(sheettest::screenshot(*panel, QStringLiteral("subtitle-panel-selection-chip")));
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(document.cueListView().selectionCount(), 0);
}

TEST_F(Panel, WholeDocumentResplitWaitsForTheConfirmationOnATranslatedDocument)
{
    // With the limit at 10, the long sentence given to the fourth cue has to be divided. The
    // translation of the second cue is what makes the panel ask first.
    document.split().setResplitTargetMaxChars(10);
    document.updateCueText(id(3), u"这是一句相当长的字幕，长到需要再次分句才能读得舒服。"_qs);
    // The text change above is an undo step of its own; clearing it lets the counts below speak of
    // the resplit alone.
    document.undoManager()->clear();
    const QList<SubtitleCue> before = document.cues();

    auto *resplit = shown<SubtitleCommandButton>("subtitleResplitAll");
    ASSERT_NE(resplit, nullptr);
    QTest::mouseClick(resplit, Qt::LeftButton);
    ASSERT_TRUE(sheettest::waitFor([&] { return alert("subtitleTranslationClearAlert") != nullptr; }));
    QMessageBox *box = alert("subtitleTranslationClearAlert");
    EXPECT_EQ(box->text(), u"会清空已翻译的内容"_qs);
    // While the question is open nothing has been touched yet. Cancelling must leave the cues
    // equal and the undo stack empty.
    EXPECT_EQ(document.cues(), before);
    QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("cancel")), Qt::LeftButton);
    ASSERT_TRUE(sheettest::waitFor([&] { return !panel->panelState().pendingTranslationClearAction(); }));
    EXPECT_EQ(document.cues(), before);
    EXPECT_EQ(document.undoManager()->count(), 0);

    QTest::mouseClick(resplit, Qt::LeftButton);
    ASSERT_TRUE(sheettest::waitFor([&] { return alert("subtitleTranslationClearAlert") != nullptr; }));
    // The alert is fetched again for the second click, since the pointer from the first may no
    // longer be valid.
    box = alert("subtitleTranslationClearAlert");
    auto *confirm = box->findChild<QPushButton *>(QStringLiteral("confirm"));
    EXPECT_EQ(confirm->text(), u"继续，清空受影响的译文"_qs);
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(sheettest::waitFor([&] { return !panel->panelState().pendingTranslationClearAction(); }));
    EXPECT_GT(document.cues().size(), before.size());
    // The new cues and the cleared translations make up one step, so a single undo takes back
    // both.
    EXPECT_EQ(document.undoManager()->count(), 1);

    // A new tier never asks, translated or not.
    document.updateCueTranslation(id(0), u"First"_qs);
    document.undoManager()->clear();
    auto *tier = shown<SegmentedControl>("subtitleSplitTier");
    ASSERT_NE(tier, nullptr);
    QTest::mouseClick(tier->segments()[2], Qt::LeftButton);
    EXPECT_EQ(document.split().splitTier(), SentenceSplitter::Tier::all);
    EXPECT_EQ(document.undoManager()->count(), 1);
    // Gives an alert that was only queued the chance to appear before the test states that there
    // is none.
    QApplication::processEvents();
    EXPECT_EQ(alert("subtitleTranslationClearAlert"), nullptr);
}

TEST_F(Panel, ALargeDocumentIsCutIntoCuesWhileTheWindowGoesOnAnswering)
{
    // Twenty thousand cues of fifty characters without a space or a mark: a
    // million characters to cut at the short tier.
    TimedTexts long_;
    for (int cue = 0; cue < 20'000; ++cue) {
        QString line;
        // The characters come from a run of 500 CJK code points and shift with the cue number, so
        // the texts differ and offer no natural place to break.
        for (int i = 0; i < 50; ++i)
            line += QChar(0x4E00 + (cue + i) % 500);
        long_.append({cue * 5.0, cue * 5.0 + 4, line});
    }
    // The cues go in as SRT text through the normal load, which also supplies the source that the
    // tier change cuts again.
    document.loadSRTText(SRTCodec::serialize(long_), u"long.srt"_qs);
    ASSERT_TRUE(sheettest::waitFor([&] { return document.cues().size() == 20'000; }));
    QApplication::processEvents();

    // A timer that fires on every turn of the event loop, and the turn on
    // which the new cues arrived.
    int turns = 0;
    std::optional<int> cuesArrivedOnTurn;
    QTimer everyTurn;
    everyTurn.setInterval(0);
    QObject::connect(&everyTurn, &QTimer::timeout, [&] { ++turns; });
    // The first arrival wins: value_or keeps a turn already stored, so later change signals do not
    // overwrite it.
    const QMetaObject::Connection arrival = QObject::connect(
        &document, &SubtitleState::cuesChanged, [&] { cuesArrivedOnTurn = cuesArrivedOnTurn.value_or(turns); });
    everyTurn.start();

    auto *tier = shown<SegmentedControl>("subtitleSplitTier");
    ASSERT_NE(tier, nullptr);
    QTest::mouseClick(tier->segments()[2], Qt::LeftButton);
    // The click returns at once; the list says what is under way and waits.
    EXPECT_FALSE(cuesArrivedOnTurn.has_value());
    EXPECT_FALSE(child<QWidget>("subtitleCueArea")->isEnabled());
    EXPECT_EQ(child<QLabel>("subtitleCueHint")->text(), u"正在切分字幕…"_qs);
    sheettest::screenshot(*window, u"panel-cutting-a-large-document"_qs);

    ASSERT_TRUE(sheettest::waitFor([&] { return cuesArrivedOnTurn.has_value(); }));
    // The counter moves only when the event loop runs, so a value above zero shows that the window
    // could handle events before the cues were ready.
    EXPECT_GT(*cuesArrivedOnTurn, 0);
    // The handler refers to local variables, while the document is a fixture member that lives
    // longer than they do.
    QObject::disconnect(arrival);
    // Each text of fifty characters is cut into four cues: 20,000 times 4 makes 80,000.
    EXPECT_EQ(document.cues().size(), 80'000);
    ASSERT_TRUE(sheettest::waitFor([&] { return child<QWidget>("subtitleCueArea")->isEnabled(); }));
    EXPECT_EQ(child<QLabel>("subtitleCueHint")->text(), u"Ctrl 点多选 · Shift 点连选 · 右键合并或拆分"_qs);
    EXPECT_EQ(document.split().splitTier(), SentenceSplitter::Tier::all);
    // However many cues the cut creates, it is one step to undo.
    EXPECT_EQ(document.undoManager()->count(), 1);
}

TEST_F(Panel, AnUntranslatedDocumentMergesAtOnce)
{
    // Removes the only translation in the document, so merging has nothing to clear and no
    // question to ask.
    document.updateCueTranslation(id(1), std::nullopt);
    document.undoManager()->clear();
    QTest::mouseClick(shown<SubtitleCommandButton>("subtitleMergeAll"), Qt::LeftButton);
    // Checked right after the click without waiting: the merge has to be done already, as one undo
    // step and with no action pending.
    EXPECT_FALSE(panel->panelState().pendingTranslationClearAction());
    EXPECT_EQ(document.undoManager()->count(), 1);
}

TEST_F(Panel, TheThresholdStaysWithinTenAndTwoHundredInStepsOfFive)
{
    auto *threshold = shown<StepperField>("subtitleResplitThreshold");
    ASSERT_NE(threshold, nullptr);
    EXPECT_EQ(threshold->value(), 90);
    threshold->adjust(threshold->step());
    EXPECT_EQ(document.split().resplitTargetMaxChars(), 95);
    // The field follows the document as well as changing it, so a limit set elsewhere shows up at
    // once.
    document.split().setResplitTargetMaxChars(10);
    EXPECT_EQ(threshold->value(), 10);
    // One step below the minimum would be 5, and the value stays at 10. At the top, 200 plus 5
    // likewise stays at 200.
    threshold->adjust(-threshold->step());
    EXPECT_EQ(document.split().resplitTargetMaxChars(), 10);
    document.split().setResplitTargetMaxChars(200);
    threshold->adjust(threshold->step());
    EXPECT_EQ(document.split().resplitTargetMaxChars(), 200);
}

TEST_F(Panel, PinnedItemsStayWhileCollapsedAndTheQualityCheckNeedsCues)
{
    SubtitleCommandBar *bar = panel->commandBar();
    auto *quality = shown<SubtitleCommandButton>("subtitleQualityCheck");
    ASSERT_NE(quality, nullptr);
    EXPECT_TRUE(quality->isEnabled());
    // Clicking the tab of the category that is already open collapses the strip. The quality check
    // and the filter must stay visible even then.
    QTest::mouseClick(bar->tab(bar->category()), Qt::LeftButton);
    ASSERT_TRUE(bar->isCollapsed());
    EXPECT_TRUE(quality->isVisibleTo(panel));
    EXPECT_TRUE(shown<SubtitleCueFilterControl>("subtitleCueFilter"));

    // Without cues the import prompt takes the place of the list, and the quality check has
    // nothing to examine and is disabled.
    document.setCues({});
    EXPECT_FALSE(quality->isEnabled());
    EXPECT_TRUE(panel->importPrompt()->isVisibleTo(panel));
    EXPECT_EQ(panel->importPrompt()->text(), u"导入一份 SRT 字幕文件开始编辑"_qs);
    EXPECT_FALSE(panel->cueList()->isVisibleTo(panel));
    EXPECT_TRUE(sheettest::screenshot(*panel, QStringLiteral("subtitle-panel-import-prompt")));
    QTest::mouseClick(bar->tab(bar->category()), Qt::LeftButton);
}

TEST_F(Panel, ATranslationErrorShowsUnderTheBarEvenWhenEmpty)
{
    EXPECT_FALSE(panel->translationErrorBlock()->isVisibleTo(panel));
    // The block goes by whether a message is set and not by its text, so a message without words
    // still shows it.
    document.translationRun().setTranslationErrorMessage(verbatimMessage(QString()));
    EXPECT_TRUE(panel->translationErrorBlock()->isVisibleTo(panel));
    document.translationRun().setTranslationErrorMessage(verbatimMessage(u"<b>服务商</b>拒绝了请求"_qs));
    auto *text = panel->translationErrorBlock()->findChild<QLabel *>(QStringLiteral("subtitleTranslationErrorText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), u"<b>服务商</b>拒绝了请求"_qs);
    // A QLabel guesses the format by default and would render these tags as bold text. Plain text
    // shows a provider's message exactly as it came.
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    EXPECT_TRUE(sheettest::screenshot(*panel, QStringLiteral("subtitle-panel-error")));
    // Only removing the message hides the block again.
    document.translationRun().setTranslationErrorMessage(std::nullopt);
    EXPECT_FALSE(panel->translationErrorBlock()->isVisibleTo(panel));
}

TEST_F(Panel, TimelineCommandsOpenTheirSheets)
{
    QTest::mouseClick(panel->commandBar()->tab(SubtitleCommandCategory::timeline), Qt::LeftButton);
    // The strip builds the buttons of the new category after the click, so they have to be waited
    // for.
    ASSERT_TRUE(sheettest::waitFor([&] { return shown<SubtitleCommandButton>("subtitleFPSConvert") != nullptr; }));
    auto *fps = shown<SubtitleCommandButton>("subtitleFPSConvert");
    ASSERT_NE(fps, nullptr);
    EXPECT_TRUE(shown<SubtitleCommandButton>("subtitleShiftTime"));
    QTest::mouseClick(fps, Qt::LeftButton);
    ASSERT_TRUE(sheettest::waitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    QApplication::activeModalWidget()->close();
    // Closing the sheet has to clear its flag in the panel state as well, not just take the window
    // off the screen.
    ASSERT_TRUE(sheettest::waitFor([&] { return !panel->panelState().showFPSConvertSheet(); }));
    QTest::mouseClick(panel->commandBar()->tab(SubtitleCommandCategory::edit), Qt::LeftButton);
}

TEST_F(Panel, TheTimelineFixAlertClearsItsMessage)
{
    // Setting the message is what opens the alert; no command has to run first.
    panel->panelState().setTimelineFixMessage(verbatimMessage(u"已调整 3 条"_qs));
    ASSERT_TRUE(sheettest::waitFor([&] { return alert("subtitleTimelineFixAlert") != nullptr; }));
    QMessageBox *box = alert("subtitleTimelineFixAlert");
    EXPECT_EQ(box->text(), u"时间轴修复"_qs);
    EXPECT_EQ(box->informativeText(), u"已调整 3 条"_qs);
    QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
    // Dismissing the alert must remove the message, so that the state no longer asks for an alert
    // the user has closed.
    ASSERT_TRUE(sheettest::waitFor([&] { return !panel->panelState().timelineFixMessage(); }));
}

TEST_F(Panel, DensityChangesPaddingBorderAndHint)
{
    for (SubtitleLayoutDensity density : {SubtitleLayoutDensity::compact, SubtitleLayoutDensity::roomy}) {
        app->setSubtitleLayoutDensity(density);
        // Lets the panel take up the new density before its margins and fonts are read.
        QApplication::processEvents();
        const bool roomy = density == SubtitleLayoutDensity::roomy;
        // The roomy layout has a left margin of 14 and an 11 point hint, the compact one 12 and
        // 10.5. The wording of the hint is the same in both.
        EXPECT_EQ(panel->layout()->contentsMargins().left(), roomy ? 14 : 12);
        EXPECT_DOUBLE_EQ(panel->hintLabel()->font().pointSizeF(), roomy ? 11 : 10.5);
        EXPECT_EQ(panel->hintLabel()->text(), u"Ctrl 点多选 · Shift 点连选 · 右键合并或拆分"_qs);
        // Two selected cues enable the merge button and fill the chip, so each screenshot shows
        // the strip in its active state.
        select({1, 2});
        ASSERT_TRUE(sheettest::waitFor([&] {
            auto *merge = shown<SubtitleCommandButton>("subtitleMergeSelected");
            return merge && merge->isEnabled() && shown<QLabel>("subtitleSelectionCount");
        }));
        EXPECT_TRUE(sheettest::screenshot(*panel, roomy ? QStringLiteral("subtitle-panel-roomy")
                                                         : QStringLiteral("subtitle-panel-compact")));
    }
}

} // namespace

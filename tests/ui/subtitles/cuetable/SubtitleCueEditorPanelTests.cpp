#include "ShellHarness.h"
#include "SheetTestKit.h"
#include "subtitles/document/CueFindReplace.h"
#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/CueTimeShift.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/subtitles/cuetable/SubtitleCueEditorPanel.h"
#include "ui/subtitles/cuetable/SubtitleCueListView.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

// The editor beside the cue table in one active window, with a field
// elsewhere in the window to take the focus away.
class CueEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = harness.make();
        doc.setCues({SubtitleCue::make(1, 2, QStringLiteral("第一条")),
                     SubtitleCue::make(3, 200, QStringLiteral("第二条"), QString()),
                     SubtitleCue::make(201, 203, QStringLiteral("第三条"), QStringLiteral("Third"))});
        auto *row = new QHBoxLayout(&window);
        auto *column = new QVBoxLayout;
        elsewhere = new QLineEdit(&window);
        column->addWidget(elsewhere);
        editor = new SubtitleCueEditorPanel(doc, doc.cueListView(), &window);
        editor->setFixedSize(340, 300);
        column->addWidget(editor);
        row->addLayout(column);
        table = new SubtitleCueListView(&doc, &doc.cueListView(), &doc.split(), app.get(), {}, &window);
        row->addWidget(table, 1);
        window.resize(1000, 420);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QUuid id(int position) const { return doc.cues()[position].id; }
    const SubtitleCue &cue(int position) const { return doc.cues()[position]; }
    void select(int position) { doc.cueListView().selectCue(id(position), false, false); }
    void focus(QWidget *widget)
    {
        widget->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return widget->hasFocus(); }));
    }
    // Replaces the field's text as a user would, leaving the focus in it.
    void type(QLineEdit *field, const QString &text)
    {
        focus(field);
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    void clickRow(int row)
    {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->rowGeometry(row).text.center().toPoint());
    }

    shelltest::ModelHarness harness;
    std::unique_ptr<AppState> app;
    SubtitleState doc;
    QWidget window;
    QLineEdit *elsewhere = nullptr;
    SubtitleCueEditorPanel *editor = nullptr;
    SubtitleCueListView *table = nullptr;
};

} // namespace

TEST_F(CueEditor, ShowsWhatToDoUntilOneCueIsSelected)
{
    EXPECT_FALSE(editor->showsEditor());
    EXPECT_EQ(editor->messageLabel()->text(), QStringLiteral("在右侧点选一行字幕开始编辑"));
    EXPECT_TRUE(sheettest::screenshot(*editor, QStringLiteral("cue-editor-nothing-selected")));

    doc.cueListView().setSelectedCueIDs({id(0), id(1), id(2)});
    EXPECT_FALSE(editor->showsEditor());
    EXPECT_EQ(editor->messageLabel()->text(), QStringLiteral("已选中 3 条\n单击其中一行可在此编辑"));
    // Laid out for the two lines before the picture is taken.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_TRUE(sheettest::screenshot(*editor, QStringLiteral("cue-editor-three-selected")));

    // Absent and empty translations differ: only a present one has a block.
    select(0);
    EXPECT_TRUE(editor->showsEditor());
    EXPECT_FALSE(editor->showsTranslation());
    EXPECT_EQ(editor->originalEditor()->toPlainText(), QStringLiteral("第一条"));
    EXPECT_EQ(editor->startField()->text(), QStringLiteral("00:00:01,000"));
    EXPECT_EQ(editor->endField()->text(), QStringLiteral("00:00:02,000"));
    select(1);
    EXPECT_TRUE(editor->showsTranslation());
    EXPECT_EQ(editor->translationEditor()->toPlainText(), QString());
    select(2);
    EXPECT_EQ(editor->translationEditor()->toPlainText(), QStringLiteral("Third"));
    EXPECT_TRUE(sheettest::screenshot(*editor, QStringLiteral("cue-editor-translated-cue")));

    // The selected cue deleted elsewhere: back to the message.
    doc.deleteCue(id(2));
    EXPECT_FALSE(editor->showsEditor());
    EXPECT_FALSE(editor->draftCueID());
}

TEST_F(CueEditor, WritesEveryKeystrokeUntrimmedButNeverAddsATranslation)
{
    select(0);
    focus(editor->originalEditor());
    EXPECT_TRUE(doc.isEditingText());
    editor->originalEditor()->selectAll();
    QString typed;
    for (const QChar c : QStringLiteral(" 好 ")) {
        // One character a key, as an input method hands it over.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor->originalEditor(), &press);
        typed += c;
        EXPECT_EQ(cue(0).text, typed);
    }
    // Deleting everything writes an empty text.
    editor->originalEditor()->selectAll();
    QTest::keyClick(editor->originalEditor(), Qt::Key_Backspace);
    EXPECT_EQ(cue(0).text, QString());

    select(1);
    focus(editor->translationEditor());
    QTest::keyClicks(editor->translationEditor(), QStringLiteral("Hi "));
    EXPECT_EQ(cue(1).translatedText, QStringLiteral("Hi "));
    EXPECT_FALSE(cue(0).translatedText);
}

TEST_F(CueEditor, TimesAreReadOnReturnAndRefusedWithTheReasonShown)
{
    const char *const unreadable = "时间格式不对，应该是 00:00:00,000";
    const char *const outOfRange = "分钟和秒不能超过 59";
    const char *const startTooLate = "开始时间要比结束时间早 0.05 秒以上";
    const char *const endTooEarly = "结束时间要比开始时间晚 0.05 秒以上";
    struct Case {
        const char *typed;
        bool start;
        double expected;
        const char *shown; // the field after Return; a refused text stays as typed
        const char *reason = nullptr;
    };
    // Cue 0 runs 1 → 2 s, cue 1 runs 3 → 200 s.
    const QList<std::pair<int, Case>> cases{
        {0, {"00:00:01,950", true, 1.0, "00:00:01,950", startTooLate}},
        {0, {"00:00:01,940", true, 1.94, "00:00:01,940"}},
        {0, {"00:00:01,050", false, 2.0, "00:00:01,050", endTooEarly}},
        {0, {"00:00:01,060", false, 1.06, "00:00:01,060"}},
        // A sign belongs to the whole time, never to one field.
        {0, {"00:00:-2", true, 1, "00:00:-2", unreadable}},
        {0, {"-00:00:02", true, 0, "00:00:00,000"}},
        {1, {" 00:00:05 ", true, 5, "00:00:05,000"}},
        {1, {"5", true, 3, "5", unreadable}},
        {1, {"00:05", true, 3, "00:05", unreadable}},
        {1, {"00:01:75", true, 3, "00:01:75", outOfRange}},
        {1, {"99:99:99,999", false, 200, "99:99:99,999", outOfRange}},
        {1, {"00:60:00", false, 200, "00:60:00", outOfRange}},
        {1, {"00:00:05.250", true, 5.25, "00:00:05,250"}},
        {1, {"00:00:05,250", false, 5.25, "00:00:05,250"}},
        {1, {".", true, 3, ".", unreadable}},
        {1, {"00:00:02,000", false, 200, "00:00:02,000", endTooEarly}},
        {1, {"1:2:3.5", false, 3723.5, "01:02:03,500"}},
        {1, {"100:00:00,000", false, 360000, "100:00:00,000"}},
    };
    const QList<SubtitleCue> original = doc.cues();
    for (const auto &[position, test] : cases) {
        SCOPED_TRACE(test.typed);
        doc.setCues(original);
        // Each case from freshly loaded fields, without the last case's text.
        doc.cueListView().setSelectedCueIDs({});
        select(position);
        QLineEdit *field = test.start ? editor->startField() : editor->endField();
        type(field, QString::fromUtf8(test.typed));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(test.start ? cue(position).start : cue(position).end, test.expected);
        EXPECT_EQ(field->text(), QString::fromUtf8(test.shown));
        EXPECT_EQ(!editor->timeRefusalLabel()->text().isEmpty(), test.reason != nullptr);
        if (test.reason)
            EXPECT_EQ(editor->timeRefusalLabel()->text(), QString::fromUtf8(test.reason));
        // Return does not take the focus away.
        EXPECT_TRUE(doc.isEditingText());
    }
}

// A refusal stays until the text is typed again or the cue changes; an
// end before the start shown as the reason rather than silently undone.
TEST_F(CueEditor, ARefusalShowsUntilTheFieldIsMendedAndLeavesTheCueAlone)
{
    select(1);
    type(editor->endField(), QStringLiteral("00:00:01,000"));
    focus(elsewhere);
    EXPECT_EQ(cue(1).end, 200);
    EXPECT_EQ(editor->endField()->text(), QStringLiteral("00:00:01,000"));
    ASSERT_FALSE(editor->timeRefusalLabel()->text().isEmpty());
    EXPECT_EQ(editor->timeRefusalLabel()->text(), QStringLiteral("结束时间要比开始时间晚 0.05 秒以上"));
    EXPECT_TRUE(sheettest::screenshot(*editor, QStringLiteral("cue-editor-end-refused")));
    EXPECT_FALSE(doc.undoManager()->canUndo());

    type(editor->endField(), QStringLiteral("00:00:0"));
    EXPECT_TRUE(editor->timeRefusalLabel()->text().isEmpty()) << "typing again takes the old reason away";
    QTest::keyClicks(editor->endField(), QStringLiteral("8,000"));
    QTest::keyClick(editor->endField(), Qt::Key_Return);
    EXPECT_EQ(cue(1).end, 8);
    EXPECT_TRUE(editor->timeRefusalLabel()->text().isEmpty());

    // Another cue selected: its own times, no reason of the last one.
    type(editor->startField(), QStringLiteral("00:99:00"));
    QTest::keyClick(editor->startField(), Qt::Key_Return);
    ASSERT_FALSE(editor->timeRefusalLabel()->text().isEmpty());
    select(0);
    EXPECT_TRUE(editor->timeRefusalLabel()->text().isEmpty());
    EXPECT_EQ(editor->startField()->text(), QStringLiteral("00:00:01,000"));
}

// Each time taken is one step of the document's history, named for its
// edge; the fields follow the undo.
TEST_F(CueEditor, EachTimeTakenIsOneUndoStep)
{
    select(1);
    type(editor->startField(), QStringLiteral("00:00:04,000"));
    QTest::keyClick(editor->startField(), Qt::Key_Return);
    type(editor->endField(), QStringLiteral("00:00:09,500"));
    focus(elsewhere);
    QUndoStack &history = *doc.undoManager();
    ASSERT_EQ(history.count(), 2);
    EXPECT_EQ(history.text(0), QStringLiteral("修改开始时间"));
    EXPECT_EQ(history.text(1), QStringLiteral("修改结束时间"));

    history.undo();
    EXPECT_EQ(cue(1).end, 200);
    EXPECT_EQ(editor->endField()->text(), QStringLiteral("00:03:20,000"));
    history.undo();
    EXPECT_EQ(cue(1).start, 3);
    EXPECT_EQ(editor->startField()->text(), QStringLiteral("00:00:03,000"));
    history.redo();
    EXPECT_EQ(cue(1).start, 4);

    // Visiting the fields without typing writes nothing and records nothing.
    focus(editor->startField());
    focus(editor->endField());
    focus(elsewhere);
    EXPECT_EQ(history.count(), 2);
    EXPECT_EQ(history.index(), 1);
}

// A time of a hundred hours or more is shown whole, from its hours on.
TEST_F(CueEditor, TimesOfAHundredHoursAndMoreShowWhole)
{
    QList<SubtitleCue> cues = doc.cues();
    cues[1].end = 362439.999;
    doc.setCues(cues);
    select(1);
    QLineEdit *field = editor->endField();
    EXPECT_EQ(field->text(), QStringLiteral("100:40:39,999"));
    EXPECT_EQ(field->cursorPosition(), 0);
    const int needed = QFontMetrics(field->font()).horizontalAdvance(field->text()) + 2 * 6 + 2;
    EXPECT_GE(field->width(), needed);
    EXPECT_TRUE(sheettest::screenshot(*editor, QStringLiteral("cue-editor-hundred-hours")));
    select(0);
    EXPECT_EQ(editor->endField()->text(), QStringLiteral("00:00:02,000"));

    // Typed, and after Return, such a time is shown whole as well: the field
    // grows with its text rather than scroll its hours out of sight.
    type(field, QStringLiteral("100:00:00,000"));
    const auto showsWhole = [&] {
        return field->width() >= QFontMetrics(field->font()).horizontalAdvance(field->text()) + 2 * 6 + 2;
    };
    EXPECT_TRUE(showsWhole());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(cue(0).end, 360000);
    EXPECT_EQ(field->text(), QStringLiteral("100:00:00,000"));
    EXPECT_TRUE(showsWhole());
    EXPECT_TRUE(sheettest::screenshot(*editor, QStringLiteral("cue-editor-hundred-hours-typed")));
}

// The field's own undo goes back no further than the last time written or
// refused, so it shows the cue's time, the text being typed, or a refused
// text with its reason: never a time the cue does not have, unmarked.
TEST_F(CueEditor, UndoInATimeFieldNeverShowsATimeTheCueDoesNotHave)
{
    select(1);
    QLineEdit *field = editor->endField();
    const auto undoAll = [&] {
        for (int i = 0; i < 100 && field->isUndoAvailable(); ++i)
            QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    };
    type(field, QStringLiteral("99:99:99,999"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_FALSE(editor->timeRefusalLabel()->text().isEmpty());

    // Typing over the refused text and undoing it brings the reason back.
    type(field, QStringLiteral("00:00:05,000"));
    EXPECT_TRUE(editor->timeRefusalLabel()->text().isEmpty());
    undoAll();
    EXPECT_EQ(field->text(), QStringLiteral("99:99:99,999"));
    EXPECT_FALSE(editor->timeRefusalLabel()->text().isEmpty());
    EXPECT_TRUE(field->property("refused").toBool());

    // A time taken ends the field's history: undo leaves it on the cue's time.
    type(field, QStringLiteral("00:00:05,000"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(cue(1).end, 5);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    undoAll();
    EXPECT_EQ(field->text(), QStringLiteral("00:00:05,000"));
    EXPECT_TRUE(editor->timeRefusalLabel()->text().isEmpty());
    EXPECT_FALSE(field->property("refused").toBool());
    EXPECT_EQ(cue(1).end, 5);

    // So does a time the document changed: the undo of the document.
    type(field, QStringLiteral("00:00:06,000"));
    focus(elsewhere);
    ASSERT_EQ(cue(1).end, 6);
    doc.undoManager()->undo();
    ASSERT_EQ(cue(1).end, 5);
    focus(field);
    undoAll();
    EXPECT_EQ(field->text(), QStringLiteral("00:00:05,000"));
}

TEST_F(CueEditor, ReturnCommitsItsFieldAndLeavingTheEditorCommitsBoth)
{
    select(1);
    type(editor->endField(), QStringLiteral("00:00:09,000"));
    type(editor->startField(), QStringLiteral("00:00:04,000"));
    QTest::keyClick(editor->startField(), Qt::Key_Return);
    EXPECT_EQ(cue(1).start, 4);
    EXPECT_EQ(cue(1).end, 200);
    EXPECT_EQ(editor->endField()->text(), QStringLiteral("00:00:09,000"));

    // Inside the editor the focus flag holds: nothing is written.
    type(editor->startField(), QStringLiteral("00:00:05,000"));
    focus(editor->originalEditor());
    EXPECT_TRUE(editor->isFocused());
    EXPECT_EQ(cue(1).start, 4);

    focus(elsewhere);
    EXPECT_FALSE(editor->isFocused());
    EXPECT_FALSE(doc.isEditingText());
    EXPECT_EQ(cue(1).start, 5);
    EXPECT_EQ(cue(1).end, 9);
}

TEST_F(CueEditor, ARowClickDropsATimeNotYetCommitted)
{
    select(1);
    type(editor->startField(), QStringLiteral("00:00:07,000"));
    clickRow(0);
    EXPECT_EQ(doc.cueListView().selectedCueIDs(), QSet<QUuid>{id(0)});
    EXPECT_EQ(cue(1).start, 3);
    EXPECT_EQ(editor->startField()->text(), QStringLiteral("00:00:01,000"));
    EXPECT_FALSE(doc.isEditingText());
    clickRow(1);
    EXPECT_EQ(editor->startField()->text(), QStringLiteral("00:00:03,000"));
}

TEST_F(CueEditor, LeavingWithoutTypingKeepsATimeFinerThanAMillisecond)
{
    QList<SubtitleCue> cues = doc.cues();
    cues[0].start = 1.23456;
    doc.setCues(cues);
    select(0);
    focus(editor->startField());
    focus(elsewhere);
    EXPECT_DOUBLE_EQ(cue(0).start, 1.23456);
    EXPECT_FALSE(doc.undoManager()->canUndo());
}

TEST_F(CueEditor, FollowsUndoneEditsOfTheSelectedCue)
{
    select(2);
    ASSERT_EQ(doc.findReplace().replaceAll(QStringLiteral("第三"), QStringLiteral("最后"),
                                              FindReplaceScope::both, false, false),
              1);
    EXPECT_EQ(editor->originalEditor()->toPlainText(), QStringLiteral("最后条"));
    doc.timeShift().shiftTimes(TimeShiftTarget::all, {}, 2);
    EXPECT_EQ(editor->startField()->text(), QStringLiteral("00:03:23,000"));

    doc.undoManager()->undo();
    EXPECT_EQ(editor->startField()->text(), QStringLiteral("00:03:21,000"));
    doc.undoManager()->undo();
    EXPECT_EQ(editor->originalEditor()->toPlainText(), QStringLiteral("第三条"));
    // Following the document writes nothing back, so nothing new to undo.
    EXPECT_FALSE(doc.undoManager()->canUndo());
}

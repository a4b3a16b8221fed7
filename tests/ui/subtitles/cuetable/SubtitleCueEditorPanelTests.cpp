#include "ShellHarness.h"
#include "SheetTestKit.h"
#include "subtitles/SubtitleState.h"
#include "ui/subtitles/cuetable/SubtitleCueEditorPanel.h"
#include "ui/subtitles/cuetable/SubtitleCueListView.h"

#include <QApplication>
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
        editor = new SubtitleCueEditorPanel(doc, &window);
        editor->setFixedSize(340, 300);
        column->addWidget(editor);
        row->addLayout(column);
        table = new SubtitleCueListView(&doc, app.get(), {}, &window);
        row->addWidget(table, 1);
        window.resize(1000, 420);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QUuid id(int position) const { return doc.cues()[position].id; }
    const SubtitleCue &cue(int position) const { return doc.cues()[position]; }
    void select(int position) { doc.selectCue(id(position), false, false); }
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

    doc.setSelectedCueIDs({id(0), id(1), id(2)});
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

TEST_F(CueEditor, TimesAreReadOnReturnAndSnapBackWhenRefused)
{
    struct Case {
        const char *typed;
        bool start;
        double expected;
        const char *shown;
    };
    // Cue 0 runs 1 → 2 s, cue 1 runs 3 → 200 s.
    const QList<std::pair<int, Case>> cases{
        {0, {"00:00:01,950", true, 1.0, "00:00:01,000"}},
        {0, {"00:00:01,940", true, 1.94, "00:00:01,940"}},
        {0, {"00:00:01,050", false, 2.0, "00:00:02,000"}},
        {0, {"00:00:01,060", false, 1.06, "00:00:01,060"}},
        // A sign belongs to the whole time, never to one field: no time.
        {0, {"00:00:-2", true, 1, "00:00:01,000"}},
        {0, {"-00:00:02", true, 0, "00:00:00,000"}},
        {1, {" 00:00:05 ", true, 5, "00:00:05,000"}},
        {1, {"5", true, 3, "00:00:03,000"}},
        {1, {"00:05", true, 3, "00:00:03,000"}},
        {1, {"00:01:75", true, 135, "00:02:15,000"}},
        {1, {"00:00:05.250", true, 5.25, "00:00:05,250"}},
        {1, {"00:00:05,250", false, 5.25, "00:00:05,250"}},
        {1, {".", true, 3, "00:00:03,000"}},
        {1, {",", false, 200, "00:03:20,000"}},
        {1, {"1:2:3.5", false, 3723.5, "01:02:03,500"}},
    };
    const QList<SubtitleCue> original = doc.cues();
    for (const auto &[position, test] : cases) {
        SCOPED_TRACE(test.typed);
        doc.setCues(original);
        select(position);
        QLineEdit *field = test.start ? editor->startField() : editor->endField();
        type(field, QString::fromUtf8(test.typed));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(test.start ? cue(position).start : cue(position).end, test.expected);
        EXPECT_EQ(field->text(), QString::fromUtf8(test.shown));
        // Return does not take the focus away.
        EXPECT_TRUE(doc.isEditingText());
    }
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
    EXPECT_EQ(doc.selectedCueIDs(), QSet<QUuid>{id(0)});
    EXPECT_EQ(cue(1).start, 3);
    EXPECT_EQ(editor->startField()->text(), QStringLiteral("00:00:01,000"));
    EXPECT_FALSE(doc.isEditingText());
    clickRow(1);
    EXPECT_EQ(editor->startField()->text(), QStringLiteral("00:00:03,000"));
}

TEST_F(CueEditor, LeavingRoundsTimesToWholeMilliseconds)
{
    QList<SubtitleCue> cues = doc.cues();
    cues[0].start = 1.23456;
    doc.setCues(cues);
    select(0);
    focus(editor->startField());
    focus(elsewhere);
    EXPECT_DOUBLE_EQ(cue(0).start, 1.235);
}

TEST_F(CueEditor, FollowsUndoneEditsOfTheSelectedCue)
{
    select(2);
    ASSERT_EQ(doc.replaceAll(QStringLiteral("第三"), QStringLiteral("最后"), SubtitleState::FindReplaceScope::both,
                             false, false),
              1);
    EXPECT_EQ(editor->originalEditor()->toPlainText(), QStringLiteral("最后条"));
    doc.shiftTimes(SubtitleState::TimeShiftTarget::all, 2);
    EXPECT_EQ(editor->startField()->text(), QStringLiteral("00:03:23,000"));

    doc.undoManager()->undo();
    EXPECT_EQ(editor->startField()->text(), QStringLiteral("00:03:21,000"));
    doc.undoManager()->undo();
    EXPECT_EQ(editor->originalEditor()->toPlainText(), QStringLiteral("第三条"));
    // Following the document writes nothing back, so nothing new to undo.
    EXPECT_FALSE(doc.undoManager()->canUndo());
}

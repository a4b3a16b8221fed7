// The cue tools in the real window over a probed clip: with rows selected the
// time shift opens on them and on where they start, says how many cues a
// shift would start after the video's end, and leaves the rows, their numbers
// and the header's time order true; find and replace searches the selected
// rows. Selecting rows moves no command of the strip. A Shift range takes
// the rows the list shows, and what the commands on the selection act on is
// what shows selected; a tool's untouched default moves nothing; no message
// appearing moves a control under the pointer.
#include "MenuPicking.h"
#include "SubtitleWindowRun.h"

#include "app/ExternalFileEntryPoint.h"
#include "subtitles/text/SRTCodec.h"
#include "ui/subtitles/cuetable/SubtitleCueListView.h"
#include "ui/subtitles/cuetable/SubtitleCueTableModel.h"
#include "ui/subtitles/sheets/SubtitleFindReplaceSheet.h"
#include "ui/subtitles/sheets/SubtitleShiftTimeSheet.h"
#include "subtitles/document/CueListViewState.h"

#include "services/AppLanguage.h"
#include "ui/subtitles/commands/SubtitleCommandMenu.h"
#include "ui/widgets/Dropdown.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QTimer>
#include <QToolButton>

namespace {

using windowrun::SubtitleWindowRun;
using windowrun::named;
using windowrun::waitFor;

class CueToolWindowRun : public SubtitleWindowRun {
protected:
    template <typename Sheet> Sheet *openSheet() const
    {
        for (Sheet *sheet : window()->findChildren<Sheet *>())
            if (sheet->isVisible())
                return sheet;
        return nullptr;
    }

    // The probed clip open in the subtitle workspace with these cues.
    void openClipWith(const TimedTexts &cues)
    {
        ExternalFileEntryPoint::shared().deliver({QUrl::fromLocalFile(clip)}, AppState::ExternalRequest::open);
        model().setMode(AppState::Mode::subtitles);
        ASSERT_TRUE(waitFor([&] {
            const std::optional<MediaItem> item = model().selectedItem();
            return item && item->metadata && mode() && mode()->area() == SingleFileWorkspace::Area::workspace
                && document();
        }));
        document()->loadSRTText(SRTCodec::serialize(cues, {}), QStringLiteral("talk.srt"));
        ASSERT_TRUE(waitFor([&] {
            return mode()->subtitlePanel() && mode()->subtitlePanel()->cueList() != nullptr
                && document()->cues().size() == cues.size();
        }));
    }
    SubtitlePanelView *panel() const { return mode()->subtitlePanel(); }
    SubtitleCueListView *table() const { return panel()->cueList(); }

    // A click on a shown row of the table, with the keys held.
    void clickRow(int row, Qt::KeyboardModifiers keys = {})
    {
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, keys, rowPoint(row));
    }
    QPoint rowPoint(int row) const
    {
        // Left of the row's buttons, on its number and times.
        const QRect rect = table()->rowRect(row);
        return QPoint(rect.left() + 24, rect.center().y());
    }
    // The cue numbers (the # column) of the rows shown, top to bottom.
    QList<int> shownNumbers() const
    {
        QList<int> numbers;
        for (int row = 0; row < table()->model()->rowCount(); ++row)
            numbers.append(table()->model()->rowInputs(row).number);
        return numbers;
    }
    // The numbers of the selected cues, in document order.
    QList<int> selectedNumbers() const
    {
        QList<int> numbers;
        const QList<SubtitleCue> &cues = document()->cues();
        for (qsizetype i = 0; i < cues.size(); ++i)
            if (document()->cueListView().selectedCueIDs().contains(cues[i].id))
                numbers.append(int(i) + 1);
        return numbers;
    }
    static QRect placeOf(const QWidget *widget)
    {
        return QRect(widget->mapTo(widget->window(), QPoint()), widget->size());
    }

    // Opens the menu of a menu button as a click does and picks the entry
    // whose text ends with `title`.
    void pickFromMenu(QToolButton &button, const QString &title)
    {
        ASSERT_TRUE(testsupport::pickFromMenu(button, [&](const QAction &action) { return action.text().endsWith(title); }))
            << title.toStdString();
    }
};

TEST_F(CueToolWindowRun, TheTimeShiftAndFindOpenOnTheSelectedRowsOfTheProbedVideo)
{
    ExternalFileEntryPoint::shared().deliver({QUrl::fromLocalFile(clip)}, AppState::ExternalRequest::open);
    model().setMode(AppState::Mode::subtitles);
    ASSERT_TRUE(waitFor([&] {
        const std::optional<MediaItem> item = model().selectedItem();
        return item && item->metadata && mode() && mode()->area() == SingleFileWorkspace::Area::workspace
            && document();
    }));
    // Six cues of the eight-second clip, "第 1 句" to "第 6 句", from 0 s to 7.5 s.
    TimedTexts cues;
    for (int i = 0; i < 6; ++i)
        cues.append({i * 1.25, i * 1.25 + 1, QStringLiteral("第 %1 句").arg(i + 1)});
    SubtitleState *doc = document();
    doc->loadSRTText(SRTCodec::serialize(cues, {}), QStringLiteral("talk.srt"));
    ASSERT_TRUE(waitFor([&] { return mode()->subtitlePanel()->cueList() != nullptr; }));
    SubtitlePanelView *panel = mode()->subtitlePanel();

    // Rows 3 and 4 selected; the strip's commands stay where they were.
    QTest::mouseClick(panel->commandBar()->tab(SubtitleCommandCategory::timeline), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return shown<SubtitleCommandButton>("subtitleShiftTime") != nullptr; }));
    auto *shiftButton = shown<SubtitleCommandButton>("subtitleShiftTime");
    const QRect shiftPlace(shiftButton->mapTo(window(), QPoint()), shiftButton->size());
    doc->cueListView().selectCue(doc->cues()[2].id, false, false);
    doc->cueListView().selectCue(doc->cues()[3].id, true, false);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(QRect(shiftButton->mapTo(window(), QPoint()), shiftButton->size()), shiftPlace);

    QTest::mouseClick(shiftButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return openSheet<SubtitleShiftTimeSheet>() != nullptr; }));
    SubtitleShiftTimeSheet *shift = openSheet<SubtitleShiftTimeSheet>();
    EXPECT_EQ(shift->target(), TimeShiftTarget::selected);
    auto *newStart = named<QLineEdit>(*shift, "newStartText");
    EXPECT_EQ(newStart->text(), QStringLiteral("00:00:02,500"));
    // To 7 s: the second selected cue would start at 8.25 s, after the end.
    newStart->selectAll();
    QTest::keyClicks(newStart, QStringLiteral("00:00:07,000"));
    ASSERT_TRUE(waitFor([&] {
        return named<QLabel>(*shift, "pastEndWarning") && !named<QLabel>(*shift, "pastEndWarning")->text().isEmpty();
    }));
    EXPECT_TRUE(named<QLabel>(*shift, "pastEndWarning")->text().startsWith(QStringLiteral("平移后有 1 条字幕在视频结束（00:00:0")))
        << named<QLabel>(*shift, "pastEndWarning")->text().toStdString();
    screenshot(QStringLiteral("cue-tools-1-shift-past-end"));
    QTest::keyClick(newStart, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return openSheet<SubtitleShiftTimeSheet>() == nullptr; }));

    // The rows run in time order under the time sort, numbered as the document.
    QStringList texts;
    for (const SubtitleCue &cue : doc->cues())
        texts.append(cue.text);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("第 1 句"), QStringLiteral("第 2 句"), QStringLiteral("第 5 句"),
                                  QStringLiteral("第 6 句"), QStringLiteral("第 3 句"), QStringLiteral("第 4 句")}));
    SubtitleCueTableModel *rows = panel->cueList()->model();
    ASSERT_TRUE(rows);
    for (int row = 0; row < rows->rowCount(); ++row) {
        EXPECT_EQ(rows->rowInputs(row).number, row + 1);
        if (row > 0) {
            EXPECT_LE(rows->cueAt(row - 1).start, rows->cueAt(row).start);
        }
    }
    screenshot(QStringLiteral("cue-tools-2-shifted"));

    // Find with the two rows still selected searches them alone.
    panel->shortcut(SubtitlePanelView::Shortcut::find)->trigger();
    ASSERT_TRUE(waitFor([&] { return openSheet<SubtitleFindReplaceSheet>() != nullptr; }));
    SubtitleFindReplaceSheet *find = openSheet<SubtitleFindReplaceSheet>();
    auto *within = named<QCheckBox>(*find, "withinSelection");
    ASSERT_TRUE(within);
    EXPECT_TRUE(within->isChecked());
    named<QLineEdit>(*find, "query")->setText(QStringLiteral("句"));
    EXPECT_EQ(find->matches().size(), 2);
    screenshot(QStringLiteral("cue-tools-3-find-in-selection"));
    find->reject();
    ASSERT_TRUE(waitFor([&] { return openSheet<SubtitleFindReplaceSheet>() == nullptr; }));
}

// Twelve cues two seconds apart; #1, #4, #7 and #10 last half a second,
// too short, and are the rows "只看有问题" shows.
TimedTexts twelveCues()
{
    TimedTexts cues;
    for (int i = 0; i < 12; ++i)
        cues.append({i * 2.0, i * 2.0 + (i % 3 == 0 ? 0.5 : 1.5), QStringLiteral("第 %1 句").arg(i + 1)});
    return cues;
}

TEST_F(CueToolWindowRun, ARangeSelectionTakesTheRowsShownAndCommandsActOnThem)
{
    ASSERT_NO_FATAL_FAILURE(openClipWith(twelveCues()));
    SubtitleState *doc = document();
    CueListViewState &list = doc->cueListView();

    // Choosing the filter leaves its dropdown where the pointer is.
    auto *filter = shown<Dropdown>("subtitleCueFilterDropdown");
    ASSERT_TRUE(filter);
    const QRect filterPlace = placeOf(filter);
    ASSERT_NO_FATAL_FAILURE(pickFromMenu(*filter, QStringLiteral("只看有问题")));
    ASSERT_TRUE(waitFor([&] { return table()->model()->rowCount() == 4; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(placeOf(filter), filterPlace);
    EXPECT_EQ(shownNumbers(), (QList<int>{1, 4, 7, 10}));
    screenshot(QStringLiteral("cue-select-1-issues-filter"));

    struct Gesture {
        const char *name;
        int row;
        Qt::KeyboardModifiers keys;
        QList<int> selected; // by #, after the gesture
    };
    const QList<Gesture> gestures{
        {"click the row of #4", 1, Qt::NoModifier, {4}},
        {"Shift-click the row of #10", 3, Qt::ShiftModifier, {4, 7, 10}},
        {"Ctrl-click the row of #1", 0, Qt::ControlModifier, {1, 4, 7, 10}},
        {"Ctrl-click it again", 0, Qt::ControlModifier, {4, 7, 10}},
        {"Shift-click back up to #1 from the new anchor", 2, Qt::ShiftModifier, {1, 4, 7}},
        {"Ctrl+Shift-click adds #10", 3, Qt::ControlModifier | Qt::ShiftModifier, {1, 4, 7, 10}},
    };
    for (const Gesture &gesture : gestures) {
        SCOPED_TRACE(gesture.name);
        clickRow(gesture.row, gesture.keys);
        EXPECT_EQ(selectedNumbers(), gesture.selected);
        EXPECT_EQ(list.selectionCount(), gesture.selected.size());
    }
    // Ctrl+A takes the rows shown; the count says what is selected.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, rowPoint(2));
    panel()->shortcut(SubtitlePanelView::Shortcut::selectAll)->trigger();
    EXPECT_EQ(selectedNumbers(), (QList<int>{1, 4, 7, 10}));
    ASSERT_TRUE(waitFor([&] {
        QLabel *count = shown<QLabel>("subtitleSelectionCount");
        return count && count->text() == QStringLiteral("已选 4 条");
    }));

    // Under the time order reversed the range runs as drawn: #7, #4, #1.
    list.setCueSortAscending(false);
    ASSERT_TRUE(waitFor([&] { return shownNumbers() == QList<int>{10, 7, 4, 1}; }));
    clickRow(1);
    clickRow(3, Qt::ShiftModifier);
    EXPECT_EQ(selectedNumbers(), (QList<int>{1, 4, 7}));

    // Copy takes those three, and nothing between them.
    panel()->shortcut(SubtitlePanelView::Shortcut::copy)->trigger();
    const SRTCodec::Reading copied = SRTCodec::read(QGuiApplication::clipboard()->text());
    QStringList copiedTexts;
    for (const TimedText &cue : copied.cues)
        copiedTexts.append(cue.text);
    EXPECT_EQ(copiedTexts, (QStringList{QStringLiteral("第 1 句"), QStringLiteral("第 4 句"), QStringLiteral("第 7 句")}));
    screenshot(QStringLiteral("cue-select-2-range-under-sort"));

    // 合并选中 merges the three; the hidden cues between them stay as they were.
    // The edit commands show first; a tap on their tab would fold them away.
    if (!shown<SubtitleCommandButton>("subtitleMergeSelected"))
        QTest::mouseClick(panel()->commandBar()->tab(SubtitleCommandCategory::edit), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] {
        auto *merge = shown<SubtitleCommandButton>("subtitleMergeSelected");
        return merge && merge->isEnabled();
    }));
    QTest::mouseClick(shown<SubtitleCommandButton>("subtitleMergeSelected"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return doc->cues().size() == 10; }));
    QStringList texts;
    for (const SubtitleCue &cue : doc->cues())
        texts.append(cue.text);
    EXPECT_EQ(texts.first(), QStringLiteral("第 1 句 第 4 句 第 7 句"));
    EXPECT_EQ(texts.mid(1, 5), (QStringList{QStringLiteral("第 2 句"), QStringLiteral("第 3 句"),
                                            QStringLiteral("第 5 句"), QStringLiteral("第 6 句"),
                                            QStringLiteral("第 8 句")}));
    screenshot(QStringLiteral("cue-select-3-merged"));

    // A selected row an edit hides leaves what the commands act on: #10 and
    // the merged cue selected, then #10 made long enough (no longer an issue).
    list.setCueSortAscending(true);
    ASSERT_TRUE(waitFor([&] { return table()->model()->rowCount() >= 2; }));
    list.selectAllVisibleCues();
    const int before = list.selectionCount();
    ASSERT_GE(before, 2);
    QUuid tenth;
    for (const SubtitleCue &cue : doc->cues())
        if (cue.text == QStringLiteral("第 10 句"))
            tenth = cue.id;
    ASSERT_TRUE(list.selectedRows().contains(tenth));
    ASSERT_FALSE(doc->updateCueEnd(tenth, doc->cues()[doc->indexOfCue(tenth)].start + 1.5).has_value());
    ASSERT_TRUE(waitFor([&] { return list.selectionCount() == before - 1; }));
    EXPECT_EQ(list.hiddenSelectionCount(), 1);
    EXPECT_FALSE(list.selectedRows().contains(tenth));
    ASSERT_TRUE(waitFor([&] {
        QLabel *count = shown<QLabel>("subtitleSelectionCount");
        return count && count->text() == QStringLiteral("已选 %1 条").arg(before - 1);
    }));
}

TEST_F(CueToolWindowRun, ShiftWithTheListKeysExtendsTheRangeOverTheRowsShown)
{
    ASSERT_NO_FATAL_FAILURE(openClipWith(twelveCues()));
    CueListViewState &list = document()->cueListView();
    auto *filter = shown<Dropdown>("subtitleCueFilterDropdown");
    ASSERT_TRUE(filter);
    ASSERT_NO_FATAL_FAILURE(pickFromMenu(*filter, QStringLiteral("只看有问题")));
    ASSERT_TRUE(waitFor([&] { return table()->model()->rowCount() == 4; }));
    ASSERT_EQ(shownNumbers(), (QList<int>{1, 4, 7, 10}));
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    clickRow(1);
    ASSERT_EQ(selectedNumbers(), (QList<int>{4}));

    struct Press {
        const char *name;
        int key;
        Qt::KeyboardModifiers keys;
        QList<int> selected; // by #, after the press
    };
    const QList<Press> presses{
        {"Shift+Down from the clicked row", Qt::Key_Down, Qt::ShiftModifier, {4, 7}},
        {"Shift+Down again: the next row shown, not #5", Qt::Key_Down, Qt::ShiftModifier, {4, 7, 10}},
        {"Shift+Down on the last row", Qt::Key_Down, Qt::ShiftModifier, {4, 7, 10}},
        {"Shift+Up shrinks", Qt::Key_Up, Qt::ShiftModifier, {4, 7}},
        {"Shift+Up back to the anchor", Qt::Key_Up, Qt::ShiftModifier, {4}},
        {"Shift+Up past the anchor", Qt::Key_Up, Qt::ShiftModifier, {1, 4}},
        {"a plain Down collapses, a row past the range's moving end", Qt::Key_Down, Qt::NoModifier, {4}},
        {"Shift+End", Qt::Key_End, Qt::ShiftModifier, {4, 7, 10}},
        {"Shift+Home", Qt::Key_Home, Qt::ShiftModifier, {1, 4}},
        {"Shift+PageDown", Qt::Key_PageDown, Qt::ShiftModifier, {4, 7, 10}},
        {"a plain Up collapses", Qt::Key_Up, Qt::NoModifier, {7}},
    };
    for (const Press &press : presses) {
        SCOPED_TRACE(press.name);
        QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : window();
        QTest::keyClick(focused, Qt::Key(press.key), press.keys);
        EXPECT_EQ(selectedNumbers(), press.selected);
        EXPECT_EQ(list.selectionCount(), press.selected.size());
        EXPECT_EQ(list.hiddenSelectionCount(), 0);
    }

    // Two Shift+Down from a clicked row: the three rows shown, as the chip says.
    clickRow(1);
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window(), Qt::Key_Down,
                        Qt::ShiftModifier);
    EXPECT_EQ(selectedNumbers(), (QList<int>{4, 7, 10}));
    ASSERT_TRUE(waitFor([&] {
        QLabel *count = shown<QLabel>("subtitleSelectionCount");
        return count && count->text() == QStringLiteral("已选 3 条");
    }));
    screenshot(QStringLiteral("cue-select-4-shift-down-twice"));
}

TEST_F(CueToolWindowRun, TheTimeShiftMovesNothingUntilATimeIsSetAndItsMessagesMoveNoButton)
{
    // Six cues from 2 s on; nothing selected.
    TimedTexts cues;
    for (int i = 0; i < 6; ++i)
        cues.append({2.0 + i, 2.5 + i, QStringLiteral("第 %1 句").arg(i + 1)});
    ASSERT_NO_FATAL_FAILURE(openClipWith(cues));
    SubtitleState *doc = document();
    const QList<SubtitleCue> original = doc->cues();

    QTest::mouseClick(panel()->commandBar()->tab(SubtitleCommandCategory::timeline), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return shown<SubtitleCommandButton>("subtitleShiftTime") != nullptr; }));
    QTest::mouseClick(shown<SubtitleCommandButton>("subtitleShiftTime"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return openSheet<SubtitleShiftTimeSheet>() != nullptr; }));
    SubtitleShiftTimeSheet *shift = openSheet<SubtitleShiftTimeSheet>();
    EXPECT_EQ(shift->target(), TimeShiftTarget::all);
    auto *newStart = named<QLineEdit>(*shift, "newStartText");
    EXPECT_EQ(newStart->text(), QStringLiteral("00:00:02,000")) << "opens on where the cues start";
    QPushButton *confirm = named<QPushButton>(*shift, "confirm");
    ASSERT_TRUE(confirm);
    const QRect confirmPlace = placeOf(confirm);

    // 确定 at once moves nothing and says so; the buttons stay put.
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(openSheet<SubtitleShiftTimeSheet>());
    EXPECT_EQ(named<QLabel>(*shift, "errorMessage")->text(), QStringLiteral("没有字幕被移动"));
    EXPECT_EQ(doc->cues(), original);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(placeOf(confirm), confirmPlace);
    screenshot(QStringLiteral("cue-shift-1-default-moves-nothing"));

    // The untouched offset moves nothing either.
    QTest::mouseClick(named<QAbstractButton>(*shift, "modeOffset"), Qt::LeftButton);
    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_EQ(doc->cues(), original);

    // The warning of cues past the video's end moves no button either.
    QTest::mouseClick(named<QAbstractButton>(*shift, "modeNewStart"), Qt::LeftButton);
    newStart->selectAll();
    QTest::keyClicks(newStart, QStringLiteral("00:00:07,000"));
    ASSERT_FALSE(named<QLabel>(*shift, "pastEndWarning")->text().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(placeOf(confirm), confirmPlace);
    screenshot(QStringLiteral("cue-shift-2-warning-in-place"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return openSheet<SubtitleShiftTimeSheet>() == nullptr; }));
    EXPECT_DOUBLE_EQ(doc->cues().first().start, 7.0);
}

TEST_F(CueToolWindowRun, FindNamesTheCueByItsNumberAndKeepsTheSelectedRows)
{
    // "猫" in #2 and #5 (twice in #5's one field).
    TimedTexts cues;
    const QStringList texts{QStringLiteral("狗"), QStringLiteral("一只猫"), QStringLiteral("鸟"), QStringLiteral("鱼"),
                            QStringLiteral("猫和猫"), QStringLiteral("马")};
    for (int i = 0; i < texts.size(); ++i)
        cues.append({i * 1.25, i * 1.25 + 1, texts[i]});
    ASSERT_NO_FATAL_FAILURE(openClipWith(cues));
    SubtitleState *doc = document();
    CueListViewState &list = doc->cueListView();

    // #2 to #5 selected by a click and a Shift-click.
    clickRow(1);
    clickRow(4, Qt::ShiftModifier);
    ASSERT_EQ(selectedNumbers(), (QList<int>{2, 3, 4, 5}));

    panel()->shortcut(SubtitlePanelView::Shortcut::find)->trigger();
    ASSERT_TRUE(waitFor([&] { return openSheet<SubtitleFindReplaceSheet>() != nullptr; }));
    SubtitleFindReplaceSheet *find = openSheet<SubtitleFindReplaceSheet>();
    QPushButton *replaceAll = named<QPushButton>(*find, "replaceAll");
    QPushButton *findNext = named<QPushButton>(*find, "findNext");
    ASSERT_TRUE(replaceAll && findNext);
    const QRect replaceAllPlace = placeOf(replaceAll);
    auto *status = named<QLabel>(*find, "status");
    ASSERT_TRUE(status);

    named<QLineEdit>(*find, "query")->insert(QStringLiteral("猫"));
    EXPECT_EQ(status->text(), QStringLiteral("共 3 处，在 2 条字幕里；当前第 2 条的原文"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(placeOf(replaceAll), replaceAllPlace) << "the count appearing moves no button";
    EXPECT_EQ(selectedNumbers(), (QList<int>{2, 3, 4, 5})) << "showing the first match keeps the rows";
    screenshot(QStringLiteral("cue-find-1-count"));

    QTest::mouseClick(findNext, Qt::LeftButton);
    EXPECT_EQ(status->text(), QStringLiteral("共 3 处，在 2 条字幕里；当前第 5 条的原文"));
    EXPECT_EQ(selectedNumbers(), (QList<int>{2, 3, 4, 5})) << "查找下一个 keeps the rows";
    QTest::mouseClick(findNext, Qt::LeftButton);
    EXPECT_EQ(status->text(), QStringLiteral("共 3 处，在 2 条字幕里；当前第 2 条的原文"));
    find->reject();
    ASSERT_TRUE(waitFor([&] { return openSheet<SubtitleFindReplaceSheet>() == nullptr; }));

    // With no rows selected a match becomes the selected row, as before.
    list.clearSelection();
    panel()->shortcut(SubtitlePanelView::Shortcut::find)->trigger();
    ASSERT_TRUE(waitFor([&] { return openSheet<SubtitleFindReplaceSheet>() != nullptr; }));
    find = openSheet<SubtitleFindReplaceSheet>();
    named<QLineEdit>(*find, "query")->insert(QStringLiteral("猫"));
    EXPECT_EQ(selectedNumbers(), (QList<int>{2}));
    QTest::mouseClick(named<QPushButton>(*find, "findNext"), Qt::LeftButton);
    EXPECT_EQ(selectedNumbers(), (QList<int>{5}));
    EXPECT_EQ(named<QLabel>(*find, "status")->text(), QStringLiteral("共 3 处，在 2 条字幕里；当前第 5 条的原文"));

    // The replace-all line in its place as well.
    const QRect replaceAllHere = placeOf(named<QPushButton>(*find, "replaceAll"));
    QTest::mouseClick(named<QPushButton>(*find, "replaceAll"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(placeOf(named<QPushButton>(*find, "replaceAll")), replaceAllHere);
    screenshot(QStringLiteral("cue-find-2-replaced"));
    find->reject();
}

TEST_F(CueToolWindowRun, NoticesFollowTheLanguageAndTheDocumentAndTheEditorSaysWhatItCannotShow)
{
    TimedTexts cues;
    for (int i = 0; i < 4; ++i)
        cues.append({i * 1.5, i * 1.5 + 1, QStringLiteral("第 %1 句").arg(i + 1)});
    ASSERT_NO_FATAL_FAILURE(openClipWith(cues));
    SubtitleState *doc = document();
    // The third cue's text emptied in the editor's way: it has nothing to export.
    doc->updateCueText(doc->cues()[2].id, QStringLiteral(" "));
    ASSERT_EQ(doc->cues()[2].text, QStringLiteral(" "));

    // The TXT export leaves out the cue it says it skipped.
    const QString txt = folder.filePath(QStringLiteral("talk.txt"));
    prompts->saveAnswers = {QUrl::fromLocalFile(txt)};
    auto *exportMenu = shown<SubtitleCommandMenu>("exportMenu");
    ASSERT_TRUE(exportMenu);
    ASSERT_NO_FATAL_FAILURE(pickFromMenu(*exportMenu, QStringLiteral("原文 TXT")));
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(txt); }));
    QFile written(txt);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), QStringLiteral("第 1 句\n\n第 2 句\n\n第 4 句"));
    auto *exportMessage = shown<QLabel>("exportMessage");
    ASSERT_TRUE(exportMessage);
    EXPECT_EQ(exportMessage->text(), QStringLiteral("1 条字幕没有文字，已略过"));
    screenshot(QStringLiteral("cue-notice-1-export-skipped"));

    // The notice is of that document: another one put in its place takes it away.
    doc->loadSRTText(SRTCodec::serialize({{0, 1, QStringLiteral("新的一句")}, {1.5, 2.5, QStringLiteral("第二句")}}, {}),
                     QStringLiteral("other.srt"));
    ASSERT_TRUE(waitFor([&] { return doc->cues().size() == 2; }));
    EXPECT_EQ(shown<QLabel>("exportMessage"), nullptr) << "the skipped-cue notice went with the document";

    // A paste that could not read a block says so, and says it again in
    // the language chosen next.
    QGuiApplication::clipboard()->setText(
        QStringLiteral("1\n00:00:05,000 --> 00:00:06,000\n贴进来的\n\n2\n00:00:07,000 --> soon\n坏的\n"));
    panel()->shortcut(SubtitlePanelView::Shortcut::paste)->trigger();
    ASSERT_TRUE(waitFor([&] { return shown<QLabel>("subtitlePasteNotice") != nullptr; }));
    const QString chinese = shown<QLabel>("subtitlePasteNotice")->text();
    EXPECT_TRUE(chinese.startsWith(QStringLiteral("剪贴板里"))) << chinese.toStdString();
    model().setAppLanguage(AppLanguage(AppLanguage::en));
    ASSERT_TRUE(waitFor([&] {
        QLabel *notice = shown<QLabel>("subtitlePasteNotice");
        return notice && notice->text() != chinese && !notice->text().isEmpty();
    }));
    EXPECT_TRUE(shown<QLabel>("subtitlePasteNotice")->text().contains(QStringLiteral("clipboard"), Qt::CaseInsensitive))
        << shown<QLabel>("subtitlePasteNotice")->text().toStdString();
    screenshot(QStringLiteral("cue-notice-2-paste-in-english"));

    // A start typed past the video's end (8 s) is taken and said to be
    // unseen, in the language shown; the text box below stays put.
    ASSERT_TRUE(waitFor([&] { return mode() && mode()->subtitlePanel() && table(); }));
    clickRow(0);
    SubtitleCueEditorPanel *editor = mode()->cueEditor();
    ASSERT_TRUE(waitFor([&] { return editor->showsEditor(); }));
    const QRect originalPlace = placeOf(editor->originalEditor());
    const QUuid edited = doc->cueListView().selectedCueIDs().values().first();
    QLineEdit *end = editor->endField();
    end->setFocus();
    end->selectAll();
    QTest::keyClicks(end, QStringLiteral("00:00:10,000"));
    QTest::keyClick(end, Qt::Key_Return);
    EXPECT_TRUE(editor->timeRefusalLabel()->text().isEmpty()) << "an end after the video's end is seen until then";
    QLineEdit *start = editor->startField();
    start->setFocus();
    start->selectAll();
    QTest::keyClicks(start, QStringLiteral("00:00:09,000"));
    QTest::keyClick(start, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return doc->cues()[doc->indexOfCue(edited)].start == 9.0; }));
    const QString said = editor->timeRefusalLabel()->text();
    EXPECT_TRUE(said.contains(QStringLiteral("00:00:08"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("never be seen"))) << said.toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(placeOf(editor->originalEditor()), originalPlace);
    screenshot(QStringLiteral("cue-notice-3-start-past-end"));

    // A refusal takes the same room.
    start->selectAll();
    QTest::keyClicks(start, QStringLiteral("nonsense"));
    QTest::keyClick(start, Qt::Key_Return);
    EXPECT_FALSE(editor->timeRefusalLabel()->text().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(placeOf(editor->originalEditor()), originalPlace);
    screenshot(QStringLiteral("cue-notice-4-refusal-in-place"));
    model().setAppLanguage(AppLanguage(AppLanguage::zhHans));
}

} // namespace

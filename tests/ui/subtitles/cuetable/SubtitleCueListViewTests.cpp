/*
 * Drives the subtitle cue table with synthetic mouse, menu and help events and checks what reaches
 * the document, its selection and sort state, the stored column widths and the host callbacks. The
 * fixture loads ten cues into a SubtitleState, puts a SubtitleCueListView on it and records seek
 * and split requests in lists. Click points come from rowGeometry() and geometryNow(), so they
 * must be read again once widths, order or rows change, and after a resize only when the new
 * layout has arrived. Separate tests cover the scaling of row numbers, where a newly made table
 * opens, and content that is rebuilt when the selection count changes.
 */
#include "ShellHarness.h"
#include "SheetTestKit.h"

#include "app/AppState.h"
#include "services/AppLanguage.h"
#include "services/Localization.h"
#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/subtitles/cuetable/CueTablePainting.h"
#include "ui/subtitles/cuetable/SubtitleCueHeader.h"
#include "ui/subtitles/cuetable/SubtitleCueListView.h"
#include "ui/subtitles/cuetable/SubtitleCueTableModel.h"
#include "ui/subtitles/panel/SubtitleSelectionScope.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using Action = SubtitleCueRow::Action;
using Column = CueListViewState::CueSortColumn;
using Handle = subtitlecolumnresize::Handle;

// Ten cues of a short dialogue: some translated, one marked.
QList<SubtitleCue> tenCues()
{
    const QStringList texts{u"大家好，欢迎收看今天的节目"_qs, u"我们先来看看天气"_qs, u"明天会下雨吗？"_qs,
                            u"会的，而且雨还不小"_qs,       u"那记得带伞"_qs,       u"好的，谢谢提醒"_qs,
                            u"接下来是体育新闻"_qs,         u"昨晚的比赛非常精彩"_qs, u"主队最后一分钟进球"_qs,
                            u"今天就到这里，再见"_qs};
    QList<SubtitleCue> cues;
    for (int i = 0; i < texts.size(); ++i) {
        // Cues 0, 3, 6 and 9 get a translation; the rest keep an absent one, which is not the same
        // as an empty one. The texts are 21 characters long for cues 0, 3 and 6 and 22 for cue 9
        // ("English line number 10"), which the sorting by rate relies on.
        std::optional<QString> translation;
        if (i % 3 == 0)
            translation = QStringLiteral("English line number %1").arg(i + 1);
        // Starts are 3 s apart from 0.5 and each cue lasts 2.25 s, so cue 2 starts at 6.5, cue 5
        // at 15.5 and cue 6 at 18.5: the values the seek tests expect. Changing this formula
        // changes those numbers too.
        cues.append(SubtitleCue::make(i * 3.0 + 0.5, i * 3.0 + 2.75, texts[i], translation, i == 4));
    }
    return cues;
}

// Shows the ten cues in a real window. The helpers turn a row number or an action into a viewport
// point and send events there, so tests go through the view's own hit testing instead of calling
// its handlers.
class CueTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = harness.make();
        doc.setCues(tenCues());
        SubtitleCueListView::Host host;
        // The callbacks only note what was asked for. A seek or split therefore changes nothing in
        // the document, and a test can count the requests.
        host.onSeek = [this](double seconds) { seeks.append(seconds); };
        host.onManualSplit = [this](const SubtitleCue &cue) { manualSplits.append(cue.id); };
        host.onResplit = [this](const SubtitleCue &cue) { resplits.append(cue.id); };
        view = std::make_unique<SubtitleCueListView>(&doc, &doc.cueListView(), &doc.split(), app.get(), host);
        view->resize(1000, 560);
        view->show();
        // A failed assertion in SetUp keeps the test body from running, so no test clicks on a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    QWidget *viewport() const { return view->viewport(); }
    QUuid id(int position) const { return doc.cues()[position].id; }
    // A point on the row's text, away from its buttons.
    QPoint onRow(int row) const { return view->rowGeometry(row).text.center().toPoint(); }
    QPoint onButton(int row, Action action) const
    {
        // The position of the action in SubtitleCueRow::buttons is also its index in the row's
        // button boxes. The action has to be in that list, as the result is used as an index
        // without a check. A box exists even for a button the row does not show, which lets tests
        // click the empty place.
        const auto found = std::find(SubtitleCueRow::buttons.cbegin(), SubtitleCueRow::buttons.cend(), action);
        return view->rowGeometry(row).buttons[size_t(found - SubtitleCueRow::buttons.cbegin())].center().toPoint();
    }

    void mouse(QEvent::Type type, const QPoint &point, Qt::KeyboardModifiers modifiers, quint64 timestamp)
    {
        // Qt reports the buttons still down after the event, so a release of the left button
        // carries none.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, point, viewport()->mapToGlobal(point), Qt::LeftButton, held, modifiers);
        // The time is set by hand so that tests of the double-click interval do not depend on how
        // fast they run.
        event.setTimestamp(timestamp);
        QApplication::sendEvent(viewport(), &event);
    }
    // A click as the window system delivers it, at `timestamp` ms.
    void click(int row, quint64 timestamp, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Press and release are both moved by the same timestamp, so the distance between two
        // clicks is the same whether it is measured from press to press or from release to
        // release.
        mouse(QEvent::MouseButtonPress, onRow(row), modifiers, timestamp);
        mouse(QEvent::MouseButtonRelease, onRow(row), modifiers, timestamp + 20);
    }
    void clickButton(int row, Action action)
    {
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, onButton(row, action));
    }
    QMenu *openContextMenu(int row)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, onRow(row), viewport()->mapToGlobal(onRow(row)));
        // sendEvent returns after the handler has run, and the menu is looked up as the active
        // popup. This needs a handler that leaves the menu open and returns; the result is null
        // when no menu opened.
        QApplication::sendEvent(viewport(), &event);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (menu) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
        }
        return menu;
    }
    // Picks the entry from the row's context menu, which then closes.
    void choose(int row, const QString &text)
    {
        QMenu *menu = openContextMenu(row);
        ASSERT_NE(menu, nullptr);
        // A failed ASSERT here leaves only this helper, not the calling test, which goes on with
        // its own checks.
        QAction *action = entry(*menu, text);
        ASSERT_NE(action, nullptr) << text.toStdString();
        // Triggering the action directly bypasses the mouse handling that would close the menu, so
        // it is closed by hand. Left open, it would still be the active popup when the next menu
        // is looked up.
        action->trigger();
        menu->close();
    }
    static QStringList entries(const QMenu &menu)
    {
        QStringList texts;
        // Separators appear as a dash, so comparing the list checks the grouping of the entries as
        // well as their texts and order.
        for (QAction *action : menu.actions())
            texts.append(action->isSeparator() ? u"—"_qs : action->text());
        return texts;
    }
    static QAction *entry(const QMenu &menu, const QString &text)
    {
        for (QAction *action : menu.actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    void setStoredWidths(double time, double charCount, double charsPerSecond, double action)
    {
        // Starts from the default widths, so whatever is not set here, such as the flag for the
        // statistics columns, has its default value.
        SubtitleColumnWidths widths;
        widths.time = time;
        widths.charCount = charCount;
        widths.charsPerSecond = charsPerSecond;
        widths.action = action;
        app->setSubtitleColumnWidths(widths);
    }
    void drag(Handle handle, int distance)
    {
        SubtitleCueHeader *header = view->header();
        // The handle's enum value is its index. The box is absent when the handle is not shown,
        // and the assertion then ends the drag before anything is pressed.
        const std::optional<QRectF> box = header->geometryNow().handles[size_t(handle)];
        ASSERT_TRUE(box);
        const QPoint from = box->center().toPoint();
        QTest::mousePress(header, Qt::LeftButton, {}, from);
        // The header may lay itself out anew while it is dragged, so both end points are computed
        // from the position the handle had at the press.
        QTest::mouseMove(header, from + QPoint(distance, 0));
        QTest::mouseRelease(header, Qt::LeftButton, {}, from + QPoint(distance, 0));
    }

    shelltest::ModelHarness harness;
    std::unique_ptr<AppState> app;
    SubtitleState doc;
    QList<double> seeks;
    QList<QUuid> manualSplits;
    QList<QUuid> resplits;
    // Declared last and so destroyed first: the view holds pointers to the document and the app
    // state, and its callbacks write to the lists above.
    std::unique_ptr<SubtitleCueListView> view;
};

TEST_F(CueTable, ShowsEveryCueOneRowEach)
{
    ASSERT_EQ(view->model()->rowCount(), 10);
    EXPECT_EQ(view->rowAt(view->rowRect(3).center().y()), 3);
    // Translated rows carry a second line.
    EXPECT_GT(view->rowRect(0).height(), view->rowRect(1).height());
    EXPECT_FALSE(view->rowGeometry(0).translation.isEmpty());
    EXPECT_TRUE(view->rowGeometry(1).translation.isEmpty());

    // A filter that leaves nothing shows the header and no rows.
    doc.cueListView().setCueFilter(CueListViewState::CueFilter::withIssues);
    EXPECT_EQ(view->model()->rowCount(), 0);
    // The argument is a height in the viewport, not a row number; with no rows every height gives
    // -1.
    EXPECT_EQ(view->rowAt(10), -1);
    EXPECT_TRUE(view->header()->isVisible());
}

TEST_F(CueTable, ClicksSelectWithShiftAndCtrl)
{
    // The clicks are 4000 ms apart so that no two of them pair up as a double click. Shift selects
    // from row 1 to row 4, Ctrl takes row 2 out and adds row 7, which makes four, and the last
    // plain click replaces them all.
    click(1, 1000);
    click(4, 5000, Qt::ShiftModifier);
    EXPECT_EQ(doc.cueListView().selectedCueIDs(), (QSet<QUuid>{id(1), id(2), id(3), id(4)}));
    click(2, 9000, Qt::ControlModifier);
    EXPECT_EQ(doc.cueListView().selectedCueIDs(), (QSet<QUuid>{id(1), id(3), id(4)}));
    click(7, 13000, Qt::ControlModifier);
    EXPECT_EQ(doc.cueListView().selectionCount(), 4);
    click(7, 17000);
    EXPECT_EQ(doc.cueListView().selectedCueIDs(), QSet<QUuid>{id(7)});
    EXPECT_TRUE(seeks.isEmpty()) << "clicks far apart never seek";
}

TEST_F(CueTable, ASecondPlainClickWithinTheIntervalSeeksOnce)
{
    // Read from the platform's style hints instead of written as a number, so the boundary cases
    // hold whatever the system setting is.
    const quint64 interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    struct Case {
        const char *name;
        std::function<void(quint64 t)> clicks;
        QList<double> expected;
    };
    // The interval is inclusive: a second click exactly at its end seeks, one millisecond later it
    // does not. Both clicks must be plain and on the same row, and a seek uses up the pair, so a
    // third click counts as a first one. The expected values are cue starts, 2 × 3 + 0.5 = 6.5 and
    // 5 × 3 + 0.5 = 15.5.
    const std::vector<Case> cases{
        {"same row", [&](quint64 t) { click(2, t); click(2, t + 100); }, {6.5}},
        {"at the interval's end", [&](quint64 t) { click(2, t); click(2, t + interval); }, {6.5}},
        {"after the interval", [&](quint64 t) { click(2, t); click(2, t + interval + 1); }, {}},
        {"another row", [&](quint64 t) { click(2, t); click(3, t + 100); }, {}},
        {"after a Ctrl-click", [&](quint64 t) { click(2, t, Qt::ControlModifier); click(2, t + 100); }, {}},
        {"after a Shift-click", [&](quint64 t) { click(2, t, Qt::ShiftModifier); click(2, t + 100); }, {}},
        {"a third click starts over", [&](quint64 t) { click(2, t); click(2, t + 100); click(2, t + 200); }, {6.5}},
        {"as Qt delivers a double click",
         [&](quint64 t) {
             // Qt sends a double-click event in place of the second press, so a view that handled
             // only presses would miss this seek, and one that counted both ways would seek twice.
             mouse(QEvent::MouseButtonPress, onRow(5), {}, t);
             mouse(QEvent::MouseButtonRelease, onRow(5), {}, t + 50);
             mouse(QEvent::MouseButtonDblClick, onRow(5), {}, t + 120);
             mouse(QEvent::MouseButtonRelease, onRow(5), {}, t + 170);
         },
         {15.5}},
    };
    quint64 t = 100'000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seeks.clear();
        c.clicks(t);
        EXPECT_EQ(seeks, c.expected);
        // Moves the next case far beyond the interval. Several cases begin and end on row 2, so
        // without the gap the last click of one could pair with the first of the next.
        t += 100'000;
    }
}

TEST_F(CueTable, TapsWithoutAnEventUseTheMonotonicClock)
{
    // No timestamp is given here, so the two calls must follow each other within the real
    // double-click interval; nothing slow belongs between them.
    view->tapRow(6, Qt::NoModifier);
    view->tapRow(6, Qt::NoModifier);
    EXPECT_EQ(seeks, QList<double>{18.5});
    EXPECT_EQ(doc.cueListView().selectedCueIDs(), QSet<QUuid>{id(6)});
}

TEST_F(CueTable, TheTimeTitleFlipsOrResetsTheOrder)
{
    SubtitleCueHeader *header = view->header();
    // The button's box is read anew for each click, as sorting can change what the header draws.
    auto clickTime = [&] {
        QTest::mouseClick(header, Qt::LeftButton, {}, header->geometryNow().timeButton.center().toPoint());
    };
    clickTime();
    EXPECT_FALSE(doc.cueListView().cueSortAscending());
    EXPECT_EQ(view->model()->cueAt(0).id, id(9));
    EXPECT_EQ(header->chevronSymbol(Column::time), u"chevron.down"_qs);
    clickTime();
    EXPECT_TRUE(doc.cueListView().cueSortAscending());

    // With another column sorting in descending order, the click must go back to time and to
    // ascending, not flip the direction or keep it.
    doc.cueListView().setCueSortColumn(Column::charCount);
    doc.cueListView().setCueSortAscending(false);
    clickTime();
    EXPECT_EQ(doc.cueListView().cueSortColumn(), Column::time);
    EXPECT_TRUE(doc.cueListView().cueSortAscending());
    EXPECT_EQ(header->chevronSymbol(Column::time), u"chevron.up"_qs);
}

TEST_F(CueTable, TitlesAndTheirDividersSitOverTheirColumns)
{
    for (int width : {1400, 800}) {
        // The new width arrives with a later layout, so the old one is kept and the loop waits
        // until it differs. Both widths must therefore differ from the one before them; a repeated
        // width would run into the timeout.
        const double before = view->fittingWidth();
        view->resize(width, 560);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->fittingWidth() != before; }));
        const SubtitleCueHeader::Geometry header = view->header()->geometryNow();
        const SubtitleCueRow::Geometry row = view->rowGeometry(0);
        EXPECT_EQ(header.time.left(), row.times.left()) << width;
        EXPECT_EQ(header.text.left(), row.text.left()) << width;
        EXPECT_EQ(header.text.width(), row.text.width()) << width;
        EXPECT_EQ(header.charCount.left(), row.charCount.left()) << width;
        EXPECT_EQ(header.charsPerSecond.left(), row.charsPerSecond.left()) << width;
        // The header and the rows compute their dividers separately, and the lists must match
        // exactly in number and position, or the lines would break between title and row.
        EXPECT_EQ(header.separators, row.dividers) << width;
    }
}

TEST_F(CueTable, TitlesShowWholeInEveryLanguageAtTheDefaultWidths)
{
    // The columns as a new user first sees them, with the sort chevron
    // beside whichever title sorts.
    setStoredWidths(SubtitleColumnWidths::defaultTime, SubtitleColumnWidths::defaultCharCount,
                    SubtitleColumnWidths::defaultCharsPerSecond, SubtitleColumnWidths::defaultAction);
    const QFont font = cuetablepainting::fonts(subtitlelayoutdensity::metrics(app->subtitleLayoutDensity())).header;
    const double chevron = 2 + 9;
    QStringList cut;
    for (AppLanguage language : {AppLanguage::zhHans, AppLanguage::zhHant, AppLanguage::en}) {
        AppLanguage::apply(language);
        for (Column sorted : {Column::time, Column::charCount, Column::charsPerSecond}) {
            doc.cueListView().setCueSortColumn(sorted);
            const SubtitleCueHeader::Geometry g = view->header()->geometryNow();
            // The titles are the source strings that localized() translates, so the measured text
            // follows the language applied in the outer loop.
            const struct {
                const char *title;
                Column column;
                QRectF box;
            } titles[] = {{"起止时间", Column::time, g.time},
                          {"字符数", Column::charCount, g.charCount},
                          {"字符/秒", Column::charsPerSecond, g.charsPerSecond}};
            for (const auto &title : titles) {
                const QString text = localized(title.title);
                // Only the sorting column needs room for the chevron, which is why each title is
                // measured under all three sort columns.
                const double needed =
                    QFontMetricsF(font).horizontalAdvance(text) + (title.column == sorted ? chevron : 0);
                if (needed > title.box.width())
                    cut << language.rawValue() + u": "_qs + text;
            }
        }
    }
    // The language applies to the whole process, and other tests compare Chinese texts. It is set
    // back before the check, and nothing in the loop can leave the test early.
    AppLanguage::apply(AppLanguage::zhHans);
    doc.cueListView().setCueSortColumn(Column::time);
    // A title that is too wide is found once per sort column, up to three times in a language; one
    // mention is enough in the message.
    cut.removeDuplicates();
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u", "_qs).toStdString();
}

TEST_F(CueTable, TheRateMenuSortsByTheTranslationsRate)
{
    SubtitleCueHeader *header = view->header();
    QTest::mouseClick(header, Qt::LeftButton, {}, header->geometryNow().charsPerSecondButton.center().toPoint());
    QMenu *menu = header->sortMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entries(*menu), (QStringList{u"按原文字数，从少到多"_qs, u"按原文字数，从多到少"_qs,
                                          u"按译文字数，从少到多"_qs, u"按译文字数，从多到少"_qs}));
    // One entry sets three things at once: the column, the direction and which text is counted.
    // The checks below cover each of them.
    entry(*menu, u"按译文字数，从多到少"_qs)->trigger();

    EXPECT_EQ(doc.cueListView().cueSortColumn(), Column::charsPerSecond);
    EXPECT_FALSE(doc.cueListView().cueSortAscending());
    EXPECT_EQ(doc.cueListView().cueCharCountBasis(), CueListViewState::CueTextBasis::translated);
    EXPECT_EQ(header->chevronSymbol(Column::charsPerSecond), u"chevron.down"_qs);
    EXPECT_EQ(header->chevronSymbol(Column::charCount), std::nullopt);
    EXPECT_EQ(header->chevronSymbol(Column::time), std::nullopt);
    // Equal translations at equal durations keep document order; cues
    // without a translation (rate 0) come last.
    EXPECT_EQ(view->model()->cueAt(0).id, id(9));
    // The four translated cues fill rows 0 to 3, so row 4 is the first without a translation.
    EXPECT_FALSE(view->model()->cueAt(4).translatedText.has_value());
    // 22 is the length of cue 9's translation, not of its original, so the count shown in the row
    // follows the chosen text too.
    EXPECT_EQ(view->model()->rowInputs(0).charCount, 22);
}

TEST_F(CueTable, HandlesWriteTheStoredWidthsWithinTheirBounds)
{
    setStoredWidths(132, 72, 72, 160);
    // The boundary moves width from one statistics column to the other: 72 + 50 would be 122, but
    // the second column stops at 60, so the first gets 144 - 60 = 84.
    drag(Handle::statisticsBoundary, 50);
    EXPECT_EQ(app->subtitleColumnWidths().charCount, 84);
    EXPECT_EQ(app->subtitleColumnWidths().charsPerSecond, 60) << "the pair keeps its sum of 144";
    // The drag must also reach the saved defaults, not just the copy in the app state.
    EXPECT_EQ(harness.defaults.doubleValue(SubtitleColumnWidths::charCountKey), 84.0);

    // The drags go far beyond both limits to find them: 132 - 500 stops at 72, then 72 + 500 stops
    // at 260.
    drag(Handle::time, -500);
    EXPECT_EQ(app->subtitleColumnWidths().time, 72);
    drag(Handle::time, 500);
    EXPECT_EQ(app->subtitleColumnWidths().time, 260);
    // 84 - 30 would be 54, and the column stops at its minimum of 60.
    drag(Handle::charCount, 30);
    EXPECT_EQ(app->subtitleColumnWidths().charCount, 60) << "moving its left edge right narrows it";
    // This handle also lies on the left edge of its column, so moving it 30 to the left widens 160
    // to 190. The time column must keep its width meanwhile.
    drag(Handle::action, -30);
    EXPECT_EQ(app->subtitleColumnWidths().action, 190);
    EXPECT_EQ(app->subtitleColumnWidths().time, 260);

    // A press that never moves a point is no drag.
    const QPoint at = view->header()->geometryNow().handles[0]->center().toPoint();
    QTest::mouseClick(view->header(), Qt::LeftButton, {}, at);
    EXPECT_EQ(app->subtitleColumnWidths().time, 260);
}

TEST_F(CueTable, ANarrowTableDropsTheStatisticsAndTheirHandles)
{
    // 600 points to fit into once the row padding and the allowance are off.
    const int chrome = view->width() - view->viewport()->width();
    // Builds the view's width backwards from the wanted 600, adding what the table takes off
    // again, including the part of the view outside its viewport, so the test does not depend on
    // the frame or scroll bar of the style.
    view->resize(600 + 16 + 28 + chrome, 560);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->fittingWidth() == 600; }));
    const SubtitleCueHeader::Geometry header = view->header()->geometryNow();
    EXPECT_FALSE(header.handles[1]);
    EXPECT_FALSE(header.handles[2]);
    EXPECT_TRUE(header.handles[0]);
    EXPECT_TRUE(header.handles[3]);
    EXPECT_TRUE(header.charCount.isEmpty());
    const SubtitleCueRow::Geometry row = view->rowGeometry(0);
    EXPECT_TRUE(row.charCount.isEmpty());
    EXPECT_EQ(row.dividers.size(), 3);
    // The space comes from the dropped columns; the time column is not squeezed.
    EXPECT_EQ(row.times.width(), 132);
    // Handle 3 now sits right of the text column.
    EXPECT_GT(header.handles[3]->left(), header.text.right() - 11);
    EXPECT_TRUE(app->subtitleColumnWidths().showsMetaColumns) << "only the drawn copy hides them";
}

TEST_F(CueTable, ButtonsSpreadOverTheActionColumn)
{
    // At 120 the five buttons touch. Whatever is beyond that is shared by the four gaps between
    // them: (160 - 120) / 4 = 10 and (216 - 120) / 4 = 24.
    for (const auto &[action, gap] : {std::pair(120.0, 0.0), std::pair(216.0, 24.0), std::pair(160.0, 10.0)}) {
        SCOPED_TRACE(action);
        setStoredWidths(132, 72, 72, action);
        const SubtitleCueRow::Geometry row = view->rowGeometry(0);
        for (size_t i = 1; i < row.buttons.size(); ++i)
            EXPECT_EQ(row.buttons[i].left() - row.buttons[i - 1].right(), gap);
        // QRect::right() is one less than the real edge, hence the + 1 beside the floating-point
        // box of the button.
        EXPECT_LE(row.buttons.back().right(), view->rowRect(0).right() - 14 + 1);
    }
}

TEST(SubtitleCueRow, ANumberShrinksBeforeItIsCut)
{
    const SubtitleLayoutMetrics compact = subtitlelayoutdensity::metrics(SubtitleLayoutDensity::compact);
    // A text that fits is never enlarged: the scale stays at 1.
    EXPECT_EQ(SubtitleCueRow::numberFontScale(compact, u"9"_qs, 32), 1);
    // Slightly too wide: drawn smaller, and then it fits.
    QFont font = cuetablepainting::fonts(compact).meta;
    // A box of 85 % of the natural width asks for a scale between the lower limit of 0.7 and 1.
    const double width = QFontMetricsF(font).horizontalAdvance(u"1000"_qs) * 0.85;
    const double scale = SubtitleCueRow::numberFontScale(compact, u"1000"_qs, width);
    EXPECT_GT(scale, 0.7);
    EXPECT_LT(scale, 1);
    font.setPointSizeF(font.pointSizeF() * scale);
    EXPECT_LE(QFontMetricsF(font).horizontalAdvance(u"1000"_qs), width);
    // Far too long for the box: the scale stops at 0.7 and does not go on shrinking until the
    // number is unreadable.
    EXPECT_EQ(SubtitleCueRow::numberFontScale(compact, u"10000000"_qs, 32), 0.7);
}

// A row's number and times are drawn whole: at most shrunk to the smallest
// size the row allows (0.7 for numbers, 0.6 for times), never shortened.
bool showsWhole(const QFont &font, const QString &text, double width, double minimumScale)
{
    // Applies the scale the painting would use and then asks Qt to shorten the text. elidedText
    // returns it unchanged only if it fits, so a text that would need less than the minimum scale
    // comes back cut and gives false.
    QFont drawn = font;
    drawn.setPointSizeF(font.pointSizeF() * cuetablepainting::fittingScale(font, text, width, minimumScale));
    return QFontMetricsF(drawn).elidedText(text, Qt::ElideRight, width) == text;
}

// 100,000 cues past 100 hours: the number box and the time column grow to
// what the last rows show, in both densities and from the default widths
// down to a narrow table; the header's number title sits over the wider box.
TEST_F(CueTable, NumbersAndTimesOfALongDocumentShowWhole)
{
    // The last cue starts at 99999 × 3.61 = 360996.39 s and ends 2.5 s later, just beyond the
    // 360000 s of a hundred hours, so both its times have three-digit hours.
    QList<SubtitleCue> many;
    many.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        many.append(SubtitleCue::make(i * 3.61, i * 3.61 + 2.5, QStringLiteral("第 %1 句").arg(i + 1)));
    doc.setCues(many);
    const SubtitleCue &last = doc.cues().last();
    ASSERT_GT(last.end, 100 * 3600);
    for (const SubtitleLayoutDensity density : {SubtitleLayoutDensity::compact, SubtitleLayoutDensity::roomy})
        for (const int width : {1000, 760}) {
            SCOPED_TRACE(QStringLiteral("%1 wide, density %2").arg(width).arg(int(density)).toStdString());
            app->setSubtitleLayoutDensity(density);
            view->resize(width, 560);
            // Lets the changed density and size take effect before the geometry is read.
            QCoreApplication::processEvents();
            const QFont meta = cuetablepainting::fonts(subtitlelayoutdensity::metrics(density)).meta;
            const SubtitleCueRow::Geometry row = view->rowGeometry(99999);
            EXPECT_TRUE(showsWhole(meta, u"100000"_qs, row.number.width(), 0.7)) << row.number.width();
            EXPECT_TRUE(showsWhole(meta, SubtitleCueTableModel::timeRangeText(last), row.times.width(), 0.6))
                << row.times.width();
            // The wider number and time columns may not use up the whole row: some text column
            // must be left.
            EXPECT_GT(row.text.width(), 0);
        }
    // Back to a short document, the stored widths draw as before.
    doc.setCues(tenCues());
    QCoreApplication::processEvents();
    // The number box shrinks back to its usual 32, so the growth depends on the current cues and
    // does not stick.
    EXPECT_EQ(view->rowGeometry(0).number.width(), 32);
    // The columns grew only for drawing. The stored widths are still the defaults, and a long
    // document leaves no trace in the user's settings.
    EXPECT_EQ(app->subtitleColumnWidths(), SubtitleColumnWidths{});
}

TEST_F(CueTable, TheDocumentsLastCueHasNothingToMergeWith)
{
    doc.cueListView().setCueSortAscending(false); // the last cue is now the top row
    ASSERT_EQ(view->model()->cueAt(0).id, id(9));
    EXPECT_TRUE(view->model()->rowInputs(0).isLast);

    // The tap selects the cue, which is why the menu opened next offers to deselect this row while
    // the menu of row 1 offers to select its row.
    clickButton(0, Action::mergeNext); // an invisible button: a tap on the row
    EXPECT_EQ(doc.cues().size(), 10);
    QMenu *menu = openContextMenu(0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entries(*menu), (QStringList{u"拆分字幕…"_qs, u"标记此行"_qs, u"取消选中此行"_qs, u"—"_qs, u"删除此行"_qs}));
    menu->close();

    // The row below is the document's ninth cue: it merges with the tenth,
    // its successor in the document, not with the row under it.
    menu = openContextMenu(1);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entries(*menu), (QStringList{u"拆分字幕…"_qs, u"标记此行"_qs, u"选中此行"_qs, u"—"_qs,
                                          u"与下一条合并"_qs, u"—"_qs, u"删除此行"_qs}));
    menu->close();
    choose(1, u"与下一条合并"_qs);
    ASSERT_EQ(doc.cues().size(), 9);
    // The texts are joined in document order with a space, although the list shows the later cue
    // above the earlier one.
    EXPECT_EQ(doc.cues().constLast().text, u"主队最后一分钟进球 今天就到这里，再见"_qs);
}

TEST_F(CueTable, RowButtonsAndMenuEntriesActOnTheirCue)
{
    clickButton(2, Action::mark);
    EXPECT_TRUE(doc.cues()[2].isMarked);
    clickButton(2, Action::manualSplit);
    EXPECT_EQ(manualSplits, QList<QUuid>{id(2)});

    // A long cue offers the re-split from exactly the target length on.
    doc.updateCueText(id(5), QString(90, u'长'));
    doc.updateCueText(id(6), QString(89, u'长'));
    // Cue 5 has exactly 90 characters and gets the button; cue 6 has 89 and does not, so the same
    // click lands on the row and selects it.
    clickButton(5, Action::resplit);
    EXPECT_EQ(resplits, QList<QUuid>{id(5)});
    clickButton(6, Action::resplit);
    EXPECT_EQ(resplits.size(), 1);
    EXPECT_EQ(doc.cueListView().selectedCueIDs(), QSet<QUuid>{id(6)}) << "the empty place is part of the row";

    // Cue 4 is the one tenCues() marks, so its menu offers to remove the mark.
    choose(4, u"取消标记"_qs);
    EXPECT_FALSE(doc.cues()[4].isMarked);
    // Selecting from the menu adds to the selection, where a plain click would replace it.
    choose(4, u"选中此行"_qs);
    EXPECT_EQ(doc.cueListView().selectedCueIDs(), (QSet<QUuid>{id(6), id(4)}));

    // Remembered before the click, because afterwards position 3 belongs to the next cue.
    const QUuid removed = id(3);
    clickButton(3, Action::remove);
    EXPECT_EQ(doc.cues().size(), 9);
    EXPECT_EQ(doc.indexOfCue(removed), -1);
    choose(0, u"删除此行"_qs);
    EXPECT_EQ(doc.cues().size(), 8);
}

TEST_F(CueTable, ButtonsAndHandlesExplainThemselves)
{
    auto helpAt = [&](const QPoint &point) { return view->helpTextAt(point); };
    EXPECT_EQ(helpAt(onButton(1, Action::manualSplit)), u"拆分这一条"_qs);
    EXPECT_EQ(helpAt(onButton(1, Action::mergeNext)), u"与下一条合并"_qs);
    EXPECT_TRUE(helpAt(onButton(1, Action::mark)).startsWith(u"标记这一行，方便之后复查。"_qs));
    EXPECT_TRUE(helpAt(onButton(1, Action::resplit)).isEmpty()) << "hidden: short cue";
    EXPECT_TRUE(helpAt(onButton(9, Action::mergeNext)).isEmpty()) << "hidden: last cue";
    EXPECT_TRUE(helpAt(onButton(1, Action::remove)).isEmpty());
    EXPECT_TRUE(helpAt(onRow(1)).isEmpty());

    SubtitleCueHeader *header = view->header();
    const SubtitleCueHeader::Geometry g = header->geometryNow();
    EXPECT_EQ(header->helpTextAt(g.handles[2]->center()), u"拖动调整列宽"_qs);
    EXPECT_EQ(header->helpTextAt(g.timeButton.center()), u"按开始时间排序"_qs);
    EXPECT_TRUE(header->helpTextAt(g.text.center()).isEmpty());

    // The real event shows the help.
    const QPoint point = onButton(2, Action::manualSplit);
    // The checks above only ask for the text; this one goes through the viewport's event handling
    // to the tooltip that appears.
    QHelpEvent event(QEvent::ToolTip, point, viewport()->mapToGlobal(point));
    QApplication::sendEvent(viewport(), &event);
    EXPECT_EQ(QToolTip::text(), u"拆分这一条"_qs);
    // The tooltip is shared by the whole application, so it is not left open for the next test.
    QToolTip::hideText();
}

TEST_F(CueTable, ATranslationThatArrivesGrowsItsRowAndMovesTheRest)
{
    // Row 1 has no translation and row 0 has one, so they give the two heights to compare with,
    // whatever the font or density.
    const int single = view->rowRect(1).height();
    const int doubled = view->rowRect(0).height();
    const int below = view->rowRect(2).top();
    doc.updateCueTranslation(id(1), u""_qs); // an empty translation still takes its line
    EXPECT_EQ(view->rowRect(1).height(), doubled);
    // Every row below moves down by exactly the height gained, so positions are recomputed at
    // once, not only the one row.
    EXPECT_EQ(view->rowRect(2).top(), below + doubled - single);
    doc.updateCueTranslation(id(1), std::nullopt);
    EXPECT_EQ(view->rowRect(1).height(), single);
}

TEST_F(CueTable, ClicksLeaveTheKeyboardFocusWhereItIs)
{
    // The cue editor beside the table keeps the keys while rows are clicked.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    layout->addWidget(field);
    // A second table over the same document, since focus can only be compared with a field inside
    // the same window. It has an empty host and belongs to the window.
    auto *table = new SubtitleCueListView(&doc, &doc.cueListView(), &doc.split(), app.get(), {}, &window);
    layout->addWidget(table);
    window.resize(1000, 600);
    window.show();
    // A widget reports the focus only in the active window, so the window must be active before
    // the field is focused.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));

    const SubtitleCueRow::Geometry row = table->rowGeometry(3);
    // Clicks a row's text, a row button and a header title in turn. The last three checks show
    // that each click had its effect, so the focus did not stay merely because the clicks missed.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row.text.center().toPoint());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row.buttons[0].center().toPoint());
    QTest::mouseClick(table->header(), Qt::LeftButton, {},
                      table->header()->geometryNow().timeButton.center().toPoint());
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(doc.cueListView().selectedCueIDs(), QSet<QUuid>{id(3)});
    EXPECT_TRUE(doc.cues()[3].isMarked);
    EXPECT_FALSE(doc.cueListView().cueSortAscending());
}

TEST_F(CueTable, ScrollsACueIntoViewByItsIdentifier)
{
    QList<SubtitleCue> many;
    for (int i = 0; i < 300; ++i)
        many.append(SubtitleCue::make(i, i + 0.8, QStringLiteral("第 %1 条").arg(i)));
    doc.setCues(many);
    const int page = viewport()->height();

    // With true the cue goes to the middle, within one row's height, as rows do not always divide
    // the page evenly.
    view->scrollToCue(id(200), true);
    EXPECT_NEAR(view->rowRect(200).center().y(), page / 2, view->rowRect(200).height());
    // With false the table scrolls no further than needed: coming from below, row 10 stops at the
    // top edge, and coming from above, row 40 stops at the bottom edge. The order of the calls
    // decides which edge is tested.
    view->scrollToCue(id(10), false);
    EXPECT_EQ(view->rowRect(10).top(), 0);
    view->scrollToCue(id(40), false);
    // QRect::bottom() is the last pixel inside the rectangle, so a row flush with the page ends at
    // page - 1.
    EXPECT_EQ(view->rowRect(40).bottom(), page - 1);
    const int before = view->verticalScrollBar()->value();
    view->scrollToCue(id(35), false); // already in view
    EXPECT_EQ(view->verticalScrollBar()->value(), before);
}

// A table made anew for a document whose cues stay selected (the file or
// the mode was switched away and back) opens on the first selected row, not
// on row 1; later the scrolling is the user's.
TEST(SubtitleCueListViewOpening, BringsTheSelectedRowIntoView)
{
    shelltest::ModelHarness harness;
    const std::unique_ptr<AppState> app = harness.make();
    QList<SubtitleCue> many;
    for (int i = 0; i < 300; ++i)
        many.append(SubtitleCue::make(i, i + 0.8, QStringLiteral("第 %1 条").arg(i)));
    // The cases are no selection, one row, and two rows of which the higher up counts, not the one
    // selected last or found first in the set.
    for (const QSet<int> &selected : {QSet<int>{}, QSet<int>{250}, QSet<int>{280, 120}}) {
        SCOPED_TRACE(selected.size());
        SubtitleState doc;
        doc.setCues(many);
        QSet<QUuid> ids;
        for (int position : selected)
            ids.insert(many[position].id);
        // The selection is made before the table exists, so the table cannot learn of it from a
        // change and must look at it when it opens.
        doc.cueListView().setSelectedCueIDs(ids);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        // The window owns the view and is declared after the document, so the view is gone before
        // the document it points to.
        auto *view = new SubtitleCueListView(&doc, &doc.cueListView(), &doc.split(), app.get(), {}, &window);
        column->addWidget(view);
        window.resize(1000, 560);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // A set has no order, so the first row has to be searched for; without a selection the
        // table opens on row 0.
        const int first = selected.isEmpty() ? 0 : *std::min_element(selected.cbegin(), selected.cend());
        const QRect shown = view->viewport()->rect();
        EXPECT_TRUE(shown.contains(view->rowRect(first))) << view->verticalScrollBar()->value();
        if (!selected.isEmpty()) {
            EXPECT_NEAR(view->rowRect(first).center().y(), shown.height() / 2, view->rowRect(first).height());
        }

        // Scrolls away as a user would and then resizes. The new layout must not bring the
        // selected row back into view.
        view->verticalScrollBar()->setValue(0);
        window.resize(1000, 620);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->viewport()->height() > shown.height(); }));
        EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    }
}

TEST(SubtitleSelectionScope, RebuildsItsContentOnlyWhenTheCountChanges)
{
    SubtitleState doc;
    doc.setCues(tenCues());
    int builds = 0;
    // The callback counts its calls and puts the count into the label, so a test sees both how
    // often the content was built and for which count.
    SubtitleSelectionScope scope(&doc.cueListView(), [&](int count) {
        ++builds;
        return new QLabel(QString::number(count));
    });
    // Asks for the content each time, because a rebuild puts a new label in place of the old one.
    auto shown = [&] { return qobject_cast<QLabel *>(scope.content())->text(); };
    EXPECT_EQ(shown(), u"0"_qs);

    doc.cueListView().selectCue(doc.cues()[1].id, false, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == u"1"_qs; }));
    // These two extend the selection from cue 1, first to cue 3 and then to cue 5, which makes
    // three and then five cues. The content for three is never built, as the rebuild waits for the
    // event loop: the builds are for 0, 1 and 5.
    doc.cueListView().selectCue(doc.cues()[3].id, true, false);
    doc.cueListView().selectCue(doc.cues()[5].id, true, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == u"5"_qs; }));
    EXPECT_EQ(builds, 3) << "two changes in one turn rebuild once";

    doc.cueListView().selectCue(doc.cues()[8].id, false, false);
    doc.cueListView().selectCue(doc.cues()[7].id, false, false); // same count as before
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == u"1"_qs; }));
    // One more turn of the event loop, so that a second, needless rebuild would happen before the
    // count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(builds, 4);
}

// Pictures for a person to look at: both densities with selected, marked,
// striped and translated rows, a narrow table and the open context menu.
TEST_F(CueTable, Screenshots)
{
    doc.cueListView().selectCue(id(1), false, false);
    doc.cueListView().selectCue(id(2), true, false);
    doc.updateCueText(id(7), u"这一句特别长，长到一行放不下，所以它会在行尾被省略号截断，而行的高度保持不变，不会因为文字太长而换行显示"_qs);
    for (SubtitleLayoutDensity density : subtitlelayoutdensity::allDensities) {
        app->setSubtitleLayoutDensity(density);
        QCoreApplication::processEvents();
        EXPECT_TRUE(sheettest::screenshot(*view, u"cue-table-"_qs + subtitlelayoutdensity::rawValue(density)));
    }
    view->resize(560, 560);
    // Waits until the statistics columns are gone, so the picture shows the finished narrow
    // layout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->fittedWidths().showsMetaColumns == false; }));
    EXPECT_TRUE(sheettest::screenshot(*view, u"cue-table-narrow"_qs));

    view->resize(1000, 560);
    // Lets the events of the resize run, as the menu is opened at a point taken from the row's
    // geometry.
    QTest::qWait(0);
    QMenu *menu = openContextMenu(2);
    ASSERT_NE(menu, nullptr);
    // The menu is a window of its own: draw it over the table where it opened.
    QPixmap picture = view->grab();
    {
        // The painter lives in its own block because it must have finished with the picture before
        // that is saved.
        QPainter painter(&picture);
        // A popup's position is in screen coordinates and has to be mapped into the grabbed view.
        painter.drawPixmap(view->mapFromGlobal(menu->pos()), menu->grab());
    }
    // QPixmap::save does not create directories, so the folder must exist first.
    QDir().mkpath(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots"));
    EXPECT_TRUE(picture.save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/cue-table-context-menu.png")));
    menu->close();
}

} // namespace

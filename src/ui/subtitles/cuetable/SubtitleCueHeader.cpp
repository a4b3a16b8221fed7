/*
 * Draws the cue table's header, sorts the list when a title is clicked and resizes columns when a
 * separator is dragged. geometryNow supplies the positions for painting, hit tests, help texts and
 * the menu alike, so what is drawn and what reacts agree. The sort state lives in the list and the
 * stored widths in AppState; the header writes to both and repaints on the list's sort signals.
 * drag_ carries a drag's starting values from press to release.
 */
#include "ui/subtitles/cuetable/SubtitleCueHeader.h"

#include "app/AppState.h"
#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "subtitles/document/CueListViewState.h"
#include "ui/subtitles/cuetable/CueTablePainting.h"

#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace {

// As between the rows' cells, so each title sits over its column.
constexpr double separatorWidth = SubtitleColumnWidths::cellSeparation;
// The area that can be grabbed, 11 to each side of a separator's centre.
constexpr double handleWidth = 22;
constexpr double chevronSize = 9;
constexpr double chevronGap = 2;

using Column = CueListViewState::CueSortColumn;
using Basis = CueListViewState::CueTextBasis;

SubtitleLayoutMetrics currentMetrics(const AppState &app)
{
    return subtitlelayoutdensity::metrics(app.subtitleLayoutDensity());
}

} // namespace

SubtitleCueHeader::SubtitleCueHeader(CueListViewState *list, AppState *app,
                                     std::function<SubtitleColumnWidths()> fittedWidths, QWidget *parent)
    : QWidget(parent), list_(list), app_(app), fittedWidths_(std::move(fittedWidths))
{
    // Sorting or resizing leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, move events arrive only while a button is down, and the cursor could not
    // change over a handle.
    setMouseTracking(true);
    for (auto signal : {&CueListViewState::cueSortColumnChanged, &CueListViewState::cueSortAscendingChanged})
        connect(list, signal, this, qOverload<>(&QWidget::update));
}

int SubtitleCueHeader::heightFor(const SubtitleLayoutMetrics &metrics)
{
    // One text line with padding above and below, rounded up, plus 1 for the line along the bottom
    // edge. A padding of 6 and a line of 14.3 give 26.3, then 27, then 28.
    return int(std::ceil(2 * metrics.rowVerticalPadding + cuetablepainting::fonts(metrics).headerLine)) + 1;
}

// A title 48 wide takes 48, or 48 + 2 + 9 = 59 while its column is the sorted one and carries the
// chevron.
double SubtitleCueHeader::sortTitleWidth(const QString &title, bool active) const
{
    const cuetablepainting::Fonts &fonts = cuetablepainting::fonts(currentMetrics(*app_));
    const double text = QFontMetricsF(fonts.header).horizontalAdvance(title);
    return text + (active ? chevronGap + chevronSize : 0);
}

SubtitleCueHeader::Geometry SubtitleCueHeader::geometryNow() const
{
    const SubtitleLayoutMetrics metrics = currentMetrics(*app_);
    const SubtitleColumnWidths widths = fittedWidths_();
    const double top = metrics.rowVerticalPadding;
    const double lineHeight = cuetablepainting::fonts(metrics).headerLine;
    const double contentWidth = width() - 2 * metrics.rowHorizontalPadding;
    // The required width includes the text column at its minimum; taking that out leaves the part
    // that does not stretch. With 880 of content, a required width of 600 and a minimum of 200,
    // 400 is fixed and the text gets 480.
    const double fixed = widths.requiredWidth() - cuetablepainting::minimumTextWidth;
    const double textWidth = std::max(0.0, contentWidth - fixed);

    Geometry g;
    double x = metrics.rowHorizontalPadding;
    // box and separator both advance x, so the calls below must run in the columns' order from
    // left to right.
    auto box = [&](double boxWidth) {
        const QRectF rect(x, top, boxWidth, lineHeight);
        x += boxWidth;
        return rect;
    };
    auto separator = [&](std::optional<Handle> handle) {
        const double centre = x + separatorWidth / 2;
        g.separators.append(centre);
        if (handle) {
            const double handleHeight = metrics.headerFont + 12;
            // Stored under the handle's enum value, which handleAt turns back into a Handle.
            g.handles[size_t(*handle)] = QRectF(centre - handleWidth / 2, top + lineHeight / 2 - handleHeight / 2,
                                                handleWidth, handleHeight);
        }
        x += separatorWidth;
    };

    const bool byTime = list_->cueSortColumn() == Column::time;
    g.number = box(widths.number);
    // The number column cannot be resized, so its separator has no handle.
    separator(std::nullopt);
    g.time = box(widths.time);
    // Only the title reacts to a click, not the empty rest of the column, and never beyond the
    // column's own width.
    g.timeButton = QRectF(g.time.topLeft(), QSizeF(std::min(g.time.width(), sortTitleWidth(localized("起止时间"), byTime)),
                                                   lineHeight));
    separator(Handle::time);
    g.text = box(textWidth);
    // When these columns are hidden, their rectangles stay empty and their handles absent. An
    // empty rectangle contains no point, so the hit tests need no check of their own.
    if (widths.showsMetaColumns) {
        separator(Handle::charCount);
        g.charCount = box(widths.charCount);
        separator(Handle::statisticsBoundary);
        g.charsPerSecond = box(widths.charsPerSecond);
        const bool byCount = list_->cueSortColumn() == Column::charCount;
        const bool byRate = list_->cueSortColumn() == Column::charsPerSecond;
        g.charCountButton = QRectF(g.charCount.topLeft(),
                                   QSizeF(std::min(g.charCount.width(), sortTitleWidth(localized("字符数"), byCount)),
                                          lineHeight));
        g.charsPerSecondButton = QRectF(
            g.charsPerSecond.topLeft(),
            QSizeF(std::min(g.charsPerSecond.width(), sortTitleWidth(localized("字符/秒"), byRate)), lineHeight));
    }
    separator(Handle::action);
    return g;
}

// If two handles overlap across a narrow column, the one declared earlier in Handle wins.
std::optional<SubtitleCueHeader::Handle> SubtitleCueHeader::handleAt(const QPointF &point) const
{
    const Geometry g = geometryNow();
    for (size_t i = 0; i < g.handles.size(); ++i) {
        if (g.handles[i] && g.handles[i]->contains(point))
            return Handle(i);
    }
    return std::nullopt;
}

// Absent when the list is not sorted by this column; paintSortTitle uses that as its test for the
// active title as well.
std::optional<QString> SubtitleCueHeader::chevronSymbol(Column column) const
{
    if (list_->cueSortColumn() != column)
        return std::nullopt;
    return list_->cueSortAscending() ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
}

void SubtitleCueHeader::paintSortTitle(QPainter &painter, const QRectF &box, const QString &title, Column column) const
{
    const std::optional<QString> chevron = chevronSymbol(column);
    const bool active = chevron.has_value();
    const ThemePalette &theme = ThemePalette::current();
    const cuetablepainting::Fonts &fonts = cuetablepainting::fonts(currentMetrics(*app_));
    const QColor color = active ? theme.accent : theme.textTertiary;
    const double chevronWidth = active ? chevronGap + chevronSize : 0;
    // The chevron's room is set aside first, so a long title is shortened instead of running under
    // it. In a box 60 wide a title of 70 gets 49, and the chevron fills 51 to 60.
    const QRectF textBox(box.left(), box.top(), std::max(0.0, box.width() - chevronWidth), box.height());
    cuetablepainting::drawLine(painter, textBox, fonts.header, color, title, Qt::AlignLeft);
    if (active) {
        const double textWidth = std::min(textBox.width(), QFontMetricsF(fonts.header).horizontalAdvance(title));
        const QRectF symbolBox(box.left() + textWidth + chevronGap, box.top(), chevronSize, box.height());
        cuetablepainting::drawSymbol(painter, symbolBox, *chevron, color, chevronSize);
    }
}

void SubtitleCueHeader::paintEvent(QPaintEvent *)
{
    if (!list_ || !app_)
        return;
    const ThemePalette &theme = ThemePalette::current();
    const SubtitleLayoutMetrics metrics = currentMetrics(*app_);
    const cuetablepainting::Fonts &fonts = cuetablepainting::fonts(metrics);
    const Geometry g = geometryNow();

    QPainter painter(this);
    // An empty clip_ means no clipping, so the whole header is drawn.
    if (!clip_.isEmpty())
        painter.setClipRegion(clip_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), theme.well);
    painter.fillRect(QRectF(0, height() - 1, width(), 1), theme.separator);

    cuetablepainting::drawLine(painter, g.number, fonts.header, theme.textTertiary, QStringLiteral("#"),
                               Qt::AlignRight);
    paintSortTitle(painter, g.time, localized("起止时间"), Column::time);
    cuetablepainting::drawLine(painter, g.text, fonts.header, theme.textTertiary, localized("字幕内容"),
                               Qt::AlignLeft);
    // Empty when the statistics columns are not shown.
    if (!g.charCount.isEmpty()) {
        paintSortTitle(painter, g.charCount, localized("字符数"), Column::charCount);
        paintSortTitle(painter, g.charsPerSecond, localized("字符/秒"), Column::charsPerSecond);
    }
    const double dividerHeight = metrics.headerFont + 8;
    // The dividers are centred on the text line, not on the widget, whose height includes the
    // extra 1 for the bottom line.
    const double middle = g.number.center().y();
    for (double x : g.separators)
        painter.fillRect(QRectF(x - 0.5, middle - dividerHeight / 2, 1, dividerHeight), theme.separator);
}

// A click while sorted by time reverses the direction; coming from another column it starts
// ascending, whatever direction was in use there. The caller has checked that list_ is set.
void SubtitleCueHeader::sortByTime()
{
    if (list_->cueSortColumn() == Column::time) {
        list_->setCueSortAscending(!list_->cueSortAscending());
        return;
    }
    list_->setCueSortColumn(Column::time);
    list_->setCueSortAscending(true);
}

QMenu *SubtitleCueHeader::sortMenu() const
{
    return sortMenu_;
}

// Both statistics columns offer the same four entries; the flag decides which column a choice
// sorts by and under which title the menu opens.
QMenu *SubtitleCueHeader::openSortMenu(bool charsPerSecond)
{
    if (sortMenu_)
        sortMenu_->close();
    const Column column = charsPerSecond ? Column::charsPerSecond : Column::charCount;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    struct Entry {
        QString title;
        Basis basis;
        bool ascending;
    };
    const Entry entries[] = {
        {localized("按原文字数，从少到多"), Basis::original, true},
        {localized("按原文字数，从多到少"), Basis::original, false},
        {localized("按译文字数，从少到多"), Basis::translated, true},
        {localized("按译文字数，从多到少"), Basis::translated, false},
    };
    for (const Entry &entry : entries) {
        // The values are captured by copy because entries ends with this function, while the menu
        // stays open after it.
        menu->addAction(entry.title, this, [this, column, basis = entry.basis, ascending = entry.ascending] {
            if (!list_)
                return;
            list_->setCueCharCountBasis(basis);
            list_->setCueSortColumn(column);
            list_->setCueSortAscending(ascending);
        });
    }
    const Geometry g = geometryNow();
    const QRectF title = charsPerSecond ? g.charsPerSecondButton : g.charCountButton;
    sortMenu_ = menu;
    // popup returns at once, so the caller gets the menu while it is still open.
    menu->popup(mapToGlobal(QPoint(int(title.left()), height())));
    return menu;
}

void SubtitleCueHeader::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !list_ || !app_)
        return;
    const QPointF point = event->position();
    // Handles come before titles, since a handle's area can reach over the end of a title. The
    // start values stay empty until the pointer moves, so a mere press changes no width.
    if (const std::optional<Handle> handle = handleAt(point)) {
        drag_ = Drag{*handle, point, event->globalPosition().x(), std::nullopt, std::nullopt};
        return;
    }
    const Geometry g = geometryNow();
    if (g.timeButton.contains(point))
        sortByTime();
    else if (g.charCountButton.contains(point))
        openSortMenu(false);
    else if (g.charsPerSecondButton.contains(point))
        openSortMenu(true);
}

void SubtitleCueHeader::mouseMoveEvent(QMouseEvent *event)
{
    if (!list_ || !app_)
        return;
    // With no drag under way, a move only updates the cursor's shape.
    if (!drag_) {
        if (handleAt(event->position()))
            setCursor(Qt::SizeHorCursor);
        else
            unsetCursor();
        return;
    }
    const QPointF moved = event->position() - drag_->pressLocal;
    if (!drag_->startValue) {
        // A move shorter than 1 is not yet a drag: (0.6, 0.6) is about 0.85 and is ignored. Once
        // the start value is set this is not tested again, so a drag can return to where it began.
        if (std::hypot(moved.x(), moved.y()) < 1)
            return;
        const SubtitleColumnWidths &stored = app_->subtitleColumnWidths();
        // Read once for the whole drag. Each move applies the full distance to this value, so
        // going 30 right and then back to 20 gives a distance of 20, not the sum of the steps.
        drag_->startValue = subtitlecolumnresize::startValue(drag_->handle, stored);
        if (drag_->handle == Handle::statisticsBoundary)
            drag_->startCharsPerSecond = stored.charsPerSecond;
    }
    // Measured on the screen: the handle itself moves with the boundary.
    const double distance = event->globalPosition().x() - drag_->pressGlobalX;
    app_->setSubtitleColumnWidths(subtitlecolumnresize::apply(drag_->handle, app_->subtitleColumnWidths(),
                                                              *drag_->startValue, distance,
                                                              drag_->startCharsPerSecond));
}

void SubtitleCueHeader::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button does not end the drag.
    if (event->button() == Qt::LeftButton)
        drag_.reset();
}

void SubtitleCueHeader::leaveEvent(QEvent *)
{
    // During a drag the pointer may leave the header, and the resize cursor stays with it.
    if (!drag_)
        unsetCursor();
}

QString SubtitleCueHeader::helpTextAt(const QPointF &point) const
{
    if (!list_ || !app_)
        return {};
    // Checked in the same order as in mousePressEvent, so the help describes what a press at that
    // point would do.
    if (handleAt(point))
        return localized("拖动调整列宽");
    if (geometryNow().timeButton.contains(point))
        return localized("按开始时间排序");
    return {};
}

bool SubtitleCueHeader::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = helpTextAt(help->pos());
        // Takes down a tip still showing from another part of the header.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

/*
 * Shows a list of cues as painted rows under a fixed header and turns mouse input on the rows into
 * selection, edits and calls to the host. The table model supplies rows; rebuildOffsets turns
 * their heights into running offsets, which hit testing, painting and scrolling all read. Model
 * signals keep those offsets current: a reset or new layout rebuilds them, a data change repaints
 * or rebuilds as needed. Column widths are fitted anew on each use from the stored widths, the
 * measured number and times widths and the viewport width. Clicks and menu choices travel by cue
 * ID, because row numbers change meaning when rows are rearranged.
 */
#include "ui/subtitles/cuetable/SubtitleCueListView.h"

#include "app/AppState.h"
#include "app/ThemePalette.h"
#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/subtitles/cuetable/SubtitleCueHeader.h"
#include "ui/subtitles/cuetable/SubtitleCueTableModel.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleHints>
#include <QToolTip>

#include <algorithm>

namespace {

// Radius of the outer border; the clip inside it uses one less, since it is inset by one pixel.
constexpr double cornerRadius = 8;
// Taken off the viewport width, with the row padding, before fitting.
constexpr double fittingAllowance = 16;

// Flattens the rounded rectangle to a polygon with integer points, because a QRegion holds whole
// pixels. The edge is therefore not antialiased.
QRegion roundedRegion(const QRectF &rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

} // namespace

// The model and the header must exist before densityChanged runs at the end, as it reaches into
// both. The header gets a callback instead of widths, so it draws with the same fitted columns as
// the rows at that moment.
SubtitleCueListView::SubtitleCueListView(SubtitleState *state, CueListViewState *list, SubtitleSplit *split,
                                         AppState *app, Host host, QWidget *parent)
    : QAbstractScrollArea(parent), state_(state), list_(list), app_(app), host_(std::move(host))
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    // Without tracking, move events would arrive only while a button is held, and hovering would
    // go unnoticed.
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMinimumHeight(160);

    model_ = new SubtitleCueTableModel(state, list, split, this);
    header_ = new SubtitleCueHeader(list, app, [this] { return fittedWidths(); }, this);

    // Both signals can change which cue a row number means, so offsets, hover and press are
    // computed afresh.
    connect(model_, &QAbstractItemModel::modelReset, this, &SubtitleCueListView::rebuildOffsets);
    connect(model_, &QAbstractItemModel::layoutChanged, this, &SubtitleCueListView::rebuildOffsets);
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                rowsChanged(topLeft.row(), bottomRight.row(), roles);
            });
    connect(app, &AppState::subtitleLayoutDensityChanged, this, &SubtitleCueListView::densityChanged);
    auto repaintAll = [this] {
        header_->update();
        viewport()->update();
        update();
    };
    // Widths and colours leave row heights alone, so a repaint is enough and the offsets stay.
    connect(app, &AppState::subtitleColumnWidthsChanged, this, repaintAll);
    connect(app, &AppState::themeChanged, this, repaintAll);
    // Fills the heights, margins and offsets for the first time. Afterwards offsets_ holds at
    // least the total height, so constLast() has something to read even with no rows.
    densityChanged();
}

SubtitleCueListView::~SubtitleCueListView() = default;

SubtitleLayoutMetrics SubtitleCueListView::metrics() const
{
    return subtitlelayoutdensity::metrics(app_->subtitleLayoutDensity());
}

// With a viewport 800 wide and a row padding of 12, the columns get 800 - 16 - 24 = 760.
double SubtitleCueListView::fittingWidth() const
{
    return availableWidth_ - fittingAllowance - 2 * metrics().rowHorizontalPadding;
}

// Room for the measured number and times comes first, then the fit to the width. The result is a
// fresh value; the stored widths are not written.
SubtitleColumnWidths SubtitleCueListView::fittedWidths() const
{
    return app_->subtitleColumnWidths().withRoomFor(numberWidth_, timesWidth_).fitted(fittingWidth());
}

// The order matters: rebuildOffsets reads the two row heights, and placeHeader reads the viewport
// position that the new margins determine.
void SubtitleCueListView::densityChanged()
{
    const SubtitleLayoutMetrics m = metrics();
    singleLineHeight_ = SubtitleCueRow::height(m, false);
    doubleLineHeight_ = SubtitleCueRow::height(m, true);
    // One pixel on each side is left for the border; the top margin also holds the header.
    setViewportMargins(1, 1 + SubtitleCueHeader::heightFor(m), 1, 1);
    placeHeader();
    rebuildOffsets();
    header_->update();
}

// The header is a child of the table, not of the viewport, and lies in the top margin. Scrolling
// the rows therefore leaves it in place.
void SubtitleCueListView::placeHeader()
{
    header_->setGeometry(viewport()->x(), 1, viewport()->width(), SubtitleCueHeader::heightFor(metrics()));
}

// Sums the row heights from the top. With heights of 30 and 50, a plain, a translated and a plain
// row give offsets 0, 30, 80 and the closing 110.
void SubtitleCueListView::rebuildOffsets()
{
    const int count = model_->rowCount();
    offsets_.resize(count + 1);
    int top = 0;
    double latestEnd = 0;
    for (int row = 0; row < count; ++row) {
        offsets_[row] = top;
        const SubtitleCue &cue = model_->cueAt(row);
        top += cue.translatedText ? doubleLineHeight_ : singleLineHeight_;
        latestEnd = std::max({latestEnd, cue.start, cue.end});
    }
    // The extra last entry gives the final row a bottom edge, so a row's height is the difference
    // of two neighbours throughout.
    offsets_[count] = top;
    measureColumns(latestEnd);
    // Row numbers may now name other cues.
    hoverRow_ = -1;
    // A press begun before the rows changed is dropped as well, so its release performs nothing.
    hoverAction_.reset();
    pressed_.reset();
    updateScrollRange();
    viewport()->update();
}

// The time is remembered so that rowsChanged can tell whether a changed cue needs a wider column.
void SubtitleCueListView::measureColumns(double latestEnd)
{
    latestEnd_ = latestEnd;
    const SubtitleLayoutMetrics m = metrics();
    // The numbers are the document's, also when fewer rows show.
    numberWidth_ = SubtitleCueRow::numberWidth(m, model_->subtitleState() ? model_->subtitleState()->cues().size() : 0);
    timesWidth_ = SubtitleCueRow::timesWidth(m, latestEnd);
}

// Does the least work a data change allows: a repaint of the rows, a new column measurement when a
// later time appears, or a full rebuild when a row's height differs.
void SubtitleCueListView::rowsChanged(int first, int last, const QList<int> &roles)
{
    // Only a change of exactly the selection role skips the checks. An empty role list, which in
    // Qt means that everything may have changed, goes through them.
    if (roles != QList<int>{SubtitleCueTableModel::isSelectedRole}) {
        // A later time may need a wider time column; an earlier one keeps it
        // until the rows are laid out again.
        double latestEnd = latestEnd_;
        for (int row = first; row <= last; ++row)
            latestEnd = std::max({latestEnd, model_->cueAt(row).start, model_->cueAt(row).end});
        // Wider columns shift the contents of all rows and the header titles, so both are
        // repainted, not just the changed rows.
        if (latestEnd > latestEnd_) {
            measureColumns(latestEnd);
            header_->update();
            viewport()->update();
        }
        // A translation that came or went changes the row's height.
        for (int row = first; row <= last; ++row) {
            const int expected = model_->cueAt(row).translatedText ? doubleLineHeight_ : singleLineHeight_;
            // One differing height moves the rows below it, so the first mismatch rebuilds
            // everything and ends the search.
            if (offsets_[row + 1] - offsets_[row] != expected) {
                // rebuildOffsets clears the hover because rows may name other cues. A data change
                // keeps rows in place, so the hover is put back.
                const int hoverRow = hoverRow_;
                const auto hoverAction = hoverAction_;
                rebuildOffsets();
                hoverRow_ = hoverRow;
                hoverAction_ = hoverAction;
                return;
            }
        }
    }
    // Spans the first to the last changed row, cut to the viewport; rows scrolled out of sight
    // cost no repaint.
    const QRect shown = rowRect(first).united(rowRect(last)).intersected(viewport()->rect());
    if (!shown.isEmpty())
        viewport()->update(shown);
}

void SubtitleCueListView::updateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    // The bar's value is the content offset at the viewport's top. Content of 110 in a page of 80
    // gives a maximum of 30; content that fits gives 0.
    bar->setRange(0, std::max(0, offsets_.constLast() - page));
    bar->setPageStep(page);
    bar->setSingleStep(singleLineHeight_);
}

int SubtitleCueListView::contentTop() const
{
    return verticalScrollBar()->value();
}

// Finds the first offset beyond the point and steps back one. With offsets 0, 30, 80, 110, content
// position 30 finds 80 at index 2, so the answer is row 1: a row owns its top edge but not its
// bottom one.
int SubtitleCueListView::rowAt(int y) const
{
    const int content = y + contentTop();
    if (content < 0 || content >= offsets_.constLast())
        return -1;
    // The closing total is left out of the search, since no row starts there.
    const auto after = std::upper_bound(offsets_.cbegin(), offsets_.cend() - 1, content);
    return int(after - offsets_.cbegin()) - 1;
}

// With offsets 0, 30, 80, 110 and a page of 80, going down from row 0 lands on position 80, which
// is row 2; going up from row 2 lands on 0, which is row 0.
int SubtitleCueListView::rowAPageAway(int row, bool down) const
{
    const int count = model_->rowCount();
    if (count == 0)
        return -1;
    if (row < 0 || row >= count)
        return down ? 0 : count - 1;
    const int page = std::max(1, viewport()->height());
    const int total = offsets_.constLast();
    // The row the line a page away falls on; rows differ in height.
    const int y = std::clamp(down ? offsets_[row] + page : offsets_[row] - page, 0, std::max(0, total - 1));
    const auto after = std::upper_bound(offsets_.cbegin(), offsets_.cend() - 1, y);
    int target = std::clamp(int(after - offsets_.cbegin()) - 1, 0, count - 1);
    // A row taller than the page would lead back to itself, so at least one row is stepped. At
    // either end of the list the clamp keeps the row.
    if (target == row)
        target = std::clamp(down ? row + 1 : row - 1, 0, count - 1);
    return target;
}

// A row outside the list gives an empty rectangle. A valid row scrolled out of sight still gets
// one, beyond the viewport's edges.
QRect SubtitleCueListView::rowRect(int row) const
{
    if (row < 0 || row + 1 >= offsets_.size())
        return {};
    return QRect(0, offsets_[row] - contentTop(), viewport()->width(), offsets_[row + 1] - offsets_[row]);
}

SubtitleCueRow::Geometry SubtitleCueListView::rowGeometry(int row) const
{
    const SubtitleCueRowInputs inputs = model_->rowInputs(row);
    const SubtitleLayoutMetrics m = metrics();
    const SubtitleColumnWidths widths = fittedWidths();
    return SubtitleCueRow(inputs, m, widths).layout(rowRect(row));
}

// The action's position in the row's button list picks the matching rectangle. An action that has
// no button there gives an empty one.
QRect SubtitleCueListView::buttonRect(int row, SubtitleCueRow::Action action) const
{
    const auto found = std::find(SubtitleCueRow::buttons.cbegin(), SubtitleCueRow::buttons.cend(), action);
    if (row < 0 || found == SubtitleCueRow::buttons.cend())
        return {};
    // Rounds outwards to whole pixels, so a repaint covers fractional edges too.
    return rowGeometry(row).buttons[size_t(found - SubtitleCueRow::buttons.cbegin())].toAlignedRect();
}

void SubtitleCueListView::scrollToCue(const QUuid &id, bool centred)
{
    const int row = model_->rowOfCue(id);
    if (row < 0)
        return;
    const int top = offsets_[row];
    const int height = offsets_[row + 1] - top;
    const int page = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    // A row at 80 with height 30 in a page of 60 scrolls to 80 + 15 - 30 = 65. The scroll bar
    // holds values outside its range at the ends, so the first and last rows need no special case.
    if (centred)
        bar->setValue(top + height / 2 - page / 2);
    else if (top < bar->value())
        bar->setValue(top);
    else if (top + height > bar->value() + page)
        bar->setValue(top + height - page);
}

// In a scroll area paintEvent receives the viewport's painting, so the table's own surface around
// it has to be painted here.
bool SubtitleCueListView::event(QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        // The table's own face: a rounded well with a hairline border; the
        // header and the rows lie inside it.
        const ThemePalette &theme = ThemePalette::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards puts the one pixel pen on pixel centres, which keeps the straight
        // edges sharp.
        const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(theme.border, 1));
        painter.setBrush(theme.well);
        painter.drawRoundedRect(outline, cornerRadius, cornerRadius);
        return true;
    }
    return QAbstractScrollArea::event(event);
}

// placeHeader has to run before the clips are set, because the header's clip is shifted by its new
// position.
void SubtitleCueListView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    availableWidth_ = viewport()->width();
    placeHeader();
    const QRegion inside = roundedRegion(QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius - 1);
    // One region in table coordinates is shifted into the coordinates of the viewport and of the
    // header, so both follow the same rounded corners.
    clip_ = inside.translated(-viewport()->pos());
    header_->setClip(inside.translated(-header_->pos()));
    updateScrollRange();
    revealSelectionOnce();
}

void SubtitleCueListView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    revealSelectionOnce();
}

// Called on both resize and show, as either may be the one that completes the conditions; the flag
// lets the work happen once.
void SubtitleCueListView::revealSelectionOnce()
{
    // Before it is shown the table has no real size to centre a row in.
    if (selectionRevealed_ || !isVisible() || viewport()->height() <= 0 || !list_)
        return;
    // Set even when nothing is selected, so a later resize does not move the user's scroll
    // position.
    selectionRevealed_ = true;
    // Looks for the topmost selected row instead of trusting the order of the IDs; hidden cues
    // give a negative row and are passed over.
    int first = -1;
    for (const QUuid &id : list_->selectedCueIDs()) {
        const int row = model_->rowOfCue(id);
        if (row >= 0 && (first < 0 || row < first))
            first = row;
    }
    if (first >= 0)
        scrollToCue(model_->cueAt(first).id, true);
}

// Paints the background of the exposed area and the rows that cross it, stopping at the first row
// below.
void SubtitleCueListView::paintEvent(QPaintEvent *event)
{
    // The host drops the table before the models; nothing to draw after.
    if (!state_ || !app_)
        return;
    const ThemePalette &theme = ThemePalette::current();
    const SubtitleLayoutMetrics m = metrics();
    const SubtitleColumnWidths widths = fittedWidths();

    QPainter painter(viewport());
    if (!clip_.isEmpty())
        painter.setClipRegion(clip_);
    painter.fillRect(event->rect(), theme.well);
    const int bottom = event->rect().bottom();
    int first = rowAt(event->rect().top());
    // No row at the top edge means it lies above the content, where painting starts at row 0, or
    // below it, where the loop has nothing to do.
    if (first < 0)
        first = event->rect().top() + contentTop() < 0 ? 0 : model_->rowCount();
    for (int row = first; row < model_->rowCount(); ++row) {
        const QRect box = rowRect(row);
        if (box.top() > bottom)
            break;
        const SubtitleCueRowInputs inputs = model_->rowInputs(row);
        SubtitleCueRow::Highlight highlight;
        if (row == hoverRow_)
            highlight.hovered = hoverAction_;
        highlight.pressed = pressed_ && pressed_->row == row && hoverAction_ == pressed_->action;
        SubtitleCueRow(inputs, m, widths).paint(painter, box, row, highlight);
    }
}

void SubtitleCueListView::scrollContentsBy(int, int dy)
{
    // The pointer now lies over another row.
    hoverRow_ = -1;
    hoverAction_.reset();
    // Shifts the pixels already painted and requests a repaint of the strip that is uncovered.
    viewport()->scroll(0, dy);
}

// Buttons are painted, not widgets, so their tooltips and the end of hovering are handled here for
// the whole viewport.
bool SubtitleCueListView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = helpTextAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    case QEvent::Leave:
        setHover(-1, std::nullopt);
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

QString SubtitleCueListView::helpTextAt(const QPoint &point) const
{
    const int row = rowAt(point.y());
    if (row < 0)
        return {};
    const SubtitleCueRowInputs inputs = model_->rowInputs(row);
    const SubtitleLayoutMetrics m = metrics();
    const SubtitleColumnWidths widths = fittedWidths();
    const SubtitleCueRow cueRow(inputs, m, widths);
    const auto action = cueRow.buttonAt(rowRect(row), point);
    return action ? cueRow.helpText(*action) : QString();
}

// Repaints the button left and the button entered. The old rectangle must be requested before
// hoverRow_ is overwritten, and an unchanged hover returns early so that plain pointer movement
// causes no painting.
void SubtitleCueListView::setHover(int row, std::optional<SubtitleCueRow::Action> action)
{
    if (row == hoverRow_ && action == hoverAction_)
        return;
    if (hoverAction_)
        viewport()->update(buttonRect(hoverRow_, *hoverAction_));
    hoverRow_ = row;
    hoverAction_ = action;
    if (hoverAction_)
        viewport()->update(buttonRect(hoverRow_, *hoverAction_));
}

void SubtitleCueListView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const int row = rowAt(point.y());
    std::optional<SubtitleCueRow::Action> action;
    if (row >= 0) {
        const SubtitleCueRowInputs inputs = model_->rowInputs(row);
        const SubtitleLayoutMetrics m = metrics();
        const SubtitleColumnWidths widths = fittedWidths();
        action = SubtitleCueRow(inputs, m, widths).buttonAt(rowRect(row), point);
    }
    // Row and action are set or cleared together: a point on a row but off its buttons counts as
    // no hover.
    setHover(action ? row : -1, action);
}

void SubtitleCueListView::mousePressEvent(QMouseEvent *event)
{
    press(event);
}

void SubtitleCueListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers the second click of a double click as this event, not as
    // a press: it counts as the second tap.
    press(event);
}

// A press on a button is only recorded, and acts on release; a press elsewhere on a row is a tap
// and takes effect at once.
void SubtitleCueListView::press(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    const int row = rowAt(point.y());
    if (row < 0)
        return;
    const SubtitleCueRowInputs inputs = model_->rowInputs(row);
    const SubtitleLayoutMetrics m = metrics();
    const SubtitleColumnWidths widths = fittedWidths();
    if (const auto action = SubtitleCueRow(inputs, m, widths).buttonAt(rowRect(row), point)) {
        pressed_ = PressedButton{row, *action, inputs.cue->id};
        setHover(row, action);
        // setHover does nothing when the pointer was already on this button, so the pressed look
        // needs its own repaint.
        viewport()->update(buttonRect(row, *action));
        return;
    }
    tapRow(row, event->modifiers(), qint64(event->timestamp()));
}

void SubtitleCueListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    // Copied and cleared before perform, which may change the document and with it the rows.
    const PressedButton pressed = *pressed_;
    pressed_.reset();
    viewport()->update(buttonRect(pressed.row, pressed.action));
    // A button acts when the press and the release both lie on it.
    if (buttonRect(pressed.row, pressed.action).contains(event->position().toPoint()))
        perform(pressed.action, pressed.cueID);
}

void SubtitleCueListView::tapRow(int row, Qt::KeyboardModifiers modifiers, std::optional<qint64> timestamp)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    const SubtitleCue &cue = model_->cueAt(row);
    // ID and start time are copied first, so nothing reads the model's cue after the selection has
    // changed.
    const QUuid id = cue.id;
    const double start = cue.start;
    // Ctrl stands where the other platform has its command key.
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool command = modifiers.testFlag(Qt::ControlModifier);
    list_->selectCue(id, shift, command);
    if (shift || command) {
        // A tap with Shift or Ctrl adjusts the selection and returns before any seek.
        taps_.modifiedTap();
        return;
    }
    qint64 milliseconds = 0;
    if (timestamp) {
        milliseconds = *timestamp;
    } else {
        // A timer just started gives its start as milliseconds on the reference clock, so two taps
        // without timestamps can still be compared.
        QElapsedTimer clock;
        clock.start();
        milliseconds = clock.msecsSinceReference();
    }
    const qint64 interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // plainTap comes first in the condition so that the tap is counted even when the host has set
    // no seek callback.
    if (taps_.plainTap(id, milliseconds, interval) && host_.onSeek)
        host_.onSeek(start);
}

// popup returns at once, and rows may change while the menu is open. The callback therefore holds
// the cue's ID, not its row.
void SubtitleCueListView::contextMenuEvent(QContextMenuEvent *event)
{
    const int row = rowAt(event->pos().y());
    if (row < 0)
        return;
    const SubtitleCueRowInputs inputs = model_->rowInputs(row);
    const SubtitleLayoutMetrics m = metrics();
    const SubtitleColumnWidths widths = fittedWidths();
    const QUuid id = inputs.cue->id;
    QMenu *menu = SubtitleCueRow(inputs, m, widths)
                      .contextMenu([this, id](SubtitleCueRow::Action action) { perform(action, id); }, this);
    // A new menu is made for each request; this deletes it when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// Buttons and context menu both end here. The ID is looked up again, and a cue that has since left
// the document is ignored.
void SubtitleCueListView::perform(SubtitleCueRow::Action action, const QUuid &cueID)
{
    if (!state_)
        return;
    const qsizetype position = state_->indexOfCue(cueID);
    if (position < 0)
        return;
    // A copy: the host may change the document while it holds the cue.
    const SubtitleCue cue = state_->cues()[position];
    using Action = SubtitleCueRow::Action;
    switch (action) {
    case Action::mark:
        state_->toggleMark(cueID);
        break;
    case Action::resplit:
        if (host_.onResplit)
            host_.onResplit(cue);
        break;
    case Action::manualSplit:
        if (host_.onManualSplit)
            host_.onManualSplit(cue);
        break;
    case Action::mergeNext:
        mergeWithNext(cueID);
        break;
    case Action::remove:
        state_->deleteCue(cueID);
        break;
    case Action::toggleSelect:
        list_->toggleCueSelection(cueID);
        break;
    }
}

// Of ten cues, the one at position 4 merges with position 5, while the one at position 9 has no
// successor and stays as it is.
void SubtitleCueListView::mergeWithNext(const QUuid &cueID)
{
    // The next cue in the document, whatever the shown order.
    const qsizetype position = state_->indexOfCue(cueID);
    if (position < 0 || position + 1 >= state_->cues().size())
        return;
    state_->mergeCues({cueID, state_->cues()[position + 1].id});
}

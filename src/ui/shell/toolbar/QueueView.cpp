/*
 * Shows the conversion queue as a column of header, overall progress, savings and rows, and wraps
 * that column in a popover that sizes itself to it. The widgets around the rows are built once;
 * afterwards a change in the queue's list adds, drops and reorders rows and then refreshes the
 * summary, while a change in a job's status refreshes the summary alone. Both end in
 * `contentChanged`, which the popover answers with a queued `fit`. That measures the view through
 * `heightToShowAll`, limits the result to the room on the screen and moves an open popover back
 * under its button. Rows are keyed by job id, and their order is read from the queue each time.
 */
#include "ui/shell/toolbar/QueueView.h"

#include "app/ThemePalette.h"
#include "media/MediaDisplayText.h"
#include "services/Localization.h"
#include "transcode/queue/QueueRunTexts.h"
#include "convert/ColorRole.h"
#include "ui/widgets/ThemeColorStyle.h"
#include "ui/widgets/ElidedLabel.h"
#include "app/DesktopServices.h"
#include "ui/widgets/RoundedBox.h"
#include "ui/widgets/SymbolIcon.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace convertui;
using colorrole::color;
using viewstyle::rgbaText;
using viewstyle::textColorStyle;

namespace {

// Plain text is set because QLabel otherwise guesses the format, and text that looks like markup,
// such as "<b>", would be rendered instead of shown.
QLabel *plainLabel(QWidget *parent, ColorRole role)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(textColorStyle(role));
    return label;
}

// Takes the font by value, so the caller's font stays as it is.
QFont semibold(QFont font)
{
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

// Builds the parts from top to bottom, then connects to the queue and fills itself. `syncRows` and
// `refreshSummary` use the widgets without null checks, so every part must exist before the first
// call. `reveal_` is kept because each row created later is handed it.
QueueView::QueueView(QueueManager &queue, AppState &app, QueueRow::RevealFunction reveal, QWidget *parent)
    : QWidget(parent), queue_(queue), app_(app),
      reveal_(std::move(reveal))
{
    setObjectName(QStringLiteral("queueView"));
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);

    // 1. Header.
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    title_ = plainLabel(this, &ThemePalette::textSecondary);
    title_->setObjectName(QStringLiteral("title"));
    title_->setFont(semibold(font()));
    clearButton_ = new QPushButton(localized("清除已完成"), this);
    clearButton_->setObjectName(QStringLiteral("clearFinished"));
    clearButton_->setFlat(true);
    clearButton_->setCursor(Qt::PointingHandCursor);
    clearButton_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; %1 }")
                                    .arg(textColorStyle(&ThemePalette::textTertiary)));
    // Only asks the queue to clear. The rows themselves go in `syncRows`, once the queue reports
    // its new list.
    connect(clearButton_, &QPushButton::clicked, this, [this] { queue_.clearFinished(); });
    header->addWidget(title_);
    header->addStretch(1);
    header->addWidget(clearButton_);
    stack->addLayout(header);

    // 2. Overall progress.
    progressBlock_ = new QWidget(this);
    progressBlock_->setObjectName(QStringLiteral("progressBlock"));
    auto *progressColumn = new QVBoxLayout(progressBlock_);
    progressColumn->setContentsMargins(0, 0, 0, 0);
    progressColumn->setSpacing(4);
    auto *progressLine = new QHBoxLayout;
    progressLine->setSpacing(4);
    progressCounts_ = plainLabel(progressBlock_, &ThemePalette::textSecondary);
    progressCounts_->setObjectName(QStringLiteral("progressCounts"));
    progressCounts_->setFont(semibold(font()));
    progressOutcome_ = plainLabel(progressBlock_, &ThemePalette::warning);
    progressOutcome_->setObjectName(QStringLiteral("progressOutcome"));
    progressCurrent_ = new ElidedLabel({}, progressBlock_, Qt::ElideMiddle);
    progressCurrent_->setObjectName(QStringLiteral("progressCurrent"));
    progressCurrent_->setTextColor(color(&ThemePalette::textTertiary));
    progressPercent_ = plainLabel(progressBlock_, &ThemePalette::textTertiary);
    progressPercent_->setObjectName(QStringLiteral("progressPercent"));
    progressLine->addWidget(progressCounts_);
    progressLine->addWidget(progressOutcome_);
    progressLine->addStretch(1);
    progressLine->addWidget(progressPercent_);
    progressColumn->addLayout(progressLine);
    // The file being made has a line of its own: beside the counts a
    // narrow popover left it no room even for a short name.
    progressColumn->addWidget(progressCurrent_);
    progressBar_ = new QProgressBar(progressBlock_);
    progressBar_->setObjectName(QStringLiteral("progressBar"));
    // A thousand steps let the bar move by tenths of a percent, finer than the whole percent in
    // the text.
    progressBar_->setRange(0, 1000);
    progressBar_->setTextVisible(false);
    progressBar_->setFixedHeight(5);
    progressBar_->setStyleSheet(
        QStringLiteral("QProgressBar { border: none; border-radius: 2px; background: %1; }"
                       "QProgressBar::chunk { border-radius: 2px; background: %2; }")
            .arg(rgbaText(color(&ThemePalette::control)), rgbaText(color(&ThemePalette::accent))));
    progressColumn->addWidget(progressBar_);
    stack->addWidget(progressBlock_);

    // 3. Savings.
    savings_ = plainLabel(this, &ThemePalette::success);
    savings_->setObjectName(QStringLiteral("savings"));
    savings_->setWordWrap(true);
    stack->addWidget(savings_);

    // 4. The rows, or the empty queue.
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("rows"));
    // The host takes the viewport's width, so the rows fill it and wrap their text to it.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // Hides the bar only; the rows still scroll with the wheel.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *rowsHost = new QWidget(scroll_);
    rowsLayout_ = new QVBoxLayout(rowsHost);
    rowsLayout_->setContentsMargins(0, 0, 0, 4);
    rowsLayout_->setSpacing(8);
    // This stretch stays last and takes the spare height, which keeps a few rows at the top.
    // `syncRows` inserts rows in front of it.
    rowsLayout_->addStretch(1);
    scroll_->setWidget(rowsHost);
    // The scroll area and the empty box both get stretch 1. `syncRows` shows one of them at a
    // time, so whichever is visible fills the rest of the view.
    stack->addWidget(scroll_, 1);

    emptyState_ = new RoundedBox(10, &ThemePalette::panel, &ThemePalette::separator, this);
    emptyState_->setObjectName(QStringLiteral("emptyState"));
    auto *emptyColumn = new QVBoxLayout(emptyState_);
    emptyColumn->setSpacing(6);
    emptyColumn->addStretch(1);
    auto *tray = new QLabel(emptyState_);
    tray->setPixmap(SymbolIcon::pixmap(QStringLiteral("tray"), color(&ThemePalette::textQuaternary), 28, devicePixelRatioF()));
    tray->setAlignment(Qt::AlignCenter);
    auto *emptyTitle = plainLabel(emptyState_, &ThemePalette::textTertiary);
    emptyTitle->setText(localized("队列为空"));
    auto *emptyHint = plainLabel(emptyState_, &ThemePalette::textQuaternary);
    emptyHint->setText(localized("在「转换设置」里点击「开始处理」，或多选文件后批量入队"));
    emptyHint->setWordWrap(true);
    for (QLabel *label : {emptyTitle, emptyHint}) {
        label->setAlignment(Qt::AlignCenter);
    }
    emptyColumn->addWidget(tray);
    emptyColumn->addWidget(emptyTitle);
    emptyColumn->addWidget(emptyHint);
    emptyColumn->addStretch(1);
    stack->addWidget(emptyState_, 1);

    // The order matters: rows first, then the summary, and the signal last, so that a listener
    // measuring the view finds both up to date.
    connect(&queue_, &QueueManager::jobsChanged, this, [this] {
        syncRows();
        refreshSummary();
        Q_EMIT contentChanged();
    });
    // Jobs already in the queue send no signal for this view, so the first fill is done by hand.
    syncRows();
    refreshSummary();
}

// Walks the queue and not the hash, since the hash has no order of its own. A job that has no row
// yet is left out.
QList<QueueRow *> QueueView::rows() const
{
    QList<QueueRow *> ordered;
    for (const QueueManager::JobPointer &job : queue_.jobs()) {
        if (QueueRow *row = rowsByID_.value(job->id()))
            ordered.append(row);
    }
    return ordered;
}

// Brings the rows in line with the queue in three passes: collect the listed ids, drop rows whose
// job is gone, then create what is missing and put each row in its place. Rows of jobs that stay
// are kept, so calling it again without a change does nothing to them.
void QueueView::syncRows()
{
    QSet<QUuid> listed;
    for (const QueueManager::JobPointer &job : queue_.jobs())
        listed.insert(job->id());
    for (auto it = rowsByID_.begin(); it != rowsByID_.end();) {
        if (!listed.contains(it.key())) {
            // Later: the click that removed the job may still be running in the row.
            it.value()->hide();
            it.value()->deleteLater();
            // `erase` returns the next entry, so the iterator is advanced by hand only in the
            // other branch.
            it = rowsByID_.erase(it);
        } else {
            ++it;
        }
    }

    int position = 0;
    for (const QueueManager::JobPointer &job : queue_.jobs()) {
        QueueRow *row = rowsByID_.value(job->id());
        if (!row) {
            row = new QueueRow(job, queue_, app_, reveal_, scroll_->widget());
            rowsByID_.insert(job->id(), row);
            // The receiver is the view, not the row, so these connections outlast the row. If the
            // same job object left the list and came back, it would be connected twice without
            // UniqueConnection. The summary is connected first, so it is refreshed before
            // `contentChanged` goes out.
            connect(job.get(), &TranscodeJob::statusChanged, this, &QueueView::refreshSummary, Qt::UniqueConnection);
            connect(job.get(), &TranscodeJob::statusChanged, this, &QueueView::contentChanged, Qt::UniqueConnection);
        }
        // A new row has index -1 and is placed here too. A dropped row stays in the layout until
        // its deferred deletion, and this loop pushes it back: with A dropped from A, B, C, B
        // moves to 0 and C to 1, leaving the hidden A behind them.
        if (rowsLayout_->indexOf(row) != position) {
            rowsLayout_->removeWidget(row);
            rowsLayout_->insertWidget(position, row);
        }
        ++position;
    }

    const bool empty = queue_.jobs().isEmpty();
    scroll_->setVisible(!empty);
    emptyState_->setVisible(empty);
}

// Recomputes everything outside the rows from the queue's present state, so it can be called at
// any time and in any number.
void QueueView::refreshSummary()
{
    const QList<QueueManager::JobPointer> &jobs = queue_.jobs();
    title_->setText(localizedFormat("队列 · %1$@", {QString::number(jobs.size())}));

    // Failed jobs do not count here: a queue with nothing but failures and unfinished jobs shows
    // no clear button.
    bool anyClearable = false;
    for (const QueueManager::JobPointer &job : jobs) {
        const TranscodeJobStatus &status = job->status();
        anyClearable = anyClearable || status.is<TranscodeJobStatus::Succeeded>()
            || status.is<TranscodeJobStatus::Cancelled>();
    }
    clearButton_->setVisible(anyClearable);

    // Without a run to report, the block is hidden and its old texts are left alone; they are
    // rewritten before it shows again.
    const std::optional<QueueManager::RunProgress> progress = queue_.runProgress();
    progressBlock_->setVisible(progress.has_value());
    if (progress) {
        progressCounts_->setText(QueueRunTexts::progressCounts(*progress));
        const QString outcome = QueueRunTexts::outcome(*progress);
        progressOutcome_->setText(outcome);
        progressOutcome_->setVisible(!outcome.isEmpty());
        // The line needs both the index and the name; with only one of them it is emptied.
        const bool showsCurrent = progress->currentIndex && progress->currentName;
        // The file name gives way, never the words around it.
        progressCurrent_->setText(showsCurrent ? localizedFormat("· 正在处理第 %1$@ 个：%2$@",
                                                                 {QString::number(*progress->currentIndex),
                                                                  *progress->currentName})
                                               : QString(),
                                  showsCurrent ? *progress->currentName : QString());
        // Cut down to a whole percent, while the bar below rounds to a thousandth: a fraction of
        // 0.4567 shows "45%" and sets the bar to 457.
        progressPercent_->setText(QString::number(qint64(progress->fraction * 100)) + QStringLiteral("%"));
        // QProgressBar ignores a value outside its range, so the fraction is clamped to let the
        // bar reach its end.
        progressBar_->setValue(qRound(std::clamp(progress->fraction, 0.0, 1.0) * 1000));
    }

    const std::optional<QString> savings = QueueRunTexts::savingsLine(queue_.compressionSummary());
    savings_->setVisible(savings.has_value());
    savings_->setText(savings.value_or(QString()));
}

// Adds up the visible parts at the given width and the spacing between them. The stack's own
// margins are zero and so are not added.
int QueueView::heightToShowAll(int width) const
{
    const QLayout *stack = layout();
    int total = 0;
    int parts = 0;
    for (int index = 0; index < stack->count(); ++index) {
        QLayoutItem *item = stack->itemAt(index);
        // A hidden part counts as empty and takes neither height nor spacing, just as in the
        // layout itself.
        if (item->isEmpty())
            continue;
        int height = 0;
        if (item->widget() == scroll_) {
            // The rows as tall as they are, not as the scroll area would be.
            const QWidget *rows = scroll_->widget();
            // Rows with wrapping text grow taller as the width shrinks, so the height for this
            // width is preferred to the size hint.
            height = rows->hasHeightForWidth() ? rows->heightForWidth(width) : rows->sizeHint().height();
        } else {
            height = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
        }
        total += height;
        ++parts;
    }
    // Three visible parts of 20, 40 and 300 with a spacing of 10 give 360 + 2 * 10 = 380. The
    // `max` keeps the spacing from going negative when no part is visible.
    return total + std::max(0, parts - 1) * stack->spacing();
}

// ---------------------------------------------------------------------------

QueuePopover::QueuePopover(QueueManager &queue, AppState &app, QueueRow::RevealFunction reveal, QWidget *parent)
    : QWidget(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("queuePopover"));
    // Starts at the least size; from here on `fit` changes the height only.
    setFixedSize(popoverWidth, popoverHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    view_ = new QueueView(queue, app, std::move(reveal), this);
    layout->addWidget(view_);
    // After the rows have taken their new content.
    connect(view_, &QueueView::contentChanged, this, [this] { QMetaObject::invokeMethod(this, &QueuePopover::fit, Qt::QueuedConnection); });
    // No button is known yet, so this first fit measures the room from the parent widget, if there
    // is one.
    fit();
}

// The least height wins over `room`, so the result can be larger than the room passed in.
int QueuePopover::fittingHeight(int room) const
{
    // Measured with the style sheets' fonts and paddings.
    view_->ensurePolished();
    // The content gets 360 - 2 * 14 = 332 of the width, and the same inset is added back above and
    // below.
    const int wanted = view_->heightToShowAll(popoverWidth - 2 * inset) + 2 * inset;
    // With 528 wanted, a room of 480 gives 480 and the rows scroll; a room of 300 still gives 420.
    return std::max(popoverHeight, std::min(wanted, room));
}

void QueuePopover::fit()
{
    // The room below the button; on a screen too short for the least
    // height, the screen's whole height (the popover then covers the button).
    const QWidget *anchor = anchor_ ? anchor_.data() : parentWidget();
    const QScreen *screen = anchor ? anchor->screen() : this->screen();
    // Without a screen to measure, the content alone decides the height.
    int room = QWIDGETSIZE_MAX;
    if (screen) {
        const QRect available = screen->availableGeometry();
        room = available.height();
        if (anchor) {
            // The same gap of 4 as in `showBelow`; the two must agree, or the room measured here
            // is not the room the popover gets.
            const int top = anchor->mapToGlobal(QPoint(0, anchor->height() + 4)).y();
            // QRect's `bottom` is the last row inside the rectangle, hence the + 1. On a screen
            // 1080 high with `top` at 700, 380 are left below, so the room becomes 420.
            room = std::max(available.bottom() + 1 - top, std::min(popoverHeight, available.height()));
        }
    }
    const int height = fittingHeight(room);
    // Besides saving work, this ends the chain when showing leads to `showEvent` and back here
    // with nothing to change.
    if (height == this->height())
        return;
    setFixedSize(popoverWidth, height);
    // A taller popover may now run past the screen's bottom, so its position is worked out again.
    if (anchor_ && isVisible())
        showBelow(anchor_);
}

// Expects a real widget; the pointer is used without a check. It also serves to place an open
// popover again after `fit` has resized it.
void QueuePopover::showBelow(QWidget *anchor)
{
    // A new button means a different place on the screen and so a different room, which calls for
    // a fit before the position is computed from the size. For the same button that step is
    // skipped, so a call coming from `fit` does not start another one.
    const bool anchored = anchor_ == anchor;
    anchor_ = anchor;
    if (!anchored)
        fit();
    // Centred under the button: one 40 wide puts the 360 wide popover at 20 - 180 = -160 from the
    // button's left edge.
    QPoint position = anchor->mapToGlobal(QPoint(anchor->width() / 2 - width() / 2, anchor->height() + 4));
    if (const QScreen *screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        // `std::clamp` needs its lower bound not to exceed the upper one. The inner `max` ensures
        // that on a screen narrower than the popover, which is then held at the left edge.
        position.setX(std::clamp(position.x(), available.left(), std::max(available.left(), available.right() + 1 - width())));
        // When the space below is too short the popover slides up, over the button if need be: 420
        // high on a screen of 1080 from the top, it starts at 660 at the latest.
        position.setY(std::clamp(position.y(), available.top(), std::max(available.top(), available.bottom() + 1 - height())));
    }
    move(position);
    show();
}

void QueuePopover::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only a shown view measures with every style applied.
    fit();
}

// Reads the palette at each paint, so a repaint after a theme change uses the new colours.
void QueuePopover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ThemePalette::current().chrome);
    painter.setPen(ThemePalette::current().border);
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height. Without the -
    // 1 the right and bottom edges would fall outside the widget and be cut off.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

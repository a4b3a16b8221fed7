/*
 * Builds the toolbar row and keeps it in step with AppState, which it holds by reference and which
 * must therefore outlive it. Clicks and typing go out as calls on AppState, and its change signals
 * come back to set visibility, labels and search text. The queue popover follows one shared flag:
 * a click sets the flag, syncPopover opens or closes the widget to match, and the event filter
 * clears the flag when the popover hides by itself. The buttons paint themselves, so each sizeHint
 * has to add up the same paddings that its paintEvent uses.
 */
#include "ui/shell/toolbar/AppToolbar.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "transcode/queue/QueueManager.h"
#include "ui/widgets/SymbolIcon.h"
#include "ui/widgets/ViewStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolBar>

namespace {

using viewstyle::systemFont;
using viewstyle::fillRounded;

// The home and settings buttons: a symbol on a 26 × 26 control square.
class IconButton final : public QAbstractButton {
public:
    // symbolPoints is both the size the symbol is rendered at and the size used to centre it.
    IconButton(const QString &symbol, qreal symbolPoints, QWidget *parent)
        : QAbstractButton(parent)
        , symbol_(symbol)
        , points_(symbolPoints)
    {
        setFixedSize(26, 26);
        setCursor(Qt::PointingHandCursor);
        // A click leaves the keyboard focus where it was, for example in the search field.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The palette is read at each paint, so a repaint is enough to pick up new colours.
        const ThemePalette &palette = ThemePalette::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        fillRounded(painter, rect(), 6, palette.control);
        const QPixmap icon = SymbolIcon::pixmap(symbol_, palette.textSecondary, points_, devicePixelRatioF());
        // Centres the symbol: a 12-point one in the 26-pixel square starts at (26 - 12) / 2 = 7, a
        // 14-point one at 6.
        painter.drawPixmap(QPointF((width() - points_) / 2, (height() - points_) / 2), icon);
    }

private:
    QString symbol_;
    qreal points_;
};

// The import button: accent-filled, white label, dimmed while a folder
// scan runs.
class ImportButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemePalette &palette = ThemePalette::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = palette.accent;
        // The enabled state alone drives the look: AppToolbar::sync disables the button during a
        // scan, which fades the fill here and swaps the plus for the arrow below.
        if (!isEnabled())
            fill.setAlphaF(0.6);
        fillRounded(painter, rect(), 6, fill);
        const QString label = text();
        const QFontMetricsF metrics(font());
        const qreal iconSize = 12;
        // Symbol, gap and label are centred as one group. With a 60-pixel label the group is 12 +
        // 6 + 60 = 78 wide; in a button 102 wide it starts at x = 12.
        const qreal total = iconSize + 6 + metrics.horizontalAdvance(label);
        qreal x = (width() - total) / 2;
        const QString symbol = isEnabled() ? QStringLiteral("plus") : QStringLiteral("arrow.clockwise");
        painter.drawPixmap(QPointF(x, (height() - iconSize) / 2),
                           SymbolIcon::pixmap(symbol, Qt::white, iconSize, devicePixelRatioF()));
        x += iconSize + 6;
        painter.setPen(Qt::white);
        painter.setFont(font());
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, label);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // Left padding, symbol, gap, label, right padding. A 60-pixel label gives 102, which
        // leaves 12 on both sides of the group that paintEvent centres. Change the two together.
        return {12 + 12 + 6 + metrics.horizontalAdvance(text()) + 12, 26};
    }
};

} // namespace

// ---------------------------------------------------------------------------

QueuePopoverButton::QueuePopoverButton(AppState &app, PopoverFactory makePopover, QWidget *parent)
    : QAbstractButton(parent)
    , app_(app)
    , makePopover_(std::move(makePopover))
{
    setObjectName(QStringLiteral("queueButton"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(26);
    connect(this, &QAbstractButton::clicked, this, &QueuePopoverButton::onClicked);
    // The job count is part of the label, so going from 9 to 10 jobs widens the button: the layout
    // has to ask for the size again, and a repaint alone would not do.
    connect(&app_.queue(), &QueueManager::jobsChanged, this, [this] {
        updateGeometry();
        update();
    });
    // The badge adds to the width when it appears and as its digits grow, so this too needs a new
    // layout as well as a repaint.
    connect(&app_.queue(), &QueueManager::unseenFinishedCountChanged, this, [this] {
        updateGeometry();
        update();
    });
    // The popover is opened and closed from the flag's signal and not from the click handler, so a
    // change of the flag made elsewhere has the same effect.
    connect(&app_, &AppState::isQueuePopoverPresentedChanged, this, &QueuePopoverButton::syncPopover);
    // A toolbar made while the popover is meant to be open opens it.
    QMetaObject::invokeMethod(this, &QueuePopoverButton::syncPopover, Qt::QueuedConnection);
}

QString QueuePopoverButton::labelText() const
{
    return localizedFormat("队列 · %1$@", {QString::number(app_.queue().jobs().size())});
}

int QueuePopoverButton::badgeCount() const
{
    // A negative count is treated as none, so sizeHint and paintEvent both leave the badge out.
    return std::max(0, app_.queue().unseenFinishedCount());
}

QSize QueuePopoverButton::sizeHint() const
{
    const QFontMetrics label(systemFont(12.5, QFont::Medium));
    // Must match the steps of paintEvent. With a 60-pixel label the width is 10 + 12 + 6 + 60 + 10
    // = 98; a badge whose digit is 6 wide adds 6 + 6 + 9 = 21, making 119.
    int width = 10 + 12 + 6 + label.horizontalAdvance(labelText()) + 10;
    if (const int badge = badgeCount(); badge > 0) {
        const QFontMetrics badgeFont(systemFont(9.5, QFont::Bold));
        width += 6 + badgeFont.horizontalAdvance(QString::number(badge)) + 9;
    }
    return {width, 26};
}

void QueuePopoverButton::paintEvent(QPaintEvent *)
{
    const ThemePalette &palette = ThemePalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    fillRounded(painter, rect(), 6, palette.control);
    qreal x = 10;
    painter.drawPixmap(QPointF(x, (height() - 12) / 2.0),
                       SymbolIcon::pixmap(QStringLiteral("tray.full"), palette.textSecondary, 12, devicePixelRatioF()));
    x += 12 + 6;
    const QFont labelFont = systemFont(12.5, QFont::Medium);
    painter.setFont(labelFont);
    painter.setPen(palette.textSecondary);
    const QString label = labelText();
    const qreal labelWidth = QFontMetricsF(labelFont).horizontalAdvance(label);
    painter.drawText(QRectF(x, 0, labelWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, label);
    // With a 60-pixel label, x is now 28 + 60 + 6 = 94. A badge with a 6-pixel digit is 15 wide
    // and ends at 109, which keeps the 10-pixel right padding of a 119-pixel button.
    x += labelWidth + 6;
    if (const int badge = badgeCount(); badge > 0) {
        const QFont badgeFont = systemFont(9.5, QFont::Bold);
        const QFontMetricsF metrics(badgeFont);
        const QString text = QString::number(badge);
        const QRectF capsule(x, (height() - metrics.height() - 2) / 2, metrics.horizontalAdvance(text) + 9,
                             metrics.height() + 2);
        // A radius of half the height rounds the ends fully.
        fillRounded(painter, capsule, capsule.height() / 2, palette.danger);
        painter.setFont(badgeFont);
        painter.setPen(Qt::white);
        painter.drawText(capsule, Qt::AlignCenter, text);
    }
}

void QueuePopoverButton::onClicked()
{
    // The click toggles what is on screen. A request that opened nothing
    // (made while the toolbar was hidden) is dropped first, so this click
    // opens the queue instead of clearing it.
    const bool open = popover_ != nullptr;
    if (!open)
        app_.setQueuePopoverPresented(false);
    // Uses the value of open taken before either call, because changing the flag can run
    // syncPopover and so change popover_. With a stale request the flag goes from true to false to
    // true, and the last change opens the popover.
    app_.setQueuePopoverPresented(!open);
    // The badge is cleared only on the opening click; on a closing click the flag is false and the
    // count stays.
    if (app_.isQueuePopoverPresented() && app_.queue().unseenFinishedCount() != 0)
        app_.queue().setUnseenFinishedCount(0);
}

void QueuePopoverButton::syncPopover()
{
    const bool wanted = app_.isQueuePopoverPresented();
    // Does nothing while a popover exists, so repeated calls cannot open a second one. On a hidden
    // button the request stays set in AppState without a popover.
    if (wanted && !popover_ && makePopover_ && isVisible()) {
        popover_ = makePopover_(app_, this);
        if (!popover_)
            return;
        // Closing deletes the widget. popover_ is a QPointer, so it turns null if the popover is
        // destroyed by another route.
        popover_->setAttribute(Qt::WA_DeleteOnClose);
        popover_->installEventFilter(this);
    } else if (!wanted && popover_) {
        // popover_ is cleared before close(), so the Hide event that follows no longer matches in
        // eventFilter and does not set the flag a second time.
        QWidget *popover = popover_;
        popover_ = nullptr;
        popover->close();
    }
}

bool QueuePopoverButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == popover_) {
        if (event->type() == QEvent::MouseButtonPress) {
            // The press that closes the popover over this button must not
            // reach the button again and open it anew.
            const auto *press = static_cast<QMouseEvent *>(event);
            // The press position is global, so the button's rectangle is mapped to global
            // coordinates too. The attribute is set anew on each press: one outside the button
            // turns it off, and that click still reaches what lies under the popover.
            const QRect button(mapToGlobal(QPoint(0, 0)), size());
            popover_->setAttribute(Qt::WA_NoMouseReplay, button.contains(press->globalPosition().toPoint()));
        } else if (event->type() == QEvent::Hide) {
            // Reached when the popover goes away by itself. The pointer is dropped before the
            // flag, so the syncPopover call that the flag's change triggers finds nothing left to
            // close.
            popover_ = nullptr;
            app_.setQueuePopoverPresented(false);
        }
    }
    // The filter only observes: the event goes on to the base class, and the popover still handles
    // its own presses and hiding.
    return QAbstractButton::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

AppToolbar::AppToolbar(AppState &app, QueuePopoverButton::PopoverFactory makePopover, std::function<void()> openSettings,
                       QWidget *parent)
    : QWidget(parent)
    , app_(app)
{
    setObjectName(QStringLiteral("appToolbar"));
    // These colours are written into style sheets and the magnifier's pixmap once, here. Unlike
    // the painted buttons, the title and search box take on another palette only when the toolbar
    // content is made anew.
    const ThemePalette &palette = ThemePalette::current();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(8);

    home_ = new IconButton(QStringLiteral("square.grid.2x2"), 12, this);
    home_->setObjectName(QStringLiteral("homeButton"));
    home_->setToolTip(localized("回到首页"));
    home_->setAccessibleName(localized("回到首页"));
    connect(home_, &QAbstractButton::clicked, this, [this] { app_.setShowingHome(true); });
    row->addWidget(home_);

    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("workspaceTitle"));
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(systemFont(13, QFont::DemiBold));
    title_->setContentsMargins(2, 0, 0, 0);
    // HexArgb keeps the colour's alpha, which the default name() would drop.
    title_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(palette.textPrimary.name(QColor::HexArgb)));
    row->addWidget(title_);

    import_ = new ImportButton(this);
    import_->setObjectName(QStringLiteral("importButton"));
    import_->setFont(systemFont(12.5, QFont::DemiBold));
    import_->setFixedHeight(26);
    import_->setCursor(Qt::PointingHandCursor);
    import_->setFocusPolicy(Qt::NoFocus);
    connect(import_, &QPushButton::clicked, this, [this] { app_.presentOpenPanel(true); });
    row->addSpacing(2);
    row->addWidget(import_);
    // Takes up the spare width, which holds the import button to the left and pushes the queue,
    // settings and search to the right.
    row->addStretch(1);

    queue_ = new QueuePopoverButton(app_, std::move(makePopover), this);
    row->addWidget(queue_);

    settings_ = new IconButton(QStringLiteral("gearshape"), 14, this);
    settings_->setObjectName(QStringLiteral("settingsButton"));
    settings_->setToolTip(localized("设置（Ctrl+,）"));
    connect(settings_, &QAbstractButton::clicked, this, [openSettings = std::move(openSettings)] {
        // Calling an empty std::function throws, so without a handler the click does nothing.
        if (openSettings)
            openSettings();
    });
    row->addWidget(settings_);

    searchBox_ = new QWidget(this);
    searchBox_->setObjectName(QStringLiteral("searchBox"));
    searchBox_->setFixedSize(170, 26);
    searchBox_->setAutoFillBackground(false);
    searchBox_->setAttribute(Qt::WA_StyledBackground);
    // The #searchBox selector limits the background to the box itself, so the label and field
    // inside do not get one of their own.
    searchBox_->setStyleSheet(QStringLiteral("#searchBox { background: %1; border-radius: 6px; }")
                                  .arg(palette.control.name(QColor::HexArgb)));
    auto *searchRow = new QHBoxLayout(searchBox_);
    searchRow->setContentsMargins(9, 0, 9, 0);
    searchRow->setSpacing(6);
    auto *glass = new QLabel(searchBox_);
    glass->setPixmap(SymbolIcon::pixmap(QStringLiteral("magnifyingglass"), palette.textTertiary, 12, devicePixelRatioF()));
    searchRow->addWidget(glass);
    search_ = new QLineEdit(searchBox_);
    search_->setObjectName(QStringLiteral("searchField"));
    search_->setFrame(false);
    search_->setFont(systemFont(13));
    search_->setPlaceholderText(localized("搜索文件"));
    search_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }")
                               .arg(palette.textPrimary.name(QColor::HexArgb)));
    // Starts from the stored text, so a newly made toolbar shows the search already in force.
    search_->setText(app_.searchText());
    // textEdited reports only the user's edits, not setText, so the update from AppState below
    // does not loop back into it.
    connect(search_, &QLineEdit::textEdited, this, [this](const QString &text) { app_.setSearchText(text); });
    connect(&app_, &AppState::searchTextChanged, this, [this] {
        // Skipped when the texts agree, as after the user's own typing: setText would move the
        // cursor to the end in the middle of an edit.
        if (search_->text() != app_.searchText())
            search_->setText(app_.searchText());
    });
    searchRow->addWidget(search_, 1);
    row->addWidget(searchBox_);

    connect(&app_, &AppState::modeChanged, this, &AppToolbar::sync);
    connect(&app_, &AppState::isShowingHomeChanged, this, &AppToolbar::sync);
    connect(&app_, &AppState::isScanningImportFoldersChanged, this, &AppToolbar::sync);
    // The signals above report changes only, so the first state has to be applied by hand.
    sync();
}

// Recomputes everything from AppState, so it may run at any time and in any order of signals. Home
// hides all five parts handled here but the queue and settings buttons stay; another workspace
// than convert shows just the home button and title besides those two.
void AppToolbar::sync()
{
    const bool home = app_.isShowingHome();
    const bool convert = app_.mode() == AppState::Mode::convert;
    home_->setVisible(!home);
    title_->setVisible(!home);
    title_->setText(AppState::modeTitle(app_.mode()));
    import_->setVisible(!home && convert);
    const bool scanning = app_.isScanningImportFolders();
    import_->setEnabled(!scanning);
    import_->setText(scanning ? localized("正在扫描…") : localized("导入文件"));
    // sizeHint measures the text, and the two labels differ in width, so the layout is told to ask
    // again.
    import_->updateGeometry();
    // Hiding the field leaves the search text as it is.
    searchBox_->setVisible(!home && convert);
}

void AppToolbar::fill(QToolBar &toolbar, AppState &app, QueuePopoverButton::PopoverFactory makePopover,
                      std::function<void()> openSettings)
{
    auto *content = new AppToolbar(app, std::move(makePopover), std::move(openSettings), &toolbar);
    // Expanding lets the content fill the toolbar; without the spare width the stretch in the row
    // could not separate left from right.
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Only adds: content put in by an earlier call stays in the toolbar until the caller removes
    // it.
    toolbar.addWidget(content);
}

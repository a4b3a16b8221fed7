/*
 * Draws the file list and turns clicks and menu choices into calls on the application model. A
 * click does not change a row directly: the row reports it, the view calls the model, and the
 * model's signals bring the new selection back to the rows. A change of files or search text makes
 * all rows anew, while a change of selection only restyles the existing ones. The ordered row list
 * and the lookup by id hold the same rows, so they are cleared and refilled together.
 */
#include "ui/shell/SidebarView.h"

#include "app/AppInfo.h"
#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "ui/shell/FileDiscardLoss.h"
#include "ui/widgets/DialogPrompts.h"
#include "ui/widgets/ViewStyle.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/ThumbnailView.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

using viewstyle::systemFont;
using viewstyle::setTextColor;

QString fileName(const QUrl &url)
{
    return QFileInfo(url.toLocalFile()).fileName();
}

} // namespace

// Keeps the item's id but not the item: name and summary are read once here, so a changed file
// shows only when rebuildRows() makes a new row.
SidebarRow::SidebarRow(const MediaItem &item, bool isSelected, QWidget *parent)
    : QWidget(parent)
    , id_(item.id)
    , selected_(isSelected)
{
    setObjectName(QStringLiteral("sidebarRow"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 7, 8, 7);
    layout->setSpacing(9);
    layout->addWidget(new ThumbnailView(item.thumbnail, QSize(44, 28), 5, this), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    name_ = new ElidedLabel(fileName(item.url), this, Qt::ElideMiddle);
    summary_ = new ElidedLabel(item.summaryText(), this, Qt::ElideRight);
    summary_->setFont(systemFont(10.5));
    texts->addWidget(name_);
    texts->addWidget(summary_);
    layout->addLayout(texts, 1);
    // Has to follow the creation of both labels, whose fonts and colours it sets.
    applyColors();
}

void SidebarRow::setSelected(bool selected)
{
    // refreshSelection() calls this for every row, so rows whose state stays the same skip the
    // restyling and the repaint.
    if (selected == selected_)
        return;
    selected_ = selected;
    applyColors();
    // The labels restyle themselves, but the rounded background is drawn by paintEvent() from
    // selected_ and needs a repaint of its own.
    update();
}

void SidebarRow::applyColors()
{
    const ThemePalette &palette = ThemePalette::current();
    name_->setFont(systemFont(12, selected_ ? QFont::DemiBold : QFont::Normal));
    name_->setTextColor(selected_ ? QColor(Qt::white) : palette.textPrimary);
    // White at 85 % opacity keeps the summary fainter than the name on the accent background.
    QColor summary = Qt::white;
    summary.setAlphaF(0.85);
    summary_->setTextColor(selected_ ? summary : palette.textTertiary);
}

void SidebarRow::paintEvent(QPaintEvent *)
{
    // An unselected row paints nothing, which leaves the list's sidebar colour showing through.
    if (!selected_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, ThemePalette::current().accent);
}

void SidebarRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Acting on release lets the user cancel: a press dragged off the row before letting go is not
    // a click. Both the position and rect() are in the row's own coordinates.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked(event->modifiers());
}

void SidebarRow::contextMenuEvent(QContextMenuEvent *event)
{
    // Passed on in screen coordinates, as QMenu::exec() expects in showRowMenu().
    Q_EMIT contextMenuRequested(event->globalPos());
}

// ---------------------------------------------------------------------------

SidebarView::SidebarView(AppState &app, RevealFunction reveal, QWidget *parent)
    : QWidget(parent)
    , app_(app)
    , reveal_(std::move(reveal))
{
    setObjectName(QStringLiteral("sidebar"));
    const ThemePalette &palette = ThemePalette::current();
    setFixedWidth(columnWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    QPalette background = this->palette();
    background.setColor(QPalette::Window, palette.sidebar);
    setPalette(background);
    // A child widget does not fill its own background by default; without this the Window colour
    // set above would not show.
    setAutoFillBackground(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    header_ = new QLabel(this);
    header_->setObjectName(QStringLiteral("sidebarHeader"));
    header_->setTextFormat(Qt::PlainText);
    QFont headerFont = systemFont(11, QFont::DemiBold);
    headerFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    header_->setFont(headerFont);
    setTextColor(header_, palette.textTertiary);
    header_->setContentsMargins(14, 12, 14, 6);
    column->addWidget(header_);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the list follow the viewport's width, so long names are elided instead of widening the
    // list past the column.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget(scroll);
    list->setObjectName(QStringLiteral("sidebarList"));
    QPalette listPalette = list->palette();
    listPalette.setColor(QPalette::Window, palette.sidebar);
    list->setPalette(listPalette);
    list->setAutoFillBackground(true);
    rowsLayout_ = new QVBoxLayout(list);
    rowsLayout_->setContentsMargins(8, 0, 8, 8);
    rowsLayout_->setSpacing(2);
    // Stays behind the rows, which rebuildRows() inserts from position 0, and takes the spare
    // height so that a short list sits at the top.
    rowsLayout_->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    auto *rule = new QWidget(this);
    rule->setFixedHeight(1);
    QPalette rulePalette = rule->palette();
    rulePalette.setColor(QPalette::Window, palette.hairline);
    rule->setPalette(rulePalette);
    rule->setAutoFillBackground(true);
    column->addWidget(rule);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(14, 9, 14, 9);
    footer->setSpacing(8);
    auto *hint = new ElidedLabel(localized("拖拽视频到此处即可导入"), this);
    hint->setObjectName(QStringLiteral("sidebarDropHint"));
    hint->setFont(systemFont(10.5));
    hint->setTextColor(palette.textTertiary);
    footer->addWidget(hint, 1);
    footer->addSpacing(4);
    version_ = new QLabel(versionText(), this);
    version_->setObjectName(QStringLiteral("sidebarVersion"));
    version_->setTextFormat(Qt::PlainText);
    QFont versionFont = systemFont(10.5);
    version_->setFont(versionFont);
    // Holds the version at its full size, so the hint is the one that gives way when the footer is
    // too narrow for both.
    version_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTextColor(version_, palette.textQuaternary);
    version_->setToolTip(localizedFormat("当前版本 %1$@", {versionText()}));
    footer->addWidget(version_);
    column->addLayout(footer);

    // A shortcut of the main window while the sidebar shows there; a text
    // input with the focus claims Ctrl+A first (ShortcutOverride), so the
    // search field selects its own text.
    selectAll_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), this);
    selectAll_->setContext(Qt::WindowShortcut);
    // Enabled only in the convert mode, so it never competes with the
    // Ctrl+A of another mode's panel in the same window.
    connect(selectAll_, &QShortcut::activated, this, [this] {
        if (app_.mode() == AppState::Mode::convert)
            app_.selectAllFilteredItems();
    });
    // Sets the state for the current mode, since modeChanged reports only later switches.
    selectAll_->setEnabled(app_.mode() == AppState::Mode::convert);
    connect(&app_, &AppState::modeChanged, selectAll_,
            [this] { selectAll_->setEnabled(app_.mode() == AppState::Mode::convert); });

    connect(&app_, &AppState::itemsChanged, this, &SidebarView::rebuildRows);
    connect(&app_, &AppState::searchTextChanged, this, &SidebarView::rebuildRows);
    // The header shows the number of selected files, so it has to be refreshed along with the
    // rows.
    connect(&app_, &AppState::selectedIDsChanged, this, [this] {
        refreshSelection();
        refreshHeader();
    });
    // Fills the list from what the model already holds; the connections above cover only what
    // changes afterwards.
    rebuildRows();
}

QString SidebarView::versionText()
{
    const QString version = AppInfo::shortVersion();
    return version.isEmpty() ? QStringLiteral("--") : QStringLiteral("v") + version;
}

// Counts all files, not just those that pass the search, and mentions the selection from two files
// on: with 5 files and 1 selected only the 5 appears, with 2 selected both numbers do.
QString SidebarView::headerText() const
{
    const QString files = QString::number(app_.items().size());
    const qsizetype selected = app_.selectedIDs().size();
    if (selected < 2)
        return localizedFormat("文件 · %1$@", {files});
    return localizedFormat("文件 · %1$@  已选 %2$@", {files, QString::number(selected)});
}

QList<SidebarRow *> SidebarView::rows() const
{
    return rowOrder_;
}

void SidebarView::refreshHeader()
{
    header_->setText(headerText());
}

void SidebarView::rebuildRows()
{
    // Rows go later, not at once: the change may come from a row's own
    // click or menu, which is still on the stack.
    for (SidebarRow *row : std::as_const(rowOrder_)) {
        // Deletion waits for the event loop, so without hiding them the old rows would still take
        // up room beside the new ones.
        row->hide();
        row->deleteLater();
    }
    // Cleared before refilling, so that rows() and row() cannot hand out a row that is waiting to
    // be deleted.
    rowOrder_.clear();
    rowsByID_.clear();
    const QSet<QUuid> &selected = app_.selectedIDs();
    QWidget *list = rowsLayout_->parentWidget();
    int position = 0;
    for (const MediaItem &item : app_.filteredItems()) {
        auto *row = new SidebarRow(item, selected.contains(item.id), list);
        const QUuid id = item.id;
        // The handlers hold a copy of the id, because `item` is only a reference that ends with
        // this loop step.
        connect(row, &SidebarRow::clicked, this, [this, id](Qt::KeyboardModifiers modifiers) { handleRowTap(id, modifiers); });
        connect(row, &SidebarRow::contextMenuRequested, this,
                [this, id](const QPoint &globalPosition) { showRowMenu(id, globalPosition); });
        // Counting from 0 keeps the model's order and puts the new rows ahead of the stretch and
        // of hidden rows not yet deleted.
        rowsLayout_->insertWidget(position++, row);
        rowOrder_.append(row);
        rowsByID_.insert(id, row);
    }
    refreshHeader();
}

void SidebarView::refreshSelection()
{
    const QSet<QUuid> &selected = app_.selectedIDs();
    for (SidebarRow *row : std::as_const(rowOrder_))
        row->setSelected(selected.contains(row->itemID()));
}

void SidebarView::handleRowTap(const QUuid &id, Qt::KeyboardModifiers modifiers)
{
    // Shift is tested first, so Ctrl+Shift extends the selection with the flag true rather than
    // toggling the one file.
    if (modifiers & Qt::ShiftModifier)
        app_.extendSelection(id, modifiers.testFlag(Qt::ControlModifier));
    else if (modifiers & Qt::ControlModifier)
        app_.toggleSelection(id);
    else
        app_.selectItem(id);
}

void SidebarView::revealItem(const QUuid &id)
{
    // Searches all files, so an item the search hides is found too; an id that has left the list
    // does nothing.
    for (const MediaItem &item : app_.items()) {
        if (item.id == id) {
            if (reveal_)
                reveal_({item.url});
            return;
        }
    }
}

void SidebarView::removeItem(const QUuid &id)
{
    const FileDiscardLoss loss = FileDiscardLoss::of(app_, id);
    // With nothing to lose the whole question is skipped and the file is removed straight away.
    if (!loss.isEmpty()) {
        QString name;
        for (const MediaItem &item : app_.items()) {
            if (item.id == id)
                name = item.url.fileName();
        }
        // Created at the first question unless setPrompts() supplied one, then kept for later
        // questions.
        if (!prompts_)
            prompts_ = std::make_shared<DialogPrompts>([this]() -> QWidget * { return window(); });
        // A refusal returns before the model is touched, so the file and its work stay as they
        // were.
        if (!prompts_->confirmDestructive(localizedFormat("从列表移除「%1$@」？", {name}),
                                          localizedFormat("这些会随它一起丢失，且无法撤销：%1$@。", {loss.description()}),
                                          localized("移除"), localized("取消")))
            return;
    }
    app_.removeItem(id);
}

void SidebarView::showRowMenu(const QUuid &id, const QPoint &globalPosition)
{
    QMenu menu(this);
    // Both actions hold the id rather than the row, since the list may be rebuilt while the menu
    // is open.
    menu.addAction(localized("在文件管理器中显示"), this, [this, id] { revealItem(id); });
    menu.addSeparator();
    menu.addAction(localized("从列表移除"), this, [this, id] { removeItem(id); });
    menu.exec(globalPosition);
}

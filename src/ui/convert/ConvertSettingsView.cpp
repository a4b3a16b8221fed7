/*
 * Builds the settings side of the conversion page from the model and throws most of it away and
 * builds it again when the model reports a change. User input goes one way: a control calls a
 * setter on model_, the model's changed signal leads to scheduleRebuild, and a zero-delay timer
 * runs rebuild, which reads every shown value back from the model. The source column, the two
 * stacks and the host widgets survive a rebuild, while the batch list, settings column, notice and
 * presets bar do not. Actions that open a dialog or menu run through runModal, which holds
 * rebuilds back until the outermost one has closed. Pointers to rebuilt controls must therefore
 * not be kept from one pass to the next.
 */
#include "ui/convert/ConvertSettingsView.h"

#include "services/Localization.h"
#include "services/TimeFormatting.h"
#include "transcode/ConvertResolutionOptions.h"
#include "ui/convert/ConvertBatchFileList.h"
#include "ui/convert/ConvertControls.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/convert/MediaInfoBarView.h"
#include "ui/widgets/Prompts.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using namespace convertui;

namespace {

// Returns a plain widget with a margin-free vertical layout and hands that layout out through the
// pointer, which must not be null. The build methods pass a null parent for their root widget; it
// has no owner until the caller adds it to a layout installed on another widget, which reparents
// it.
QWidget *column(QWidget *parent, int spacing, QVBoxLayout **layout)
{
    auto *widget = new QWidget(parent);
    auto *box = new QVBoxLayout(widget);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    *layout = box;
    return widget;
}

// Scales the alpha the separator colour already has instead of replacing it: a separator alpha of
// 0.2 with opacity 0.5 gives 0.1.
QFrame *divider(QWidget *parent, qreal opacity = 1.0)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    QColor separator = color(ColorRole::separator);
    separator.setAlphaF(separator.alphaF() * opacity);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(rgbaText(separator)));
    return line;
}

// The style sheet sets only border, padding and colour, so size and weight go through the font.
// The caller connects the click.
QPushButton *linkButton(const QString &text, qreal points, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = button->font();
    font.setPointSizeF(points);
    font.setWeight(QFont::DemiBold);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; %1 }").arg(textColorStyle(ColorRole::accent)));
    return button;
}

// Callers fill the box, set its index and listen to activated, which Qt emits for a pick by the
// user but not for setCurrentIndex. Showing the model's value during a rebuild therefore does not
// write it back to the model. The object name serves as a lookup key and has no effect on the
// look.
QComboBox *comboBox(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

// A whole number of a typed field in the user's locale; nothing for text
// that is not a finite number.
std::optional<double> parseNumber(const QString &text)
{
    // The default locale decides the decimal sign, so "2,5" reads as 2.5 under a German locale.
    // Fractions are kept. Empty text fails the conversion, and the finite check turns away
    // infinity and NaN, which the conversion itself can accept.
    bool ok = false;
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Uses the same default locale as parseNumber, so a number written into a field can be read back
// from it. The format keeps up to 12 significant digits and drops trailing zeros, so 700.0 shows
// as 700.
QString numberText(double value)
{
    return QLocale().toString(value, 'g', 12);
}

// A panel-coloured rounded rectangle.
class PanelFrame : public QWidget {
public:
    PanelFrame(qreal radius, QWidget *parent) : QWidget(parent), radius_(radius) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half-pixel inset puts the centre line of the one-pixel outline on pixel centres and
        // keeps the whole stroke inside the widget. Without it the outer half of the stroke would
        // fall outside the widget and be clipped.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
        painter.fillPath(path, color(ColorRole::panel));
        painter.setPen(QPen(color(ColorRole::separator), 1));
        painter.drawPath(path);
    }

private:
    qreal radius_;
};

// The risk panel of a one-file re-encode.
class RiskPanel : public QWidget {
public:
    // Lays out a warning symbol beside the wrapped message, with a smaller line below it. The
    // stretch of 1 gives the message the spare width, and the top alignment keeps the symbol at
    // its first line when it wraps.
    RiskPanel(const QString &message, QWidget *parent) : QWidget(parent)
    {
        auto *box = new QVBoxLayout(this);
        box->setContentsMargins(11, 11, 11, 11);
        box->setSpacing(6);
        auto *row = new QHBoxLayout;
        row->setSpacing(7);
        row->addWidget(symbolLabel(QStringLiteral("exclamationmark.triangle.fill"), ColorRole::warning, 12, this), 0,
                       Qt::AlignTop);
        row->addWidget(textLabel(message, 11.5, ColorRole::warning, this), 1);
        box->addLayout(row);
        box->addWidget(textLabel(localized("点「导出」时会再确认一次"), 10.5, ColorRole::textQuaternary, this));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor warning = color(ColorRole::warning);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        // Fill and outline share one warning colour and differ only in alpha, 0.08 against 0.30.
        // The fill takes its copy before the alpha of the original is changed for the pen.
        QColor fill = warning;
        fill.setAlphaF(0.08);
        painter.fillPath(path, fill);
        warning.setAlphaF(0.30);
        painter.setPen(QPen(warning, 1));
        painter.drawPath(path);
    }
};

} // namespace

// The model, queue and prompts are held by reference and also handed to the exporter, so they must
// outlive this view. The stacks and hosts are created first because setSourceColumn,
// arrangeColumns and rebuild all use them. The closing rebuild call is direct, not scheduled, so
// the panel already has its content when the constructor returns.
ConvertSettingsView::ConvertSettingsView(ConvertSettingsModel &model, QueueManager &queue, Prompts &prompts,
                                         QWidget *sourceColumn, ConvertPanelLayout layout, Hooks hooks,
                                         SettingsStore *defaults, QWidget *parent)
    : QWidget(parent), model_(model), queue_(queue), prompts_(prompts), exporter_(model, queue, prompts, defaults),
      layout_(layout), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("convertSettingsView"));
    outer_ = new QVBoxLayout(this);
    outer_->setContentsMargins(0, 0, 0, 0);
    outer_->setSpacing(14);

    // Both stacks start as children of the view and are moved into the columns container by
    // arrangeColumns. They persist after that, and rebuild only swaps what is inside them.
    sourceStack_ = column(this, 12, &sourceLayout_);
    settingsStack_ = column(this, 14, &settingsLayout_);
    settingsStack_->setObjectName(QStringLiteral("convertSettingsColumn"));
    noticeHost_ = new QWidget(this);
    // A layout constructed with a widget installs itself on it, so the object is reached through
    // layout() afterwards and is owned by the host.
    new QVBoxLayout(noticeHost_);
    noticeHost_->layout()->setContentsMargins(0, 0, 0, 0);
    presetsHost_ = new QWidget(this);
    new QVBoxLayout(presetsHost_);
    presetsHost_->layout()->setContentsMargins(0, 0, 0, 0);

    setSourceColumn(sourceColumn);
    arrangeColumns();
    outer_->addWidget(noticeHost_);
    outer_->addWidget(presetsHost_);
    // The stretch takes up the spare height, so the content stays at the top when the page is
    // taller than it.
    outer_->addStretch(1);

    connect(&model_, &ConvertSettingsModel::changed, this, &ConvertSettingsView::scheduleRebuild);
    rebuild();
}

// Takes ownership of the new column by reparenting it and schedules the old one for deletion. Do
// not pass the column already in place, because it would be inserted again and then deleted. A
// null argument just leaves the stack without a source column.
void ConvertSettingsView::setSourceColumn(QWidget *sourceColumn)
{
    if (sourceColumn_) {
        // Gone from the page at once; deleted once whatever it is running has returned.
        sourceColumn_->hide();
        sourceLayout_->removeWidget(sourceColumn_);
        sourceColumn_->deleteLater();
    }
    sourceColumn_ = sourceColumn;
    if (sourceColumn) {
        sourceColumn->setParent(sourceStack_);
        // Index 0 keeps the source column above the batch list, which rebuild appends to the same
        // layout.
        sourceLayout_->insertWidget(0, sourceColumn);
    }
}

// Does the least work for the change. An equal layout is ignored, and a switch between one and two
// columns builds a new container. A new width alone only resizes the settings stack, and only in
// the two-column form, since a single column has no fixed width. For example, going from 360.4 to
// 380.6 in two columns sets 381 pixels and moves nothing.
void ConvertSettingsView::setPanelLayout(const ConvertPanelLayout &layout)
{
    if (layout_ == layout)
        return;
    const bool arrangementChanged = layout_.isTwoColumn != layout.isTwoColumn;
    layout_ = layout;
    if (arrangementChanged)
        arrangeColumns();
    else if (layout_.isTwoColumn)
        settingsStack_->setFixedWidth(int(std::round(layout_.settingsWidth)));
}

// Qt cannot change the layout direction class of a container in place here, as the box is either
// horizontal or vertical by type, so a fresh container is made and both stacks are moved into it.
// Their contents, including a running source column, are kept.
void ConvertSettingsView::arrangeColumns()
{
    QWidget *previous = columns_;
    columns_ = new QWidget(this);
    QBoxLayout *box = layout_.isTwoColumn ? static_cast<QBoxLayout *>(new QHBoxLayout(columns_))
                                          : static_cast<QBoxLayout *>(new QVBoxLayout(columns_));
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(layout_.isTwoColumn ? 20 : 14);
    // Both stacks must leave the old container before it is deleted at the end, since deleting a
    // widget deletes its children.
    sourceStack_->setParent(columns_);
    settingsStack_->setParent(columns_);
    if (layout_.isTwoColumn) {
        settingsStack_->setFixedWidth(int(std::round(layout_.settingsWidth)));
        box->addWidget(sourceStack_, 1, Qt::AlignTop);
        box->addWidget(settingsStack_, 0, Qt::AlignTop);
    } else {
        // setFixedWidth pins the minimum and the maximum alike, so both have to be released on the
        // way back to one column. Otherwise the settings would keep their old two-column width.
        settingsStack_->setMinimumWidth(0);
        settingsStack_->setMaximumWidth(QWIDGETSIZE_MAX);
        box->addWidget(sourceStack_);
        box->addWidget(settingsStack_);
    }
    // Index 0 keeps the columns above the notice and the presets bar. The old container sits just
    // below until it is deleted, which also takes it out of this layout.
    outer_->insertWidget(0, columns_);
    // Changing the parent of a widget hides it, so the stacks have to be shown again.
    sourceStack_->show();
    settingsStack_->show();
    delete previous;
}

// Runs an action that may enter a nested event loop, with rebuilds held back meanwhile. The depth
// is a counter and not a flag, so an action that starts another one releases the hold only when
// the outermost returns. Any handler here that opens a dialog or menu should go through this
// method.
void ConvertSettingsView::runModal(const std::function<void()> &action)
{
    // The button that opened a dialog must outlive it: the panel is not
    // rebuilt while a dialog of its own is open, only once it has closed.
    ++modalDepth_;
    action();
    --modalDepth_;
    if (modalDepth_ == 0 && rebuildPending_) {
        // The flag has to be cleared first, because scheduleRebuild takes a set flag to mean that
        // a timer is already on its way and would return without starting one.
        rebuildPending_ = false;
        scheduleRebuild();
    }
}

// Merges any number of changes into one rebuild: if a handler causes three changed signals, the
// first sets the flag and starts the timer and the other two return early. The delay also matters
// for lifetime, because the signal often comes from within a click on a control that rebuild
// deletes, and that handler must return first.
void ConvertSettingsView::scheduleRebuild()
{
    // While a dialog is open only the request is remembered. No timer is started, and runModal
    // picks the flag up when it ends.
    if (modalDepth_ > 0) {
        rebuildPending_ = true;
        return;
    }
    if (rebuildPending_)
        return;
    rebuildPending_ = true;
    // Both conditions are tested again when the timer fires. A rebuild may have run in the
    // meantime, which clears the flag, or a dialog may have opened, in which case the flag stays
    // set for runModal. Passing this as context drops the call if the view is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (rebuildPending_ && modalDepth_ == 0)
            rebuild();
    });
}

// Replaces the batch list, settings column, notice and presets bar with new ones made from the
// model's present state. It deletes the old controls at once, so it must not be called from a
// signal handler of one of them; use scheduleRebuild there.
void ConvertSettingsView::rebuild()
{
    rebuildPending_ = false;
    // A field being typed in keeps its focus and cursor across the rebuild.
    QString focusedName;
    int cursor = -1;
    // The field itself is about to be deleted, so its object name is what is remembered. A text
    // field that is rebuilt needs a unique name to get its focus back. The ancestor test leaves
    // fields in other parts of the window alone.
    if (auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget()); field && isAncestorOf(field)) {
        focusedName = field->objectName();
        cursor = field->cursorPosition();
    }

    if (batchList_)
        delete batchList_;
    // The list appears only when the model returns rows. It gets the focused item's id and the
    // focusItem hook, so a choice made in it goes to the owner of the hooks and not through this
    // class.
    const QList<ConvertBatchRow> rows = model_.batchRows();
    if (!rows.isEmpty()) {
        const std::optional<QUuid> focused = model_.item().id;
        batchList_ = new ConvertBatchFileList(rows, focused, hooks_.focusItem, sourceStack_);
        sourceLayout_->addWidget(batchList_);
    }

    // takeAt hands over the layout item but not the widget in it, so both are deleted. Immediate
    // deletion is needed here: with deleteLater the old fields would still be children when
    // findChild looks for the new one of the same name.
    while (QLayoutItem *item = settingsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    settingsLayout_->addWidget(buildSettingsColumn());

    while (QLayoutItem *item = noticeHost_->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The plan belongs to the focused file, so its subtitle notice is shown only for a single file
    // in remux mode.
    if (model_.mode() == ConvertProcessingMode::remux && !model_.isBatch()) {
        if (const std::optional<QString> notice = model_.focusedRemuxPlan().subtitleNotice) {
            QLabel *label = textLabel(*notice, 11.5, ColorRole::warning, noticeHost_);
            label->setObjectName(QStringLiteral("remuxSubtitleNotice"));
            noticeHost_->layout()->addWidget(label);
        }
    }
    // An empty host that stayed visible would still take up the layout's 14-pixel gap, whereas a
    // hidden one is skipped.
    noticeHost_->setVisible(noticeHost_->layout()->count() > 0);

    while (QLayoutItem *item = presetsHost_->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    presetsHost_->layout()->addWidget(buildPresetsBar());

    if (!focusedName.isEmpty()) {
        // The field may be absent now, for example a trim field after trimming was turned off;
        // focus is then not restored.
        if (auto *field = findChild<QLineEdit *>(focusedName)) {
            field->setFocus();
            // The new text can be shorter than the old. With the cursor at 4 and a new text of
            // "900", the position becomes 3.
            field->setCursorPosition(std::min(cursor, int(field->text().size())));
        }
    }
}

// Makes one row for each status, followed by a small label when that status carries a note. The
// result has no parent, so the caller must add it to a layout.
QWidget *ConvertSettingsView::statusColumn(const QList<ConvertStatus> &rows, int spacing)
{
    QVBoxLayout *box = nullptr;
    QWidget *widget = column(nullptr, spacing, &box);
    for (const ConvertStatus &status : rows) {
        auto *row = new StatusRow(status, widget);
        row->setObjectName(QStringLiteral("statusRow"));
        box->addWidget(row);
        if (status.note)
            box->addWidget(textLabel(*status.note, 10.5, ColorRole::textQuaternary, widget));
    }
    return widget;
}

// The header comes first in every mode, and the blocks below depend on the mode. The streaming
// section of a remux is not added here, because buildRemuxBlocks places it between its own
// sections.
QWidget *ConvertSettingsView::buildSettingsColumn()
{
    QVBoxLayout *box = nullptr;
    QWidget *widget = column(nullptr, 14, &box);
    box->addWidget(buildHeader());
    switch (model_.mode()) {
    case ConvertProcessingMode::remux:
        box->addWidget(buildRemuxBlocks());
        break;
    case ConvertProcessingMode::reencode:
        box->addWidget(buildReencodeBlocks());
        if (model_.showsStreamingSection())
            box->addWidget(buildStreamingSection());
        break;
    case ConvertProcessingMode::audioOnly:
        box->addWidget(buildAudioOnlySection());
        break;
    }
    return widget;
}

// Stacks the title row with the export button, an optional message about what was queued, and one
// card per processing mode. exportButton_ is assigned afresh on each pass, as the previous button
// is deleted along with the old column.
QWidget *ConvertSettingsView::buildHeader()
{
    QVBoxLayout *box = nullptr;
    QWidget *widget = column(nullptr, 7, &box);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(sectionTitle(localized("处理方式"), widget));
    titleRow->addStretch(1);
    exportButton_ = new QPushButton(exporter_.exportButtonTitle(), widget);
    exportButton_->setObjectName(QStringLiteral("convertExportButton"));
    exportButton_->setToolTip(localized("加入队列并立即开始"));
    exportButton_->setCursor(Qt::PointingHandCursor);
    QFont exportFont = exportButton_->font();
    exportFont.setPointSizeF(12.5);
    exportFont.setWeight(QFont::DemiBold);
    exportButton_->setFont(exportFont);
    exportButton_->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none;"
                                                " border-radius: 8px; padding: 7px 16px; }")
                                     .arg(rgbaText(color(ColorRole::accent))));
    // Export goes through runModal because it can ask for confirmation, and a model change during
    // that time would otherwise delete this button while its click is still being handled.
    connect(exportButton_, &QPushButton::clicked, this, [this] { runModal([this] { exporter_.performExport(); }); });
    titleRow->addWidget(exportButton_);
    box->addLayout(titleRow);

    if (const std::optional<QString> message = model_.enqueuedMessage()) {
        QVBoxLayout *bannerBox = nullptr;
        QWidget *banner = column(widget, 2, &bannerBox);
        QLabel *label = textLabel(*message, 11.5, ColorRole::success, banner, true, QFont::DemiBold);
        label->setObjectName(QStringLiteral("enqueuedMessage"));
        bannerBox->addWidget(label);
        QPushButton *show = linkButton(localized("查看队列"), 11.5, banner);
        // The hook is optional; without it the link does nothing.
        connect(show, &QPushButton::clicked, this, [this] {
            if (hooks_.switchToQueue)
                hooks_.switchToQueue();
        });
        bannerBox->addWidget(show, 0, Qt::AlignLeft);
        box->addWidget(banner);
    }

    QVBoxLayout *modesBox = nullptr;
    QWidget *modes = column(widget, 6, &modesBox);
    // A card's selected state is computed from the model when it is built. A click only tells the
    // model, and the new selection appears with the next rebuild.
    for (ConvertProcessingMode mode : ConvertOptions::allCases<ConvertProcessingMode>()) {
        auto *card = new OptionCard(ConvertOptions::title(mode), ConvertOptions::subtitle(mode), model_.mode() == mode,
                                    mode == ConvertProcessingMode::remux, modes);
        card->setObjectName(QStringLiteral("modeCard"));
        card->setToolTip(ConvertOptions::help(mode));
        connect(card, &QAbstractButton::clicked, this, [this, mode] { model_.selectMode(mode); });
        modesBox->addWidget(card);
    }
    box->addWidget(modes);
    return widget;
}

// The container choice is always there, while the trim, streaming and audio track sections each
// depend on the model. When a section is left out its controls do not exist at all, so lookups by
// object name must allow for that.
QWidget *ConvertSettingsView::buildRemuxBlocks()
{
    QVBoxLayout *box = nullptr;
    QWidget *widget = column(nullptr, 14, &box);
    box->addWidget(buildContainerSection());
    if (model_.showsTrimSection())
        box->addWidget(buildTrimSection());
    if (model_.showsStreamingSection())
        box->addWidget(buildStreamingSection());
    if (model_.showsAudioTrackSection())
        box->addWidget(buildAudioTrackSection());
    return widget;
}

// Each entry shows the model's title but carries the plain container string as item data, and the
// data is what goes back to setContainer. Entries and index come from the same containers() list,
// so they line up. The status rows below summarise the remux.
QWidget *ConvertSettingsView::buildContainerSection()
{
    QVBoxLayout *box = nullptr;
    QWidget *widget = column(nullptr, 6, &box);
    box->addWidget(sectionTitle(localized("封装格式"), widget));
    QComboBox *picker = comboBox(widget, QStringLiteral("remuxContainerPicker"));
    for (const QString &container : ConvertSettingsModel::containers())
        picker->addItem(model_.containerTitle(container), container);
    picker->setCurrentIndex(int(ConvertSettingsModel::containers().indexOf(model_.container())));
    connect(picker, &QComboBox::activated, this,
            [this, picker](int index) { model_.setContainer(picker->itemData(index).toString()); });
    box->addWidget(picker);
    box->addWidget(statusColumn(model_.remuxSummary(), 6));
    return widget;
}

// Shows the switch alone while trimming is off, and adds the two time fields and a status when it
// is on. The fields hold the text as the model keeps it and not a parsed time, so half-typed input
// survives a rebuild.
QWidget *ConvertSettingsView::buildTrimSection()
{
    QVBoxLayout *box = nullptr;
    QWidget *widget = column(nullptr, 6, &box);
    widget->setObjectName(QStringLiteral("trimSection"));
    box->addWidget(sectionTitle(localized("时间范围"), widget));
    QCheckBox *toggle = switchBox(localized("只导出一段（不重新编码）"), model_.trimEnabled(), widget);
    toggle->setObjectName(QStringLiteral("trimSwitch"));
    toggle->setToolTip(localized("只把这一段拷贝出来，画面和音频一个字节都不重新编码。起点会自动对齐到最近的关键帧。"));
    connect(toggle, &QCheckBox::toggled, this, [this](bool on) { model_.setTrimEnabled(on); });
    box->addWidget(toggle);
    if (!model_.trimEnabled())
        return widget;

    // Builds one row and sends both ways of filling it through the same write function. The local
    // names are captured by reference, which is fine for this immediate use, but the connected
    // handlers run after the method has returned and so copy write.
    auto timeRow = [&](const QString &label, const QString &name, const QString &text,
                       std::function<void(const QString &)> write) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        QLabel *caption = textLabel(label, 12, ColorRole::textSecondary, widget, false);
        caption->setMinimumWidth(30);
        row->addWidget(caption);
        auto *field = new QLineEdit(text, widget);
        field->setObjectName(name);
        field->setFixedWidth(96);
        // textEdited fires for each keystroke but not for setText. As every keystroke can lead to
        // a rebuild, typing relies on rebuild restoring the focus and the cursor.
        connect(field, &QLineEdit::textEdited, this, [write](const QString &typed) { write(typed); });
        row->addWidget(field);
        // The button is offered only if the player reports a position at the time of building.
        if (hooks_.currentPlaybackTime && hooks_.currentPlaybackTime()) {
            QPushButton *fill = linkButton(localized("取当前"), 11, widget);
            fill->setToolTip(localized("用左边播放器当前停在的位置填进来"));
            // The position is asked for again on the click, as the player may have moved or gone
            // since the row was built. The value goes to the model, not straight into the field.
            connect(fill, &QPushButton::clicked, this, [this, write] {
                const std::optional<double> now = hooks_.currentPlaybackTime ? hooks_.currentPlaybackTime() : std::nullopt;
                if (!now)
                    return;
                const double duration = model_.item().metadata ? model_.item().metadata->duration : 0;
                // Keeps the time within the file: with a duration of 120, a position of 125.3
                // gives 120. The inner max guards std::clamp, whose upper bound must not be below
                // the lower one, against a negative duration. Without metadata the duration is 0
                // and the result is 0.
                write(formatClockMilliseconds(std::clamp(*now, 0.0, std::max(duration, 0.0))));
            });
            row->addWidget(fill);
        }
        row->addStretch(1);
        box->addLayout(row);
    };
    timeRow(localized("起点"), QStringLiteral("trimStartField"), model_.trimStartText(),
            [this](const QString &text) { model_.setTrimStartText(text); });
    timeRow(localized("终点"), QStringLiteral("trimEndField"), model_.trimEndText(),
            [this](const QString &text) { model_.setTrimEndText(text); });
    if (const std::optional<ConvertStatus> status = model_.trimStatus())
        box->addWidget(statusColumn({*status}, 6));
    return widget;
}

// The switch gets its state when it is created, before toggled is connected, so building the
// section does not write to the model. Both remux and re-encode use this section, and the setting
// behind it is the same.
QWidget *ConvertSettingsView::buildStreamingSection()
{
    QVBoxLayout *box = nullptr;
    QWidget *widget = column(nullptr, 6, &box);
    widget->setObjectName(QStringLiteral("streamingSection"));
    box->addWidget(sectionTitle(localized("边下边播"), widget));
    QCheckBox *toggle = switchBox(localized("把索引写到文件开头（faststart）"), model_.optimizeForStreaming(), widget);
    toggle->setObjectName(QStringLiteral("streamingSwitch"));
    toggle->setToolTip(localized("让成品在网页和局域网里能边下边播，不用等整个文件下载完；画面和音频不会重新编码"));
    connect(toggle, &QCheckBox::toggled, this, [this](bool on) { model_.setOptimizeForStreaming(on); });
    box->addWidget(toggle);
    box->addWidget(textLabel(localized("不重新编码画面。代价是转换时要把文件多写一遍，大文件会明显变慢（直通尤其明显）。"), 11,
                             ColorRole::textQuaternary, widget));
    return widget;
}

// Offers a policy picker, and below it a list of single tracks in just one case: the custom
// policy, one file, and at least one track. A batch has no common track list to tick.
QWidget *ConvertSettingsView::buildAudioTrackSection()
{
    QVBoxLayout *box = nullptr;
    QWidget *widget = column(nullptr, 7, &box);
    widget->setObjectName(QStringLiteral("audioTrackSection"));
    box->addWidget(sectionTitle(localized("音轨"), widget));
    QComboBox *picker = comboBox(widget, QStringLiteral("audioPolicyPicker"));
    // The current choice is looked up in this same list. If it is not among the choices, indexOf
    // returns -1 and the box shows no selection instead of a wrong one, while the tooltip still
    // describes the real choice.
    const QList<ConvertAudioPolicyChoice> choices = model_.audioPolicyChoices();
    for (ConvertAudioPolicyChoice choice : choices)
        picker->addItem(ConvertOptions::title(choice), int(choice));
    // A batch keeps an inherited "逐条选择…" as its value without offering it.
    picker->setCurrentIndex(int(choices.indexOf(model_.audioPolicyChoice())));
    picker->setToolTip(ConvertOptions::help(model_.audioPolicyChoice()));
    connect(picker, &QComboBox::activated, this, [this, picker](int index) {
        model_.setAudioPolicyChoice(ConvertAudioPolicyChoice(picker->itemData(index).toInt()));
    });
    box->addWidget(picker);

    const QList<AudioTrackInfo> tracks = model_.focusedAudioTracks();
    if (model_.audioPolicyChoice() != ConvertAudioPolicyChoice::custom || model_.isBatch() || tracks.isEmpty())
        return widget;

    // The model stores the tracks left out, not those kept, so a track is ticked unless it is
    // listed: with track 2 excluded, tracks 1 and 3 show as kept. The single form replaces the
    // track title with a general label.
    auto addTrackRow = [this](QWidget *parent, QBoxLayout *into, const AudioTrackInfo &track, bool single) {
        const bool kept = !model_.excludedAudioIndices().contains(track.id);
        auto *row = new QHBoxLayout;
        row->setSpacing(single ? 9 : 10);
        auto *check = new TrackCheckbox(kept, parent);
        check->setObjectName(QStringLiteral("trackCheckbox"));
        const qint64 id = track.id;
        // The kept value is captured when the row is built, so toggleTrack receives the state the
        // track had before the click. The id is copied because the track reference does not
        // outlive this method.
        connect(check, &QAbstractButton::clicked, this, [this, id, kept] { model_.toggleTrack(id, kept); });
        row->addWidget(check);
        const ColorRole nameRole = kept ? ColorRole::textPrimary : ColorRole::textTertiary;
        row->addWidget(single ? textLabel(localized("音频"), 12, nameRole, parent, false, QFont::DemiBold)
                              : textLabel(track.title(), 12, nameRole, parent, false));
        row->addWidget(textLabel(track.detailText(), 11.5, ColorRole::textTertiary, parent, false));
        row->addStretch(1);
        into->addLayout(row);
    };

    // A single track needs no header or dividers; a compact frame with a tooltip takes the place
    // of the explanation.
    if (tracks.size() == 1) {
        auto *frame = new PanelFrame(9, widget);
        frame->setToolTip(localized("取消勾选后这条音轨不会写入输出文件"));
        auto *frameBox = new QVBoxLayout(frame);
        frameBox->setContentsMargins(11, 8, 11, 8);
        addTrackRow(frame, frameBox, tracks.first(), true);
        box->addWidget(frame);
        return widget;
    }
    auto *frame = new PanelFrame(10, widget);
    auto *frameBox = new QVBoxLayout(frame);
    frameBox->setContentsMargins(0, 0, 0, 0);
    frameBox->setSpacing(0);
    auto *header = new QVBoxLayout;
    header->setContentsMargins(13, 9, 13, 9);
    header->setSpacing(2);
    header->addWidget(textLabel(localized("音轨"), 12, ColorRole::textPrimary, frame, false, QFont::DemiBold));
    header->addWidget(textLabel(localized("勾选要保留的音轨，未勾选的不会写入输出文件"), 11, ColorRole::textTertiary, frame));
    frameBox->addLayout(header);
    frameBox->addWidget(divider(frame));
    for (const AudioTrackInfo &track : tracks) {
        auto *padded = new QVBoxLayout;
        padded->setContentsMargins(13, 8, 13, 8);
        addTrackRow(frame, padded, track, false);
        frameBox->addLayout(padded);
        // A divider follows every row, the last one included, so three tracks give four lines
        // together with the one under the header.
        frameBox->addWidget(divider(frame));
    }
    box->addWidget(frame);
    return widget;
}

// Puts together container, encoder with resolution, compression target, and the expected outcome.
// The outcome depends on the selection: a batch gets summary rows, a single file gets an
// information bar with an estimate and, if needed, a risk panel.
QWidget *ConvertSettingsView::buildReencodeBlocks()
{
    QVBoxLayout *box = nullptr;
    QWidget *widget = column(nullptr, 12, &box);
    widget->setObjectName(QStringLiteral("reencodeSection"));
    const bool batch = model_.isBatch();

    QVBoxLayout *containerBox = nullptr;
    QWidget *container = column(widget, 6, &containerBox);
    containerBox->addWidget(sectionTitle(localized("封装格式"), container));
    QComboBox *containerPicker = comboBox(container, QStringLiteral("reencodeContainerPicker"));
    // The label is upper-cased for display only; the item data keeps the string as the model knows
    // it. reencodeContainer is a separate value from the container used for a remux.
    for (const QString &entry : ConvertSettingsModel::containers())
        containerPicker->addItem(entry.toUpper(), entry);
    containerPicker->setCurrentIndex(int(ConvertSettingsModel::containers().indexOf(model_.reencodeContainer())));
    connect(containerPicker, &QComboBox::activated, this, [this, containerPicker](int index) {
        model_.setReencodeContainer(containerPicker->itemData(index).toString());
    });
    containerBox->addWidget(containerPicker);
    box->addWidget(container);

    auto *pair = new QHBoxLayout;
    pair->setSpacing(10);
    QVBoxLayout *encoderBox = nullptr;
    QWidget *encoder = column(widget, 6, &encoderBox);
    encoderBox->addWidget(sectionTitle(localized("编码格式"), encoder));
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    for (VideoEncoder option : {VideoEncoder::h264, VideoEncoder::hevc}) {
        auto *segment = new QPushButton(option == VideoEncoder::h264 ? QStringLiteral("H.264") : QStringLiteral("HEVC"),
                                        encoder);
        segment->setObjectName(QStringLiteral("encoderSegment"));
        segment->setCheckable(true);
        // The checked state is taken from the model here, and the buttons are not tied into an
        // exclusive group. It is the rebuild after a change of encoder that moves the mark from
        // one to the other.
        segment->setChecked(model_.videoEncoder() == option);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(segment, &QPushButton::clicked, this, [this, option] { model_.setVideoEncoder(option); });
        segments->addWidget(segment);
    }
    encoderBox->addLayout(segments);
    pair->addWidget(encoder, 1, Qt::AlignTop);
    QVBoxLayout *heightBox = nullptr;
    QWidget *heightColumn = column(widget, 6, &heightBox);
    heightBox->addWidget(sectionTitle(localized("分辨率"), heightColumn));
    QComboBox *heightPicker = comboBox(heightColumn, QStringLiteral("resolutionPicker"));
    const QList<ConvertResolutionOption> heights = convertResolutionOptions();
    // An option without a height is stored as 0, since item data holds a plain number, and the
    // handler below turns 0 back into no value. So 720 travels as 720, and no height travels as 0
    // and returns as nullopt. If no option matches the model, the first entry stays selected, as
    // Qt selects it on insertion.
    for (qsizetype index = 0; index < heights.size(); ++index) {
        heightPicker->addItem(heights.at(index).label, heights.at(index).height ? *heights.at(index).height : 0);
        if (heights.at(index).height == model_.reencodeTargetHeight())
            heightPicker->setCurrentIndex(int(index));
    }
    connect(heightPicker, &QComboBox::activated, this, [this, heightPicker](int index) {
        const int height = heightPicker->itemData(index).toInt();
        model_.setReencodeTargetHeight(height > 0 ? std::optional<int>(height) : std::nullopt);
    });
    heightBox->addWidget(heightPicker);
    pair->addWidget(heightColumn, 1, Qt::AlignTop);
    box->addLayout(pair);

    if (model_.showsUpscaleNote())
        box->addWidget(textLabel(localized("所选分辨率比源文件高，画面会被放大：尺寸变大，清晰度不会提高。"), 10.5,
                                 ColorRole::textQuaternary, widget));
    if (model_.videoEncoder() == VideoEncoder::hevc)
        box->addWidget(textLabel(localized("部分老旧播放器 / Windows 系统可能不支持 HEVC"), 10.5,
                                 ColorRole::textQuaternary, widget));

    QVBoxLayout *targetBox = nullptr;
    QWidget *target = column(widget, 8, &targetBox);
    targetBox->addWidget(sectionTitle(localized("压缩目标"), target));
    QComboBox *modePicker = comboBox(target, QStringLiteral("targetModePicker"));
    for (ConvertReencodeTargetMode mode : ConvertOptions::allCases<ConvertReencodeTargetMode>())
        modePicker->addItem(ConvertOptions::title(mode), int(mode));
    modePicker->setCurrentIndex(int(ConvertOptions::allCases<ConvertReencodeTargetMode>().indexOf(model_.reencodeTargetMode())));
    connect(modePicker, &QComboBox::activated, this, [this, modePicker](int index) {
        model_.setReencodeTargetMode(ConvertReencodeTargetMode(modePicker->itemData(index).toInt()));
    });
    targetBox->addWidget(modePicker);
    // Builds a caption, a numeric field and a unit on one line. The write function decides which
    // model value the number goes to, so the size cap and the manual bitrate can share the row.
    auto numberRow = [&](const QString &label, const QString &name, double value, int width, const QString &unit,
                         std::function<void(double)> write) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(textLabel(label, 12, ColorRole::textSecondary, target, false));
        auto *field = new QLineEdit(numberText(value), target);
        field->setObjectName(name);
        field->setFixedWidth(width);
        // The value is taken on Enter or when the field loses focus, not while typing. Text that
        // parseNumber rejects, such as "abc" or an empty field, is replaced by the value the row
        // was built with, and the model is not called. Range limits are not checked here.
        connect(field, &QLineEdit::editingFinished, this, [field, write, value] {
            if (const std::optional<double> typed = parseNumber(field->text()))
                write(*typed);
            else
                field->setText(numberText(value));
        });
        row->addWidget(field);
        row->addWidget(textLabel(unit, 12, ColorRole::textSecondary, target, false));
        row->addStretch(1);
        targetBox->addLayout(row);
    };
    // Only the control for the current target mode is built, so switching the mode brings in a
    // different field on the next rebuild.
    switch (model_.reencodeTargetMode()) {
    case ConvertReencodeTargetMode::ratio: {
        QLabel *caption = textLabel(localizedFormat("缩小到原始体积的 %1$@%%", {QString::number(wholeNumberPart(model_.ratioPercent()))}),
                                    12, ColorRole::textSecondary, target, false);
        caption->setObjectName(QStringLiteral("ratioCaption"));
        targetBox->addWidget(caption);
        auto *slider = new QSlider(Qt::Horizontal, target);
        slider->setObjectName(QStringLiteral("ratioSlider"));
        slider->setRange(10, 90);
        slider->setSingleStep(5);
        slider->setPageStep(5);
        slider->setTickInterval(5);
        // The value is taken when the handle is let go, so the panel is not
        // rebuilt under a dragging hand.
        slider->setTracking(false);
        // The clamp matches the slider's range, so a ratio of 5 puts the handle at 10. This
        // happens before valueChanged is connected, and so the model's own number is not altered
        // by showing it.
        slider->setValue(int(std::clamp<qint64>(wholeNumberPart(model_.ratioPercent()), 10, 90)));
        connect(slider, &QSlider::valueChanged, this, [this](int value) {
            // The single step applies to keys, while a dragged handle can stop at any whole
            // number, so the value is rounded to a multiple of 5 here: 43 / 5 is 8.6, rounds to 9
            // and gives 45, and 42 gives 40. Since both ends of the range are multiples of 5, the
            // result stays within 10 to 90.
            model_.setRatioPercent(double(std::lround(value / 5.0) * 5));
        });
        targetBox->addWidget(slider);
        break;
    }
    case ConvertReencodeTargetMode::cap:
        numberRow(localized("不大于"), QStringLiteral("capField"), model_.capMB(), 60, QStringLiteral("MB"),
                  [this](double value) { model_.setCapMB(value); });
        break;
    case ConvertReencodeTargetMode::manualKbps:
        numberRow(localized("视频码率"), QStringLiteral("kbpsField"), model_.manualKbps(), 80, QStringLiteral("kbps"),
                  [this](double value) { model_.setManualKbps(value); });
        break;
    }
    if (batch)
        targetBox->addWidget(textLabel(model_.batchTargetHelp(), 10.5, ColorRole::textQuaternary, target));
    box->addWidget(target);

    if (batch) {
        box->addWidget(statusColumn(model_.reencodeBatchSummary(), 6));
    } else {
        // One estimate feeds both the bar and the risk panel, so the two cannot disagree.
        const CompressionEstimator::Estimate estimate = model_.reencodeEstimate();
        auto *bar = new MediaInfoBarView(widget);
        bar->setMetadata(model_.item().metadata);
        bar->setEstimate(estimate);
        bar->setTargetHeight(model_.reencodeTargetHeight() ? std::optional<qint64>(*model_.reencodeTargetHeight())
                                                           : std::nullopt);
        bar->setSingleLine(false);
        // The bar is new after each rebuild, so its display state is kept in a member of the view
        // and given back here. Without this it would return to its initial state whenever a
        // setting changed.
        bar->setState(reencodeInfoBarState_);
        connect(bar, &MediaInfoBarView::stateChanged, this,
                [this](MediaInfoBar::DisplayState state) { reencodeInfoBarState_ = state; });
        box->addWidget(bar);
        // The panel needs both the risk flag and a message; a risky estimate without text shows
        // nothing.
        if (estimate.isRisky && estimate.riskMessage) {
            auto *risk = new RiskPanel(*estimate.riskMessage, widget);
            risk->setObjectName(QStringLiteral("reencodeRiskPanel"));
            box->addWidget(risk);
        }
    }
    return widget;
}

// Three situations lead to different content. A single file without tracks gets a message and
// nothing else, and a single file with one track goes straight to the formats because there is
// nothing to pick. A file with two or more tracks, or any batch, gets the track picker first.
QWidget *ConvertSettingsView::buildAudioOnlySection()
{
    QVBoxLayout *box = nullptr;
    QWidget *widget = column(nullptr, 14, &box);
    widget->setObjectName(QStringLiteral("audioOnlySection"));
    const bool batch = model_.isBatch();
    const QList<AudioTrackInfo> tracks = model_.focusedAudioTracks();
    if (!batch && tracks.isEmpty()) {
        QLabel *none = textLabel(localized("该文件没有可提取的音轨"), 12, ColorRole::textTertiary, widget);
        none->setContentsMargins(0, 8, 0, 8);
        box->addWidget(none);
        return widget;
    }
    if (batch || tracks.size() >= 2) {
        QVBoxLayout *pickBox = nullptr;
        QWidget *pick = column(widget, 7, &pickBox);
        pickBox->addWidget(sectionTitle(localized("选择音轨"), pick));
        QComboBox *picker = comboBox(pick, QStringLiteral("audioPickPicker"));
        const QList<ConvertAudioPickChoice> choices = model_.availableAudioPickChoices();
        for (ConvertAudioPickChoice choice : choices)
            picker->addItem(ConvertOptions::title(choice), int(choice));
        picker->setCurrentIndex(int(choices.indexOf(model_.audioPickChoice())));
        picker->setToolTip(ConvertOptions::help(model_.audioPickChoice()));
        connect(picker, &QComboBox::activated, this, [this, picker](int index) {
            model_.setAudioPickChoice(ConvertAudioPickChoice(picker->itemData(index).toInt()));
        });
        pickBox->addWidget(picker);
        // The ordinal counts from 1, and this is the form that also works for a batch, because it
        // names a position and not a particular track. The explicit choice below lists the focused
        // file's tracks by id, so it is offered for a single file only.
        if (model_.audioPickChoice() == ConvertAudioPickChoice::ordinal) {
            auto *row = new QHBoxLayout;
            row->addWidget(textLabel(localizedFormat("第 %1$@ 条音轨", {QString::number(model_.audioOrdinal())}), 12,
                                     ColorRole::textPrimary, pick, false));
            auto *stepper = new QSpinBox(pick);
            stepper->setObjectName(QStringLiteral("audioOrdinalStepper"));
            stepper->setRange(1, 16);
            // The clamp and setValue come before the connection, so showing an ordinal outside 1
            // to 16 does not change the model.
            stepper->setValue(std::clamp(model_.audioOrdinal(), 1, 16));
            // With keyboard tracking off, typing 12 reports 12 once on Enter or loss of focus.
            // Otherwise the first digit would report 1 and could start a rebuild in the middle of
            // the input.
            stepper->setKeyboardTracking(false);
            connect(stepper, &QSpinBox::valueChanged, this, [this](int value) { model_.setAudioOrdinal(value); });
            row->addWidget(stepper);
            row->addStretch(1);
            pickBox->addLayout(row);
        } else if (model_.audioPickChoice() == ConvertAudioPickChoice::explicitTrack && !batch && !tracks.isEmpty()) {
            QComboBox *trackPicker = comboBox(pick, QStringLiteral("explicitTrackPicker"));
            for (const AudioTrackInfo &track : tracks) {
                trackPicker->addItem(track.title() + QStringLiteral(" · ") + track.detailText(), track.id);
                // If the model's track id matches none of the tracks, the first entry stays
                // selected. The handler below reads the id back as a 64-bit number, the type track
                // ids have elsewhere in this class.
                if (model_.selectedAudioTrackID() == track.id)
                    trackPicker->setCurrentIndex(trackPicker->count() - 1);
            }
            connect(trackPicker, &QComboBox::activated, this, [this, trackPicker](int index) {
                model_.setSelectedAudioTrackID(trackPicker->itemData(index).toLongLong());
            });
            pickBox->addWidget(trackPicker);
        }
        box->addWidget(pick);
    }

    QVBoxLayout *formatBox = nullptr;
    QWidget *formats = column(widget, 7, &formatBox);
    formatBox->addWidget(sectionTitle(localized("导出格式"), formats));
    QVBoxLayout *cardsBox = nullptr;
    QWidget *cards = column(formats, 6, &cardsBox);
    for (ConvertAudioFormatOption option : ConvertOptions::allCases<ConvertAudioFormatOption>()) {
        // A disabled format is never drawn as selected, even when it is still the model's option,
        // so it can happen that no card is marked. A disabled button emits no clicks, which keeps
        // the user from choosing it.
        const bool disabled = model_.isAudioFormatDisabled(option);
        auto *card = new OptionCard(ConvertOptions::title(option), model_.audioFormatNote(option),
                                    !disabled && model_.audioFormatOption() == option, false, cards);
        card->setObjectName(QStringLiteral("formatCard"));
        card->setEnabled(!disabled);
        connect(card, &QAbstractButton::clicked, this, [this, option] { model_.setAudioFormatOption(option); });
        cardsBox->addWidget(card);
    }
    formatBox->addWidget(cards);
    box->addWidget(formats);
    if (batch)
        box->addWidget(statusColumn(model_.audioBatchSummary(), 6));
    return widget;
}

// Asks for a name and hands it to the model, which stores the settings it currently holds. No name
// returned means nothing is saved. The prompt blocks, so callers should wrap this in runModal as
// the save button does.
void ConvertSettingsView::saveCurrentAsPreset()
{
    const std::optional<QString> name =
        prompts_.textInput(localized("存为预设"), localized("给当前这组设置起个名字。同名会覆盖。"), localized("我的设置"),
                           localized("保存"), localized("取消"));
    if (name)
        model_.addCustomPreset(*name);
}

// Builds the chips for the presets, the save link and the choice of what happens after a batch. It
// is shown in every processing mode and rebuilt with the rest, so a preset that was added or
// removed appears or disappears once the model reports the change.
QWidget *ConvertSettingsView::buildPresetsBar()
{
    QVBoxLayout *box = nullptr;
    QWidget *widget = column(nullptr, 8, &box);
    widget->setObjectName(QStringLiteral("presetsBar"));
    box->addWidget(divider(widget, 0.5));

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(sectionTitle(localized("预设"), widget));
    header->addStretch(1);
    QPushButton *save = linkButton(localized("存为预设…"), 11.5, widget);
    save->setObjectName(QStringLiteral("savePresetButton"));
    connect(save, &QPushButton::clicked, this, [this] { runModal([this] { saveCurrentAsPreset(); }); });
    header->addWidget(save);
    box->addLayout(header);

    auto *chips = new QWidget(widget);
    chips->setObjectName(QStringLiteral("presetChips"));
    auto *flow = new FlowLayout(chips, 8, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    QColor fill = color(ColorRole::accent);
    fill.setAlphaF(0.14);
    QColor edge = color(ColorRole::accent);
    edge.setAlphaF(0.28);
    const QString chipStyle = QStringLiteral("QPushButton { %1 background: %2; border: 1px solid %3; border-radius: 7px;"
                                             " padding: 5px 11px; }")
                                  .arg(textColorStyle(ColorRole::textPrimary), rgbaText(fill), rgbaText(edge));
    // Built-in presets come first and the user's own follow. The joined list is local to this
    // method, so the handlers below copy what they need from it.
    QList<NamedConvertPreset> presets = ConvertPresetStore::builtIns();
    presets += model_.customPresets();
    for (const NamedConvertPreset &preset : presets) {
        auto *chip = new QPushButton(preset.name, chips);
        chip->setObjectName(QStringLiteral("presetChip"));
        // All chips share one object name, so the preset id is attached as a property to tell them
        // apart.
        chip->setProperty("presetID", preset.id);
        chip->setCursor(Qt::PointingHandCursor);
        QFont chipFont = chip->font();
        chipFont.setPointSizeF(11.5);
        chipFont.setWeight(QFont::Medium);
        chip->setFont(chipFont);
        chip->setStyleSheet(chipStyle);
        const ConvertPreset settings = preset.preset;
        // Applying goes straight to the model without runModal, as no dialog is involved; the
        // rebuild it may cause waits for the timer and so for the end of this click.
        connect(chip, &QPushButton::clicked, this, [this, settings] { model_.applyChosenPreset(settings); });
        if (!preset.isBuiltIn) {
            chip->setContextMenuPolicy(Qt::CustomContextMenu);
            const QString id = preset.id;
            connect(chip, &QWidget::customContextMenuRequested, this, [this, chip, id](const QPoint &at) {
                // The menu is a child of the chip and runs its own event loop. runModal keeps a
                // rebuild from deleting the chip, and the menu on the stack with it, until the
                // menu has closed, even when the preset behind the chip is the one being deleted.
                runModal([this, chip, id, at] {
                    QMenu menu(chip);
                    QAction *remove = menu.addAction(localized("删除这个预设"));
                    // The requested position is relative to the chip, while exec expects screen
                    // coordinates. Closing the menu without a choice returns null, which differs
                    // from the action, so nothing is deleted.
                    if (menu.exec(chip->mapToGlobal(at)) == remove)
                        model_.deleteCustomPreset(id);
                });
            });
        } else {
            // Nothing to offer on a built-in chip.
            chip->setContextMenuPolicy(Qt::PreventContextMenu);
        }
        flow->addWidget(chip);
    }
    box->addWidget(chips);
    box->addWidget(textLabel(localized("当前设置会自动记住：换文件、重开 App 都保持不变。右键自定义预设可以删除。"), 10.5,
                             ColorRole::textQuaternary, widget));

    auto *completion = new QWidget(widget);
    auto *completionFlow = new FlowLayout(completion, 8, 6);
    completionFlow->setContentsMargins(0, 0, 0, 0);
    completionFlow->addWidget(sectionTitle(localized("整批跑完后"), completion));
    auto *picker = new QComboBox(completion);
    picker->setObjectName(QStringLiteral("completionActionPicker"));
    picker->setFixedWidth(150);
    picker->setToolTip(localized("队列里这一批全部跑完时自动做一件事。只对你在这里点「导出」的任务生效，Watch Folder 的后台任务不受影响。"));
    // Fills the box and selects the model's action in the same pass. The number stored with each
    // entry is the enum value, which the handler converts back.
    for (ConvertCompletionAction::Kind kind : ConvertCompletionAction::allCases()) {
        picker->addItem(ConvertCompletionAction::title(kind), int(kind));
        if (kind == model_.completionAction())
            picker->setCurrentIndex(picker->count() - 1);
    }
    connect(picker, &QComboBox::activated, this, [this, picker](int index) {
        model_.setCompletionAction(ConvertCompletionAction::Kind(picker->itemData(index).toInt()));
    });
    completionFlow->addWidget(picker);
    box->addWidget(completion);
    return widget;
}

/*
 * Lays out the convert settings panel and fills it from ConvertSettingsModel. Controls hand the
 * user's choice to the model, whose changed signal schedules a rebuild for a later turn of the
 * event loop; rebuild() then throws away the contents of the lasting host widgets and makes them
 * anew. The source column comes from the owner and is replaced through setSourceColumn(), not by a
 * rebuild. Handlers that open a dialog or menu run inside runModal(), which holds rebuilds back
 * until they return. Widgets made here should therefore not be relied on beyond the next rebuild.
 */
#include "ui/convert/panel/ConvertSettingsView.h"

#include "services/Localization.h"
#include "ui/convert/panel/ConvertBatchFileList.h"
#include "ui/convert/panel/ConvertControls.h"
#include "ui/convert/panel/ConvertSettingsViewParts.h"
#include "ui/widgets/FlowLayout.h"
#include "services/Prompts.h"
#include "ui/widgets/ThemeColorStyle.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using namespace convertui;
using colorrole::color;
using viewstyle::rgbaText;
using viewstyle::textColorStyle;
using namespace settingsview;

ConvertSettingsView::ConvertSettingsView(ConvertSettingsModel &model, QueueManager &queue, Prompts &prompts,
                                         QWidget *sourceColumn, ConvertPanelLayout layout, Hooks hooks,
                                         SettingsStore *defaults, QWidget *parent)
    : QWidget(parent), model_(model), queue_(queue), prompts_(prompts), exporter_(model, queue, prompts, defaults),
      layout_(layout), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("convertSettingsView"));
    // Points at storage the caller owns, which must outlive this view; the choice then survives
    // when the view is made again.
    if (hooks_.reencodeDetail)
        reencodeDetail_ = hooks_.reencodeDetail;
    outer_ = new QVBoxLayout(this);
    outer_->setContentsMargins(0, 0, 0, 0);
    outer_->setSpacing(14);

    // Both stacks last as long as the view. arrangeColumns() moves them between containers, and
    // rebuild() replaces what is inside them.
    sourceStack_ = column(this, 12, &sourceLayout_);
    settingsStack_ = column(this, 14, &settingsLayout_);
    settingsStack_->setObjectName(QStringLiteral("convertSettingsColumn"));
    noticeHost_ = new QWidget(this);
    // A layout constructed with a widget installs itself on it, so the pointer need not be kept.
    new QVBoxLayout(noticeHost_);
    noticeHost_->layout()->setContentsMargins(0, 0, 0, 0);
    presetsHost_ = new QWidget(this);
    new QVBoxLayout(presetsHost_);
    presetsHost_->layout()->setContentsMargins(0, 0, 0, 0);

    setSourceColumn(sourceColumn);
    arrangeColumns();
    outer_->addWidget(noticeHost_);
    outer_->addWidget(presetsHost_);
    outer_->addStretch(1);

    connect(&model_, &ConvertSettingsModel::changed, this, &ConvertSettingsView::scheduleRebuild);
    // The first fill is done directly, so the panel is complete when the constructor returns.
    rebuild();
}

// Takes over the given widget and retires the previous one. Passing null leaves the source stack
// without a preview.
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
        // Index 0 keeps the preview above the batch list, which rebuild() appends below it.
        sourceLayout_->insertWidget(0, sourceColumn);
    }
}

// Three cases: an equal layout does nothing, a switch between one and two columns rearranges the
// stacks, and a new width within two columns just resizes the settings. In one column the stacks
// follow the view's width by themselves.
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

void ConvertSettingsView::arrangeColumns()
{
    QWidget *previous = columns_;
    columns_ = new QWidget(this);
    QBoxLayout *box = layout_.isTwoColumn ? static_cast<QBoxLayout *>(new QHBoxLayout(columns_))
                                          : static_cast<QBoxLayout *>(new QVBoxLayout(columns_));
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(layout_.isTwoColumn ? 20 : 14);
    // The stacks move to the new container first; they would be deleted along with the previous
    // one if they were still its children.
    sourceStack_->setParent(columns_);
    settingsStack_->setParent(columns_);
    if (layout_.isTwoColumn) {
        settingsStack_->setFixedWidth(int(std::round(layout_.settingsWidth)));
        box->addWidget(sourceStack_, 1, Qt::AlignTop);
        box->addWidget(settingsStack_, 0, Qt::AlignTop);
    } else {
        // setFixedWidth() had set both limits. Without undoing them, the settings would keep the
        // two-column width, say 380, in a single column.
        settingsStack_->setMinimumWidth(0);
        settingsStack_->setMaximumWidth(QWIDGETSIZE_MAX);
        box->addWidget(sourceStack_);
        box->addWidget(settingsStack_);
    }
    outer_->insertWidget(0, columns_);
    // Changing a widget's parent hides it, so both stacks have to be shown again.
    sourceStack_->show();
    settingsStack_->show();
    delete previous;
}

// Runs the action with rebuilds held back. The depth is a counter so that calls may nest: an inner
// one returning brings it from 2 to 1, and the rebuild still waits for the outer one.
void ConvertSettingsView::runModal(const std::function<void()> &action)
{
    // The button that opened a dialog must outlive it: the panel is not
    // rebuilt while a dialog of its own is open, only once it has closed.
    ++modalDepth_;
    action();
    --modalDepth_;
    if (modalDepth_ == 0 && rebuildPending_) {
        // Cleared first because scheduleRebuild() returns early while the flag is set, and the
        // postponed rebuild would be lost.
        rebuildPending_ = false;
        scheduleRebuild();
    }
}

// Merges a burst of model changes into one rebuild: three signals in the same turn set the flag
// once and start one timer.
void ConvertSettingsView::scheduleRebuild()
{
    if (modalDepth_ > 0) {
        rebuildPending_ = true;
        return;
    }
    if (rebuildPending_)
        return;
    rebuildPending_ = true;
    // The delay lets the click handler that changed the model return before its button is deleted.
    // With this view as context, the timer is dropped if the view goes first.
    QTimer::singleShot(0, this, [this] {
        // A dialog may have opened since the timer was started. The flag then stays set, and
        // runModal() schedules the rebuild when the dialog closes.
        if (rebuildPending_ && modalDepth_ == 0)
            rebuild();
    });
}

void ConvertSettingsView::rebuild()
{
    // Cleared at the start, so a change raised while rebuilding schedules another round.
    rebuildPending_ = false;
    // A field being typed in keeps its focus and cursor across the rebuild.
    QString focusedName;
    int cursor = -1;
    // Fields outside this panel are ignored. The object name is remembered because the field
    // itself is about to be deleted; a field without a name does not get its focus back.
    if (auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget()); field && isAncestorOf(field)) {
        focusedName = field->objectName();
        cursor = field->cursorPosition();
    }

    if (batchList_)
        delete batchList_;
    const QList<ConvertBatchRow> rows = model_.batchRows();
    if (!rows.isEmpty()) {
        const std::optional<QUuid> focused = model_.item().id;
        batchList_ = new ConvertBatchFileList(rows, focused, hooks_.focusItem, sourceStack_);
        sourceLayout_->addWidget(batchList_);
    }

    // takeAt() hands the item over to the caller, and deleting a layout item does not delete its
    // widget, so both are deleted here.
    while (QLayoutItem *item = settingsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    settingsLayout_->addWidget(buildSettingsColumn());

    while (QLayoutItem *item = noticeHost_->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The notice belongs to the plan of a single focused file, so a batch does not show it.
    if (model_.mode() == ConvertProcessingMode::remux && !model_.isBatch()) {
        if (const std::optional<QString> notice = model_.focusedRemuxPlan().subtitleNotice) {
            QLabel *label = textLabel(*notice, 11.5, &ThemePalette::warning, noticeHost_);
            label->setObjectName(QStringLiteral("remuxSubtitleNotice"));
            noticeHost_->layout()->addWidget(label);
        }
    }
    // An empty host that stayed visible would still take up the spacing of the outer layout.
    noticeHost_->setVisible(noticeHost_->layout()->count() > 0);

    while (QLayoutItem *item = presetsHost_->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    presetsHost_->layout()->addWidget(buildPresetsBar());

    if (!focusedName.isEmpty()) {
        if (auto *field = findChild<QLineEdit *>(focusedName)) {
            field->setFocus();
            // The rebuilt field may hold shorter text: a cursor at 12 in a text of 8 characters
            // goes to 8.
            field->setCursorPosition(std::min(cursor, int(field->text().size())));
        }
    }
}

// Puts each status in its own row, with its note, if it has one, in smaller type directly below.
// The widget has no parent until the caller adds it to a layout.
QWidget *ConvertSettingsView::statusColumn(const QList<ConvertStatus> &rows, int spacing)
{
    QVBoxLayout *box = nullptr;
    QWidget *widget = column(nullptr, spacing, &box);
    for (const ConvertStatus &status : rows) {
        auto *row = new StatusRow(status, widget);
        row->setObjectName(QStringLiteral("statusRow"));
        box->addWidget(row);
        if (status.note)
            box->addWidget(textLabel(*status.note, 10.5, &ThemePalette::textQuaternary, widget));
    }
    return widget;
}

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
        // The streaming section depends on the model as well as the mode, so it can come and go
        // between rebuilds while re-encoding.
        if (model_.showsStreamingSection())
            box->addWidget(buildStreamingSection());
        break;
    case ConvertProcessingMode::audioOnly:
        box->addWidget(buildAudioOnlySection());
        break;
    }
    return widget;
}

QWidget *ConvertSettingsView::buildHeader()
{
    QVBoxLayout *box = nullptr;
    QWidget *widget = column(nullptr, 7, &box);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(sectionTitle(localized("处理方式"), widget));
    titleRow->addStretch(1);
    // The title is read once here; a rebuild brings it up to date and points exportButton_ at the
    // new button.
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
                                     .arg(rgbaText(color(&ThemePalette::accent))));
    // The exporter was given the prompts and may open a dialog, so the export runs inside
    // runModal() to keep this button alive until it returns.
    connect(exportButton_, &QPushButton::clicked, this, [this] { runModal([this] { exporter_.performExport(); }); });
    titleRow->addWidget(exportButton_);
    box->addLayout(titleRow);

    if (const std::optional<LocalizedMessage> message = model_.enqueuedMessage()) {
        QVBoxLayout *bannerBox = nullptr;
        QWidget *banner = column(widget, 2, &bannerBox);
        QLabel *label = textLabel(message->text(), 11.5, &ThemePalette::success, banner, true, QFont::DemiBold);
        label->setObjectName(QStringLiteral("enqueuedMessage"));
        bannerBox->addWidget(label);
        QPushButton *show = linkButton(localized("查看队列"), 11.5, banner);
        connect(show, &QPushButton::clicked, this, [this] {
            if (hooks_.switchToQueue)
                hooks_.switchToQueue();
        });
        bannerBox->addWidget(show, 0, Qt::AlignLeft);
        box->addWidget(banner);
    }

    QVBoxLayout *modesBox = nullptr;
    QWidget *modes = column(widget, 6, &modesBox);
    for (ConvertProcessingMode mode : ConvertOptions::allCases<ConvertProcessingMode>()) {
        // The selection is fixed when the card is made. A click tells the model, and the new
        // choice shows once the panel is rebuilt.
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

// Cancelling gives no name and saves nothing. Call it inside runModal(), as the save button does,
// because it opens a dialog.
void ConvertSettingsView::saveCurrentAsPreset()
{
    const std::optional<QString> name =
        prompts_.textInput(localized("存为预设"), localized("给当前这组设置起个名字。同名会覆盖。"), localized("我的设置"),
                           localized("保存"), localized("取消"));
    if (name)
        model_.addCustomPreset(*name);
}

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
    QColor fill = color(&ThemePalette::accent);
    fill.setAlphaF(0.14);
    QColor edge = color(&ThemePalette::accent);
    edge.setAlphaF(0.28);
    const QString chipStyle = QStringLiteral("QPushButton { %1 background: %2; border: 1px solid %3; border-radius: 7px;"
                                             " padding: 5px 11px; }")
                                  .arg(textColorStyle(&ThemePalette::textPrimary), rgbaText(fill), rgbaText(edge));
    // Built-in presets come first, followed by the user's own.
    QList<NamedConvertPreset> presets = ConvertPresetStore::builtIns();
    presets += model_.customPresets();
    for (const NamedConvertPreset &preset : presets) {
        auto *chip = new QPushButton(preset.name, chips);
        chip->setObjectName(QStringLiteral("presetChip"));
        chip->setProperty("presetID", preset.id);
        chip->setCursor(Qt::PointingHandCursor);
        QFont chipFont = chip->font();
        chipFont.setPointSizeF(11.5);
        chipFont.setWeight(QFont::Medium);
        chip->setFont(chipFont);
        chip->setStyleSheet(chipStyle);
        // Copied for the lambda, since the list being looped over is gone by the time the chip is
        // clicked.
        const ConvertPreset settings = preset.preset;
        connect(chip, &QPushButton::clicked, this, [this, settings] { model_.applyChosenPreset(settings); });
        if (!preset.isBuiltIn) {
            chip->setContextMenuPolicy(Qt::CustomContextMenu);
            const QString id = preset.id;
            connect(chip, &QWidget::customContextMenuRequested, this, [this, chip, id](const QPoint &at) {
                // The menu is a local object with the chip as parent. A rebuild while it is open
                // would delete the chip, and with it a menu that is still running on the stack.
                runModal([this, chip, id, at] {
                    QMenu menu(chip);
                    QAction *remove = menu.addAction(localized("删除这个预设"));
                    // Closing the menu without a choice returns null, which does not match the
                    // action, so nothing is deleted.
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
                             &ThemePalette::textQuaternary, widget));

    // A flow layout lets the picker move below its caption when the panel is narrow.
    auto *completion = new QWidget(widget);
    auto *completionFlow = new FlowLayout(completion, 8, 6);
    completionFlow->setContentsMargins(0, 0, 0, 0);
    completionFlow->addWidget(sectionTitle(localized("整批跑完后"), completion));
    auto *picker = new QComboBox(completion);
    picker->setObjectName(QStringLiteral("completionActionPicker"));
    picker->setFixedWidth(150);
    picker->setToolTip(localized("队列里这一批全部跑完时自动做一件事。只对你在这里点「导出」的任务生效，Watch Folder 的后台任务不受影响。"));
    for (ConvertCompletionAction::Kind kind : ConvertCompletionAction::allCases()) {
        // The kind is stored with the entry, so the handler below does not depend on the order of
        // the list.
        picker->addItem(ConvertCompletionAction::title(kind), int(kind));
        if (kind == model_.completionAction())
            picker->setCurrentIndex(picker->count() - 1);
    }
    // activated reports a choice made by the user, not setCurrentIndex(), so filling the picker
    // does not write back to the model.
    connect(picker, &QComboBox::activated, this, [this, picker](int index) {
        model_.setCompletionAction(ConvertCompletionAction::Kind(picker->itemData(index).toInt()));
    });
    completionFlow->addWidget(picker);
    box->addWidget(completion);
    return widget;
}

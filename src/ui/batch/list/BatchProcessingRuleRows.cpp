/*
 * Shows two settings of the batch style as rows and writes the user's changes back to the manager.
 * Neither row keeps a copy of its setting: a control's handler changes the style, and refresh
 * reads the style again and sets the controls from it. refresh runs once at the end of each
 * constructor, through a FrameRefresh when the manager reports a change, and directly when the
 * busy state changes.
 */
#include "ui/batch/list/BatchProcessingRuleRows.h"

#include "batch/common/BatchOptions.h"
#include "batch/list/BatchSubtitleManager.h"
#include "services/Localization.h"
#include "services/MarkdownText.h"
#include "ui/batch/tabkit/BatchBusyWatch.h"
#include "ui/batch/tabkit/BatchListRules.h"
#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/batch/tabkit/FrameRefresh.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QSpinBox>

#include <cmath>

namespace {

// Installs the layout on the row widget with the title in first place; the caller appends its
// controls after it.
QHBoxLayout *settingRow(QWidget *row, const QString &title)
{
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(batchstyle::rowLabel(title, row), 0, Qt::AlignTop);
    return layout;
}

} // namespace

BatchProcessingOrderRow::BatchProcessingOrderRow(BatchTabContext context, QWidget *parent)
    : QWidget(parent), context_(context)
{
    QHBoxLayout *row = settingRow(this, localized("处理顺序"));
    picker_ = new QComboBox(this);
    picker_->setObjectName(QStringLiteral("batchProcessingOrder"));
    picker_->setMinimumWidth(200);
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The enum value travels as item data, so neither the handler nor refresh depends on the
    // position of an item in the menu.
    for (BatchProcessingOrder order : BatchOptionCases<BatchProcessingOrder>::all)
        picker_->addItem(batchOptionTitle(order), int(order));
    // QComboBox emits activated for a pick by the user but not for setCurrentIndex, so refresh can
    // move the selection without writing the style again.
    connect(picker_, &QComboBox::activated, this, [this] {
        // The whole style is copied, changed in one field and set again, which leaves the other
        // settings as they were.
        BatchSubtitleStyle style = context_.manager.style();
        style.processingOrder = BatchProcessingOrder(picker_->currentData().toInt());
        context_.manager.setStyle(style);
    });
    row->addWidget(picker_, 0, Qt::AlignTop);
    row->addStretch(1);
    (new FrameRefresh(this, [this] { refresh(); }))->follow(context_.manager, {&BatchSubtitleManager::styleChanged});
    connect(&context_.busy, &BatchBusyWatch::busyChanged, this, &BatchProcessingOrderRow::refresh);
    refresh();
}

void BatchProcessingOrderRow::refresh()
{
    const BatchProcessingOrder order = context_.manager.style().processingOrder;
    // findData gives -1 for a value that has no item, and the picker then shows no selection.
    picker_->setCurrentIndex(picker_->findData(int(order)));
    picker_->setToolTip(helpText(order));
    picker_->setEnabled(!context_.busy.isBusy());
}

BatchMinimumDurationRow::BatchMinimumDurationRow(BatchTabContext context, QWidget *parent)
    : QWidget(parent), context_(context)
{
    const ThemePalette &colors = batchstyle::palette();
    QHBoxLayout *row = settingRow(this, localized("最小时长"));
    enabled_ = new QCheckBox(this);
    enabled_->setObjectName(QStringLiteral("batchMinimumDurationEnabled"));
    // clicked is not emitted by setChecked, so the check mark set in refresh does not come back
    // here as a user's change.
    connect(enabled_, &QCheckBox::clicked, this,
            [this](bool on) { BatchListRules::setMinimumDurationEnabled(context_.manager, on); });
    row->addWidget(enabled_, 0, Qt::AlignTop);

    seconds_ = new QSpinBox(this);
    seconds_->setObjectName(QStringLiteral("batchMinimumDurationSeconds"));
    seconds_->setRange(1, 300);
    seconds_->setSingleStep(1);
    seconds_->setFixedWidth(110);
    // "%1$@ 秒" around the number, in the interface language.
    const QStringList around = localizedFormat("%1$@ 秒", {QStringLiteral("\x01")}).split(QChar(1));
    // The character \x01 holds the place of the number, and splitting there leaves the text before
    // and after it. "%1$@ 秒" gives an empty prefix and the suffix " 秒"; value() falls back to an
    // empty string if a part is absent.
    seconds_->setPrefix(around.value(0));
    seconds_->setSuffix(around.value(1));
    seconds_->setFont(viewstyle::systemFont(11.5));
    connect(seconds_, &QSpinBox::valueChanged, this, [this](int value) {
        // The threshold may have a fraction while the box shows whole seconds. With 5.5 stored the
        // box shows 5, so a reported 5 leaves 5.5 alone and a 6 is written. With no threshold
        // stored, the value is ignored.
        const std::optional<double> stored = context_.manager.style().minimumDurationSeconds;
        if (stored && int(std::floor(*stored)) != value)
            BatchListRules::setMinimumDurationSeconds(context_.manager, value);
    });
    row->addWidget(seconds_, 0, Qt::AlignTop);

    // Starts empty because refresh computes the text from the manager, also after item changes.
    // The caption and the "off" label take turns: one shows with a threshold, the other without.
    caption_ = batchstyle::explanation({}, 10.5, colors.textQuaternary, this);
    caption_->setObjectName(QStringLiteral("batchMinimumDurationCaption"));
    row->addWidget(caption_, 1, Qt::AlignTop);
    off_ = batchstyle::label(localized("不过滤"), 10.5, colors.textQuaternary, this);
    row->addWidget(off_, 0, Qt::AlignTop);
    row->addStretch(1);

    (new FrameRefresh(this, [this] { refresh(); }))
        ->follow(context_.manager, {&BatchSubtitleManager::styleChanged, &BatchSubtitleManager::itemsChanged});
    connect(&context_.busy, &BatchBusyWatch::busyChanged, this, &BatchMinimumDurationRow::refresh);
    refresh();
}

void BatchMinimumDurationRow::refresh()
{
    const std::optional<double> stored = context_.manager.style().minimumDurationSeconds;
    const bool busy = context_.busy.isBusy();
    enabled_->setChecked(stored.has_value());
    enabled_->setEnabled(!busy);
    seconds_->setVisible(stored.has_value());
    caption_->setVisible(stored.has_value());
    off_->setVisible(!stored.has_value());
    seconds_->setEnabled(!busy);
    if (stored) {
        // setValue emits valueChanged for changes made in code too. Blocking it keeps a value
        // limited by the box's range, such as 400 shown as 300, from being written over the stored
        // one.
        const QSignalBlocker quiet(seconds_);
        seconds_->setValue(int(std::floor(*stored)));
        caption_->setText(markdownText(BatchListRules::minimumDurationCaption(context_.manager)));
    }
}

/*
 * Builds the rules card from a source picker made here and two rows obtained from the tab's slots,
 * with an explanation under each. A pick goes to choose, which stores it in the manager's style
 * and then has the manager apply it to the list. The way back is refresh, which sets the picker
 * from the style and locks it while the batch is busy.
 */
#include "ui/batch/list/BatchRulesSection.h"

#include "batch/common/BatchOptions.h"
#include "batch/list/BatchSubtitleManager.h"
#include "services/Localization.h"
#include "ui/batch/tabkit/BatchBusyWatch.h"
#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/batch/tabkit/FrameRefresh.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

BatchRulesSection::BatchRulesSection(BatchTabContext context, const BatchTabSlots &sections, QWidget *parent)
    : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("batchRulesSection"));
    const ThemePalette &colors = batchstyle::palette();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const auto explanation = [&](const QString &text) {
        column->addWidget(batchstyle::explanation(text, 10.5, colors.textQuaternary, this));
    };
    // The trailing stretch takes up the spare width, so the content stays at the leading edge
    // instead of spreading across the card.
    const auto row = [&](QWidget *content) {
        auto *line = new QHBoxLayout;
        line->setSpacing(10);
        line->addWidget(content, 0, Qt::AlignTop);
        line->addStretch(1);
        column->addLayout(line);
    };

    auto *sourceRow = new QWidget(this);
    auto *sourceLine = new QHBoxLayout(sourceRow);
    sourceLine->setContentsMargins(0, 0, 0, 0);
    sourceLine->setSpacing(10);
    sourceLine->addWidget(batchstyle::rowLabel(localized("字幕来源"), sourceRow), 0, Qt::AlignTop);
    source_ = new QComboBox(sourceRow);
    source_->setObjectName(QStringLiteral("batchSubtitleSourcePicker"));
    source_->setMinimumWidth(200);
    source_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // No item data is stored here: the position in the menu is the position in all, and both
    // choose and refresh rely on that.
    for (BatchSubtitleSourcePreference preference : BatchOptionCases<BatchSubtitleSourcePreference>::all)
        source_->addItem(batchOptionTitle(preference));
    sourceLine->addWidget(source_, 0, Qt::AlignTop);
    row(sourceRow);
    explanation(localized("只在同一个视频**既有同名 .srt、又有内嵌文本字幕轨**时才起作用；只有一种来源时两档结果一样。"
                          "图形字幕（PGS / VobSub）不算文本轨，任何档下都当作没有字幕。"));
    // This slot and the minimum duration slot below are called without a check, so both must be
    // filled before the section is built.
    row(sections.processingOrderRow(context_, this));
    explanation(localized("只改**跑的先后**，不改列表的显示顺序——列表按文件名排是你找东西的依据。跑批中途改不了（要改先停下来）。"));
    row(sections.minimumDurationRow(context_, this));
    explanation(localized("用来滤掉几秒的片头碎片。**只取消勾选，不从列表里删**，也不会在你调低阈值时替你勾回来（要勾回来用「全选」）。"
                          "**探测不到时长的条目永远不过滤**——「不知道多长」不等于「很短」。"));

    connect(source_, &QComboBox::activated, this, &BatchRulesSection::choose);
    (new FrameRefresh(this, [this] { refresh(); }))->follow(context_.manager, {&BatchSubtitleManager::styleChanged});
    connect(&context_.busy, &BatchBusyWatch::busyChanged, this, &BatchRulesSection::refresh);
    refresh();
}

void BatchRulesSection::refresh()
{
    const BatchSubtitleSourcePreference current = context_.manager.style().subtitleSource;
    const QSignalBlocker quiet(source_);
    // Automatic is taken to be the first item and any other preference the second. A new or
    // reordered case in all needs a change here as well.
    source_->setCurrentIndex(current == BatchSubtitleSourcePreference::automatic ? 0 : 1);
    source_->setToolTip(helpText(current));
    source_->setEnabled(!context_.busy.isBusy());
}

void BatchRulesSection::choose(int index)
{
    // An index outside the list, such as -1 for no selection, leaves the style untouched.
    if (index < 0 || index >= int(BatchOptionCases<BatchSubtitleSourcePreference>::all.size()))
        return;
    BatchSubtitleManager &manager = context_.manager;
    BatchSubtitleStyle style = manager.style();
    style.subtitleSource = BatchOptionCases<BatchSubtitleSourcePreference>::all[index];
    manager.setStyle(style);
    // The call takes no argument, so the new preference has to be in the manager's style before
    // it; in the reverse order the previous choice would be applied.
    manager.applySubtitleSourcePreference();
}

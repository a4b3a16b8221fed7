/*
 * Three screens that stand in for the list: the invitation to add videos, the progress of a scan
 * and the failure of one. Their buttons are connected straight to BatchIntake, so a press changes
 * the intake and not the widget. The scanning and failed screens then follow the intake's signals
 * through a FrameRefresh and read its state again in refresh, while the empty screen has fixed
 * content and needs no refresh. None of them decides here when it is shown or replaced.
 */
#include "ui/batch/list/BatchSourceStates.h"

#include "batch/intake/BatchIntake.h"
#include "batch/list/BatchSubtitleManager.h"
#include "services/Localization.h"
#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/batch/tabkit/FrameRefresh.h"
#include "ui/widgets/SymbolIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The pixmap is drawn once, at the pixel ratio the parent has at this moment. The label belongs to
// the parent, so callers need not delete it.
QLabel *symbol(const QString &name, const QColor &color, qreal points, QWidget *parent)
{
    auto *made = new QLabel(parent);
    made->setPixmap(SymbolIcon::pixmap(name, color, points, parent->devicePixelRatioF()));
    made->setAlignment(Qt::AlignCenter);
    return made;
}

// Adds just the upper stretch. The caller has to end the column with a stretch of its own, or the
// content is pushed to the bottom instead of sitting in the middle.
QVBoxLayout *centredColumn(QWidget *owner, int spacing)
{
    auto *column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->addStretch(1);
    return column;
}

} // namespace

// The context is used during construction and not stored, since the connections below need nothing
// but the intake it refers to.
BatchEmptyState::BatchEmptyState(BatchTabContext context, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("batchEmptyState"));
    const ThemePalette &colors = batchstyle::palette();
    QVBoxLayout *column = centredColumn(this, 14);
    column->addWidget(symbol(QStringLiteral("folder.badge.gearshape"), colors.textQuaternary, 40, this));
    QLabel *headline = batchstyle::label(localized("拖入视频，或选择一个文件夹，批量处理字幕"), 13, colors.textSecondary, this);
    headline->setAlignment(Qt::AlignCenter);
    column->addWidget(headline);
    QLabel *detail = batchstyle::label(localized("会先检查每个视频是否已有同名 SRT，缺字幕的可以在本机批量识别语音，\n"
                                                 "再勾选要处理的视频，统一翻译、统一样式、批量生成烧录好字幕的视频。"),
                                       11.5, colors.textQuaternary, this);
    detail->setAlignment(Qt::AlignCenter);
    column->addWidget(detail);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    // This stretch and the one after the buttons share the spare width, which keeps the pair
    // centred.
    buttons->addStretch(1);
    QPushButton *chooseFolder = viewstyle::accentButton(localized("选择文件夹…"), colors.accent, this);
    chooseFolder->setObjectName(QStringLiteral("batchEmptyChooseFolder"));
    auto *addVideos = new QPushButton(localized("加入视频…"), this);
    addVideos->setObjectName(QStringLiteral("batchEmptyAddVideos"));
    buttons->addWidget(chooseFolder);
    buttons->addWidget(addVideos);
    buttons->addStretch(1);
    // Comes on top of the column's regular spacing of 14, setting the buttons a little further
    // from the text.
    column->addSpacing(4);
    column->addLayout(buttons);
    connect(chooseFolder, &QPushButton::clicked, &context.intake, &BatchIntake::chooseFolder);
    connect(addVideos, &QPushButton::clicked, &context.intake, &BatchIntake::addVideos);

    QLabel *tip = batchstyle::label(localized("也可以直接把视频拖进这个窗口——只想转几个的时候不必先整理出一个文件夹。\n"
                                              "拖文件夹进来则等于扫描那个文件夹。"),
                                    11, colors.textQuaternary, this);
    tip->setAlignment(Qt::AlignCenter);
    column->addWidget(tip);
    column->addStretch(1);
}

BatchScanningState::BatchScanningState(BatchTabContext context, QWidget *parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("batchScanningState"));
    const ThemePalette &colors = batchstyle::palette();
    QVBoxLayout *column = centredColumn(this, 10);
    spinner_ = new QProgressBar(this);
    spinner_->setObjectName(QStringLiteral("batchScanSpinner"));
    // A range of 0 to 0 turns a QProgressBar into a busy indicator that moves without showing a
    // value.
    spinner_->setRange(0, 0);
    spinner_->setTextVisible(false);
    spinner_->setFixedWidth(120);
    // Both bars exist from the start and refresh shows one of them at a time, so the switch from
    // unknown to known total needs no rebuilding.
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("batchScanBar"));
    bar_->setTextVisible(false);
    bar_->setFixedWidth(220);
    column->addWidget(spinner_, 0, Qt::AlignHCenter);
    column->addWidget(bar_, 0, Qt::AlignHCenter);
    caption_ = batchstyle::label({}, 12, colors.textTertiary, this);
    caption_->setObjectName(QStringLiteral("batchScanCaption"));
    caption_->setAlignment(Qt::AlignCenter);
    column->addWidget(caption_);
    column->addSpacing(4);
    auto *cancel = new QPushButton(localized("取消扫描"), this);
    cancel->setObjectName(QStringLiteral("batchCancelScan"));
    column->addWidget(cancel, 0, Qt::AlignHCenter);
    QLabel *note = batchstyle::label(localized("取消后回到未选择文件夹的状态"), 10.5, colors.textQuaternary, this);
    note->setAlignment(Qt::AlignCenter);
    column->addWidget(note);
    column->addStretch(1);

    // Cancelling just tells the intake to stop; this widget does not hide itself or reset its
    // bars.
    connect(cancel, &QPushButton::clicked, &context_.intake, &BatchIntake::stopScan);
    (new FrameRefresh(this, [this] { refresh(); }))->follow(context_.intake, {&BatchIntake::scanProgressChanged});
    refresh();
}

void BatchScanningState::refresh()
{
    const std::optional<BatchIntake::ScanProgress> &progress = context_.intake.scanProgress();
    // Counting starts once there is progress with a total of at least 1. A total of 0 still shows
    // the spinner, because 0 to 0 would make the counting bar a busy indicator too. With 3 of 12
    // files read, the bar shows 3 in a range of 0 to 12.
    const bool counted = progress && progress->total >= 1;
    spinner_->setVisible(!counted);
    bar_->setVisible(counted);
    if (!counted) {
        caption_->setText(localized("正在扫描文件夹…"));
        // The counting bar keeps its former range and value here, which does not show because it
        // is hidden; both are set again below when a total is known.
        return;
    }
    // The range must come before the value, since QProgressBar ignores a value outside its current
    // range: 150 would be dropped while the default maximum of 100 still applied.
    bar_->setRange(0, progress->total);
    // Clamping keeps a count beyond the total from being ignored by the bar: 13 of 12 fills it.
    // The caption below prints the numbers unclamped.
    bar_->setValue(std::clamp(progress->probed, 0, progress->total));
    caption_->setText(localizedFormat("正在读取媒体信息 %1$@/%2$@",
                                      {QString::number(progress->probed), QString::number(progress->total)}));
}

BatchScanFailedState::BatchScanFailedState(BatchTabContext context, QWidget *parent)
    : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("batchScanFailedState"));
    const ThemePalette &colors = batchstyle::palette();
    QVBoxLayout *column = centredColumn(this, 10);
    column->addWidget(symbol(QStringLiteral("exclamationmark.triangle"), colors.danger, 28, this));
    message_ = batchstyle::label({}, 12.5, colors.textSecondary, this);
    message_->setObjectName(QStringLiteral("batchScanFailedMessage"));
    message_->setAlignment(Qt::AlignCenter);
    // The reason can be of any length, so it wraps instead of forcing the window wider.
    message_->setWordWrap(true);
    column->addWidget(message_);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto *retry = new QPushButton(localized("重试"), this);
    retry->setObjectName(QStringLiteral("batchScanRetry"));
    auto *clear = new QPushButton(localized("清空"), this);
    clear->setObjectName(QStringLiteral("batchScanClear"));
    buttons->addWidget(retry);
    buttons->addWidget(clear);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    // Both buttons leave the outcome to the intake. The text here changes when scanStateChanged
    // arrives, not when a button is pressed.
    connect(retry, &QPushButton::clicked, &context_.intake, &BatchIntake::rescan);
    connect(clear, &QPushButton::clicked, &context_.intake, &BatchIntake::clearList);
    (new FrameRefresh(this, [this] { refresh(); }))->follow(context_.intake, {&BatchIntake::scanStateChanged});
    refresh();
}

void BatchScanFailedState::refresh()
{
    // The message is turned into text at each refresh, so the reason of a later failure replaces
    // the earlier one in the same label.
    message_->setText(context_.intake.scanState().message.text());
}

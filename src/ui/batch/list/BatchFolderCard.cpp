/*
 * Shows where the batch's videos come from and offers the controls that change it. The constructor
 * builds the labels and buttons once; refresh then sets their texts, visibility and states from
 * the manager and the intake. User actions go to the intake, and the signals that follow lead back
 * to refresh: folder, item and scan changes through a FrameRefresh that merges bursts, busy
 * changes directly.
 */
#include "ui/batch/list/BatchFolderCard.h"

#include "batch/intake/BatchIntake.h"
#include "batch/list/BatchSubtitleManager.h"
#include "services/Localization.h"
#include "ui/batch/tabkit/BatchBusyWatch.h"
#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/batch/tabkit/FrameRefresh.h"
#include "ui/widgets/ElidedLabel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

BatchFolderCard::BatchFolderCard(BatchTabContext context, QWidget *parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("batchFolderCard"));
    const ThemePalette &colors = batchstyle::palette();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    auto *header = new QVBoxLayout;
    header->setSpacing(2);
    QLabel *title = batchstyle::label(localized("批量字幕"), 17, colors.textPrimary, this, QFont::DemiBold);
    title->setObjectName(QStringLiteral("batchFolderCardTitle"));
    header->addWidget(title);
    // Elided in the middle, so that both the start of the path and the folder's own name stay
    // readable when space is short.
    path_ = new ElidedLabel({}, this, Qt::ElideMiddle);
    path_->setObjectName(QStringLiteral("batchFolderPath"));
    path_->setFont(viewstyle::systemFont(11.5));
    path_->setTextColor(colors.textTertiary);
    header->addWidget(path_);
    addedCount_ = batchstyle::label({}, 11.5, colors.textTertiary, this);
    addedCount_->setObjectName(QStringLiteral("batchAddedCount"));
    header->addWidget(addedCount_);
    scanNotice_ = batchstyle::label({}, 11.5, colors.warning, this);
    scanNotice_->setObjectName(QStringLiteral("batchScanNotice"));
    scanNotice_->setWordWrap(true);
    header->addWidget(scanNotice_);
    row->addLayout(header, 1);

    // The controls share one widget so that refresh can hide or show the whole group with a single
    // call.
    controls_ = new QWidget(this);
    auto *buttons = new QHBoxLayout(controls_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    includeSubfolders_ = new QCheckBox(localized("包含子文件夹"), controls_);
    includeSubfolders_->setObjectName(QStringLiteral("batchIncludeSubfolders"));
    includeSubfolders_->setFont(viewstyle::systemFont(11.5));
    includeSubfolders_->setToolTip(localized(
        "关掉之后只扫描所选文件夹根目录下的视频，子目录里的一概不进列表。改动会立刻触发一次重新扫描。"));
    rescan_ = new QPushButton(localized("重新扫描"), controls_);
    rescan_->setObjectName(QStringLiteral("batchRescan"));
    // Created without a text because refresh picks one that depends on whether a folder is set.
    chooseFolder_ = new QPushButton(controls_);
    chooseFolder_->setObjectName(QStringLiteral("batchChooseFolder"));
    addVideos_ = new QPushButton(localized("加入视频…"), controls_);
    addVideos_->setObjectName(QStringLiteral("batchAddVideos"));
    clear_ = new QPushButton(localized("清空"), controls_);
    clear_->setObjectName(QStringLiteral("batchClear"));
    clear_->setToolTip(localized("回到「还没选文件夹」的状态。只清列表，不会删除磁盘上已生成的字幕和视频。"));
    // The casts give the braced list a single element type; without them the loop could not deduce
    // one from check box and button pointers.
    for (QWidget *control : {static_cast<QWidget *>(includeSubfolders_), static_cast<QWidget *>(rescan_),
                             static_cast<QWidget *>(chooseFolder_), static_cast<QWidget *>(addVideos_),
                             static_cast<QWidget *>(clear_)})
        buttons->addWidget(control);
    row->addWidget(controls_, 0, Qt::AlignVCenter);

    BatchSubtitleManager &manager = context_.manager;
    // The switch goes through the list's setter, which rescans on a change.
    connect(includeSubfolders_, &QCheckBox::toggled, this, [this](bool on) {
        // A toggle that already matches the intake is dropped, so it cannot set off a needless
        // scan.
        if (on != context_.intake.includeSubfolders())
            context_.intake.setIncludeSubfolders(on);
    });
    BatchIntake &intake = context_.intake;
    connect(rescan_, &QPushButton::clicked, &intake, &BatchIntake::rescan);
    connect(chooseFolder_, &QPushButton::clicked, &intake, &BatchIntake::chooseFolder);
    connect(addVideos_, &QPushButton::clicked, &intake, &BatchIntake::addVideos);
    connect(clear_, &QPushButton::clicked, &intake, &BatchIntake::clearList);

    (new FrameRefresh(this, [this] { refresh(); }))
        ->follow(manager, {&BatchSubtitleManager::folderURLChanged, &BatchSubtitleManager::itemsChanged})
        .follow(intake, {&BatchIntake::includeSubfoldersChanged, &BatchIntake::scanStateChanged});
    // Not routed through the frame clock: the buttons are locked or released as soon as the busy
    // state changes.
    connect(&context_.busy, &BatchBusyWatch::busyChanged, this, &BatchFolderCard::refresh);
    refresh();
}

void BatchFolderCard::refresh()
{
    const BatchSubtitleManager &manager = context_.manager;
    // Three cases follow. With a folder the path shows; without one but with, say, 3 videos added
    // directly, the count shows instead; with neither, both labels and the controls are hidden.
    const bool hasFolder = !manager.folderURL().isEmpty();
    const bool hasItems = !manager.items().isEmpty();
    path_->setVisible(hasFolder);
    if (hasFolder)
        path_->setText(manager.folderURL().toLocalFile());
    addedCount_->setVisible(!hasFolder && hasItems);
    if (!hasFolder && hasItems)
        addedCount_->setText(localizedFormat("直接加入的 %1$@ 个视频（没有绑定文件夹）",
                                             {QString::number(manager.items().size())}));

    // The notice needs a finished scan that left a message. While a scan is running any earlier
    // message stays hidden, since its kind is not ready.
    const bool readAll = context_.intake.scanState().kind != BatchIntake::ScanState::Kind::ready
                         || context_.intake.scanState().message.isEmpty();
    scanNotice_->setVisible(!readAll);
    if (!readAll)
        scanNotice_->setText(context_.intake.scanState().message.text());

    // Without a source the empty state below offers the ways in.
    controls_->setVisible(hasFolder || hasItems);
    const bool busy = manager.isBusy();
    // A running scan locks the subfolder switch and the rescan button only; choosing a folder,
    // adding videos and clearing stay possible until the manager is busy.
    const bool scanning = context_.intake.scanState().kind == BatchIntake::ScanState::Kind::scanning;
    includeSubfolders_->setVisible(hasFolder);
    includeSubfolders_->setEnabled(!busy && !scanning);
    {
        // setChecked emits toggled, which would run the handler that writes to the intake;
        // blocking the signals keeps this a one-way update from the intake to the box.
        const QSignalBlocker quiet(includeSubfolders_);
        includeSubfolders_->setChecked(context_.intake.includeSubfolders());
    }
    rescan_->setVisible(hasFolder);
    rescan_->setEnabled(!busy && !scanning);
    chooseFolder_->setText(hasFolder ? localized("选择其它文件夹…") : localized("扫描文件夹…"));
    chooseFolder_->setEnabled(!busy);
    addVideos_->setEnabled(!busy);
    clear_->setEnabled(!busy);
}

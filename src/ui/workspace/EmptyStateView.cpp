/*
 * Shows an invitation to open files with a flat link to the queue right under it, the pair centred
 * between two equal stretches. The link follows the queue: jobsChanged runs refresh(), which sets
 * its text and visibility from the job count. A click on it goes to the callback given at
 * construction, while the invitation's chooser goes straight to the app.
 */
#include "ui/workspace/EmptyStateView.h"

#include "app/AppState.h"
#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "transcode/queue/QueueManager.h"
#include "ui/widgets/EmptyWorkspaceView.h"
#include "ui/widgets/SymbolIcon.h"
#include "ui/widgets/ViewStyle.h"

#include <QPushButton>
#include <QVBoxLayout>

EmptyStateView::EmptyStateView(AppState &app, std::function<void()> switchToQueue, QWidget *parent)
    : QWidget(parent), queue_(&app.queue()), switchToQueue_(std::move(switchToQueue))
{
    setObjectName(QStringLiteral("emptyState"));
    const ThemePalette &palette = ThemePalette::current();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(16);
    column->addStretch(1);

    invitation_ = new EmptyWorkspaceView(
        {QStringLiteral("arrow.down.circle.dotted"), localized("把视频拖进来"),
         localized("拖拽任意视频到窗口即可播放，随后可顺手转换成需要的版本。"), localized("选择文件…"), true},
        [&app](bool multiple) { app.presentOpenPanel(multiple); }, this);
    // Its own centring stretches take no room here: the link sits right under it.
    invitation_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    column->addWidget(invitation_);

    queueButton_ = new QPushButton(this);
    queueButton_->setObjectName(QStringLiteral("queueShortcut"));
    queueButton_->setFlat(true);
    queueButton_->setCursor(Qt::PointingHandCursor);
    queueButton_->setFont(viewstyle::systemFont(12));
    queueButton_->setIcon(QIcon(SymbolIcon::pixmap(QStringLiteral("list.bullet"), palette.accentBright, 12,
                                                   devicePixelRatioF())));
    queueButton_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; "
                                               "padding: 2px 0 0 0; }")
                                    .arg(palette.accentBright.name()));
    // With an empty callback the click does nothing.
    connect(queueButton_, &QPushButton::clicked, this, [this] {
        if (switchToQueue_)
            switchToQueue_();
    });
    column->addWidget(queueButton_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(&app.queue(), &QueueManager::jobsChanged, this, &EmptyStateView::refresh);
    // The signal reports later changes only, so the present count is read once here.
    refresh();
}

void EmptyStateView::refresh()
{
    // A destroyed queue leaves the pointer null and counts as zero jobs. With 3 jobs the link
    // carries a 3 and shows; with 0 it hides, though its text is still set.
    const qsizetype count = queue_ ? queue_->jobs().size() : 0;
    queueButton_->setText(localizedFormat("查看队列 · %1$@", {QString::number(count)}));
    queueButton_->setVisible(count > 0);
}

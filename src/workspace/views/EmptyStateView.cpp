/*
 * Builds a centred column with an invitation to drop videos, a hint at the menu and a button that
 * leads to the queue. The constructor lays the widgets out once; after that the queue's
 * jobsChanged signal drives refresh(), which sets the button's text and visibility. A click goes
 * to the callback passed in by the owner.
 */
#include "workspace/views/EmptyStateView.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "transcode/QueueManager.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EmptyStateView::EmptyStateView(QueueManager &queue, std::function<void()> switchToQueue, QWidget *parent)
    : QWidget(parent), queue_(&queue), switchToQueue_(std::move(switchToQueue))
{
    // The colours end up as text in the style sheets below, so a later palette change does not
    // reach a view already built.
    const ThemePalette &palette = ThemePalette::current();
    auto *column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(10);

    auto *title = new QLabel(localized("把视频拖到这里"), this);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(17);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(palette.textPrimary.name()));

    auto *hint = new QLabel(localized("或者从菜单「文件 › 打开…」选择文件"), this);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(palette.textTertiary.name()));

    queueButton_ = new QPushButton(this);
    queueButton_->setFlat(true);
    queueButton_->setCursor(Qt::PointingHandCursor);
    queueButton_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %2; border-radius: 8px; "
                                               "padding: 5px 14px; background: %3; }")
                                    .arg(palette.accent.name(), palette.border.name(), palette.control.name()));
    connect(queueButton_, &QPushButton::clicked, this, [this] {
        // An empty callback is allowed; the click then does nothing.
        if (switchToQueue_)
            switchToQueue_();
    });

    column->addWidget(title);
    column->addWidget(hint);
    column->addSpacing(6);
    column->addWidget(queueButton_, 0, Qt::AlignHCenter);
    connect(&queue, &QueueManager::jobsChanged, this, &EmptyStateView::refresh);
    // The signal reports later changes, so the first state is set by hand, once queueButton_
    // exists.
    refresh();
}

void EmptyStateView::refresh()
{
    // queue_ turns null when the manager is destroyed, which counts as 0 jobs and hides the
    // button.
    const qsizetype count = queue_ ? queue_->jobs().size() : 0;
    queueButton_->setText(localizedFormat("查看队列 · %1$@", {QString::number(count)}));
    queueButton_->setVisible(count > 0);
}

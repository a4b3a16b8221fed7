#include "ui/shell/toolbar/QueueRow.h"

#include "app/AppState.h"
#include "services/Localization.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/SymbolIcon.h"
#include "ui/widgets/ThumbnailView.h"
#include "ui/widgets/ThemeColorStyle.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace convertui {

// The part of a row that a double click opens and that carries the
// context menu; the action buttons are outside it.
class RowContent : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> onDoubleClick;
    std::function<void(const QPoint &)> onContextMenu;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && onDoubleClick)
            onDoubleClick();
    }
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        if (onContextMenu)
            onContextMenu(event->globalPos());
    }
};

namespace {

constexpr int thumbnailWidth = 56;
constexpr int thumbnailHeight = 34;

QLabel *plainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A wrapped text that never widens its row: a message without spaces is
// cut at the row's edge, and the row grows by the lines the rest takes.
QSizePolicy wrappingPolicy()
{
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    return policy;
}

QFont smallerFont(const QFont &base, qreal points)
{
    QFont font = base;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(std::max(6.0, font.pointSizeF() - points));
    return font;
}

} // namespace
} // namespace convertui

using namespace convertui;
using colorrole::color;
using viewstyle::rgbaText;
using viewstyle::textColorStyle;

QueueRow::QueueRow(std::shared_ptr<TranscodeJob> job, QueueManager &queue, AppState &app, RevealFunction reveal,
                   QWidget *parent)
    : RoundedBox(10, &ThemePalette::panel, &ThemePalette::separator, parent), job_(std::move(job)), queue_(queue),
      app_(app), reveal_(std::move(reveal))
{
    setObjectName(QStringLiteral("queueRow"));
    // As tall as its lines at the width it is given (a failure reason may
    // take several), not as tall as they would be at their own narrow width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(12);

    content_ = new RowContent(this);
    content_->onDoubleClick = [this] { openInPlayer(); };
    content_->onContextMenu = [this](const QPoint &position) { showContextMenu(position); };
    auto *contentLayout = new QHBoxLayout(content_);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(12);
    contentLayout->addWidget(new ThumbnailView(job_->sourceItem().thumbnail, QSize(thumbnailWidth, thumbnailHeight), 6, content_), 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->setContentsMargins(0, 0, 0, 0);

    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    title_ = new ElidedLabel({}, content_, Qt::ElideMiddle);
    title_->setObjectName(QStringLiteral("title"));
    QFont titleFont = font();
    titleFont.setWeight(QFont::DemiBold);
    title_->setFont(titleFont);
    title_->setTextColor(color(&ThemePalette::textPrimary));
    title_->setText(job_->sourceItem().url.fileName());
    badge_ = plainLabel(content_);
    badge_->setObjectName(QStringLiteral("badge"));
    QFont badgeFont = smallerFont(font(), 2);
    badgeFont.setWeight(QFont::DemiBold);
    badge_->setFont(badgeFont);
    // The name has the row's whole width: beside the badge an English
    // badge and a name of ordinary length did not both fit, and the name
    // was cut. Only a name longer than the row is shortened.
    titleLine->addWidget(title_, 1);
    column->addLayout(titleLine);

    // What the job makes is told whole, after its status: the output's
    // container ends the line, so a narrow row wraps it rather than cut it.
    auto *summaryLine = new QHBoxLayout;
    summaryLine->setSpacing(6);
    summaryLine->addWidget(badge_, 0, Qt::AlignTop);
    summary_ = plainLabel(content_);
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setWordWrap(true);
    summary_->setSizePolicy(wrappingPolicy());
    summary_->setStyleSheet(textColorStyle(&ThemePalette::textTertiary));
    summaryLine->addWidget(summary_, 1);
    column->addLayout(summaryLine);

    progressLine_ = new QWidget(content_);
    progressLine_->setObjectName(QStringLiteral("progressLine"));
    auto *progressLayout = new QHBoxLayout(progressLine_);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->setSpacing(6);
    progressBar_ = new QProgressBar(progressLine_);
    progressBar_->setRange(0, 1000);
    progressBar_->setTextVisible(false);
    progressBar_->setFixedHeight(5);
    progressBar_->setStyleSheet(
        QStringLiteral("QProgressBar { border: none; border-radius: 2px; background: %1; }"
                       "QProgressBar::chunk { border-radius: 2px; background: %2; }")
            .arg(rgbaText(color(&ThemePalette::control)), rgbaText(color(&ThemePalette::accent))));
    percent_ = plainLabel(progressLine_);
    percent_->setObjectName(QStringLiteral("percent"));
    speed_ = plainLabel(progressLine_);
    speed_->setObjectName(QStringLiteral("speed"));
    for (QLabel *label : {percent_, speed_}) {
        label->setFont(smallerFont(font(), 1));
        label->setStyleSheet(textColorStyle(&ThemePalette::textQuaternary));
    }
    progressLayout->addWidget(progressBar_, 1);
    progressLayout->addWidget(percent_);
    progressLayout->addWidget(speed_);
    column->addWidget(progressLine_);

    // What the output will not carry is told before the run, not found
    // afterwards.
    leftOut_ = plainLabel(content_);
    leftOut_->setObjectName(QStringLiteral("leftOut"));
    leftOut_->setWordWrap(true);
    leftOut_->setSizePolicy(wrappingPolicy());
    leftOut_->setFont(smallerFont(font(), 1));
    leftOut_->setStyleSheet(textColorStyle(&ThemePalette::warning));
    column->addWidget(leftOut_);

    failure_ = plainLabel(content_);
    failure_->setObjectName(QStringLiteral("failure"));
    failure_->setWordWrap(true);
    // The whole reason is shown, on as many lines as it takes.
    failure_->setSizePolicy(wrappingPolicy());
    failure_->setStyleSheet(textColorStyle(&ThemePalette::danger));
    column->addWidget(failure_);

    // Sizes and savings are read whole: the line wraps at the row's edge
    // rather than lose its last figure.
    result_ = plainLabel(content_);
    result_->setObjectName(QStringLiteral("result"));
    result_->setWordWrap(true);
    result_->setSizePolicy(wrappingPolicy());
    result_->setFont(smallerFont(font(), 1));
    result_->setStyleSheet(textColorStyle(&ThemePalette::textQuaternary));
    column->addWidget(result_);

    // Whatever the job told of its result, for every kind of job.
    notice_ = plainLabel(content_);
    notice_->setObjectName(QStringLiteral("notice"));
    notice_->setWordWrap(true);
    notice_->setSizePolicy(wrappingPolicy());
    notice_->setFont(smallerFont(font(), 1));
    notice_->setStyleSheet(textColorStyle(&ThemePalette::warning));
    column->addWidget(notice_);

    contentLayout->addLayout(column, 1);
    row->addWidget(content_, 1);

    actionsLayout_ = new QHBoxLayout;
    actionsLayout_->setSpacing(6);
    row->addLayout(actionsLayout_);

    connect(job_.get(), &TranscodeJob::statusChanged, this, &QueueRow::refresh);
    refresh();
}

void QueueRow::refresh()
{
    const TranscodeJobStatus &status = job_->status();

    const StatusBadge badge = statusBadge(status);
    const QColor badgeColor = color(badge.color);
    QColor badgeGround = badgeColor;
    badgeGround.setAlphaF(badgeColor.alphaF() * 0.15);
    badge_->setText(badge.text);
    badge_->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px; padding: 1px 6px; }")
                              .arg(rgbaText(badgeColor), rgbaText(badgeGround)));

    const std::optional<MediaMetadata> &metadata = job_->sourceItem().metadata;
    summary_->setText(operationSummary(job_->operation(),
                                       metadata ? std::optional<double>(metadata->duration) : std::nullopt));

    progressLine_->setVisible(status.isActive());
    if (status.isActive()) {
        const double progress = status.progress();
        progressBar_->setValue(qRound(std::clamp(progress, 0.0, 1.0) * 1000));
        percent_->setText(percentText(progress));
        const auto *running = status.as<TranscodeJobStatus::Running>();
        const bool showsSpeed = running && running->speedFactor;
        speed_->setVisible(showsSpeed);
        speed_->setText(showsSpeed ? speedText(*running->speedFactor) : QString());
    }

    const std::optional<QString> leftOut = leftOutLine(*job_);
    leftOut_->setVisible(leftOut.has_value());
    leftOut_->setText(leftOut.value_or(QString()));

    const auto *failed = status.as<TranscodeJobStatus::Failed>();
    failure_->setVisible(failed != nullptr);
    failure_->setText(failed ? failed->message.text() : QString());

    const std::optional<QString> result = compressionResultLine(*job_);
    result_->setVisible(result.has_value());
    result_->setText(result.value_or(QString()));
    const std::optional<QString> notice = noticeLine(*job_);
    notice_->setVisible(notice.has_value());
    notice_->setText(notice.value_or(QString()));

    rebuildActions();
}

void QueueRow::rebuildActions()
{
    const QList<Action> wanted = actions(*job_);
    if (wanted == shownActions_)
        return;
    shownActions_ = wanted;
    // The button being clicked may be among the old ones: let its click end first.
    while (QLayoutItem *item = actionsLayout_->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (const Action &action : wanted) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("action.") + action.symbol);
        button->setToolTip(action.toolTip);
        button->setAccessibleName(action.toolTip);
        button->setAutoRaise(true);
        button->setFixedSize(26, 26);
        button->setCursor(Qt::PointingHandCursor);
        const bool destructive = action.symbol == QStringLiteral("xmark") || action.symbol == QStringLiteral("trash");
        const QColor symbolColor = color(destructive ? &ThemePalette::danger : &ThemePalette::textSecondary);
        button->setIcon(SymbolIcon::icon(action.symbol, symbolColor, 13));
        button->setIconSize(QSize(13, 13));
        button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 6px; }")
                                  .arg(rgbaText(color(&ThemePalette::control))));
        const ActionKind kind = action.kind;
        connect(button, &QToolButton::clicked, this, [this, kind] { runAction(kind); });
        actionsLayout_->addWidget(button);
    }
}

void QueueRow::runAction(ActionKind kind)
{
    const QUuid id = job_->id();
    switch (kind) {
    case ActionKind::pause:
        queue_.pause(id);
        break;
    case ActionKind::resume:
        queue_.resume(id);
        break;
    case ActionKind::cancel:
        queue_.cancel(id);
        break;
    case ActionKind::reveal:
        revealDestination();
        break;
    case ActionKind::retry:
        queue_.retry(id);
        break;
    case ActionKind::remove:
        queue_.remove(id);
        break;
    }
}

void QueueRow::showContextMenu(const QPoint &position)
{
    // Only a file that is there can be shown: a cancelled or failed job
    // left none (its partial output was deleted), a queued one has none yet.
    const bool outputExists = QFileInfo(job_->destinationURL().toLocalFile()).isFile();
    const bool opens = job_->status().is<TranscodeJobStatus::Succeeded>() && outputExists;
    if (!opens && !outputExists)
        return;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (opens)
        menu->addAction(localized("用 Klemvo 播放器打开"), this, &QueueRow::openInPlayer);
    menu->addAction(localized("在文件管理器中显示"), this, &QueueRow::revealDestination);
    menu->popup(position);
}

void QueueRow::revealDestination()
{
    if (reveal_)
        reveal_({job_->destinationURL()});
}

void QueueRow::openInPlayer()
{
    if (!job_->status().is<TranscodeJobStatus::Succeeded>())
        return;
    const QUrl file = job_->destinationURL();
    const auto findItem = [&]() -> std::optional<QUuid> {
        for (const MediaItem &item : app_.items()) {
            if (item.url == file)
                return item.id;
        }
        return std::nullopt;
    };
    if (!findItem())
        app_.importURLs({file});
    if (const std::optional<QUuid> id = findItem())
        app_.selectItem(id);
    app_.setMode(AppState::Mode::player);
}

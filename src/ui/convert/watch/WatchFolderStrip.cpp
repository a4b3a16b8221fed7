/*
 * Shows what the watch folder is doing and offers the buttons that control it. The constructor
 * builds every widget once, and from then on refresh alone rewrites texts, colors and visibility
 * from the manager and the stored run progress. Manager signals call refresh directly. Queue
 * changes go through reconnectJobs and setRunProgress, which stores the progress first. Clicks go
 * to the manager or to the caller's actions and do not touch the widgets themselves.
 */
#include "ui/convert/watch/WatchFolderStrip.h"

#include "transcode/queue/QueueRunTexts.h"

#include "services/Localization.h"
#include "convert/ColorRole.h"
#include "ui/widgets/ThemeColorStyle.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/SymbolIcon.h"
#include "watch/WatchFolderManager.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace convertui {
using colorrole::color;
using viewstyle::rgbaText;
using viewstyle::textColorStyle;

namespace {

// The bars count in thousandths, so they can move in steps finer than a whole percent.
constexpr int barSteps = 1000;

using viewstyle::sizedFont;

// Brings a fraction into the range 0 to 1. Not-a-number, negative values and negative infinity
// give 0, positive infinity gives 1, and 1.2 gives 1. Without the finite test, not-a-number would
// slip through the comparisons and reach the rounding.
double clamped(double fraction)
{
    if (!std::isfinite(fraction) || fraction <= 0)
        return std::isinf(fraction) && fraction > 0 ? 1 : 0;
    return std::min(fraction, 1.0);
}

// Draws the dot 7 units wide at the screen's own resolution. A ratio of 1.5 needs 10.5 pixels,
// rounded up to 11 so that the edge is not cut off.
QPixmap circle(const QColor &color, qreal devicePixelRatio)
{
    const int side = static_cast<int>(std::ceil(7 * devicePixelRatio));
    QPixmap pixmap(side, side);
    // This must come before the painter is made, so that the drawing below is measured in units of
    // 7 and not in device pixels.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, 7, 7));
    return pixmap;
}

// Only hands the three widgets of a row back to the constructor; their Qt parent owns them.
struct ProgressRow {
    ElidedLabel *label;
    QProgressBar *bar;
    QLabel *percent;
};

// Builds an empty row of name, bar and percentage and adds it to the given layout. The bar alone
// stretches, from 60 up to 360 wide.
ProgressRow makeProgressRow(QWidget *parent, QVBoxLayout *into)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->setContentsMargins(0, 0, 0, 0);
    auto *label = new ElidedLabel(QString(), parent, Qt::ElideMiddle);
    label->setFont(sizedFont(parent->font(), 11));
    label->setTextColor(color(&ThemePalette::textTertiary));
    label->setMaximumWidth(260);
    // Its whole text up to 260 points; only longer texts are shortened.
    label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    auto *bar = new QProgressBar(parent);
    bar->setRange(0, barSteps);
    bar->setTextVisible(false);
    bar->setMinimumWidth(60);
    bar->setMaximumWidth(360);
    bar->setFixedHeight(6);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                      "QProgressBar::chunk { background: %2; border-radius: 3px; }")
                           .arg(rgbaText(color(&ThemePalette::control)), rgbaText(color(&ThemePalette::accent))));
    auto *percent = new QLabel(parent);
    QFont digits = sizedFont(parent->font(), 11);
    // Digits of equal width in a label of fixed width keep the row from shifting as the number
    // goes from 9% to 100%.
    digits.setStyleHint(QFont::Monospace);
    digits.setFamilies({QStringLiteral("monospace")});
    percent->setFont(digits);
    percent->setFixedWidth(36);
    percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    percent->setStyleSheet(textColorStyle(&ThemePalette::textTertiary));
    row->addWidget(label);
    row->addWidget(bar, 1);
    row->addWidget(percent);
    row->addStretch(0);
    into->addLayout(row);
    return {label, bar, percent};
}

void showFraction(QProgressBar *bar, QLabel *percent, double fraction)
{
    bar->setValue(static_cast<int>(std::lround(clamped(fraction) * barSteps)));
    percent->setText(QString::number(WatchFolderStrip::percentText(fraction)) + QLatin1Char('%'));
}

} // namespace

// The manager is kept by reference and has to outlive the strip. All the widgets must exist before
// refresh runs at the end, because it writes to them without testing.
WatchFolderStrip::WatchFolderStrip(WatchFolderManager &manager, Actions actions, QWidget *parent)
    : QWidget(parent), manager_(manager), actions_(std::move(actions))
{
    auto *column = new QVBoxLayout(this);
    column->setSpacing(6);
    column->setContentsMargins(0, 0, 0, 0);

    column->addWidget(viewstyle::divider(viewstyle::withAlpha(color(&ThemePalette::separator), 0.5), this));

    // Header: wraps onto more lines when the strip is narrow.
    auto *headerHost = new QWidget(this);
    header_ = new FlowLayout(headerHost, 10, 6);
    header_->setContentsMargins(0, 0, 0, 0);
    auto *title = new QWidget(headerHost);
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(7);
    indicator_ = new QLabel(title);
    indicator_->setFixedSize(7, 7);
    auto *titleText = new QLabel(localized("自动处理"), title);
    titleText->setFont(sizedFont(font(), 12, QFont::DemiBold));
    titleText->setStyleSheet(textColorStyle(&ThemePalette::textSecondary));
    titleRow->addWidget(indicator_, 0, Qt::AlignVCenter);
    titleRow->addWidget(titleText, 0, Qt::AlignVCenter);
    header_->addWidget(title);

    status_ = new ElidedLabel(QString(), headerHost, Qt::ElideMiddle);
    status_->setFont(sizedFont(font(), 11.5));
    header_->addWidget(status_);

    onOff_ = makeButton(QString());
    // Asks for the opposite of the setting at the moment of the click. The button's text is left
    // to refresh.
    connect(onOff_, &QPushButton::clicked, this, [this] { manager_.setEnabled(!manager_.config().isEnabled); });
    header_->addWidget(onOff_);

    progressButton_ = makeButton(localized("查看进度"));
    progressButton_->setToolTip(localized("打开队列，看每个任务的进度、速度和总进度"));
    connect(progressButton_, &QPushButton::clicked, this, [this] {
        // An action may be left unset; the click then does nothing. The other actions are tested
        // the same way.
        if (actions_.openQueue)
            actions_.openQueue();
    });
    header_->addWidget(progressButton_);

    // Named in refresh() after the workspace's own inbox folder.
    inboxButton_ = makeButton(QString());
    connect(inboxButton_, &QPushButton::clicked, this, [this] {
        // The path is read at click time, since it can change or disappear after the button was
        // made.
        if (manager_.inboxPath() && actions_.openFolder)
            actions_.openFolder(*manager_.inboxPath());
    });
    header_->addWidget(inboxButton_);

    settingsButton_ = makeButton(QString());
    connect(settingsButton_, &QPushButton::clicked, this, [this] {
        if (actions_.openSettings)
            actions_.openSettings();
    });
    header_->addWidget(settingsButton_);
    column->addWidget(headerHost);

    // Progress block.
    progressBlock_ = new QWidget(this);
    auto *progressColumn = new QVBoxLayout(progressBlock_);
    progressColumn->setContentsMargins(0, 2, 0, 0);
    progressColumn->setSpacing(5);
    // The upper row is for the file being converted, the lower for the whole run. Both sit in
    // progressBlock_, so one call hides them together.
    const ProgressRow current = makeProgressRow(progressBlock_, progressColumn);
    currentLabel_ = current.label;
    currentBar_ = current.bar;
    currentPercent_ = current.percent;
    const ProgressRow overall = makeProgressRow(progressBlock_, progressColumn);
    overallLabel_ = overall.label;
    overallBar_ = overall.bar;
    overallPercent_ = overall.percent;
    column->addWidget(progressBlock_);

    // Failure block.
    failureBlock_ = new QWidget(this);
    auto *failureColumn = new QVBoxLayout(failureBlock_);
    failureColumn->setContentsMargins(0, 2, 0, 0);
    failureColumn->setSpacing(4);
    auto *summaryRow = new QHBoxLayout;
    summaryRow->setSpacing(6);
    auto *warningIcon = new QLabel(failureBlock_);
    warningIcon->setPixmap(SymbolIcon::pixmap(QStringLiteral("exclamationmark.triangle.fill"),
                                              color(&ThemePalette::warning), 10, devicePixelRatioF()));
    warningIcon->setContentsMargins(0, 2, 0, 0);
    failureSummary_ = new QLabel(failureBlock_);
    failureSummary_->setTextFormat(Qt::PlainText);
    failureSummary_->setWordWrap(true);
    failureSummary_->setFont(sizedFont(font(), 11));
    failureSummary_->setStyleSheet(textColorStyle(&ThemePalette::warning));
    // Room for two lines and 2 pixels more: a line spacing of 14 gives 30. The font has to be set
    // before this, as the height is taken from it. refresh puts the full text in the tooltip for
    // when it does not fit.
    failureSummary_->setMaximumHeight(failureSummary_->fontMetrics().lineSpacing() * 2 + 2);
    summaryRow->addWidget(warningIcon, 0, Qt::AlignTop);
    summaryRow->addWidget(failureSummary_, 1, Qt::AlignTop);
    failureColumn->addLayout(summaryRow);
    auto *failureButtonsHost = new QWidget(failureBlock_);
    auto *failureButtons = new FlowLayout(failureButtonsHost, 10, 6);
    failureButtons->setContentsMargins(0, 0, 0, 0);
    retryButton_ = makeButton(localized("重试失败项"));
    // makeButton parents its button to the strip. Moving it under the failure block makes it
    // appear and vanish with that block.
    retryButton_->setParent(failureButtonsHost);
    retryButton_->setToolTip(localized("清空失败记录，这些文件会在下次扫描时重新处理"));
    connect(retryButton_, &QPushButton::clicked, this, [this] { manager_.clearFailures(); });
    reasonsButton_ = makeButton(localized("查看失败原因…"));
    reasonsButton_->setParent(failureButtonsHost);
    reasonsButton_->setToolTip(localized("在设置的「状态」一节里看每个文件的失败原因"));
    connect(reasonsButton_, &QPushButton::clicked, this, [this] {
        if (actions_.openSettings)
            actions_.openSettings();
    });
    failureButtons->addWidget(retryButton_);
    failureButtons->addWidget(reasonsButton_);
    failureColumn->addWidget(failureButtonsHost);
    column->addWidget(failureBlock_);

    introduction_ = new QLabel(localized("把视频扔进一个文件夹，Klemvo 自动按预设转好，不用每次打开界面点导出。"), this);
    introduction_->setWordWrap(true);
    introduction_->setFont(sizedFont(font(), 10.5));
    introduction_->setStyleSheet(textColorStyle(&ThemePalette::textQuaternary));
    column->addWidget(introduction_);

    // The loop works because these signals share one pointer type. A signal with other parameters
    // needs a connect of its own.
    for (auto signal : {&WatchFolderManager::configChanged, &WatchFolderManager::isActiveChanged,
                        &WatchFolderManager::statusProviderChanged, &WatchFolderManager::pendingChanged,
                        &WatchFolderManager::inFlightKeysChanged, &WatchFolderManager::inboxPathChanged,
                        &WatchFolderManager::lastFailureChanged})
        connect(&manager_, signal, this, &WatchFolderStrip::refresh);
    // Fills in the texts and visibility left open above, before any signal has arrived.
    refresh();
}

// Makes a button that looks like a link. The accent color is written into the style sheet here, so
// it is fixed when the button is made.
QPushButton *WatchFolderStrip::makeButton(const QString &text)
{
    auto *button = new QPushButton(text, this);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(sizedFont(font(), 11.5, QFont::DemiBold));
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; background: transparent; }")
                              .arg(rgbaText(color(&ThemePalette::accent))));
    return button;
}

void WatchFolderStrip::followQueue(QueueManager &queue)
{
    queue_ = &queue;
    connect(&queue, &QueueManager::jobsChanged, this, &WatchFolderStrip::reconnectJobs);
    // Picks up the jobs already in the queue, for which no jobsChanged will come.
    reconnectJobs();
}

// Drops all the job connections and makes them anew for the present list. Adding only the new ones
// would mean tracking which jobs stayed, and connecting all without dropping would make a job that
// stayed report twice.
void WatchFolderStrip::reconnectJobs()
{
    for (const QMetaObject::Connection &connection : std::as_const(jobConnections_))
        disconnect(connection);
    jobConnections_.clear();
    // The old connections are dropped before this test, so they do not linger when there is no
    // queue.
    if (!queue_)
        return;
    for (const QueueManager::JobPointer &job : queue_->jobs()) {
        // The handler does not care which job changed: it reads the progress of the whole run
        // again. The queue is tested once more because the signal may come much later than this
        // call.
        jobConnections_.append(connect(job.get(), &TranscodeJob::statusChanged, this, [this] {
            if (queue_)
                setRunProgress(queue_->runProgress());
        }));
    }
    // The list itself has changed, so the totals may differ even if no job changes its status.
    setRunProgress(queue_->runProgress());
}

// An empty value is allowed and makes refresh hide the progress block.
void WatchFolderStrip::setRunProgress(const std::optional<QueueManager::RunProgress> &progress)
{
    runProgress_ = progress;
    refresh();
}

// Rounds to the nearest whole percent after clamping, so 0.456 gives 46 and 0.996 already gives
// 100.
int WatchFolderStrip::percentText(double fraction)
{
    return static_cast<int>(std::round(clamped(fraction) * 100));
}

// Adds the files still waiting and those being handled: two pending and one in flight give 3.
int WatchFolderStrip::inWork() const
{
    return static_cast<int>(manager_.pending().size() + manager_.inFlightKeys().size());
}

QString WatchFolderStrip::statusText() const
{
    return status_->text();
}

QString WatchFolderStrip::failureText() const
{
    return failureSummary_->text();
}

// refresh writes the progress rows only while it shows them, so this and the other row readers
// return the last values after the block is hidden.
QString WatchFolderStrip::currentRowText() const
{
    return currentLabel_->text();
}

QString WatchFolderStrip::overallRowText() const
{
    return overallLabel_->text();
}

int WatchFolderStrip::currentPercent() const
{
    // Takes off the percent sign that showFraction put at the end, so 46% is read as 46. The two
    // must keep the same format.
    return currentPercent_->text().chopped(1).toInt();
}

int WatchFolderStrip::overallPercent() const
{
    return overallPercent_->text().chopped(1).toInt();
}

// Sets everything anew from the current state and compares with nothing, so it may be called at
// any time and as often as signals arrive.
void WatchFolderStrip::refresh()
{
    const WatchFolderConfig &config = manager_.config();
    const bool active = manager_.isActive();
    // Whether a workspace has been chosen decides three things below: the on/off button, the
    // wording of the settings button and the introduction.
    const bool configured = config.workspaceBookmark.has_value();
    const int working = inWork();

    // There are three cases: success color while active, warning color when switched on but not
    // active, and a faint one when switched off.
    indicatorColor_ = active ? color(&ThemePalette::success)
                             : color(config.isEnabled ? &ThemePalette::warning : &ThemePalette::textQuaternary);
    indicator_->setPixmap(circle(indicatorColor_, devicePixelRatioF()));

    const QString status = manager_.statusText();
    // The count is added only while the manager is active. With three files in work but the
    // manager inactive, the plain status stands alone.
    status_->setText(active && working >= 1
                         ? localizedFormat("%1$@ · 还有 %2$@ 个在处理", {status, QString::number(working)})
                         : status);
    status_->setTextColor(color(active ? &ThemePalette::textPrimary : &ThemePalette::textTertiary));

    onOff_->setVisible(configured);
    onOff_->setText(config.isEnabled ? localized("暂停") : localized("开启"));
    // Work in hand is enough for this button, while the progress block below also needs run
    // progress. The button can therefore show without the block.
    progressButton_->setVisible(working >= 1);
    inboxButton_->setVisible(manager_.inboxPath().has_value());
    // The folder as it is called on disk: a workspace made under another
    // interface language keeps its names, and every text says those.
    inboxButton_->setText(localizedFormat("打开「%1$@」", {config.inbox.name}));
    inboxButton_->setToolTip(
        localizedFormat("在文件管理器里打开「%1$@」文件夹，把视频拖进去就会自动转换", {config.inbox.name}));
    settingsButton_->setText(configured ? localized("设置…") : localized("去设置…"));

    const bool showProgress = working >= 1 && runProgress_.has_value();
    progressBlock_->setVisible(showProgress);
    if (showProgress) {
        const QueueManager::RunProgress &progress = *runProgress_;
        currentLabel_->setText(progress.currentName ? localizedFormat("当前：%1$@", {*progress.currentName})
                                                    : localized("当前：准备中…"),
                               progress.currentName.value_or(QString()));
        // A file with no fraction yet is shown at 0%.
        showFraction(currentBar_, currentPercent_, progress.currentFraction.value_or(0));
        QString overall = localizedFormat("全部：已完成 %1$@ / %2$@",
                                          {QString::number(progress.succeeded), QString::number(progress.total)});
        // The space goes in only together with an outcome, so an empty one leaves no trailing gap.
        if (const QString outcome = QueueRunTexts::outcome(progress); !outcome.isEmpty())
            overall += QLatin1Char(' ') + outcome;
        // Pending files are named apart from the run's own total, which comes from the queue and
        // not from the manager.
        if (!manager_.pending().isEmpty())
            overall += localizedFormat(" · 另有 %1$@ 个还在写入", {QString::number(manager_.pending().size())});
        overallLabel_->setText(overall);
        showFraction(overallBar_, overallPercent_, progress.fraction);
    }

    const std::optional<QString> failures =
        WatchFolderManager::watchFailureSummary(config.failedKeys.size(), manager_.lastFailure());
    failureBlock_->setVisible(failures.has_value());
    // The text is emptied along with hiding the block, so failureText returns nothing once there
    // is no failure summary.
    failureSummary_->setText(failures.value_or(QString()));
    failureSummary_->setToolTip(failures.value_or(QString()));

    introduction_->setVisible(!configured);
}

} // namespace convertui

/*
 * Fetches a list of on-device models one at a time and shows their state until the caller's next
 * step can run. startDownloads() opens a run with a fresh token, runFrom() walks the list and goes
 * on from each download's callback, and endRun() closes the run; the callback checks the token
 * before it moves to another model. Store signals are gathered into refresh(), which compares
 * shape() with the string of the last build and either rebuilds the content or only moves the
 * progress of the rows already there.
 */
#include "ui/subtitles/recognition/LocalModelDownloadPanel.h"

#include "app/ThemePalette.h"
#include "models/LocalModelStore.h"
#include "services/Localization.h"
#include "ui/widgets/ModelViewParts.h"
#include "ui/widgets/BusySpinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace ModelViewParts;

namespace {

// A total of zero or less counts as no progress, which also avoids a division by zero. The clamp
// keeps the bar in range if more bytes are done than the total says: 150 of 600 gives 0.25, 700 of
// 600 gives 1.
double fractionOf(const LocalDownloadProgress::Snapshot &snapshot)
{
    if (snapshot.totalBytes <= 0)
        return 0;
    return std::clamp(double(snapshot.doneBytes) / double(snapshot.totalBytes), 0.0, 1.0);
}

// Completeness is judged by the bytes still missing, not by the store's status, so runFrom() and
// the button label share one test.
bool isComplete(LocalModelID id) { return LocalModels::missingBytes(id) == 0; }

} // namespace

LocalModelDownloadPanel::LocalModelDownloadPanel(LocalModelStore &store, QList<LocalModelID> models, QString purpose,
                                                 QString readyButtonTitle, std::function<void()> onReady,
                                                 std::function<void()> onCancel, QWidget *parent)
    : QWidget(parent)
    , store_(store)
    , models_(std::move(models))
    , purpose_(std::move(purpose))
    , readyButtonTitle_(std::move(readyButtonTitle))
    , onReady_(std::move(onReady))
    , onCancel_(std::move(onCancel))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (auto signal : {&LocalModelStore::revisionChanged, &LocalModelStore::tasksChanged,
                        &LocalModelStore::snapshotsChanged, &LocalModelStore::errorsChanged})
        connect(&store_, signal, this, [this] { rebuildSoon_.schedule(); });
    // The first build is made directly, so the content exists as soon as the constructor returns.
    refresh();
}

LocalModelDownloadPanel::~LocalModelDownloadPanel()
{
    // The download's callback shares this token and holds only a QPointer to the panel, so a late
    // completion finds no panel and stops. The download itself is not cancelled here.
    if (runTask_)
        runTask_->cancelled = true;
}

QList<LocalModelID> LocalModelDownloadPanel::missingModels() const
{
    QList<LocalModelID> missing;
    for (const LocalModelID id : models_)
        if (!isComplete(id))
            missing << id;
    return missing;
}

qint64 LocalModelDownloadPanel::missingBytesTotal() const
{
    qint64 total = 0;
    for (const LocalModelID id : missingModels())
        total += LocalModels::missingBytes(id);
    return total;
}

bool LocalModelDownloadPanel::isDownloading() const
{
    return std::any_of(models_.begin(), models_.end(), [this](LocalModelID id) { return store_.isDownloading(id); });
}

bool LocalModelDownloadPanel::allModelsComplete() const { return missingModels().isEmpty(); }

QString LocalModelDownloadPanel::readyButtonLabel() const
{
    // A failure outranks the size: one failed model is enough for the retry title, even if others
    // are still missing. With nothing missing the button offers a plain start, and the run then
    // goes straight to onReady_.
    for (const LocalModelID id : models_)
        if (store_.status(id).kind == LocalModelStore::Status::Kind::failed)
            return localized("重试");
    if (!missingModels().isEmpty())
        return localizedFormat("%1$@（%2$@）", {readyButtonTitle_, fileSize(missingBytesTotal())});
    return localized("开始");
}

void LocalModelDownloadPanel::startDownloads()
{
    // One run at a time: a second one would walk the same list beside the first and could call
    // onReady_ twice.
    if (isRunning_)
        return;
    isRunning_ = true;
    // Old failures are cleared before the run, so the rows and the button do not go on showing the
    // last attempt's error.
    for (const LocalModelID id : models_)
        store_.clearFailure(id);
    runTask_ = std::make_shared<RunToken>();
    rebuildSoon_.schedule();
    // The run starts from the event loop, as its own task.
    const QPointer<LocalModelDownloadPanel> self(this);
    // The run carries its own reference to the token, because endRun() resets runTask_ while
    // callbacks may still hold theirs.
    const std::shared_ptr<RunToken> token = runTask_;
    QTimer::singleShot(0, this, [self, token] {
        if (self)
            self->runFrom(0, token);
    });
}

// Skips complete models, starts the first incomplete one and returns; the callback resumes at the
// next index. With three models of which the first is on disk, index 0 is skipped, 1 is
// downloaded, and its callback calls runFrom(2). Only when the loop runs out does control reach
// the end of the method.
void LocalModelDownloadPanel::runFrom(int index, std::shared_ptr<RunToken> token)
{
    for (; index < models_.size(); ++index) {
        const LocalModelID id = models_.at(index);
        if (isComplete(id))
            continue;
        const QPointer<LocalModelDownloadPanel> self(this);
        store_.download(id, [self, token, index](bool complete) {
            // The panel can be deleted while the download goes on, so this test must come before
            // any use of self.
            if (!self)
                return;
            // A failed download or a cancelled token ends the whole run; the models after it are
            // not tried.
            if (!complete || token->cancelled) {
                self->endRun();
                return;
            }
            self->runFrom(index + 1, token);
        });
        return;
    }
    // Completeness is asked again here instead of being taken from the callbacks. onReady_ must
    // not delete the panel before it returns, since endRun() still uses its members.
    if (!token->cancelled && allModelsComplete() && onReady_)
        onReady_();
    endRun();
}

void LocalModelDownloadPanel::endRun()
{
    isRunning_ = false;
    runTask_.reset();
    // The end of a run changes the buttons but is not a store change, so the refresh has to be
    // scheduled by hand.
    rebuildSoon_.schedule();
}

void LocalModelDownloadPanel::cancelDownloads()
{
    // The token is marked before the store is asked to cancel, so a callback that arrives during
    // the loop already sees a cancelled run. isRunning_ stays set until such a callback reaches
    // endRun().
    if (runTask_)
        runTask_->cancelled = true;
    for (const LocalModelID id : models_)
        store_.cancel(id);
}

void LocalModelDownloadPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A download of a listed model already under way is joined at once.
    const QPointer<LocalModelDownloadPanel> self(this);
    // Checked on the next turn of the event loop, so a panel hidden again by then starts nothing,
    // and a run already going is not doubled.
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible() && !self->isRunning_ && self->isDownloading())
            self->startDownloads();
    });
}

void LocalModelDownloadPanel::hideEvent(QHideEvent *event)
{
    // Once hidden, the panel starts no further model and does not call onReady_ for this run. The
    // download under way is left to the store.
    if (runTask_)
        runTask_->cancelled = true;
    QWidget::hideEvent(event);
}

QString LocalModelDownloadPanel::shape() const
{
    // The ready button's title only shows while nothing runs.
    const bool busy = isDownloading() || isRunning_;
    // A fingerprint of what rebuild() draws: the button state, then each model's status kind and
    // message. Bytes done and notices are left out on purpose of shape: a progress tick gives the
    // same string, and refresh() then updates in place. Anything new that rebuild() draws by state
    // needs a part here, or it will not appear until something else changes.
    QStringList parts{busy ? QStringLiteral("busy") : readyButtonLabel()};
    for (const LocalModelID id : models_) {
        const LocalModelStore::Status status = store_.status(id);
        parts << QString::number(int(status.kind)) << status.message.text();
    }
    // The control character keeps neighbouring parts apart, so that different statuses do not run
    // together into the same string.
    return parts.join(QChar(0x1f));
}

void LocalModelDownloadPanel::refresh()
{
    // There is no content only before the first build.
    if (!content_ || shape() != shownShape_) {
        rebuild();
        return;
    }
    for (const LocalModelID id : models_)
        showProgress(id);
}

void LocalModelDownloadPanel::showProgress(LocalModelID id)
{
    const auto found = progressParts_.find(id);
    // Only rows built while their model was downloading have an entry; the others have no bar to
    // move.
    if (found == progressParts_.end())
        return;
    const ThemePalette &theme = ThemePalette::current();
    const LocalDownloadProgress::Snapshot snapshot = store_.status(id).snapshot;
    const double fraction = fractionOf(snapshot);
    setFraction(found->second.bar, fraction);
    // A notice takes the place of the byte count for as long as the snapshot carries it.
    if (snapshot.notice)
        setText(found->second.text, snapshot.notice->text(), theme.warning);
    else
        setText(found->second.text,
                localizedFormat("%1$@ / %2$@", {fileSize(snapshot.doneBytes), fileSize(snapshot.totalBytes)}),
                theme.textTertiary);
    // Rounded down, so 99.6 percent shows as 99% and 100% appears only when the bytes are all
    // there.
    setText(found->second.percent, QString::number(int(std::floor(fraction * 100))) + QLatin1Char('%'),
            theme.textTertiary);
}

void LocalModelDownloadPanel::rebuild()
{
    shownShape_ = shape();
    // The map points at widgets inside content_, so it is emptied before they are deleted;
    // otherwise showProgress() could reach a dead label.
    progressParts_.clear();
    // Deleted at once, which also takes it out of the layout before the new content goes in. On
    // the first build the pointer is null and this does nothing.
    delete content_;
    content_ = new QWidget(this);
    layout()->addWidget(content_);
    const ThemePalette &theme = ThemePalette::current();
    auto *column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(symbol(QStringLiteral("arrow.down.circle"), theme.accent, 20), 0, Qt::AlignTop);
    QLabel *title = text(localized("需要先下载模型"), 15, theme.textPrimary, QFont::DemiBold);
    title->setWordWrap(true);
    header->addWidget(title, 1);
    column->addLayout(header);

    QLabel *purpose = text(purpose_, 12.5, theme.textSecondary);
    purpose->setWordWrap(true);
    column->addWidget(purpose);

    auto *list = new QVBoxLayout;
    list->setSpacing(10);
    for (const LocalModelID id : models_)
        list->addWidget(makeRow(id));
    column->addLayout(list);

    const bool downloading = isDownloading();
    // Failures wait until no listed model is downloading, and the break below shows just the first
    // one in list order.
    if (!downloading) {
        for (const LocalModelID id : models_) {
            const LocalModelStore::Status status = store_.status(id);
            if (status.kind != LocalModelStore::Status::Kind::failed)
                continue;
            QLabel *failure = text(status.message.text(), 11.5, theme.danger);
            failure->setObjectName(QStringLiteral("failureLine"));
            failure->setWordWrap(true);
            failure->setTextInteractionFlags(Qt::TextSelectableByMouse);
            column->addWidget(failure);
            break;
        }
    }

    QLabel *footnote =
        text(localized("只需下载一次，之后完全离线使用。模型存在本机，可以在「设置 ▸ 离线模型」里删除。"), 11, theme.textTertiary);
    footnote->setWordWrap(true);
    column->addWidget(footnote);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // isRunning_ covers the moments when a run is open but the store is downloading nothing, such
    // as between two models. Without it the start button would flash up there.
    if (downloading || isRunning_) {
        QPushButton *cancel = button(localized("取消下载"), theme, false);
        cancel->setObjectName(QStringLiteral("cancelDownloads"));
        connect(cancel, &QPushButton::clicked, this, &LocalModelDownloadPanel::cancelDownloads);
        buttons->addWidget(cancel);
    } else {
        QPushButton *cancel = button(localized("取消"), theme, false);
        cancel->setObjectName(QStringLiteral("cancel"));
        connect(cancel, &QPushButton::clicked, this, [this] {
            if (onCancel_)
                onCancel_();
        });
        buttons->addWidget(cancel);
        QPushButton *primary = button(readyButtonLabel(), theme, true);
        primary->setObjectName(QStringLiteral("primary"));
        connect(primary, &QPushButton::clicked, this, &LocalModelDownloadPanel::startDownloads);
        buttons->addWidget(primary);
    }
    column->addLayout(buttons);
}

QWidget *LocalModelDownloadPanel::makeRow(LocalModelID id)
{
    const ThemePalette &theme = ThemePalette::current();
    const LocalModelStore::Status status = store_.status(id);
    using Kind = LocalModelStore::Status::Kind;

    auto *row = new QWidget;
    row->setObjectName(LocalModels::rawValue(id));
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto *title = new QHBoxLayout;
    title->setSpacing(6);
    QWidget *icon = nullptr;
    // Every status kind has to set an icon, because the pointer is used unchecked after the
    // switch.
    switch (status.kind) {
    case Kind::downloading: {
        icon = new BusySpinner(theme.textSecondary, 12);
        break;
    }
    case Kind::failed:
        icon = symbol(QStringLiteral("exclamationmark.triangle.fill"), theme.danger, 12);
        break;
    case Kind::downloaded:
        icon = symbol(QStringLiteral("checkmark.circle.fill"), theme.success, 12);
        break;
    case Kind::notDownloaded:
        icon = symbol(QStringLiteral("arrow.down.circle"), theme.textTertiary, 12);
        break;
    }
    icon->setObjectName(QStringLiteral("icon"));
    icon->setProperty("status", int(status.kind));
    title->addWidget(icon, 0, Qt::AlignTop);
    // A long name ("…（推荐）", or in English) wraps instead of being cut.
    QLabel *name = text(LocalModels::displayName(id), 12.5, theme.textPrimary, QFont::Medium);
    name->setObjectName(QStringLiteral("modelName"));
    name->setWordWrap(true);
    title->addWidget(name, 1);
    title->addWidget(text(fileSize(LocalModels::totalBytes(id)), 11.5, theme.textTertiary), 0, Qt::AlignTop);
    column->addLayout(title);

    if (status.kind == Kind::downloading) {
        ProgressParts parts;
        parts.bar = progressBar(0, theme);
        parts.bar->setObjectName(QStringLiteral("downloadProgress"));
        column->addWidget(parts.bar);
        auto *line = new QHBoxLayout;
        parts.text = text(QString(), 11, theme.textTertiary);
        parts.text->setObjectName(QStringLiteral("progressText"));
        line->addWidget(parts.text);
        line->addStretch();
        parts.percent = text(QString(), 11, theme.textTertiary);
        parts.percent->setObjectName(QStringLiteral("percent"));
        line->addWidget(parts.percent);
        column->addLayout(line);
        // Stored before showProgress(), which finds the widgets through the map. That call fills
        // in the current snapshot, so a row rebuilt halfway through a download does not start from
        // an empty bar.
        progressParts_[id] = parts;
        showProgress(id);
    } else if (LocalModels::needsRedownloadAfterUpdate(id)) {
        column->addWidget(text(localized("模型已更新，需要重新下载；下载完成后旧文件会自动删除"), 11, theme.warning));
    } else {
        QLabel *summary = text(LocalModels::summary(id), 11, theme.textTertiary);
        summary->setWordWrap(true);
        column->addWidget(summary);
    }
    return row;
}

#include "app/AppState.h"

#include "app/AppStateParts.h"

#include <QFuture>
#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>

using appstate::localPath;

// The metadata and thumbnail of each file that joined the list, loaded a few
// at a time off the main thread; files that cannot be read leave the list
// and are named together in one alert.

void AppState::loadDetailsThrottled(const QUuid &id)
{
    detailLoadSlots_.acquire([this, id] {
        QMetaObject::invokeMethod(this, [this, id] { loadDetails(id); }, Qt::QueuedConnection);
    });
}

void AppState::loadDetails(const QUuid &id)
{
    std::optional<QUrl> url;
    for (const MediaItem &item : items_) {
        if (item.id == id) {
            url = item.url;
            break;
        }
    }
    if (!url) {
        // Removed while it waited for its turn: pass the slot on untouched.
        detailLoadSlots_.release();
        detailLoadEnded();
        return;
    }

    QThreadPool *pool = &detailPool_;
    QFuture<DetailLoadResult> work = QtConcurrent::run(pool, [probes = probes_, url = *url, pool] {
        return runDetailLoad(probes, url, pool);
    });
    work.then(this, [this, id, url = *url](const DetailLoadResult &result) { finishDetailLoad(id, url, result); });
}

void AppState::finishDetailLoad(const QUuid &id, const QUrl &url, const DetailLoadResult &result)
{
    if (!result.metadata)
        log(KlemvoLogger::Level::error,
            QStringLiteral("读媒体信息失败 ") + localPath(url) + QStringLiteral("：") + result.metadataError);
    // The picture of a file that could not be read at all tells nothing more,
    // and a sound file has none to miss.
    if (!result.thumbnail && result.metadata && result.metadata->videoStreamIndex)
        log(KlemvoLogger::Level::warn,
            QStringLiteral("出缩略图失败 ") + localPath(url) + QStringLiteral("：") + result.thumbnailError);

    qsizetype index = -1;
    for (qsizetype i = 0; i < items_.size(); ++i) {
        if (items_[i].id == id) {
            index = i;
            break;
        }
    }
    if (index >= 0 && !result.metadata) {
        // A file nothing can be told about leaves the list, as files that
        // cannot be imported at all never join it; the user is told which.
        unreadableFiles_.append({url, result.metadataErrorText});
        removeItem(id);
    } else if (index >= 0) {
        QList<MediaItem> updated = items_;
        updated[index].metadata = result.metadata;
        setItems(updated);
        updated = items_;
        updated[index].thumbnail =
            result.thumbnail ? std::optional<Thumbnail>(Thumbnail(*result.thumbnail)) : std::nullopt;
        setItems(updated);
        if (selectedID_ == id)
            loadFocusedItem();
    }
    detailLoadSlots_.release();
    detailLoadEnded();
}

void AppState::detailLoadEnded()
{
    detailLoadsPending_ = std::max(0, detailLoadsPending_ - 1);
    if (detailLoadsPending_ > 0 || unreadableFiles_.isEmpty())
        return;
    const std::optional<QString> message = ExternalFileIntake::unreadableSummary(unreadableFiles_);
    unreadableFiles_.clear();
    showAlert(localized("Klemvo 无法处理选中的文件"), *message);
}

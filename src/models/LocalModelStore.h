#pragma once

#include "models/DownloadCancellation.h"
#include "models/LocalDownloadIssue.h"
#include "models/LocalDownloadProgress.h"
#include "models/LocalModelCatalogue.h"
#include "models/LocalModelDownloadTuning.h"
#include "services/SleepInhibitor.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QThread;
class QTimer;

// The one place that knows what happens to each on-device model: its running
// download and progress, whether it is complete on disk, and why its last
// download failed. A main-thread model; a download started from any view runs
// here, outlives that view, and is joined by whoever asks for it later.
// Completeness on disk is not observable by itself: `revision` goes up
// whenever the store may have changed the files, and readers of on-disk state
// read it first.
class LocalModelStore : public QObject {
    Q_OBJECT
public:
    struct Status {
        enum class Kind { downloading, failed, notDownloaded, downloaded };
        Kind kind = Kind::notDownloaded;
        LocalDownloadProgress::Snapshot snapshot; // downloading
        LocalizedMessage message;                 // failed, written when shown
        bool operator==(const Status &) const = default;

        static Status of(Kind kind)
        {
            Status status;
            status.kind = kind;
            return status;
        }
        static Status downloading(const LocalDownloadProgress::Snapshot &snapshot)
        {
            Status status = of(Kind::downloading);
            status.snapshot = snapshot;
            return status;
        }
        static Status failed(const LocalizedMessage &message)
        {
            Status status = of(Kind::failed);
            status.message = message;
            return status;
        }
    };

    // Runs on a download worker thread; nothing when the model is complete.
    using DownloadFunction = std::function<std::optional<DownloadError>(
        LocalModelID, LocalDownloadProgress &, const DownloadCancellation &)>;

    explicit LocalModelStore(DownloadFunction download = {}, SleepInhibitor *inhibitor = nullptr,
                             ModelLog log = localAILog(), QObject *parent = nullptr);
    ~LocalModelStore() override;
    static LocalModelStore &shared();

    qint64 revision() const { return revision_; }
    Status status(LocalModelID id) const;
    bool isDownloaded(LocalModelID id) const;
    bool isDownloading(LocalModelID id) const { return tasks_.contains(id); }
    std::optional<LocalizedMessage> failure(LocalModelID id) const;

    // Joins the model's running download or starts one; `done` gets, on the
    // main thread, whether the model is complete once it has ended.
    void download(LocalModelID id, std::function<void(bool complete)> done = {});
    void cancel(LocalModelID id);
    void clearFailure(LocalModelID id);
    void removeOutdatedVersions(LocalModelID id);

    // What a delete needs from the running jobs and engines, which live
    // above this store.
    struct DeletionGuard {
        // An on-device job or an offline translation is at work.
        std::function<bool()> isBusy;
        // Frees whatever model the engine of this kind holds now.
        std::function<void(LocalModelID)> releaseEngine;
    };
    enum class DeleteOutcome { deleted, downloading, busy };
    // Removes the model's files so it must be downloaded again. Refused while
    // busy; nothing happens while the model downloads.
    DeleteOutcome deleteModel(LocalModelID id, const DeletionGuard &guard);

    // Tests every catalogue file's size, without reading `revision`.
    static bool isComplete(LocalModelID id);

Q_SIGNALS:
    void revisionChanged();
    void tasksChanged();
    void snapshotsChanged();
    void errorsChanged();

private:
    struct Task;
    void finish(LocalModelID id, std::optional<DownloadError> error);
    void publishSnapshot(LocalModelID id);

    DownloadFunction downloadFunction_;
    SleepInhibitor *inhibitor_;
    ModelLog log_;
    qint64 revision_ = 0;
    QHash<LocalModelID, std::shared_ptr<Task>> tasks_;
    QHash<LocalModelID, LocalDownloadProgress::Snapshot> snapshots_;
    QHash<LocalModelID, LocalizedMessage> errors_;
};

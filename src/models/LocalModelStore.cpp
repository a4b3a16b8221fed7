/*
 * Runs at most one download per model and combines it with the files on disk into a status.
 * download() puts a Task in tasks_, starts a worker thread and polls its progress into snapshots_;
 * the worker posts its result back through the application's event loop, where finish() takes the
 * task down, records a failure in errors_, raises the revision and calls the waiting callbacks.
 * The three hashes have no lock, so the store has to live on the application's thread. The worker
 * works on copies and shared pointers, not on the store.
 */
#include "models/LocalModelStore.h"

#include "models/LocalModelDownloader.h"
#include "models/LocalModelPartFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QTimer>

// State of one running download. The worker holds its own reference to the progress and a copy of
// the cancellation; the other members are used only on the store's thread.
struct LocalModelStore::Task {
    std::shared_ptr<LocalDownloadProgress> progress = std::make_shared<LocalDownloadProgress>();
    DownloadCancellation cancellation;
    std::unique_ptr<SleepInhibitor::Hold> inhibition;
    QTimer *poll = nullptr;
    QThread *worker = nullptr;
    std::vector<std::function<void(bool)>> joiners;
};

LocalModelStore::LocalModelStore(DownloadFunction download, SleepInhibitor *inhibitor, ModelLog log, QObject *parent)
    : QObject(parent), downloadFunction_(std::move(download)), inhibitor_(inhibitor), log_(std::move(log))
{
    if (!downloadFunction_) {
        downloadFunction_ = [](LocalModelID id, LocalDownloadProgress &progress,
                               const DownloadCancellation &cancel) -> std::optional<DownloadError> {
            // No hub publishes the CoreML conversions for this platform.
            if (id == LocalModelID::coreMLLargeV3Turbo || id == LocalModelID::coreMLLargeV3)
                return DownloadError::withMessage(LocalModels::coreMLUnavailableMessage());
            return LocalModelDownloader::download(id, progress, LocalModelDownloader::Tuning{}, cancel);
        };
    }
    if (!inhibitor_)
        inhibitor_ = &SleepInhibitor::shared();
}

// Blocks until each worker's function returns, so a download that is slow to notice its
// cancellation delays destruction. Callbacks still waiting are not called: a result already queued
// finds the QPointer empty.
LocalModelStore::~LocalModelStore()
{
    for (const auto &task : std::as_const(tasks_)) {
        task->cancellation.cancel();
        if (task->worker) {
            task->worker->wait();
            delete task->worker;
            task->worker = nullptr;
        }
    }
}

LocalModelStore &LocalModelStore::shared()
{
    // Created with new and never deleted, so the destructor does not run at exit and waits for no
    // worker there.
    static LocalModelStore *const store = new LocalModelStore();
    return *store;
}

bool LocalModelStore::isComplete(LocalModelID id)
{
    // Compares sizes only, not contents; one file of the wrong size makes the whole model
    // incomplete.
    for (const LocalModelFile &file : LocalModels::files(id)) {
        if (LocalModels::fileSize(LocalModels::filePath(id, file)) != file.size)
            return false;
    }
    return true;
}

bool LocalModelStore::isDownloaded(LocalModelID id) const
{
    (void)revision();
    return isComplete(id);
}

std::optional<LocalizedMessage> LocalModelStore::failure(LocalModelID id) const
{
    const auto found = errors_.constFind(id);
    if (found == errors_.constEnd())
        return std::nullopt;
    return *found;
}

LocalModelStore::Status LocalModelStore::status(LocalModelID id) const
{
    // The order decides: a running download hides what is on disk, and complete files hide an
    // older failure.
    if (tasks_.contains(id)) {
        return Status::downloading(
            snapshots_.value(id, LocalDownloadProgress::Snapshot{0, LocalModels::totalBytes(id), std::nullopt}));
    }
    if (isDownloaded(id))
        return Status::of(Status::Kind::downloaded);
    if (const auto message = failure(id))
        return Status::failed(*message);
    return Status::of(Status::Kind::notDownloaded);
}

void LocalModelStore::download(LocalModelID id, std::function<void(bool)> done)
{
    if (const auto running = tasks_.value(id)) {
        if (done)
            running->joiners.push_back(std::move(done));
        return;
    }
    if (isComplete(id)) {
        // Deferred to the event loop, so the callback does not run inside download(); it is
        // dropped if the store is destroyed first.
        if (done)
            QTimer::singleShot(0, this, [done] { done(true); });
        return;
    }
    if (errors_.remove(id) > 0)
        Q_EMIT errorsChanged();

    auto task = std::make_shared<Task>();
    if (done)
        task->joiners.push_back(std::move(done));
    // The snapshot goes in before the task, so a slot on tasksChanged that asks for the status
    // finds one.
    snapshots_.insert(id, LocalDownloadProgress::Snapshot{});
    Q_EMIT snapshotsChanged();
    tasks_.insert(id, task);
    Q_EMIT tasksChanged();

    task->inhibition = inhibitor_->begin(QStringLiteral("Downloading ") + LocalModels::rawValue(id));
    task->poll = new QTimer(this);
    task->poll->setInterval(250);
    connect(task->poll, &QTimer::timeout, this, [this, id] { publishSnapshot(id); });
    task->poll->start();
    QTimer::singleShot(0, task->poll, [this, id] { publishSnapshot(id); });

    const DownloadFunction function = downloadFunction_;
    const std::shared_ptr<LocalDownloadProgress> progress = task->progress;
    const DownloadCancellation cancellation = task->cancellation;
    QPointer<LocalModelStore> store(this);
    task->worker = QThread::create([function, progress, cancellation, id, store] {
        const std::optional<DownloadError> error = function(id, *progress, cancellation);
        // Posted to the application object, not to the store, which may be gone by now; the
        // QPointer is tested on the main thread, where the store lives.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [store, id, error] {
                if (store)
                    store->finish(id, error);
            },
            Qt::QueuedConnection);
    });
    task->worker->setObjectName(QStringLiteral("model-download"));
    task->worker->start();
}

void LocalModelStore::publishSnapshot(LocalModelID id)
{
    const auto task = tasks_.value(id);
    if (!task)
        return;
    const LocalDownloadProgress::Snapshot snapshot = task->progress->snapshot();
    // value() gives a default snapshot for a missing id, which could equal a fresh one, so
    // contains() is tested too.
    if (snapshots_.value(id) == snapshot && snapshots_.contains(id))
        return;
    snapshots_.insert(id, snapshot);
    Q_EMIT snapshotsChanged();
}

void LocalModelStore::finish(LocalModelID id, std::optional<DownloadError> error)
{
    // This reference keeps the task, and so its callbacks, alive after tasks_.remove() below.
    const std::shared_ptr<Task> task = tasks_.value(id);
    if (!task)
        return;
    task->poll->stop();
    task->poll->deleteLater();
    task->inhibition.reset();
    // The result is posted from inside the thread's function, so the thread may still be ending
    // here; a QThread must not be deleted while it runs.
    if (task->worker) {
        task->worker->wait();
        delete task->worker;
        task->worker = nullptr;
    }
    const QString raw = LocalModels::rawValue(id);
    if (!error) {
        log_(KlemvoLogger::Level::note, QStringLiteral("模型 ") + raw + QStringLiteral(" 下载完成"));
    } else if (error->isCancellation()) {
        log_(KlemvoLogger::Level::note, QStringLiteral("模型 ") + raw + QStringLiteral(" 下载已取消"));
    } else {
        errors_.insert(id, error->userMessage());
        Q_EMIT errorsChanged();
    }
    tasks_.remove(id);
    snapshots_.remove(id);
    Q_EMIT tasksChanged();
    Q_EMIT snapshotsChanged();
    // A run without an error is still checked against the disk, and old versions go only once the
    // new one is whole.
    const bool complete = !error && isComplete(id);
    if (complete)
        removeOutdatedVersions(id);
    ++revision_;
    Q_EMIT revisionChanged();
    // Called last, with the task gone and the revision raised, so a callback can start the same
    // download again.
    for (const auto &joiner : task->joiners)
        joiner(complete);
}

// Only asks for the stop: the model counts as downloading until the worker returns and finish()
// runs.
void LocalModelStore::cancel(LocalModelID id)
{
    if (const auto task = tasks_.value(id))
        task->cancellation.cancel();
}

void LocalModelStore::clearFailure(LocalModelID id)
{
    if (errors_.remove(id) == 0)
        return;
    Q_EMIT errorsChanged();
    ++revision_;
    Q_EMIT revisionChanged();
}

void LocalModelStore::removeOutdatedVersions(LocalModelID id)
{
    for (const QString &path : LocalModels::outdatedVersionPaths(id)) {
        const QFileInfo info(path);
        // exists() follows links and is false for a dangling one, so isSymLink() keeps such a link
        // in the cleanup.
        if (!info.exists() && !info.isSymLink())
            continue;
        const bool removed = info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
        if (removed)
            log_(KlemvoLogger::Level::note, QStringLiteral("已删除旧版本模型目录 ") + info.fileName());
        else
            log_(KlemvoLogger::Level::error, QStringLiteral("删除旧版本模型目录失败 ") + info.fileName() + QStringLiteral("：")
                     + QStringLiteral("无法删除"));
    }
}

LocalModelStore::DeleteOutcome LocalModelStore::deleteModel(LocalModelID id, const DeletionGuard &guard)
{
    // Both refusals come before anything changes, and the engine is told to let go of the model
    // before its files are removed.
    if (tasks_.contains(id))
        return DeleteOutcome::downloading;
    if (guard.isBusy && guard.isBusy())
        return DeleteOutcome::busy;
    if (guard.releaseEngine)
        guard.releaseEngine(id);

    const auto removeItem = [](const QString &path) {
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    };
    const bool coreML = id == LocalModelID::coreMLLargeV3Turbo || id == LocalModelID::coreMLLargeV3;
    if (coreML) {
        const QDir folder(LocalModels::modelFolder(id));
        removeItem(folder.filePath(*LocalModels::coreMLVariant(id)));
        removeOutdatedVersions(id);
        // The tokenizer is shared: it stays while the other model still needs it.
        const LocalModelID other = id == LocalModelID::coreMLLargeV3Turbo ? LocalModelID::coreMLLargeV3
                                                                         : LocalModelID::coreMLLargeV3Turbo;
        if (!isComplete(other) && !tasks_.contains(other))
            removeItem(folder.filePath(QStringLiteral("tokenizer-large-v3")));
    } else {
        for (const LocalModelFile &file : LocalModels::files(id)) {
            const QString path = LocalModels::filePath(id, file);
            removeItem(path);
            for (const LocalModelSource source : allSources())
                removeItem(LocalModelPartFiles::partFilePath(path, source));
        }
    }

    if (errors_.remove(id) > 0)
        Q_EMIT errorsChanged();
    ++revision_;
    Q_EMIT revisionChanged();
    return DeleteOutcome::deleted;
}

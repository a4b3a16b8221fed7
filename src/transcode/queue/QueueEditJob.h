#pragma once

#include "transcode/queue/QueueManager.h"

#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>

class QThreadPool;

// A cut export as the queue runs it: the source probed, a proxy leased when
// the source needs one, then the export, each stage checking for a cancel.
namespace queueeditjob {

// Everything a cut export needs, copied so the worker thread shares
// nothing with the queue.
struct EditJobRun {
    QUrl source;
    QUrl destination;
    EditExportPlan plan;
    bool optimizeForStreaming = false;
    QueueManager::EditExportFunction exportEditPlan;
    QueueManager::ProbeFunction probe;
    QueueManager::ProbeFunction probeFallback;
    std::shared_ptr<ExportProxyProviding> proxies;
    QueueManager::LogFunction log;
    QueueManager::HandleCallback onHandle;
    QueueManager::ProgressCallback onProgress;
    std::shared_ptr<std::atomic_bool> cancelled;
    QString shortID;
};

// Cut exports wait on their probe, proxy and export in turn; they do that
// waiting on a thread of their own, never in the global pool that the work
// they wait for may need. Never destroyed: an export still running at exit
// must not hold the process up.
QThreadPool &editJobPool();

// Blocking; runs on the edit-job pool. Probe and proxy errors are thrown,
// the export's own outcome is returned.
TranscodeResult runEditJob(const EditJobRun &run);

} // namespace queueeditjob

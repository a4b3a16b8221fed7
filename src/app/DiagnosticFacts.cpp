/*
 * Copies the state of the running application into one plain record of texts, counts and flags for
 * the diagnostic report. It reads the models through a const reference and keeps imported files,
 * queue jobs and recent watch activity in the order their models give them.
 */
#include "app/DiagnosticFacts.h"

#include "app/AppState.h"
#include "app/update/AppUpdater.h"
#include "transcode/queue/QueueManager.h"
#include "transcode/queue/TranscodeJob.h"
#include "watch/WatchFolderManager.h"

DiagnosticAppFacts diagnosticAppFacts(const AppState &app)
{
    DiagnosticAppFacts facts;
    facts.mode = AppState::modeName(app.mode());
    facts.updateFeed = AppUpdater::feedURLString();
    facts.updateConfigurationProblem = AppUpdater::shared().configurationProblem();

    for (const MediaItem &item : app.items()) {
        DiagnosticAppFacts::ImportedItem imported;
        imported.path = item.url.toLocalFile();
        // An item without metadata is still listed, with the text left at its default.
        if (item.metadata)
            imported.metadataText = item.metadata->summaryText();
        facts.items.append(imported);
    }
    for (const auto &job : app.queue().jobs()) {
        DiagnosticAppFacts::QueueJob row;
        row.statusText = job->status().logText();
        row.retryCount = int(job->retryCount());
        row.operationText = job->operation().logText();
        row.sourcePath = job->sourceItem().url.toLocalFile();
        row.destinationPath = job->destinationURL().toLocalFile();
        facts.queueJobs.append(row);
    }

    const WatchFolderManager &watch = app.watchFolder();
    const WatchFolderConfig &config = watch.config();
    DiagnosticAppFacts::WatchFolder &folder = facts.watchFolder;
    // Three separate facts: a workspace was chosen, the setting is on, and the manager says it is
    // running. Kept apart, they let the report show where they disagree.
    folder.configured = config.workspaceBookmark.has_value();
    folder.enabled = config.isEnabled;
    folder.active = watch.isActive();
    folder.workspacePath = config.workspaceDisplayPath;
    folder.presetSummary = config.preset.summary();
    folder.moveSourceAfterConversion = config.moveSourceAfterSuccess;
    folder.statusText = watch.statusText();
    // Only the sizes of these three collections are recorded, not which files they hold.
    folder.waitingCount = int(watch.pending().size());
    folder.handedToQueueCount = int(watch.inFlightKeys().size());
    folder.failedCount = int(config.failedKeys.size());
    for (const WatchFolderManager::Activity &activity : watch.recentActivity())
        folder.recentActivity.append({activity.isFailure, activity.date, activity.filename, activity.message.text()});
    return facts;
}

#pragma once

#include "media/MediaItem.h"
#include "services/LocalizedMessage.h"
#include "transcode/common/AudioExportFormat.h"
#include "transcode/common/TranscodeOperation.h"

#include <QList>

#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

class ConvertSettingsModel;
struct ConvertReencodePlan;
class Prompts;
class QueueManager;
class SettingsStore;

// The export button of the convert panel: refuses a selection that cannot
// be converted now, asks for the confirmations, asks where the output goes
// (a file for one file, a folder for several), builds one job per
// convertible file, queues them and asks the queue for the completion action
// once they have run. Main thread; every question is modal.
class ConvertExporter {
public:
    ConvertExporter(ConvertSettingsModel &model, QueueManager &queue, Prompts &prompts,
                    SettingsStore *defaults = nullptr);

    void performExport();

    std::optional<QString> exportBlockReason() const;
    std::optional<QString> reencodeRiskMessage() const;
    QString exportButtonTitle() const;
    AudioExportFormat selectedAudioExportFormat() const;

    // The confirmation of a trimmed remux whose start moved back by much.
    static bool needsSnappedTrimConfirmation(double start, double end, double requestedStart);
    static QString snappedTrimMessage(double start, double end, double requestedStart);

private:
    void enqueueSingleRemux();
    void enqueueSingleReencode();
    void enqueueSingleAudio();
    void enqueueBatchRemux();
    void enqueueBatchReencode();
    void enqueueBatchAudio();
    // The job of one re-encode plan: a copy for a file already within its cap.
    TranscodeOperation reencodeOperation(const ConvertReencodePlan &plan) const;

    // What one file of a batch becomes: the output's extension and the operation.
    struct TranscodeJobRecipe {
        QString extension;
        TranscodeOperation operation;
    };
    template <typename Plan, typename MakeJob>
    void enqueueBatch(const QList<std::pair<MediaItem, Plan>> &pairs, const QString &folderMessage,
                      bool skipsIncompatible, MakeJob makeJob);

    // The save prompt of a one-file flow; nothing when cancelled or refused
    // (the destination is the source itself). Remembers the folder.
    // Where the save and folder dialogs open.
    QUrl startFolder() const;
    std::optional<QUrl> askSingleDestination(const QString &message, const QString &proposedName);
    std::optional<QUrl> askBatchFolder(const QString &message);
    bool optimizeForStreaming() const;
    void finish(const LocalizedMessage &result);

    ConvertSettingsModel &model_;
    QueueManager &queue_;
    Prompts &prompts_;
    SettingsStore &defaults_;
};

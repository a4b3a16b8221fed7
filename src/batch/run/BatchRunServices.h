#pragma once

#include "batch/common/BatchFileSystem.h"
#include "batch/run/BatchRecognizer.h"
#include "batch/run/BatchRunNoticing.h"
#include "media/MediaMetadata.h"
#include "services/KlemvoLogger.h"
#include "services/SleepInhibitor.h"
#include "transcode/engine/EmbeddedSubtitleExtraction.h"
#include "transcode/export/EditExportEnvironment.h"
#include "transcode/export/EditExportPlan.h"

#include <QFuture>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class ExportProxyProviding;
class SettingsStore;
class SubtitleState;

// What runs use of the rest of the program. The log, the file system and
// the settings store are the list's own, always handed in; other empty
// members take the real thing (the run control fills them in before any
// phase reads them).
struct BatchRunServices {
    using LogFunction = std::function<void(KlemvoLogger::Level, const QString &)>;

    LogFunction log; // the "batch-subtitle" logger
    BatchFileSystem *fileSystem = nullptr;
    // The typed settings store read at every use.
    SettingsStore *defaults = nullptr;
    // The recogniser of one item: the sibling application's or the
    // on-device one.
    std::function<std::unique_ptr<BatchRecognizer>(bool sibling)> makeRecognizer;
    // A fresh document with the translator, document translator and
    // credential store a run translates with.
    std::function<std::unique_ptr<SubtitleState>()> makeDocument;
    std::function<QFuture<EmbeddedSubtitleExtraction>(const QUrl &video, qint64 streamIndex)> extractSubtitle;
    // The burn; the future gives what the export noted of the file it wrote
    // (empty when nothing), or rethrows its error.
    std::function<QFuture<LocalizedMessage>(const QUrl &source, const QUrl &destination, const EditExportPlan &plan,
                                            bool optimizeForStreaming, EditExportHandleCallback onHandle,
                                            EditExportProgressCallback onProgress)>
        exportEditPlan;
    // Proxies of sources the decoders cannot read as they are; the
    // application's preview proxy cache when null.
    ExportProxyProviding *proxies = nullptr;
    // The probe with its in-process fallback; blocking, throws the
    // fallback's error.
    std::function<MediaMetadata(const QUrl &)> probeMedia;
    SleepInhibitor *sleepInhibitor = nullptr; // the system bus's when null
    // Announces the end of a run; without it no notice is posted.
    BatchRunNoticing *runNotices = nullptr;
    std::function<bool()> appIsActive;
};

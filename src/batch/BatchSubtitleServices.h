#pragma once

#include "batch/BatchFileSystem.h"
#include "batch/BatchIntake.h"
#include "batch/BatchReadiness.h"
#include "batch/BatchRecognizer.h"
#include "batch/BatchRunNoticing.h"
#include "batch/BatchStylePreview.h"
#include "media/MediaMetadata.h"
#include "services/ImportDialogs.h"
#include "services/KlemvoLogger.h"
#include "services/SleepInhibitor.h"
#include "transcode/engine/EmbeddedSubtitleExtraction.h"
#include "transcode/export/EditExportEnvironment.h"
#include "transcode/export/EditExportPlan.h"
#include "translation/TranslationAdapter.h"
#include "translation/TranslationCredentialStoring.h"

#include <QFuture>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ExportProxyProviding;
class SettingsStore;
class SubtitleState;

// What the batch list and its parts use of the rest of the program, as the
// assembly and the tests hand it in; each part is given its members. Empty
// members take the standard service.
struct BatchSubtitleServices {
    std::function<void(KlemvoLogger::Level, const QString &)> log; // the "batch-subtitle" logger
    BatchFileSystem *fileSystem = nullptr;
    BatchIntake::ProbeFunction probe; // probeVideo
    // Without them no panel shows (nothing is chosen) and no alert asks.
    OpenPanelPresenting *openPanel = nullptr;
    AlertPresenting *alerts = nullptr;
    // The typed settings store the backend flag is read from at every
    // use; the standard store when empty.
    SettingsStore *defaults = nullptr;
    // Shows a folder in the file manager (or opens it), calling
    // `failed` on the main thread when nothing could; without it the
    // output folder cannot be revealed.
    std::function<void(const QUrl &folder, std::function<void()> failed)> reveal;

    // --- what runs use; empty members take the real thing ---
    // The recogniser of one item: the sibling application's or the
    // on-device one.
    std::function<std::unique_ptr<BatchRecognizer>(bool sibling)> makeRecognizer;
    // A fresh document with the translator, document translator and
    // credential store a run translates with.
    std::function<std::unique_ptr<SubtitleState>()> makeDocument;
    std::function<QFuture<EmbeddedSubtitleExtraction>(const QUrl &video, qint64 streamIndex)> extractSubtitle;
    std::function<QFuture<void>(const QUrl &source, const QUrl &destination, const EditExportPlan &plan,
                                bool optimizeForStreaming, EditExportHandleCallback onHandle,
                                EditExportProgressCallback onProgress)>
        exportEditPlan;
    // Whether burns encode in hardware, for the estimate of their time.
    // Blocking (the first answer may test-encode), so asked off the
    // main thread; the export environment's encoder choice when empty.
    std::function<bool()> burnsInHardware;
    // Proxies of sources the decoders cannot read as they are; the
    // application's preview proxy cache when null.
    ExportProxyProviding *proxies = nullptr;
    // The probe with its in-process fallback; blocking, throws the
    // fallback's error.
    std::function<MediaMetadata(const QUrl &)> probeMedia;
    // A frame `position` (a fraction) into the video, at most
    // `maxPixelSize` on its longer side; blocking.
    BatchStylePreview::GrabFrame grabFrame;
    SleepInhibitor *sleepInhibitor = nullptr; // the system bus's when null
    // Announces the end of a run; without it no notice is posted.
    BatchRunNoticing *runNotices = nullptr;
    std::function<bool()> appIsActive;
    // Asks the sibling application what it can do; the sibling bridge
    // when empty.
    BatchReadiness::SiblingCapabilityProbe siblingCapabilityProbe;
    // The on-device recognition menu; read through the model store when
    // empty.
    std::function<TranscribeOptions()> localTranscribeOptions;
    // The adapter of each translation provider; the standard adapters
    // when empty.
    TranslationAdapterFactory translationAdapters;
    // Where API keys are kept; the desktop keyring when empty.
    TranslationCredentialStoring *credentials = nullptr;
    // Whether the sibling application can run offline Hy-MT2
    // translation: nothing when it can. Blocking, so it is called off
    // the main thread; the sibling bridge when empty.
    std::function<std::optional<TranslationError>()> siblingTranslationAvailability;
};

/*
 * Builds a real application model whose outward calls end in recorders, so that a test can drive
 * the model or its windows and then read what was asked. The harness fills in the model's
 * dependencies, hands them over and keeps pointers to the recorders in one struct. Settings, log
 * sink and recorder pointers are shared between harness and model, so the harness must outlive
 * each model it makes. Options such as the engine or the missing batch pipeline are read while the
 * model is built and must be set before that.
 */
#pragma once

#include "app/AppState.h"
#include "app/BatchSubtitle.h"
#include "app/DetailProbes.h"
#include "services/ImportDialogs.h"
#include "app/Playback.h"
#include "services/SettingsStore.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"
#include "ui/shell/ApplicationModel.h"

#include "InstantProbes.h"

#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// An application model over a scratch settings file whose player, batch
// pipeline, dialogs and probes record what they were asked.
namespace shelltest {

class RecordingPlayback final : public PlaybackControlling {
public:
    void load(const std::optional<MediaItem> &item) override { loads.push_back(item); }
    void endCompositionPreview() override { ++endedPreviews; }
    std::vector<std::optional<MediaItem>> loads;
    int endedPreviews = 0;
};

class RecordingBatch final : public BatchSubtitleManaging {
public:
    void addExternalURLs(const QList<QUrl> &urls) override { handed.push_back(urls); }
    std::vector<QList<QUrl>> handed;
};

class RecordingAlerts final : public AlertPresenting {
public:
    struct Alert {
        QString title;
        QString message;
    };
    void showWarning(const QString &title, const QString &message, const QString &) override
    {
        shown.push_back({title, message});
    }
    std::vector<Alert> shown;
};

class RecordingOpenPanel final : public OpenPanelPresenting {
public:
    // Answers as if the user had cancelled, so a test sees the request but no files follow from
    // it.
    std::optional<OpenPanelResult> runModal(const OpenPanelRequest &request) override
    {
        requests.push_back(request);
        return std::nullopt;
    }
    std::vector<OpenPanelRequest> requests;
};

// The two plain pointers belong to the model and dangle once it is destroyed; the batch one stays
// null when the pipeline is left out. The shared recorders live on with the harness.
struct ModelParts {
    RecordingPlayback *playback = nullptr;
    RecordingBatch *batch = nullptr;
    std::shared_ptr<RecordingAlerts> alerts = std::make_shared<RecordingAlerts>();
    std::shared_ptr<RecordingOpenPanel> openPanel = std::make_shared<RecordingOpenPanel>();
    QStringList logLines;
};

using testsupport::instantProbes;

class ModelHarness {
public:
    ModelHarness() : defaults(dir.filePath(QStringLiteral("settings.json"))) {}

    std::unique_ptr<AppState> make()
    {
        AppState::Dependencies deps;
        deps.defaults = &defaults;
        // Captures the harness, which is one reason it must outlive the model.
        deps.log = [this](KlemvoLogger::Level, const QString &line) { parts.logLines.append(line); };
        deps.probes = instantProbes();
        deps.makeSubtitleState = makeSubtitleState;
        deps.engine = engine ? engine : FFmpegTranscodeEngine::shared();
        // Assigned only when set, so that an empty function does not replace the dependency's
        // default.
        if (makeQueue)
            deps.makeQueue = makeQueue;
        auto playback = std::make_unique<RecordingPlayback>();
        // Taken before the move, which leaves the local pointer empty.
        parts.playback = playback.get();
        deps.playback = std::move(playback);
        if (withBatchPipeline) {
            auto batch = std::make_unique<RecordingBatch>();
            parts.batch = batch.get();
            deps.batchSubtitle = std::move(batch);
        }
        auto app = std::make_unique<AppState>(std::move(deps));
        app->setAlertPresenter(parts.alerts);
        app->setOpenPanelPresenter(parts.openPanel);
        return app;
    }

    // The launch's model: this one, with no batch list beside it.
    ApplicationModel::Factory factory()
    {
        return [this](std::function<QWidget *()>) {
            ApplicationModel model;
            model.appState = make();
            return model;
        };
    }

    // Declared before the settings store, whose path is formed from this folder; members are built
    // in declaration order and destroyed in reverse.
    QTemporaryDir dir;
    SettingsStore defaults;
    ModelParts parts;
    // Empty: the standard engine and queue.
    std::shared_ptr<TranscodeEngine> engine;
    std::function<std::unique_ptr<QueueManager>(TranscodeEngine &)> makeQueue;
    // Each file's subtitle document; none when empty.
    std::function<std::shared_ptr<SubtitleState>()> makeSubtitleState;
    // False: the application as it is built while the batch area is missing.
    bool withBatchPipeline = true;
};

} // namespace shelltest

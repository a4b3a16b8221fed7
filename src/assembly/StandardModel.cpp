#include "assembly/StandardModel.h"

#include "app/CompletionNotifier.h"
#include "app/DesktopServices.h"
#include "batch/intake/BatchIntake.h"
#include "batch/list/BatchSubtitleServices.h"
#include "services/SettingsStore.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"
#include "ui/widgets/FileDialogOpenPanel.h"
#include "ui/widgets/MessageBoxAlerts.h"

#include <QDBusConnection>
#include <QtConcurrent>

#include <utility>

namespace {

// What the application model hands to the batch list: dropped files and
// folders while the batch workspace is shown. Available only once a batch
// view is installed to show them.
class BatchSubtitleForwarding final : public BatchSubtitleManaging {
public:
    BatchSubtitleForwarding(BatchSubtitleManager &manager, bool hasView) : manager_(manager), hasView_(hasView) {}
    void addExternalURLs(const QList<QUrl> &urls) override { manager_.intake().addExternalURLs(urls); }
    bool isAvailable() const override { return hasView_; }

private:
    BatchSubtitleManager &manager_;
    const bool hasView_;
};

// The end of a batch run as a desktop notice, under the user's switch.
class DesktopBatchRunNotice final : public BatchRunNoticing {
public:
    QFuture<void> runFinished(qint64 succeeded, qint64 failed, const std::optional<QString> &outputFolderName,
                              bool wasStopped, bool appIsActive) override
    {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        return QtConcurrent::run([=] {
            CompletionNotifier::notifyBatchRunFinished(succeeded, failed, outputFolderName, appIsActive,
                                                       SettingsStore::standard(), bus, wasStopped);
        });
    }
};

} // namespace

ApplicationModel StandardModel::make(std::function<QWidget *()> mainWindow) const
{
    auto alerts = std::make_shared<MessageBoxAlerts>(mainWindow);
    auto openPanel = std::make_shared<FileDialogOpenPanel>(mainWindow);
    BatchSubtitleManager::Services services;
    services.alerts = alerts.get();
    services.openPanel = openPanel.get();
    services.defaults = &SettingsStore::standard();
    services.reveal = [desktop = desktop](const QUrl &folder, std::function<void()> failed) {
        if (desktop)
            desktop->revealFolder(folder, std::move(failed));
        else if (failed)
            failed();
    };
    static DesktopBatchRunNotice runNotices;
    services.runNotices = &runNotices;
    if (batchServices)
        batchServices(services);

    ApplicationModel model;
    model.batchSubtitle = std::make_unique<BatchSubtitleManager>(std::move(services));
    AppState::Dependencies dependencies;
    dependencies.engine = engine ? engine : FFmpegTranscodeEngine::shared();
    dependencies.batchSubtitle = std::make_unique<BatchSubtitleForwarding>(*model.batchSubtitle, batchViewInstalled);
    dependencies.makeSubtitleState = makeSubtitleState;
    model.appState = std::make_unique<AppState>(std::move(dependencies));
    // The application model keeps both presenters alive as long as the
    // batch list that borrows them.
    model.appState->setAlertPresenter(alerts);
    model.appState->setOpenPanelPresenter(openPanel);
    return model;
}

ApplicationModel::Factory StandardModel::factory() const
{
    return [made = *this](std::function<QWidget *()> mainWindow) { return made.make(std::move(mainWindow)); };
}

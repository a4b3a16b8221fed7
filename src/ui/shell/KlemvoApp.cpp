#include "ui/shell/KlemvoApp.h"

#include "app/ApplicationBusObject.h"
#include "transcode/common/PartialOutputFile.h"
#include "app/AutomationBusObject.h"
#include "app/CompletionNotifier.h"
#include "app/DesktopServices.h"
#include "app/ExternalFileEntryPoint.h"
#include "app/KlemvoBus.h"
#include "app/SingleInstance.h"
#include "watch/OutputReservations.h"
#include "watch/WatchFolderManager.h"
#include "services/DiagnosticSession.h"
#include "services/KlemvoLogger.h"
#include "services/Localization.h"
#include "translation/OfflineTranslatorActivity.h"
#include "services/SettingsStore.h"
#include "ui/widgets/FileDialogOpenPanel.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/QuitGuard.h"
#include "transcode/queue/QueueManager.h"
#include "ui/widgets/MessageBoxAlerts.h"
#include "ui/widgets/ScrollWheelGuard.h"
#include "ui/shell/WindowScenes.h"

#include <QCoreApplication>
#include <QtConcurrent>
#include <QThread>

namespace {

// What the application model hands to the batch list: dropped files and
// folders while the batch workspace is shown. Available only once a batch
// view is installed to show them.
class BatchSubtitleForwarding final : public BatchSubtitleManaging {
public:
    BatchSubtitleForwarding(BatchSubtitleManager &manager, bool hasView) : manager_(manager), hasView_(hasView) {}
    void addExternalURLs(const QList<QUrl> &urls) override { manager_.addExternalURLs(urls); }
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

KlemvoApp::KlemvoApp()
    : KlemvoApp(Options{})
{
}

KlemvoApp::KlemvoApp(Options options)
    : options_(std::move(options))
    , bus_(options_.bus ? *options_.bus : QDBusConnection::sessionBus())
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &KlemvoApp::quit);
    // A scroll over a page's controls scrolls the page in every window.
    ScrollWheelGuard::install();
    // The offline translator exists once a translation used it; its running
    // generation stops and its model is freed before the session ends.
    quit_.addRelease(QStringLiteral("Hy-MT2"), [] {
        if (OfflineTranslatorActivity *translator = OfflineTranslatorActivity::shared())
            translator->cancelAndUnload();
    });
}

KlemvoApp::~KlemvoApp()
{
    if (application_)
        bus_.unregisterObject(KlemvoBus::applicationPath);
    if (automation_)
        bus_.unregisterObject(KlemvoBus::automationPath);
    // The windows go before the model they show.
    windows_.reset();
    if (ExternalFileEntryPoint::shared().appState() == appState_.get())
        ExternalFileEntryPoint::shared().attach(nullptr);
}

KlemvoApp::Role KlemvoApp::claim(const LaunchRequest &request)
{
    application_ = new ApplicationBusObject(
        [this](const QList<QUrl> &urls, AppState::ExternalRequest kind) {
            if (!urls.isEmpty())
                ExternalFileEntryPoint::shared().deliver(urls, kind);
            else if (kind == AppState::ExternalRequest::open)
                bringToFront();
            else
                reportActionWithoutFiles();
        },
        [this] { bringToFront(); }, this);
    automation_ = new AutomationBusObject(options_.automation, this);

    const SingleInstance::Claim claimed = SingleInstance::claim(
        bus_, {{KlemvoBus::applicationPath, application_}, {KlemvoBus::automationPath, automation_}});
    switch (claimed) {
    case SingleInstance::Claim::primary:
        return Role::primary;
    case SingleInstance::Claim::noBus:
        // Still usable on its own; later launches just start another one.
        KlemvoLogger::externalEntry().log(KlemvoLogger::Level::warn,
                                          QStringLiteral("no session bus: files from later launches cannot reach this one"));
        return Role::primary;
    case SingleInstance::Claim::secondary:
        break;
    }
    delete application_;
    application_ = nullptr;
    delete automation_;
    automation_ = nullptr;
    if (SingleInstance::forward(bus_, request.filesForBus(), request.actionName(), &forwardError_))
        return Role::forwarded;
    return Role::failed;
}

void KlemvoApp::launch(const LaunchRequest &request)
{
    // The empty output names a crashed run reserved for jobs that never
    // wrote them, before the watch folders look for names again.
    if (options_.startsDiagnosticSession)
        OutputReservations::removeLeftoversOfEndedRuns();
    // The model exists before any window.
    if (options_.makeAppState) {
        appState_ = options_.makeAppState();
    } else {
        auto parent = [this]() -> QWidget * { return mainWindow(); };
        auto alerts = std::make_shared<MessageBoxAlerts>(parent);
        auto openPanel = std::make_shared<FileDialogOpenPanel>(parent);
        BatchSubtitleManager::Services batchServices;
        batchServices.alerts = alerts.get();
        batchServices.openPanel = openPanel.get();
        batchServices.defaults = &SettingsStore::standard();
        batchServices.reveal = [](const QUrl &folder, std::function<void()> failed) {
            DesktopServices::standard()->revealFolder(folder, std::move(failed));
        };
        static DesktopBatchRunNotice runNotices;
        batchServices.runNotices = &runNotices;
        if (options_.batchServices)
            options_.batchServices(batchServices);
        batchSubtitle_ = std::make_unique<BatchSubtitleManager>(batchServices);
        AppState::Dependencies dependencies;
        dependencies.batchSubtitle = std::make_unique<BatchSubtitleForwarding>(
            *batchSubtitle_, static_cast<bool>(options_.views.batchSubtitles));
        dependencies.makeSubtitleState = options_.makeSubtitleState;
        appState_ = std::make_unique<AppState>(std::move(dependencies));
        // The application model keeps both presenters alive as long as the
        // batch list that borrows them.
        appState_->setAlertPresenter(alerts);
        appState_->setOpenPanelPresenter(openPanel);
    }

    // What the platform does before it finishes launching.
    if (options_.startsDiagnosticSession) {
        DiagnosticSession::startSession();
        sessionStarted_ = true;
        // The hidden partials of a run that died with the last session.
        PartialOutputFile::removeLeftoversOfEndedRuns();
    } else {
        quit_.endSession = {};
    }
    ExternalFileEntryPoint &entry = ExternalFileEntryPoint::shared();
    entry.handoff().bringToFront = [this] { bringToFront(); };
    KlemvoLogger::externalEntry().log(KlemvoLogger::Level::note,
                                      QStringLiteral("file handoff ready before the window opens"));

    // This launch's own files, as the open-files event or a desktop action.
    if (request.request == AppState::ExternalRequest::open) {
        KlemvoLogger::externalEntry().log(KlemvoLogger::Level::note,
                                          QStringLiteral("launch files received count=")
                                              + QString::number(request.files.size()));
    } else {
        KlemvoLogger::externalEntry().log(KlemvoLogger::Level::note,
                                          QStringLiteral("desktop action fired count=")
                                              + QString::number(request.files.size()) + QStringLiteral(" request=")
                                              + request.actionName());
    }
    entry.deliver(request.files, request.request);

    std::function<bool()> ask = options_.askToQuit;
    if (!ask)
        ask = [this] { return QuitGuard::askWithMessageBox(mainWindow()); };
    quitGuard_ = std::make_unique<QuitGuard>([this] { return isWorkRunning(); }, std::move(ask));
    windows_ = std::make_unique<WindowScenes>(*appState_, options_.views);
    windows_->setMainWindowQuitsApplication(options_.mainWindowQuitsApplication);
    windows_->setQuitGuard([this] { return quitGuard_->mayQuit(); });
    windows_->setStartupTask([this] { startupTask(); });
    windows_->open(QStringLiteral("main"));
    if (request.request != AppState::ExternalRequest::open && request.files.isEmpty())
        QMetaObject::invokeMethod(this, &KlemvoApp::reportActionWithoutFiles, Qt::QueuedConnection);
}

void KlemvoApp::reportActionWithoutFiles()
{
    // A desktop action run from a launcher, with no file selected: say so
    // instead of doing nothing. Nothing else changes.
    KlemvoLogger::externalEntry().log(KlemvoLogger::Level::note, QStringLiteral("desktop action without files"));
    if (!appState_)
        return;
    bringToFront();
    appState_->showAlert(QStringLiteral("Klemvo"), localized("没有从文件管理器收到可用的文件。"));
}

MainWindow *KlemvoApp::mainWindow() const
{
    return windows_ ? windows_->mainWindow() : nullptr;
}

void KlemvoApp::startupTask()
{
    ExternalFileEntryPoint::shared().attach(appState_.get());
    appState_->watchFolder().startIfEnabled();
}

void KlemvoApp::bringToFront()
{
    if (windows_)
        windows_->open(QStringLiteral("main"));
}

bool KlemvoApp::isWorkRunning() const
{
    if (appState_ && appState_->queue().isRunLoopActive())
        return true;
    return batchSubtitle_ && batchSubtitle_->isBusy();
}

void KlemvoApp::quit()
{
    if (!appState_ || quit_.hasRun())
        return;
    quit_.run();
}

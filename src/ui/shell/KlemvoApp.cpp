/*
 * Carries the process from start to exit. claim() puts the bus objects forward and decides whether
 * this process stays as the primary or forwards its request to a running one; launch() then builds
 * the model, passes on the launch files and opens the main window. Bus calls, the file entry point
 * and the window all call back into this object, and those callbacks check for a model or window
 * that does not exist yet. Before closing, quitWouldLose() tells the guard what is at stake, and
 * quit() runs the release steps when the application ends.
 */
#include "ui/shell/KlemvoApp.h"

#include "app/ApplicationBusObject.h"
#include "transcode/common/PartialOutputFile.h"
#include "app/AutomationBusObject.h"
#include "app/ExternalFileEntryPoint.h"
#include "app/KlemvoBus.h"
#include "app/SingleInstance.h"
#include "watch/OutputReservations.h"
#include "watch/WatchFolderManager.h"
#include "services/DiagnosticSession.h"
#include "services/KlemvoLogger.h"
#include "services/Localization.h"
#include "subtitles/document/SubtitleState.h"
#include "translation/OfflineTranslatorActivity.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/QuitGuard.h"
#include "transcode/queue/QueueManager.h"
#include "ui/widgets/ScrollWheelGuard.h"
#include "ui/shell/WindowScenes.h"

#include <QCoreApplication>
#include <QThread>

KlemvoApp::KlemvoApp()
    : KlemvoApp(Options{})
{
}

KlemvoApp::KlemvoApp(Options options)
    : options_(std::move(options))
    , bus_(options_.bus ? *options_.bus : QDBusConnection::sessionBus())
{
    // The application object has to exist before this one: both this check and the connect below
    // dereference it.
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

// The bus objects are children and are deleted after this object's members are gone, so their
// paths leave the bus first, while everything their callbacks use is still whole.
KlemvoApp::~KlemvoApp()
{
    if (application_)
        bus_.unregisterObject(KlemvoBus::applicationPath);
    if (automation_)
        bus_.unregisterObject(KlemvoBus::automationPath);
    // The windows go before the model they show.
    windows_.reset();
    // The entry point is shared by the whole process, so it is detached just when it still refers
    // to this object's model.
    if (ExternalFileEntryPoint::shared().appState() == model_.appState.get())
        ExternalFileEntryPoint::shared().attach(nullptr);
}

KlemvoApp::Role KlemvoApp::claim(const LaunchRequest &request)
{
    // Files go to the entry point whatever the action. Without files, a plain open raises the
    // window, while any other action leads to a message that no files arrived.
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
    QList<QPair<QString, QObject *>> objects{{KlemvoBus::applicationPath, application_}};
    // Without the automation option automation_ stays null and the application object is the
    // single one offered on the bus.
    if (options_.automation) {
        automation_ = new AutomationBusObject(options_.automation, this);
        objects.append({KlemvoBus::automationPath, automation_});
    }

    const SingleInstance::Claim claimed = SingleInstance::claim(bus_, objects);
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
    // A secondary process serves nobody, so its objects go. The pointers are cleared because the
    // destructor takes a non-null one to mean a path to unregister.
    delete application_;
    application_ = nullptr;
    delete automation_;
    automation_ = nullptr;
    // A failed forward leaves its reason in forwardError_ and is reported as a separate role, so
    // the caller can tell it from a delivered request.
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
    Q_ASSERT(options_.makeModel);
    // The model gets a function rather than a window because no window exists yet; it returns null
    // until windows_ is set further down.
    model_ = options_.makeModel([this]() -> QWidget * { return mainWindow(); });

    // What the platform does before it finishes launching.
    if (options_.startsDiagnosticSession) {
        DiagnosticSession::startSession();
        sessionStarted_ = true;
        // The hidden partials of a run that died with the last session.
        PartialOutputFile::removeLeftoversOfEndedRuns();
    } else {
        // No session was started, so the quit sequence has none to end.
        quit_.endSession = {};
    }
    ExternalFileEntryPoint &entry = ExternalFileEntryPoint::shared();
    // Set before the delivery below, which may already call it; bringToFront() does nothing while
    // windows_ is null.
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
    // This runs before the entry point has a model, which startupTask() attaches later. An empty
    // file list is passed on as well.
    entry.deliver(request.files, request.request);

    std::function<bool(const QuitGuard::Loss &)> ask = options_.askToQuit;
    // The parent window is looked up when the question is asked, not now, since windows_ is still
    // null here.
    if (!ask)
        ask = [this](const QuitGuard::Loss &loss) { return QuitGuard::askWithMessageBox(mainWindow(), loss); };
    // Created before the windows, whose quit callback dereferences quitGuard_.
    quitGuard_ = std::make_unique<QuitGuard>([this] { return quitWouldLose(); }, std::move(ask));
    windows_ = std::make_unique<WindowScenes>(*model_.appState, options_.views);
    // Quit behaviour, guard and startup task are all set before open(), so the first window
    // already has them.
    windows_->setMainWindowQuitsApplication(options_.mainWindowQuitsApplication);
    windows_->setQuitGuard([this] { return quitGuard_->mayQuit(); });
    windows_->setStartupTask([this] { startupTask(); });
    windows_->open(QStringLiteral("main"));
    // Queued, so the alert waits until launch() has returned and the event loop runs.
    if (request.request != AppState::ExternalRequest::open && request.files.isEmpty())
        QMetaObject::invokeMethod(this, &KlemvoApp::reportActionWithoutFiles, Qt::QueuedConnection);
}

void KlemvoApp::reportActionWithoutFiles()
{
    // A desktop action run from a launcher, with no file selected: say so
    // instead of doing nothing. Nothing else changes.
    KlemvoLogger::externalEntry().log(KlemvoLogger::Level::note, QStringLiteral("desktop action without files"));
    // A bus call can arrive between claim() and launch(), when there is no model to show an alert;
    // the log entry is then all that remains.
    if (!model_.appState)
        return;
    bringToFront();
    model_.appState->showAlert(QStringLiteral("Klemvo"), localized("没有从文件管理器收到可用的文件。"));
}

MainWindow *KlemvoApp::mainWindow() const
{
    return windows_ ? windows_->mainWindow() : nullptr;
}

void KlemvoApp::startupTask()
{
    ExternalFileEntryPoint::shared().attach(model_.appState.get());
    model_.appState->watchFolder().startIfEnabled();
}

void KlemvoApp::bringToFront()
{
    if (windows_)
        windows_->open(QStringLiteral("main"));
}

// Work means an active queue run loop or a busy batch subtitle job. Either model part may be
// absent and then counts as idle.
bool KlemvoApp::isWorkRunning() const
{
    if (model_.appState && model_.appState->queue().isRunLoopActive())
        return true;
    return model_.batchSubtitle && model_.batchSubtitle->isBusy();
}

// Worked out afresh each time the guard asks, so it reflects the files as they are at that moment.
QuitGuard::Loss KlemvoApp::quitWouldLose() const
{
    QuitGuard::Loss loss;
    loss.workRunning = isWorkRunning();
    if (!model_.appState)
        return loss;
    // Files with nothing to lose are left out: of three open files with one holding unsaved work,
    // the result lists one.
    for (const MediaItem &item : model_.appState->items()) {
        const FileDiscardLoss lost = FileDiscardLoss::of(*model_.appState, item.id);
        if (!lost.isEmpty())
            loss.files.append({item.url.fileName(), lost});
    }
    return loss;
}

void KlemvoApp::quit()
{
    // A process that never launched, such as one that forwarded its files, has nothing to release.
    // The hasRun() check keeps the release steps from running twice.
    if (!model_.appState || quit_.hasRun())
        return;
    quit_.run();
}

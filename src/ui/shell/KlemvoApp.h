#pragma once

#include "app/AppState.h"
#include "app/AutomationActions.h"
#include "app/LaunchRequest.h"
#include "app/QuitSequence.h"
#include "batch/BatchSubtitleManager.h"
#include "ui/shell/ShellViews.h"

#include <QDBusConnection>
#include <QObject>
#include <QPalette>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ApplicationBusObject;
class AutomationBusObject;
class MainWindow;
class QuitGuard;
class WindowScenes;
class SubtitleState;

// The application itself: it owns the one AppState and the windows, takes
// the single-instance name on the session bus (or hands a later launch's
// files to the instance that has it), and runs the launch and quit
// sequences in their fixed order. Main thread only.
class KlemvoApp : public QObject {
    Q_OBJECT
public:
    struct Options {
        // The session bus when empty.
        std::optional<QDBusConnection> bus;
        // The views of the windows; the application's own ones are put
        // together where main() assembles the areas.
        ShellViews views;
        // The standard model with the widget dialogs when empty.
        std::function<std::unique_ptr<AppState>()> makeAppState;
        // Each file's subtitle document, for the standard model.
        std::function<std::shared_ptr<SubtitleState>()> makeSubtitleState;
        // Overrides of the batch list's services for the standard model (its
        // open panel, recogniser, documents, sleep inhibitor, reveal …),
        // applied over the standard ones, so a test runs the real window
        // over fakes.
        std::function<void(BatchSubtitleManager::Services &)> batchServices;
        std::function<AutomationActions::Environment()> automation = &AutomationActions::Environment::standard;
        // Off in tests that run inside a test program.
        bool startsDiagnosticSession = true;
        bool mainWindowQuitsApplication = true;
        // The question before quitting while work runs, true for "退出";
        // a warning box over the main window when empty.
        std::function<bool()> askToQuit;
    };

    enum class Role {
        primary,   // this process is Klemvo
        forwarded, // another instance took the request; exit 0
        failed,    // another instance has the name but did not answer; exit 1
    };

    KlemvoApp();
    explicit KlemvoApp(Options options);
    ~KlemvoApp() override;

    // Step one of every launch, before anything else is made.
    Role claim(const LaunchRequest &request);
    // Makes the model, starts the diagnostic session, queues this launch's
    // files and opens the main window, whose start-up then attaches the
    // model to the hand-over point and starts the watch folders.
    void launch(const LaunchRequest &request);

    AppState *appState() const { return appState_.get(); }
    // The batch list's model; none when a test made the application model.
    BatchSubtitleManager *batchSubtitle() const { return batchSubtitle_.get(); }
    WindowScenes *windows() const { return windows_.get(); }
    MainWindow *mainWindow() const;
    QuitSequence &quitSequence() { return quit_; }
    AutomationBusObject *automation() const { return automation_; }
    const QString &forwardError() const { return forwardError_; }

    // The quit sequence; also run by the application's aboutToQuit.
    void quit();
    // A conversion in the queue or a batch run is going: quitting now
    // would stop it and lose its unfinished outputs.
    bool isWorkRunning() const;

    void bringToFront();

private:
    void startupTask();
    void reportActionWithoutFiles();

    Options options_;
    QDBusConnection bus_;
    ApplicationBusObject *application_ = nullptr;
    AutomationBusObject *automation_ = nullptr;
    // Declared before the application model, which reaches it through a
    // forwarder, so it outlives the model.
    std::unique_ptr<BatchSubtitleManager> batchSubtitle_;
    std::unique_ptr<AppState> appState_;
    std::unique_ptr<QuitGuard> quitGuard_;
    std::unique_ptr<WindowScenes> windows_;
    QuitSequence quit_;
    QString forwardError_;
    bool sessionStarted_ = false;
};

#pragma once

#include "app/AppState.h"
#include "app/AutomationActions.h"
#include "app/LaunchRequest.h"
#include "app/QuitSequence.h"
#include "ui/shell/ApplicationModel.h"
#include "ui/shell/QuitGuard.h"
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
class WindowScenes;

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
        // The model a launch makes; needed before launch().
        ApplicationModel::Factory makeModel;
        // What the automation actions on the bus convert with; none offers
        // no automation.
        std::function<AutomationActions::Environment()> automation;
        // Off in tests that run inside a test program.
        bool startsDiagnosticSession = true;
        bool mainWindowQuitsApplication = true;
        // The question before quitting would lose work, true for "退出";
        // a warning box over the main window when empty.
        std::function<bool(const QuitGuard::Loss &)> askToQuit;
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

    AppState *appState() const { return model_.appState.get(); }
    // The batch list's model; none when the model was made without one.
    BatchSubtitleManager *batchSubtitle() const { return model_.batchSubtitle.get(); }
    WindowScenes *windows() const { return windows_.get(); }
    MainWindow *mainWindow() const;
    QuitSequence &quitSequence() { return quit_; }
    // None before claim() and when the options offer no automation.
    AutomationBusObject *automation() const { return automation_; }
    const QString &forwardError() const { return forwardError_; }

    // The quit sequence; also run by the application's aboutToQuit.
    void quit();
    // A conversion in the queue or a batch run is going: quitting now
    // would stop it and lose its unfinished outputs.
    bool isWorkRunning() const;
    // Everything quitting now would lose: running work, and the subtitle
    // documents of every listed file (not only the one shown) that hold
    // something imported, generated or edited.
    QuitGuard::Loss quitWouldLose() const;

    void bringToFront();

private:
    void startupTask();
    void reportActionWithoutFiles();

    Options options_;
    QDBusConnection bus_;
    ApplicationBusObject *application_ = nullptr;
    AutomationBusObject *automation_ = nullptr;
    ApplicationModel model_;
    std::unique_ptr<QuitGuard> quitGuard_;
    std::unique_ptr<WindowScenes> windows_;
    QuitSequence quit_;
    QString forwardError_;
    bool sessionStarted_ = false;
};

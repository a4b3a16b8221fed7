#pragma once

#include "app/LaunchRequest.h"
#include "ui/shell/KlemvoApp.h"

#include <functional>
#include <memory>
#include <optional>

class DesktopServices;

// The application as the desktop runs it: every area's views over the
// desktop's services, the single-instance claim, the engines and providers
// installed before the first window, and the model's desktop services.
// main() makes one after the QApplication and shows it.
class AssembledApplication {
public:
    // `adjust` changes the options before the application is made, so a
    // test runs it inside a test program (a bus of its own, a main window
    // whose closing does not quit).
    explicit AssembledApplication(std::shared_ptr<DesktopServices> desktop,
                                  std::function<void(KlemvoApp::Options &)> adjust = {});

    // The single-instance claim: nothing when this process goes on as
    // Klemvo, otherwise the exit status (another instance took the files,
    // or it did not answer).
    std::optional<int> claim(const LaunchRequest &request);
    // Installs what must exist before the first window, launches the model
    // and opens the main window.
    void show(const LaunchRequest &request);

    KlemvoApp &app() { return *app_; }

private:
    std::shared_ptr<DesktopServices> desktop_;
    std::unique_ptr<KlemvoApp> app_;
};

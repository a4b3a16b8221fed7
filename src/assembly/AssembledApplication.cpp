#include "assembly/AssembledApplication.h"

#include "app/DesktopServices.h"
#include "app/TerminationSignals.h"
#include "assembly/ApplicationViews.h"
#include "assembly/ModelServices.h"
#include "assembly/OfflineTranslation.h"
#include "recognition/InstalledSpeechEngines.h"
#include "sibling/bridge/TesselWhisperDetector.h"
#include "ui/shell/MainWindow.h"

#include <QApplication>
#include <QStyleFactory>

#include <cstdio>
#include <utility>

AssembledApplication::AssembledApplication(std::shared_ptr<DesktopServices> desktop,
                                           std::function<void(KlemvoApp::Options &)> adjust)
    : desktop_(std::move(desktop))
{
    // The views answer the application once it exists.
    auto running = std::make_shared<KlemvoApp *>(nullptr);
    KlemvoApp::Options options = applicationOptions(desktop_, [running] { return *running; });
    if (adjust)
        adjust(options);
    app_ = std::make_unique<KlemvoApp>(std::move(options));
    *running = app_.get();
}

std::optional<int> AssembledApplication::claim(const LaunchRequest &request)
{
    switch (app_->claim(request)) {
    case KlemvoApp::Role::forwarded:
        return 0;
    case KlemvoApp::Role::failed:
        std::fprintf(stderr, "klemvo: the running instance did not answer: %s\n",
                     app_->forwardError().toLocal8Bit().constData());
        return 1;
    case KlemvoApp::Role::primary:
        break;
    }
    return std::nullopt;
}

void AssembledApplication::show(const LaunchRequest &request)
{
    // Job folders of a run that quit mid-job, or whose wait was abandoned;
    // a day old, so none can belong to a job still being followed.
    TesselWhisperDetector::sweepStaleJobs();
    installOfflineTranslation();

    // The theme's palettes need a style that draws with them.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    TerminationSignals::installQuitHandlers();
    // The on-device recognition engines; their models go when the application quits.
    for (InstalledSpeechEngines::Release &release : InstalledSpeechEngines::install())
        app_->quitSequence().addRelease(release.name, std::move(release.run));
    app_->launch(request);
    installModelServices(*app_->appState(), desktop_, [app = app_.get()]() -> QWidget * { return app->mainWindow(); });
}

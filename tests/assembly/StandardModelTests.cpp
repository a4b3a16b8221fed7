/*
 * Checks that what is set on a StandardModel reaches the batch list of a launched application.
 * Each test fills in the model first, since launchOptions() then takes the factory from it, and
 * only afterwards builds and launches the application and asks it for its batch list.
 */
#include "app/AppState.h"
#include "app/BatchSubtitle.h"
#include "app/LaunchRequest.h"
#include "assembly/StandardModel.h"
#include "batch/list/BatchSubtitleManager.h"
#include "batch/list/BatchSubtitleServices.h"
#include "batch/outputs/BatchOutputs.h"
#include "ui/shell/KlemvoApp.h"

#include <QDBusConnection>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The application launched over the model main() makes, on no session bus.
KlemvoApp::Options launchOptions(const StandardModel &model)
{
    KlemvoApp::Options options;
    // No connection was opened under this name, so the object is a disconnected one and the tests
    // stay off the session bus.
    options.bus = QDBusConnection(QStringLiteral("klemvo-no-bus"));
    options.startsDiagnosticSession = false;
    options.mainWindowQuitsApplication = false;
    options.makeModel = model.factory();
    return options;
}

} // namespace

TEST(KlemvoBatchPipeline, TakesDropsOnlyOnceABatchViewIsInstalled)
{
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed);
        StandardModel model;
        model.batchViewInstalled = installed;
        KlemvoApp::Options options = launchOptions(model);
        // The model's flag and the view's factory are set together, so each round is consistent:
        // both present or both absent.
        if (installed)
            options.views.batchSubtitles = [](AppState &) -> QWidget * { return new QWidget; };
        KlemvoApp klemvo(options);
        klemvo.quitSequence().logSynchronously = {};
        klemvo.launch(LaunchRequest{});
        // Without a view the drop would go into a list nobody sees.
        ASSERT_NE(klemvo.appState()->batchSubtitle(), nullptr);
        EXPECT_EQ(klemvo.appState()->batchSubtitle()->isAvailable(), installed);
    }
}

TEST(KlemvoBatchPipeline, TheBatchListRunsOverTheServicesATestHandsIn)
{
    QTemporaryDir outputs;
    QList<QUrl> revealed;
    StandardModel model;
    model.batchServices = [&revealed](BatchSubtitleManager::Services &services) {
        EXPECT_TRUE(services.reveal) << "the standard services are there to be replaced";
        // The replacement notes the folder and ignores the callback, so no file manager opens and
        // the test can compare the recorded list with the one folder it set.
        services.reveal = [&revealed](const QUrl &folder, std::function<void()>) { revealed << folder; };
    };
    KlemvoApp klemvo(launchOptions(model));
    klemvo.quitSequence().logSynchronously = {};
    klemvo.launch(LaunchRequest{});
    ASSERT_NE(klemvo.batchSubtitle(), nullptr);
    klemvo.batchSubtitle()->outputs().setOutputFolderURL(QUrl::fromLocalFile(outputs.path()));
    klemvo.batchSubtitle()->outputs().revealOutputFolder();
    EXPECT_EQ(revealed, QList<QUrl>{QUrl::fromLocalFile(outputs.path())});
}

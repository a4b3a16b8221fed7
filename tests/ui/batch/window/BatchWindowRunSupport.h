#pragma once

#include "BatchRunTestSupport.h"
#include "BatchTestSupport.h"
#include "ModelTestEnvironment.h"
#include "RecordingDesktopServices.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include "app/LaunchRequest.h"
#include "assembly/BatchViews.h"
#include "assembly/StandardModel.h"
#include "batch/list/BatchSubtitleManager.h"
#include "services/SleepInhibitor.h"
#include "ui/batch/tab/BatchSubtitleModeView.h"
#include "ui/shell/HomeView.h"
#include "ui/shell/KlemvoApp.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/RootView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDBusConnection>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace batchwindow {

inline bool waitFor(const std::function<bool()> &condition) { return batchtest::waitFor(condition, 300000); }

// The first visible widget below `root` of that type and name.
template <typename T> T *named(const QWidget &root, const QString &name)
{
    for (T *candidate : root.findChildren<T *>(name))
        if (candidate->isVisible())
            return candidate;
    return nullptr;
}

// The application with main()'s own batch tab and queue window, over a
// scripted open panel and alerts, a recorded reveal, recorded run notices,
// a key-only credential store, a translation provider that answers at once
// and no sleep inhibitor. What recognises speech is the run's own choice.
class BatchWindowFixture : public ::testing::Test {
protected:
    // Starts the application at this window size; `more` adds the run's
    // own batch services.
    void launch(std::function<void(BatchSubtitleManager::Services &)> more, QSize size)
    {
        // As the application draws itself.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        KlemvoApp::Options options;
        options.startsDiagnosticSession = false;
        options.mainWindowQuitsApplication = false;
        StandardModel model;
        model.batchServices = [this, more = std::move(more)](BatchSubtitleManager::Services &services) {
            services.openPanel = &panel;
            services.alerts = &alerts;
            services.reveal = [this](const QUrl &folder, std::function<void()>) { revealed << folder; };
            services.sleepInhibitor = &inhibitor;
            services.runNotices = &notices;
            services.log = [](KlemvoLogger::Level, const QString &) {};
            services.translationAdapters = [script = adapter](TranslationProviderID) {
                return std::shared_ptr<const TranslationAdapter>(std::make_shared<batchruntest::FakeAdapter>(script));
            };
            services.credentials = &credentials;
            if (more)
                more(services);
        };
        ShellViews::Services chrome;
        chrome.revealFiles = [this](const QList<QUrl> &files) { desktop->revealFiles(files); };
        chrome.openFile = [](const QUrl &) {};
        options.views = ShellViews::standard(std::move(chrome));
        BatchViews{desktop, prompts, [this] { return app ? app->batchSubtitle() : nullptr; }}.install(options.views);
        model.batchViewInstalled = true;
        options.makeModel = model.factory();
        app = std::make_unique<KlemvoApp>(options);
        ASSERT_EQ(app->claim(LaunchRequest{}), KlemvoApp::Role::primary);
        app->launch(LaunchRequest{});
        ASSERT_TRUE(waitFor([&] { return window() && window()->isVisible(); }));
        window()->resize(size);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    }

    // Ends whatever run a test left behind and closes the application.
    void closeApplication()
    {
        if (!app)
            return;
        manager().run().stopCurrentRun();
        waitFor([&] { return !manager().isBusy(); });
        app.reset();
    }

    MainWindow *window() const { return app->mainWindow(); }
    BatchSubtitleManager &manager() const { return *app->batchSubtitle(); }
    BatchSubtitleModeView *tab() const
    {
        return qobject_cast<BatchSubtitleModeView *>(window()->rootView()->modeWorkspace());
    }
    template <typename T> T *shown(const char *name) const { return named<T>(*window(), QString::fromLatin1(name)); }
    QString videos() const { return folder.filePath(QStringLiteral("videos")); }
    BatchSubtitleStage stage(const QString &name) const
    {
        const BatchSubtitleItem *item = manager().item(name);
        return item ? item->stage : BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("not listed")));
    }

    // The home screen's batch card, as a user opens the tab.
    void openTheBatchTabFromHome()
    {
        auto *home = qobject_cast<HomeView *>(window()->rootView()->homeView());
        ASSERT_TRUE(home);
        HomeCard *card = home->cards()[2];
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        ASSERT_TRUE(waitFor([&] { return tab() && tab()->isVisible(); }));
    }

    // Clicks the tab's folder button with the open panel answering `path`.
    void chooseFolder(const char *button, const QString &path)
    {
        OpenPanelResult chosen;
        chosen.urls << QUrl::fromLocalFile(path);
        panel.answers << chosen;
        click(button);
    }

    // Clicks a button of the main window once the tab shows it enabled
    // (its sections follow the batch list once per display frame).
    void click(const char *name)
    {
        ASSERT_TRUE(waitFor([&] {
            auto *button = shown<QAbstractButton>(name);
            return button && button->isEnabled();
        })) << name;
        QTest::mouseClick(shown<QAbstractButton>(name), Qt::LeftButton);
    }

    ScopedModelEnvironment models;
    QTemporaryDir folder;
    std::shared_ptr<batchruntest::AdapterScript> adapter = std::make_shared<batchruntest::AdapterScript>();
    batchruntest::KeyOnlyStore credentials;
    batchruntest::RecordedNotices notices;
    batchtest::ScriptedOpenPanel panel;
    batchtest::ScriptedAlerts alerts;
    SleepInhibitor inhibitor{[] { return QDBusConnection(QStringLiteral("klemvo-batch-window-no-inhibitor")); }};
    QList<QUrl> revealed;
    std::shared_ptr<testsupport::RecordingDesktopServices> desktop =
        std::make_shared<testsupport::RecordingDesktopServices>();
    std::shared_ptr<testsupport::ScriptedPrompts> prompts = std::make_shared<testsupport::ScriptedPrompts>();
    std::unique_ptr<KlemvoApp> app;
};

} // namespace batchwindow

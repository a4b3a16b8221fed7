#include "LaunchedApplication.h"
#include "PrivateBus.h"
#include "RecordingDesktopServices.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "app/AppState.h"
#include "app/KlemvoBus.h"
#include "app/LaunchRequest.h"
#include "assembly/AssembledApplication.h"
#include "assembly/BatchViews.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/list/BatchSubtitleManager.h"
#include "models/LocalModelCatalogue.h"
#include "services/Localization.h"
#include "ui/batch/tab/BatchSubtitleModeView.h"
#include "ui/shell/KlemvoApp.h"
#include "ui/shell/MainWindow.h"
#include "ui/settings/LocalModelsSettingsSection.h"
#include "ui/shell/WindowScenes.h"
#include "watch/WatchFolderManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// A part of its own class, or a plain container with parts in it: not the
// empty widget a slot nobody filled would make.
bool isRealPart(const QWidget *part)
{
    return qstrcmp(part->metaObject()->className(), "QWidget") != 0
        || !part->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty();
}

using assemblytest::waitFor;

// The application main() shows, through its own show(), on no session bus
// and over a desktop that only records.
class ShownApplication : public ::testing::Test {
protected:
    void SetUp() override
    {
        klemvo = std::make_unique<AssembledApplication>(desktop, [this](KlemvoApp::Options &made) {
            made.bus = QDBusConnection(QStringLiteral("klemvo-no-bus"));
            made.startsDiagnosticSession = false;
            made.mainWindowQuitsApplication = false;
            options = made;
        });
        klemvo->show(LaunchRequest{});
        app = &klemvo->app();
        ASSERT_TRUE(waitFor([&] { return app->mainWindow() && app->mainWindow()->isVisible(); }));
    }

    void TearDown() override { klemvo.reset(); }

    AppState &state() const { return *app->appState(); }

    std::shared_ptr<testsupport::RecordingDesktopServices> desktop =
        std::make_shared<testsupport::RecordingDesktopServices>();
    // The options the application was made with, as the assembly filled them.
    KlemvoApp::Options options;
    std::unique_ptr<AssembledApplication> klemvo;
    KlemvoApp *app = nullptr;
};

// Every slot of the main window and of its other windows gets the view of
// the area that owns it, not the empty stand-in the chrome makes for a slot
// nobody filled.
TEST_F(ShownApplication, FillsEveryWindowSlotWithItsView)
{
    struct Slot {
        const char *name;
        ShellViews::Factory factory;
        const char *viewClass;
    };
    const ShellViews &views = options.views;
    const Slot slots[] = {
        {"home", views.home, "HomeView"},
        {"sidebar", views.sidebar, "SidebarView"},
        {"player", views.player, "PlayerStageView"},
        {"edit", views.edit, "EditModeView"},
        {"subtitles", views.subtitles, "SubtitleModeView"},
        {"convert", views.convert, "ConvertModeView"},
        {"batchSubtitles", views.batchSubtitles, "BatchSubtitleModeView"},
        {"about", views.about, "AboutView"},
        {"keyboardShortcuts", views.keyboardShortcuts, "KeyboardShortcutsView"},
        {"floatingPreview", views.floatingPreview, "FloatingPreviewView"},
        {"batchQueue", views.batchQueue, "BatchQueueWindowView"},
        {"preferences", views.preferences, "PreferencesView"},
    };
    for (const Slot &slot : slots) {
        SCOPED_TRACE(slot.name);
        ASSERT_TRUE(slot.factory) << "nobody filled the slot";
        std::unique_ptr<QWidget> view(slot.factory(state()));
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->inherits(slot.viewClass)) << "made a " << view->metaObject()->className();
    }

    // The toolbar gets its buttons, the queue's among them.
    ASSERT_TRUE(views.toolbar);
    QToolBar toolbar;
    views.toolbar(toolbar, state());
    bool hasQueueButton = false;
    for (const QWidget *child : toolbar.findChildren<QWidget *>())
        hasQueueButton = hasQueueButton || child->inherits("QueuePopoverButton");
    EXPECT_TRUE(hasQueueButton);
}

// Every section of the batch tab, as the application assembles the tab,
// makes a real part over the live tab's context.
TEST_F(ShownApplication, FillsEveryBatchTabSlotWithItsView)
{
    ASSERT_NE(app->batchSubtitle(), nullptr);
    std::unique_ptr<QWidget> made(options.views.batchSubtitles(state()));
    auto *tab = qobject_cast<BatchSubtitleModeView *>(made.get());
    ASSERT_NE(tab, nullptr);

    const BatchTabSlots slots = BatchViews{desktop, std::make_shared<testsupport::ScriptedPrompts>(),
                                           [this] { return app->batchSubtitle(); }}
                                    .tabSlots([](const QString &) {});
    const std::pair<const char *, BatchTabSlots::Section> sections[] = {
        {"statusSection", slots.statusSection},
        {"listHeader", slots.listHeader},
        {"itemList", slots.itemList},
        {"runSummary", slots.runSummary},
        {"subtitleModePicker", slots.subtitleModePicker},
        {"outputsChoice", slots.outputsChoice},
        {"extraSRTExport", slots.extraSRTExport},
        {"translationEngineRow", slots.translationEngineRow},
        {"chineseScriptPicker", slots.chineseScriptPicker},
        {"translationAndStyleSection", slots.translationAndStyleSection},
        {"layoutSection", slots.layoutSection},
        {"outputSection", slots.outputSection},
        {"processingOrderRow", slots.processingOrderRow},
        {"minimumDurationRow", slots.minimumDurationRow},
        {"failedItemsBanner", slots.failedItemsBanner},
    };
    QWidget host;
    for (const auto &[name, section] : sections) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(section) << "nobody filled the slot";
        QWidget *part = section(tab->context(), &host);
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(isRealPart(part)) << "an empty stand-in";
    }
    for (const bool guided : {false, true}) {
        SCOPED_TRACE(guided ? "guided run controls" : "classic run controls");
        ASSERT_TRUE(slots.runControls);
        QWidget *controls = slots.runControls(tab->context(), guided, &host);
        ASSERT_NE(controls, nullptr);
        EXPECT_TRUE(isRealPart(controls)) << "an empty stand-in";
    }
    EXPECT_TRUE(slots.preRunCheckSheet);
    EXPECT_TRUE(slots.outputSummary);
    EXPECT_TRUE(slots.showsChineseScriptPicker);
}

// The watch folders' chooser opens over the window whose button asked, and
// holds that window (not the whole application) until it is answered.
TEST_F(ShownApplication, FolderChooserIsModalOverTheAskingWindow)
{
    QWidget *settings = app->windows()->open(QStringLiteral("settings"));
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));

    struct Case {
        const char *asker;
        QWidget *window;
    };
    const Case cases[] = {{"settings window", settings->window()}, {"main window", app->mainWindow()}};
    for (const Case &asking : cases) {
        SCOPED_TRACE(asking.asker);
        asking.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(asking.window));

        // The dialog runs its own loop: it is looked at, then cancelled, from there.
        QPointer<QWidget> parentWindow;
        Qt::WindowModality modality = Qt::NonModal;
        bool seen = false;
        QTimer probe;
        probe.setInterval(20);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            seen = true;
            // A picture of the chooser for a look at it, in the build folder.
            QDir().mkpath(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots"));
            dialog->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/workspace-folder-chooser-")
                                + QString::fromLatin1(asking.asker).replace(QLatin1Char(' '), QLatin1Char('-'))
                                + QStringLiteral(".png"));
            parentWindow = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
            modality = dialog->windowModality();
            dialog->reject();
        });
        probe.start();
        // Deadline: an unanswered dialog would hang the test here.
        QTimer::singleShot(60000, [&] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        if (asking.window == settings->window()) {
            auto *choose = settings->window()->findChild<QAbstractButton *>(QStringLiteral("chooseWorkspace"));
            ASSERT_NE(choose, nullptr);
            choose->click();
        } else {
            state().watchFolder().chooseWorkspace();
        }
        probe.stop();

        ASSERT_TRUE(seen) << "no folder chooser was shown";
        EXPECT_EQ(parentWindow, asking.window);
        EXPECT_EQ(modality, Qt::WindowModal);
    }
}

// Every way the application reaches the file manager goes to the desktop
// main() hands in, not to one a view or the model picks for itself.
TEST_F(ShownApplication, ReachesTheFileManagerOnlyThroughTheDesktopItWasGiven)
{
    QTemporaryDir outputs;
    ASSERT_TRUE(outputs.isValid());
    std::unique_ptr<QWidget> preferences(options.views.preferences(state()));
    ASSERT_NE(preferences, nullptr);

    struct Path {
        const char *name;
        std::function<void()> take;
        std::function<bool()> recorded;
    };
    const Path paths[] = {
        {"the batch list's output folder",
         [&] {
             app->batchSubtitle()->outputs().setOutputFolderURL(QUrl::fromLocalFile(outputs.path()));
             app->batchSubtitle()->outputs().revealOutputFolder();
         },
         [&] { return desktop->revealedFolders.contains(QUrl::fromLocalFile(outputs.path())); }},
        {"the settings' models folder",
         [&] {
             auto *section = preferences->findChild<LocalModelsSettingsSection *>();
             ASSERT_NE(section, nullptr);
             QPushButton *reveal = nullptr;
             for (QPushButton *button : section->findChildren<QPushButton *>())
                 if (button->text() == localized("在文件管理器中显示"))
                     reveal = button;
             ASSERT_NE(reveal, nullptr);
             reveal->click();
         },
         [&] {
             return std::any_of(desktop->revealed.cbegin(), desktop->revealed.cend(), [](const QList<QUrl> &files) {
                 return files == QList<QUrl>{QUrl::fromLocalFile(LocalModels::modelsRootPath())};
             });
         }},
    };
    for (const Path &path : paths) {
        SCOPED_TRACE(path.name);
        ASSERT_NE(app->batchSubtitle(), nullptr);
        path.take();
        EXPECT_TRUE(path.recorded()) << "went past the desktop it was given";
    }
}

// The automation actions answer on the bus the application claims, over the
// engine the assembly hands them: without it the application offers none.
TEST(AssembledAutomation, AnswersOnTheBusTheApplicationClaims)
{
    testsupport::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start";
    AssembledApplication klemvo(std::make_shared<testsupport::RecordingDesktopServices>(),
                                [&](KlemvoApp::Options &options) {
                                    options.bus = bus.connect(QStringLiteral("klemvo"));
                                    options.startsDiagnosticSession = false;
                                    options.mainWindowQuitsApplication = false;
                                });
    ASSERT_EQ(klemvo.claim(LaunchRequest{}), std::nullopt);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDBusMessage call = QDBusMessage::createMethodCall(KlemvoBus::serviceName, KlemvoBus::automationPath,
                                                       KlemvoBus::automationInterface, QStringLiteral("Remux"));
    call.setArguments({folder.filePath(QStringLiteral("missing.mp4")), QStringLiteral("mp4")});
    QDBusPendingCall pending = bus.connect(QStringLiteral("caller")).asyncCall(call, 60000);
    ASSERT_TRUE(waitFor([&] { return pending.isFinished(); }));
    const QDBusMessage reply = pending.reply();
    ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    // The action's own failure, not the bus saying nobody is there.
    EXPECT_TRUE(reply.errorName().startsWith(KlemvoBus::errorPrefix)) << reply.errorName().toStdString();
}

} // namespace

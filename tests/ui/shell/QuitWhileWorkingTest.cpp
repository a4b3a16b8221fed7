/*
 * Drives quitting while a conversion or a batch run is in progress, mostly through a real event
 * loop whose exit code tells the outcome: 0 for a quit, 7 for staying, 9 for a hang. A fixture
 * launches the application over a test model with a fake engine, and replaces the quit question
 * with scripted answers and a counter. A test starts work if it needs any, sets the answers, and
 * then runs the loop around one action. The real message box is tested on its own, answered by a
 * timer from inside its modal loop.
 */
#include "QueueTestFakes.h"
#include "ShellHarness.h"
#include "ShellTestSupport.h"

#include "app/TerminationSignals.h"
#include "batch/list/BatchSubtitleServices.h"
#include "batch/run/BatchRunControl.h"
#include "ui/shell/KlemvoApp.h"
#include "ui/shell/MainMenu.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/QuitGuard.h"
#include "ui/shell/WindowScenes.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using shelltest::waitUntil;

// The application over the test model, whose conversions run on an engine
// the test ends by hand, and whose quit question is answered by script.
class QuittingKlemvo {
public:
    QuittingKlemvo()
    {
        // The queue gets default services except for the log, which swallows every message.
        harness.makeQueue = [](TranscodeEngine &engine) {
            QueueManager::Services services;
            services.log = [](KlemvoLogger::Level, const QString &) {};
            return std::make_unique<QueueManager>(engine, services);
        };
        harness.engine = engine;
        KlemvoApp::Options options;
        options.makeModel = harness.factory();
        options.startsDiagnosticSession = false;
        options.mainWindowQuitsApplication = true;
        // An empty list of answers means no, and the check for it comes first because takeFirst()
        // needs an element. Each question uses up one answer, and the counter goes up even when no
        // answer is left.
        options.askToQuit = [this](const QuitGuard::Loss &) {
            ++asked;
            return !answers.isEmpty() && answers.takeFirst();
        };
        klemvo = std::make_unique<KlemvoApp>(options);
        // Both hooks are emptied after construction and before launch, so a quit set off later by
        // a test finds neither of them filled.
        klemvo->quitSequence().logSynchronously = {};
        klemvo->quitSequence().stopRunningWork = {};
        klemvo->launch(LaunchRequest{});
    }

    // A conversion that runs until the engine is told otherwise.
    void startConversion()
    {
        const QString source = files.filePath(QStringLiteral("clip.mp4"));
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("clip");
        file.close();
        auto job = std::make_shared<TranscodeJob>(MediaItem::make(QUrl::fromLocalFile(source)),
                                                  QUrl::fromLocalFile(files.filePath(QStringLiteral("clip.mkv"))),
                                                  TranscodeOperation::remux(QStringLiteral("mkv"), {}), false);
        klemvo->appState()->queue().enqueue(job);
        // The engine's count shows that the queue has really handed the job over. Tests rely on
        // this, since they end the conversion through run(0), which must exist by then.
        ASSERT_TRUE(waitUntil([&] { return engine->count() > 0; }));
        ASSERT_TRUE(klemvo->isWorkRunning());
    }

    // Runs the event loop around `act`. When the application is expected
    // to stay, the loop is left right after `act` with 7 (a quit wrongly
    // set off by `act` still ends it with 0); otherwise only a hang is
    // caught, with 9.
    int runAround(const std::function<void()> &act, bool expectQuit)
    {
        // The zero timer makes `act` run once exec() has entered its loop. Called directly before
        // exec(), an exit() would have no effect and the loop would run on until the hang timer.
        QTimer::singleShot(0, QCoreApplication::instance(), [act, expectQuit] {
            act();
            if (!expectQuit)
                QCoreApplication::exit(7);
        });
        // The timer is local, so it is gone when exec() returns and its 9 can't end a later loop
        // in the same test.
        QTimer hang;
        hang.setSingleShot(true);
        QObject::connect(&hang, &QTimer::timeout, [] { QCoreApplication::exit(9); });
        hang.start(60000);
        return QCoreApplication::exec();
    }

    QTemporaryDir files;
    std::shared_ptr<queuetest::FakeEngine> engine = std::make_shared<queuetest::FakeEngine>();
    shelltest::ModelHarness harness;
    QList<bool> answers;
    int asked = 0;
    // Declared last and so destroyed first: the quit question it holds refers to `answers` and
    // `asked` through `this`, and they must outlive it.
    std::unique_ptr<KlemvoApp> klemvo;
};

} // namespace

// Ctrl+Q (the menu's quit) and closing the main window: asked once while a
// conversion runs, never when idle; a no keeps every window and the work.
TEST(QuitWhileWorking, AsksOnceWhileWorkRunsAndQuitsOnlyWhenTold)
{
    // The last row has a yes to spare. If the question came twice, the second would be answered
    // too, and the mistake would show as a count of 2 instead of as a refusal.
    const struct {
        const char *name;
        bool working;
        QList<bool> answers;
        bool quits;
    } cases[] = {
        {"idle", false, {}, true},
        {"working, kept", true, {false}, false},
        {"working, quit", true, {true, true}, true},
    };
    for (const bool byClosing : {false, true}) {
        for (const auto &sample : cases) {
            SCOPED_TRACE(std::string(byClosing ? "closing the main window, " : "quit command, ") + sample.name);
            QuittingKlemvo app;
            if (sample.working)
                app.startConversion();
            app.answers = sample.answers;
            // QPointer turns null when its window is deleted, so the checks after the loop can
            // tell a closed window from one that stayed.
            QPointer<MainWindow> main = app.klemvo->mainWindow();
            ASSERT_TRUE(main);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
            // A second window is open so that a no can be shown to keep more than the main window.
            QPointer<QWidget> settings = app.klemvo->windows()->open(QStringLiteral("settings"));
            ASSERT_TRUE(settings);

            const int code = app.runAround(
                [&] {
                    if (byClosing)
                        main->close();
                    else
                        main->menu()->quitAction()->trigger();
                },
                sample.quits);

            // For example, "working, kept" takes its one no, so the loop is left with 7 after one
            // question, while "idle" ends with 0 and a count of 0.
            EXPECT_EQ(code, sample.quits ? 0 : 7);
            EXPECT_EQ(app.asked, sample.working ? 1 : 0);
            if (sample.quits)
                EXPECT_TRUE(app.klemvo->quitSequence().hasRun());
            if (!sample.quits) {
                EXPECT_TRUE(main && main->isVisible()) << "the main window stays with its work";
                EXPECT_TRUE(settings && settings->isVisible()) << "a no closes nothing";
                EXPECT_TRUE(app.klemvo->isWorkRunning());
            }
            // Ends a conversion that is still running before the fixture is torn down, as the fake
            // engine leaves that to the test.
            if (sample.working && app.engine->count() > 0)
                app.engine->run(0)->succeed();
        }
    }
}

// Once the work is done, quitting asks nothing again.
TEST(QuitWhileWorking, WorkThatEndedIsNoReasonToAsk)
{
    QuittingKlemvo app;
    app.startConversion();
    // There is one answer for two quits. Were the second quit to ask again, it would find the list
    // empty, take that as a no, and the loop would end with 9 instead of 0.
    app.answers = {false};
    QPointer<MainWindow> main = app.klemvo->mainWindow();
    EXPECT_EQ(app.runAround([&] { main->menu()->quitAction()->trigger(); }, false), 7);
    EXPECT_EQ(app.asked, 1);

    ASSERT_TRUE(main) << "a no keeps the main window";
    app.engine->run(0)->succeed();
    // The end of the run reaches the queue through the event loop at its own pace, so closing has
    // to wait until the application itself reports no work.
    ASSERT_TRUE(waitUntil([&] { return !app.klemvo->isWorkRunning(); }));
    EXPECT_EQ(app.runAround([&] { main->close(); }, true), 0);
    EXPECT_EQ(app.asked, 1);
}

// A batch run is work too, in a model with a batch list beside it.
TEST(QuitWhileWorking, ABatchRunCountsAsWork)
{
    shelltest::ModelHarness harness;
    KlemvoApp::Options options;
    options.startsDiagnosticSession = false;
    options.mainWindowQuitsApplication = false;
    // The factory captures the harness by reference, which is why the harness is declared before
    // the application that uses it.
    options.makeModel = [&harness](std::function<QWidget *()>) {
        ApplicationModel model;
        model.batchSubtitle = std::make_unique<BatchSubtitleManager>(BatchSubtitleManager::Services{});
        model.appState = harness.make();
        return model;
    };
    KlemvoApp klemvo(options);
    klemvo.quitSequence().logSynchronously = {};
    klemvo.launch(LaunchRequest{});
    ASSERT_NE(klemvo.batchSubtitle(), nullptr);
    EXPECT_FALSE(klemvo.isWorkRunning());
    // Nothing is really run: the flag in the run record is switched by hand. The queue stays idle
    // throughout, so the change in isWorkRunning() can come from the batch list alone.
    klemvo.batchSubtitle()->runRecord().setIsRunning(true);
    EXPECT_TRUE(klemvo.isWorkRunning());
    klemvo.batchSubtitle()->runRecord().setIsRunning(false);
    EXPECT_FALSE(klemvo.isWorkRunning());
}

// The real question: 取消 is the default, so Return, like Esc, keeps the
// work; only 退出 itself quits.
TEST(QuitWhileWorking, TheQuestionKeepsTheWorkUnlessQuitIsChosen)
{
    const struct {
        const char *name;
        std::function<void(QMessageBox &)> answer;
        bool quits;
    } cases[] = {
        {"Return", [](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Return); }, false},
        {"Esc", [](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
        {"退出",
         [](QMessageBox &box) {
             for (QAbstractButton *button : box.buttons()) {
                 if (button->text() == QStringLiteral("退出"))
                     button->click();
             }
         },
         true},
    };
    for (const auto &sample : cases) {
        SCOPED_TRACE(sample.name);
        QStringList buttons;
        QString title;
        QString message;
        bool answered = false;
        QTimer poll;
        // askWithMessageBox() blocks until the box is answered, so the answer has to come from a
        // timer firing in the box's own loop. Ticks that find no visible box do nothing and leave
        // it to the next one.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || answered || !box->isVisible())
                return;
            // Set before anything else is done to the box, so that a further tick can't read or
            // answer it a second time.
            answered = true;
            title = box->text();
            message = box->informativeText();
            for (QAbstractButton *button : box->buttons())
                buttons << button->text();
            box->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/quit-while-working.png"));
            sample.answer(*box);
        });
        poll.start(20);
        // Work is running and no file is named, so the message speaks of the tasks only.
        EXPECT_EQ(QuitGuard::askWithMessageBox(nullptr, QuitGuard::Loss{true, {}}), sample.quits);
        poll.stop();
        EXPECT_TRUE(answered);
        EXPECT_EQ(title, QStringLiteral("仍有任务在进行，确定要退出吗？"));
        EXPECT_EQ(message, QStringLiteral("转换或批量字幕还没有完成。退出会停止这些任务，并删除未完成的输出文件。"));
        // The order of buttons in a box depends on the platform's style. Sorting makes the
        // comparison independent of it, and 取消 sorts before 退出.
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{QStringLiteral("取消"), QStringLiteral("退出")}));
    }
}

// The desktop session ending (SIGTERM) never waits for an answer, even with
// work running: the application quits and runs its quit sequence.
TEST(QuitWhileWorking, ATerminationSignalQuitsWithoutAsking)
{
    // Must come before the signal is raised: the default action of SIGTERM would end the whole
    // test process.
    TerminationSignals::installQuitHandlers();
    QuittingKlemvo app;
    app.startConversion();
    // A no is at hand on purpose. If the question were asked after all, the application would stay
    // and the run would end with 9.
    app.answers = {false};
    EXPECT_EQ(app.runAround([] { ::raise(SIGTERM); }, true), 0);
    EXPECT_EQ(app.asked, 0);
    EXPECT_TRUE(app.klemvo->quitSequence().hasRun());
}

#pragma once

// The subtitle mode run in the application's main window on a virtual display:
// the application as main() assembles it, with a keyring on the run's own
// session bus, the file dialogs answered by the test, a player that shows one
// still frame, and recognition over a scripted engine.
#include "FakeMediaPlayer.h"
#include "FakeProviderServer.h"
#include "FakeSpeechEngine.h"
#include "ModelTestEnvironment.h"
#include "NoBusSleepInhibitor.h"
#include "PrivateBus.h"
#include "RecordingDesktopServices.h"
#include "ScriptedPrompts.h"
#include "DecodedFrames.h"
#include "TestSupport.h"

#include "app/AppState.h"
#include "app/LaunchRequest.h"
#include "assembly/ApplicationViews.h"
#include "assembly/SubtitleDocuments.h"
#include "models/LocalModelStore.h"
#include "recognition/LocalAIJobGate.h"
#include "recognition/LocalTranscriber.h"
#include "services/SettingsStore.h"
#include "services/SleepInhibitor.h"
#include "subtitles/document/SubtitleFileExport.h"
#include "subtitles/document/SubtitleState.h"
#include "transcode/queue/QueueManager.h"
#include "transcode/queue/TranscodeJob.h"
#include "ui/shell/HomeView.h"
#include "ui/shell/KlemvoApp.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/RootView.h"
#include "ui/subtitles/recognition/LocalTranscribeSheet.h"
#include "translation/TranslationProviderID.h"
#include "ui/subtitles/commands/SubtitleCommandBar.h"
#include "ui/subtitles/commands/SubtitleCommandButton.h"
#include "ui/subtitles/commands/SubtitleCommandTab.h"
#include "ui/subtitles/cuetable/SubtitleCueEditorPanel.h"
#include "ui/widgets/Dropdown.h"
#include "ui/subtitles/panel/SubtitleImportGenerateBar.h"
#include "ui/subtitles/panel/SubtitlePanelView.h"
#include "ui/widgets/PrimaryButton.h"
#include "workspace/EditState.h"
#include "ui/cut/CutFilmStrip.h"
#include "ui/workspace/EditModeView.h"
#include "ui/cut/EditPanelView.h"
#include "ui/workspace/SubtitleModeView.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace windowrun {

// Runs the event loop while it polls, returning true as soon as the condition holds and false
// after two minutes. The condition is called many times and may see half-finished states, so it
// must check pointers before using them.
inline bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 120000); }

// gnome-keyring on the run's session bus, unlocked, serving secrets.
class Keyring {
public:
    // Leaves ready_ false when the daemon is missing or does not start within ten seconds; SetUp
    // turns that into a failure.
    Keyring()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        if (program.isEmpty())
            return;
        daemon_.start(program, {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                                QStringLiteral("--components=secrets")});
        if (!daemon_.waitForStarted(10000))
            return;
        // The daemon reads the unlocking password from its standard input up to the end of input,
        // so the channel has to be closed after the write.
        daemon_.write("window-run");
        daemon_.closeWriteChannel();
        // A started process does not yet serve anything. Clients find it by its bus name, so only
        // the registered name counts as ready.
        ready_ = waitFor([] {
            return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"))
                .value();
        });
    }
    // Asks politely first and kills after five seconds. The last wait lets the process end before
    // the QProcess is destroyed; if it never started, these calls have nothing to do.
    ~Keyring()
    {
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000))
            daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    bool ready() const { return ready_; }

private:
    QProcess daemon_;
    bool ready_ = false;
};

// Several widgets may carry one name, so hidden ones are passed over. A widget inside a hidden
// parent is not visible either, and the null result lets callers wait for it to appear.
template <typename T> inline T *named(QWidget &root, const char *name)
{
    for (T *candidate : root.findChildren<T *>(QString::fromLatin1(name)))
        if (candidate->isVisible())
            return candidate;
    return nullptr;
}

// One value ffprobe prints for the entries asked.
inline QString ffprobeValue(const QString &path, const QStringList &entries)
{
    QProcess ffprobe;
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("error")};
    // These writer options drop the section marks and the keys, leaving the bare value: asking for
    // the width of the clip's video stream prints "1280" and a line break, which is trimmed. On
    // failure the result is empty, since errors go to the other channel.
    arguments << entries << QStringLiteral("-of") << QStringLiteral("default=nw=1:nk=1") << path;
    ffprobe.start(QStringLiteral("ffprobe"), arguments);
    ffprobe.waitForFinished(120000);
    return QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed();
}

// The first subtitle track of a file, as SRT text.
inline QString subtitleTrackText(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                            QStringLiteral("-map"), QStringLiteral("0:s:0"), QStringLiteral("-f"),
                                            QStringLiteral("srt"), QStringLiteral("-")});
    // The final "-" sends the SRT to standard output, which is read after the process ends. A file
    // without a subtitle track gives an empty string.
    ffmpeg.waitForFinished(120000);
    return QString::fromUtf8(ffmpeg.readAllStandardOutput());
}

using testsupport::noBusInhibitor;

// The application as main() assembles it, with the file dialogs answered by
// the test, a player that shows one still frame, and recognition over a
// scripted engine whose model files are sparse files of the catalogue's size.
class SubtitleWindowRun : public ::testing::Test {
protected:
    // A failed assertion or a skip leaves here early and the test body does not run, but TearDown
    // still does, possibly with app null.
    void SetUp() override
    {
        if (!testsupport::haveFFmpeg())
            GTEST_SKIP() << "ffmpeg is not installed";
        ASSERT_TRUE(keyring.ready()) << "no keyring on the session bus";
        clip = folder.filePath(QStringLiteral("talk.mp4"));
        // Eight seconds of picture and tone. The scripted segments below end at 7.5, so they all
        // fit inside it.
        testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25", "-f", "lavfi", "-i",
                                       "sine=frequency=440:sample_rate=48000", "-t", "8", "-c:v", "libx264",
                                       "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", clip});
        const QString still = folder.filePath(QStringLiteral("still.png"));
        testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=1", "-frames:v", "1", still});
        for (const LocalModelFile &file : LocalModels::files(LocalModelID::whisperCppLargeV3Turbo))
            ASSERT_TRUE(makeSparseFile(LocalModels::filePath(LocalModelID::whisperCppLargeV3Turbo, file), file.size));
        recogniser->result.segments = {
            LocalSegment{0.5, 2.5, QStringLiteral("大家好"), QStringLiteral("zh")},
            LocalSegment{3.0, 5.0, QStringLiteral("今天天气很好"), QStringLiteral("zh")},
            LocalSegment{5.5, 7.5, QStringLiteral("我们出去走走"), QStringLiteral("zh")},
        };

        // Every view as main() assembles it; the single-file workspaces answer
        // their dialogs by script and recognise over the scripted engine.
        auto running = std::make_shared<KlemvoApp *>(nullptr);
        // The options need a way to reach the application, which can only be built from the
        // options. The shared cell breaks the circle: it holds null until the application exists
        // and is filled before launch.
        KlemvoApp::Options options = applicationOptions(
            std::make_shared<testsupport::RecordingDesktopServices>(), [running] { return *running; },
            [this](SingleFileWorkspace::Services &workspace) {
                // The fixture keeps the same prompts object, so a test can set answers and read
                // what was asked while the application runs.
                workspace.prompts = prompts;
                workspace.defaults = &defaults;
                // Called when a sheet is needed, not here. The sheet gets plain pointers to the
                // fixture's store, settings and gate, which therefore must outlive the
                // application.
                workspace.importBar.localSheet = [this] {
                    LocalTranscribeSheet::Dependencies sheet;
                    sheet.store = &store;
                    sheet.defaults = &defaults;
                    sheet.makeTranscriber = [this] {
                        LocalTranscriber::Dependencies job;
                        job.engines.whisperCpp = recogniser;
                        job.gate = &gate;
                        // Ignores the file and gives 16000 * 8 = 128000 silent samples; the text
                        // comes from the scripted engine, not from the sound.
                        job.extract = [](const QString &, const std::function<bool()> &) {
                            LocalAIAudio audio;
                            audio.samples.assign(16000 * 8, 0.0f);
                            return audio;
                        };
                        job.log = [](KlemvoLogger::Level, const QString &) {};
                        return std::make_unique<LocalTranscriber>(job);
                    };
                    return sheet;
                };
            });
        options.startsDiagnosticSession = false;
        options.mainWindowQuitsApplication = false;
        // The picture's path is a local of SetUp, so it is captured by value to stay valid
        // whenever this is called.
        options.makeModel = [this, still](std::function<QWidget *()>) {
            AppState::Dependencies deps;
            deps.engine = FFmpegTranscodeEngine::shared();
            deps.defaults = &defaults;
            auto player = std::make_unique<FakeMediaPlayer>();
            // The frame is set before the player is moved into the dependencies, after which the
            // local pointer is null.
            player->setFrame(QImage(still));
            deps.player = std::move(player);
            deps.makeSubtitleState = makeSubtitleDocuments();
            ApplicationModel model;
            model.appState = std::make_unique<AppState>(std::move(deps));
            return model;
        };
        // Runs after the defaults are set and before the application is built, so an override can
        // replace any of them.
        adjust(options);
        app = std::make_unique<KlemvoApp>(options);
        *running = app.get();
        ASSERT_EQ(app->claim(LaunchRequest{}), KlemvoApp::Role::primary);
        app->launch(LaunchRequest{});
        ASSERT_TRUE(waitFor([&] { return app->mainWindow() && app->mainWindow()->isVisible(); }));
        app->mainWindow()->resize(1280, 820);
        // Visible, exposed and active are separate stages. Key presses need the active window,
        // since tests send them to the widget that has the focus.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->mainWindow()));
        app->mainWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app->mainWindow()));
    }

    // Destroys the application first, while the settings, store and gate it was given by pointer
    // still exist.
    void TearDown() override { app.reset(); }
    // A run's own choices over the application's options.
    virtual void adjust(KlemvoApp::Options &) {}

    MainWindow *window() const { return app->mainWindow(); }
    AppState &model() const { return *app->appState(); }
    // Null while the window shows another mode, because the cast fails; check it inside waits.
    SubtitleModeView *mode() const { return qobject_cast<SubtitleModeView *>(window()->rootView()->modeWorkspace()); }
    // Follows the selection: after another file is handed over this returns that file's document,
    // while a pointer taken earlier still means the old one. Null when nothing is selected.
    SubtitleState *document() const
    {
        const std::optional<MediaItem> item = model().selectedItem();
        return item ? model().subtitleState(item->id) : nullptr;
    }

    // A closed sheet that has not been deleted yet is hidden and so does not count; null means
    // none is open.
    QDialog *sheetNamed(const QString &name) const
    {
        for (QDialog *dialog : window()->findChildren<QDialog *>(name))
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    }
    QDialog *settingsSheet() const { return sheetNamed(QStringLiteral("subtitleAPISettingsSheet")); }
    QDialog *exportSheet() const { return sheetNamed(QStringLiteral("subtitleExportSheet")); }
    template <typename T> T *shown(const char *name) const { return named<T>(*window(), name); }
    // An empty queue counts as finished, so this tells something only once a job has been added.
    bool queueFinished() const
    {
        for (const auto &job : model().queue().jobs())
            if (!job->status().isFinished())
                return false;
        return true;
    }

    // Every step leaves a picture of the screen where the window is, its
    // sheets included, behind.
    void screenshot(const QString &step)
    {
        // Delivers pending layout requests now, so the picture shows widgets at their final
        // places.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTest::qWait(200); // let the display server draw what was just laid out; only the picture depends on it
        QDir().mkpath(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots"));
        const QRect frame = window()->frameGeometry();
        // Window 0 means the screen itself, so separate windows lying over the main one are caught
        // too.
        const QPixmap picture =
            window()->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        EXPECT_TRUE(picture.save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/window-run-") + step
                                 + QStringLiteral(".png")));
    }

    // Fields are built from here down and destroyed in reverse: the keyring is there before the
    // rest and goes last.
    Keyring keyring;
    ScopedModelEnvironment models;
    QTemporaryDir folder;
    // Uses the folder's path while being built, so it must stay declared after folder.
    SettingsStore defaults{folder.filePath(QStringLiteral("settings.json"))};
    std::shared_ptr<testsupport::ScriptedPrompts> prompts = std::make_shared<testsupport::ScriptedPrompts>();
    // The download step returns at once with no error and fetches nothing; the model files are the
    // ones SetUp makes.
    LocalModelStore store{[](LocalModelID, LocalDownloadProgress &, const DownloadCancellation &) {
                              return std::optional<DownloadError>{};
                          },
                          &noBusInhibitor(), [](KlemvoLogger::Level, const QString &) {}};
    LocalAIJobGate gate;
    std::shared_ptr<FakeSpeechEngine> recogniser = std::make_shared<FakeSpeechEngine>();
    // An OpenAI-compatible service on 127.0.0.1: every text comes back as "T:" + text.
    FakeProviderServer provider{FakeProviderServer::Kind::openAI};
    QString clip;
    std::unique_ptr<KlemvoApp> app;
};

} // namespace windowrun

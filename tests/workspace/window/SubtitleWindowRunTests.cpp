/*
 * Drives the real main window through two complete user journeys, using synthetic mouse, key and
 * drop events and reading results back from the models and from files on disk. The fixture wires a
 * fresh application to fakes for the player, the speech engine, the file prompts and the
 * translation service, while ffmpeg does the exports for real. Nearly every step ends in a wait
 * for a visible effect, because the application works asynchronously, and the steps within a test
 * build on one another, so their order matters.
 */
#include "FakeMediaPlayer.h"
#include "FakeProviderServer.h"
#include "FakeSpeechEngine.h"
#include "ModelTestEnvironment.h"
#include "PrivateBus.h"
#include "ScriptedPrompts.h"
#include "DecodedFrames.h"
#include "TestSupport.h"

#include "app/AppState.h"
#include "app/LaunchRequest.h"
#include "assembly/SubtitleDocuments.h"
#include "models/LocalModelStore.h"
#include "recognition/LocalAIJobGate.h"
#include "recognition/LocalTranscriber.h"
#include "services/SettingsStore.h"
#include "services/SleepInhibitor.h"
#include "subtitles/SubtitleFileExport.h"
#include "subtitles/SubtitleState.h"
#include "transcode/QueueManager.h"
#include "transcode/TranscodeJob.h"
#include "ui/shell/HomeView.h"
#include "ui/shell/KlemvoApp.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/RootView.h"
#include "ui/subtitles/recognition/LocalTranscribeSheet.h"
#include "translation/TranslationProviderID.h"
#include "ui/subtitles/panel/SubtitleCommandBar.h"
#include "ui/subtitles/panel/SubtitleCommandButton.h"
#include "ui/subtitles/panel/SubtitleCommandTab.h"
#include "ui/subtitles/cuetable/SubtitleCueEditorPanel.h"
#include "ui/widgets/Dropdown.h"
#include "ui/subtitles/panel/SubtitleImportGenerateBar.h"
#include "ui/subtitles/panel/SubtitlePanelView.h"
#include "ui/widgets/PrimaryButton.h"
#include "workspace/EditState.h"
#include "workspace/views/CutFilmStrip.h"
#include "workspace/views/EditModeView.h"
#include "workspace/views/EditPanelView.h"
#include "workspace/views/SubtitleModeView.h"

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

namespace {

// Keeps the event loop running while it polls, for up to two minutes, and returns as soon as the
// condition holds. The condition is called many times, so it must have no side effects.
bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 120000); }

// gnome-keyring on the run's session bus, unlocked, serving secrets.
class Keyring {
public:
    // Any early return leaves ready_ false, which SetUp turns into a failure with a clear message.
    Keyring()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        if (program.isEmpty())
            return;
        daemon_.start(program, {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                                QStringLiteral("--components=secrets")});
        if (!daemon_.waitForStarted(10000))
            return;
        // With --unlock the daemon reads the keyring password from standard input up to its end,
        // so the channel has to be closed after writing. A started process is not yet a usable
        // one: the wait ends when the secrets service name appears on the bus.
        daemon_.write("window-run");
        daemon_.closeWriteChannel();
        ready_ = waitFor([] {
            return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"))
                .value();
        });
    }
    ~Keyring()
    {
        // Asks the daemon to stop, gives it five seconds, then forces it, and waits again so that
        // the process is reaped before QProcess is destroyed. If it never started, these calls
        // return at once.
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

// Hidden matches are skipped, because several widgets can share an object name and only the one on
// screen can take a click. Returns null when no match is visible.
template <typename T> T *named(QWidget &root, const char *name)
{
    for (T *candidate : root.findChildren<T *>(QString::fromLatin1(name)))
        if (candidate->isVisible())
            return candidate;
    return nullptr;
}

// One value ffprobe prints for the entries asked.
QString ffprobeValue(const QString &path, const QStringList &entries)
{
    QProcess ffprobe;
    // The output format drops section wrappers and key names, so a height query prints a bare 720.
    // Errors go to standard error, so a failed run returns an empty or partial text and the
    // caller's comparison fails.
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("error")};
    arguments << entries << QStringLiteral("-of") << QStringLiteral("default=nw=1:nk=1") << path;
    ffprobe.start(QStringLiteral("ffprobe"), arguments);
    ffprobe.waitForFinished(120000);
    return QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed();
}

// The first subtitle track of a file, as SRT text.
QString subtitleTrackText(const QString &path)
{
    QProcess ffmpeg;
    // The trailing dash sends the SRT to standard output. A file without a subtitle track gives an
    // empty text.
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                            QStringLiteral("-map"), QStringLiteral("0:s:0"), QStringLiteral("-f"),
                                            QStringLiteral("srt"), QStringLiteral("-")});
    ffmpeg.waitForFinished(120000);
    return QString::fromUtf8(ffmpeg.readAllStandardOutput());
}

SleepInhibitor &noBusInhibitor()
{
    // The connection name is one nobody has connected, so the inhibitor gets a disconnected bus.
    // The object is static because each fixture's model store keeps a pointer to it.
    static SleepInhibitor inhibitor([] { return QDBusConnection(QStringLiteral("klemvo-no-inhibitor")); });
    return inhibitor;
}

// The application as main() assembles it, with the file dialogs answered by
// the test, a player that shows one still frame, and recognition over a
// scripted engine whose model files are sparse files of the catalogue's size.
class SubtitleWindowRun : public ::testing::Test {
protected:
    // Media files, model files and the recognition result have to exist before launch, and the
    // window must be active before a test sends keys. A skip or a failed assertion here keeps the
    // test body from running, while TearDown still runs with app possibly null.
    void SetUp() override
    {
        if (!testsupport::haveFFmpeg())
            GTEST_SKIP() << "ffmpeg is not installed";
        ASSERT_TRUE(keyring.ready()) << "no keyring on the session bus";
        clip = folder.filePath(QStringLiteral("talk.mp4"));
        // Later checks depend on these values: the summary label expects 1280×720 and 00:08, and
        // the cutting test divides the strip width by 8 to get one second.
        testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25", "-f", "lavfi", "-i",
                                       "sine=frequency=440:sample_rate=48000", "-t", "8", "-c:v", "libx264",
                                       "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", clip});
        const QString still = folder.filePath(QStringLiteral("still.png"));
        testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=1", "-frames:v", "1", still});
        // The generating test asserts that the chosen model is ready; these files satisfy that
        // without a download.
        for (const LocalModelFile &file : LocalModels::files(LocalModelID::whisperCppLargeV3Turbo))
            ASSERT_TRUE(makeSparseFile(LocalModels::filePath(LocalModelID::whisperCppLargeV3Turbo, file), file.size));
        // The first segment spans 0.5 to 2.5 s, so the frame the burn check decodes at 1 s has
        // text on it. Changing these times or texts means changing the expectations below.
        recogniser->result.segments = {
            LocalSegment{0.5, 2.5, QStringLiteral("大家好"), QStringLiteral("zh")},
            LocalSegment{3.0, 5.0, QStringLiteral("今天天气很好"), QStringLiteral("zh")},
            LocalSegment{5.5, 7.5, QStringLiteral("我们出去走走"), QStringLiteral("zh")},
        };

        KlemvoApp::Options options;
        options.startsDiagnosticSession = false;
        // Each test builds its own KlemvoApp in one process, so closing a main window must not end
        // the Qt application the next test needs.
        options.mainWindowQuitsApplication = false;
        // The path is captured by value because it is a local of SetUp. The settings are passed as
        // a pointer to a fixture member, the same object the workspace gets below, so both see the
        // same values.
        options.makeAppState = [this, still] {
            AppState::Dependencies deps;
            deps.defaults = &defaults;
            auto player = std::make_unique<FakeMediaPlayer>();
            player->setFrame(QImage(still));
            deps.player = std::move(player);
            deps.makeSubtitleState = makeSubtitleDocuments();
            return std::make_unique<AppState>(std::move(deps));
        };
        ShellViews::Services chrome;
        // Does nothing, so a test run starts no file manager or other program.
        chrome.revealFiles = [](const QList<QUrl> &) {};
        chrome.openFile = [](const QUrl &) {};
        options.views = ShellViews::standard(std::move(chrome));
        SingleFileWorkspace::Services workspace;
        // Shared with the fixture: a test fills saveAnswers later, and the running application
        // reads its answer from this same object.
        workspace.prompts = prompts;
        workspace.defaults = &defaults;
        // The initialiser copies the windows pointer out of options.views at this moment, so
        // options.views must already be assigned.
        workspace.openWindow = [windows = options.views.windows](const QString &id) { windows->open(id); };
        workspace.closeWindow = [windows = options.views.windows](const QString &id) { windows->close(id); };
        workspace.importBar.localSheet = [this] {
            LocalTranscribeSheet::Dependencies sheet;
            sheet.store = &store;
            sheet.defaults = &defaults;
            // Every transcriber made here shares the fixture's one engine and one gate. Its audio
            // is 16000 × 8 = 128000 zero samples, 8 being the clip's length in seconds; the
            // recognised text comes from recogniser->result, not from the sound.
            sheet.makeTranscriber = [this] {
                LocalTranscriber::Dependencies job;
                job.engines.whisperCpp = recogniser;
                job.gate = &gate;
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
        options.views.subtitles = SubtitleModeView::factory(workspace);
        options.views.edit = EditModeView::factory(workspace);
        app = std::make_unique<KlemvoApp>(options);
        // The role is claimed before launch, and launch must have produced a visible window before
        // it can be resized and activated.
        ASSERT_EQ(app->claim(LaunchRequest{}), KlemvoApp::Role::primary);
        app->launch(LaunchRequest{});
        ASSERT_TRUE(waitFor([&] { return app->mainWindow() && app->mainWindow()->isVisible(); }));
        app->mainWindow()->resize(1280, 820);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->mainWindow()));
        app->mainWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app->mainWindow()));
    }

    // Ends the application while the settings, store, gate and keyring it points to are still
    // alive.
    void TearDown() override { app.reset(); }

    MainWindow *window() const { return app->mainWindow(); }
    AppState &model() const { return *app->appState(); }
    // Null while another kind of workspace, or none, is shown, so wait conditions test it before
    // use.
    SubtitleModeView *mode() const { return qobject_cast<SubtitleModeView *>(window()->rootView()->modeWorkspace()); }
    SubtitleState *document() const
    {
        const std::optional<MediaItem> item = model().selectedItem();
        return item ? model().subtitleState(item->id) : nullptr;
    }

    // Null also means closed: the tests wait for a non-null result after opening a sheet and for
    // null after dismissing it, whether the dialog was deleted or only hidden.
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
    // True for an empty queue as well, so a test first waits for the job to be queued and only
    // then for the queue to finish.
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
        // Delivers pending layout requests now, so that widgets have their final geometry before
        // the picture is taken.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTest::qWait(200); // let the display server draw what was just laid out; only the picture depends on it
        QDir().mkpath(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots"));
        const QRect frame = window()->frameGeometry();
        const QPixmap picture =
            window()->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        EXPECT_TRUE(picture.save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/window-run-") + step
                                 + QStringLiteral(".png")));
    }

    // Members are destroyed in reverse order, so the keyring outlives everything declared after
    // it. The folder must stay ahead of defaults, whose initialiser asks it for a path.
    Keyring keyring;
    ScopedModelEnvironment models;
    QTemporaryDir folder;
    SettingsStore defaults{folder.filePath(QStringLiteral("settings.json"))};
    std::shared_ptr<testsupport::ScriptedPrompts> prompts = std::make_shared<testsupport::ScriptedPrompts>();
    // The download function reports no error and fetches nothing, and log lines are discarded.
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

TEST_F(SubtitleWindowRun, AVideoDroppedOnTheSubtitleCardIsSubtitledEditedAndExported)
{
    // The clip dropped on the home screen's subtitle card opens its workspace.
    auto *home = qobject_cast<HomeView *>(window()->rootView()->homeView());
    ASSERT_TRUE(home);
    // The card is picked by position; the mode check after the drop confirms that it was the
    // subtitle card.
    HomeCard *card = home->cards()[1];
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(clip)});
    // Both events go straight to the card without the platform's drag handling. The enter comes
    // first, as in a real drag, and the mime data must outlive both because they only point to it.
    QDragEnterEvent enter(card->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(card, &enter);
    QDropEvent drop(QPointF(card->rect().center()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(card, &drop);
    ASSERT_TRUE(waitFor([&] { return mode() && mode()->area() == SingleFileWorkspace::Area::workspace; }));
    EXPECT_EQ(model().mode(), AppState::Mode::subtitles);
    EXPECT_EQ(mode()->summaryLabel()->text(), QStringLiteral("1280×720 · 00:08"));
    screenshot(QStringLiteral("1-opened"));

    // "生成字幕" on this computer: three cues.
    auto *generate = mode()->importBar()->findChild<QAbstractButton *>(QStringLiteral("generate"));
    ASSERT_TRUE(generate);
    QTest::mouseClick(generate, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return mode()->importBar()->localSheet() && mode()->importBar()->localSheet()->isVisible(); }));
    LocalTranscribeSheet *sheet = mode()->importBar()->localSheet();
    ASSERT_TRUE(sheet->isChosenModelReady());
    screenshot(QStringLiteral("2-generate-sheet"));
    QPushButton *start = nullptr;
    // Several buttons may carry this name, so the visible one is taken.
    for (QPushButton *button : sheet->findChildren<QPushButton *>(QStringLiteral("primary")))
        if (button->isVisible())
            start = button;
    ASSERT_TRUE(start);
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return document() && document()->cues().size() == 3; }));
    EXPECT_EQ(document()->cues()[1].text, QStringLiteral("今天天气很好"));
    screenshot(QStringLiteral("3-generated"));
    // The sheet may have closed itself by now or still be open. Both are accepted, and the wait
    // below passes once it is gone or hidden.
    if (mode()->importBar()->localSheet())
        mode()->importBar()->localSheet()->reject();
    ASSERT_TRUE(waitFor([&] { return !mode()->importBar()->localSheet() || !mode()->importBar()->localSheet()->isVisible(); }));
    EXPECT_TRUE(mode()->exportVideoButton()->isVisible()) << "压制视频 comes with the cues";

    // A text changed in the cue editor.
    SubtitleState *doc = document();
    doc->selectCue(doc->cues()[0].id, false, false);
    ASSERT_TRUE(waitFor([&] { return mode()->cueEditor()->showsEditor(); }));
    QPlainTextEdit *original = mode()->cueEditor()->originalEditor();
    original->setFocus();
    // Selecting everything first makes the typed text replace the recognised one.
    original->selectAll();
    QTest::keyClicks(original, QStringLiteral("Hello everyone"));
    ASSERT_TRUE(waitFor([&] { return doc->cues()[0].text == QStringLiteral("Hello everyone"); }));
    screenshot(QStringLiteral("4-edited"));

    // A merge of the last two and its Ctrl+Z.
    mode()->subtitlePanel()->setFocus();
    // The merge acts on the selection, so the second call has to add cue 2 to cue 1. Three cues
    // then become two.
    doc->selectCue(doc->cues()[1].id, false, false);
    doc->selectCue(doc->cues()[2].id, true, false);
    mode()->subtitlePanel()->shortcut(SubtitlePanelView::Shortcut::mergeSelected)->trigger();
    ASSERT_TRUE(waitFor([&] { return doc->cues().size() == 2; }));
    screenshot(QStringLiteral("5-merged"));
    // The keys go to the panel once the cue text is no longer being typed in.
    ASSERT_TRUE(waitFor([&] { return !doc->isEditingText(); }));
    ASSERT_TRUE(mode()->subtitlePanel()->shortcut(SubtitlePanelView::Shortcut::undo)->isEnabled());
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window())) << "the sheet gave the window back";
    // The key goes to whichever widget has the focus, as a real key press would, or to the window
    // when none has it.
    QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : window();
    QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return doc->cues().size() == 3; }));
    EXPECT_EQ(doc->cues()[2].text, QStringLiteral("我们出去走走"));
    // One Ctrl+Z takes back only the merge; the text typed before it stays.
    EXPECT_EQ(doc->cues()[0].text, QStringLiteral("Hello everyone"));
    screenshot(QStringLiteral("6-merge-undone"));

    // "自定义 OpenAI 兼容接口" with the loopback Base URL and a key entered in "API 设置", then
    // "翻译全部": the translations in the table.
    QTest::mouseClick(mode()->subtitlePanel()->commandBar()->tab(SubtitleCommandCategory::translation), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return shown<Dropdown>("subtitleProviderDropdown") != nullptr; }));
    auto *providers = shown<Dropdown>("subtitleProviderDropdown");
    // The menu is never popped up here, so it is rebuilt by hand before its actions are searched.
    // The wanted one is found by an object name made from the provider's raw value, which does not
    // depend on its label or position.
    providers->rebuildMenu();
    for (QAction *action : providers->menu()->actions())
        if (action->objectName() == QStringLiteral("provider.") + rawValue(TranslationProviderID::customOpenAICompatible))
            action->trigger();
    ASSERT_EQ(doc->selectedProvider(), TranslationProviderID::customOpenAICompatible);
    QTest::mouseClick(shown<SubtitleCommandButton>("subtitleAPISettings"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return settingsSheet() != nullptr; }));
    QDialog *settings = settingsSheet();
    QTest::keyClicks(named<QLineEdit>(*settings, "credentialBaseURL"), provider.server.baseUrl() + QStringLiteral("/v1"));
    QTest::keyClicks(named<QLineEdit>(*settings, "credentialModelName"), QStringLiteral("qwen"));
    QTest::keyClicks(named<QLineEdit>(*settings, "credentialAPIKey"), QStringLiteral("sk-window-run"));
    screenshot(QStringLiteral("7-api-settings"));
    QTest::mouseClick(named<QPushButton>(*settings, "apiSettingsSave"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return settingsSheet() == nullptr; }));
    QTest::mouseClick(shown<SubtitleCommandButton>("subtitleTranslateAll"), Qt::LeftButton);
    // Both conditions are needed: isTranslating() alone could be false before the run has begun,
    // and the texts alone could be complete while it is still winding up.
    ASSERT_TRUE(waitFor([&] {
        for (const SubtitleCue &cue : doc->cues())
            if (!cue.translatedText)
                return false;
        return !doc->isTranslating();
    }));
    EXPECT_EQ(doc->cues()[1].translatedText, QStringLiteral("T:今天天气很好"));
    ASSERT_FALSE(provider.server.requests().isEmpty());
    // Shows that the key typed into the sheet travels through the saved settings into the request.
    EXPECT_EQ(provider.server.requests().first().header("authorization"), QByteArray("Bearer sk-window-run"));
    screenshot(QStringLiteral("8-translated"));

    // "导出字幕" as SRT: the texts on disk.
    const QString srt = folder.filePath(QStringLiteral("talk.srt"));
    // The answer must be in place before the export asks where to save.
    prompts->saveAnswers = {QUrl::fromLocalFile(srt)};
    const QList<SubtitleFileExport::Entry> entries = SubtitleFileExport::entries();
    const auto entry = std::find_if(entries.cbegin(), entries.cend(), [](const SubtitleFileExport::Entry &candidate) {
        return candidate.format == SubtitleFileExport::Format::srt;
    });
    ASSERT_NE(entry, entries.cend());
    // Calls the export directly with the SRT entry, which was looked up by format so that the
    // order of the entries does not matter.
    mode()->importBar()->exportEntry(*entry);
    ASSERT_TRUE(waitFor([&] { return QFile::exists(srt); }));
    const QString written = QString::fromUtf8(testsupport::readFile(srt));
    for (const char *text : {"Hello everyone", "今天天气很好", "我们出去走走"})
        EXPECT_TRUE(written.contains(QString::fromUtf8(text))) << text;
    screenshot(QStringLiteral("9-exported-srt"));

    // "压制视频" with 软字幕: the queued output carries a subtitle track with the texts.
    QTest::mouseClick(mode()->exportVideoButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return exportSheet() != nullptr; }));
    QTest::mouseClick(named<QPushButton>(*exportSheet(), "exportOutputSoft"), Qt::LeftButton);
    const QString soft = folder.filePath(QStringLiteral("talk_soft.mp4"));
    prompts->saveAnswers = {QUrl::fromLocalFile(soft)};
    screenshot(QStringLiteral("10-export-soft"));
    QTest::mouseClick(named<QPushButton>(*exportSheet(), "exportStartButton"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return model().queue().jobs().size() == 1; }));
    // Closes the sheet only; the encoding carries on in the queue and is awaited separately.
    QTest::mouseClick(named<QPushButton>(*exportSheet(), "exportDoneButton"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return exportSheet() == nullptr; }));
    ASSERT_TRUE(waitFor([&] { return queueFinished(); }));
    ASSERT_TRUE(model().queue().jobs()[0]->status().is<TranscodeJobStatus::Succeeded>())
        << model().queue().jobs()[0]->status().logText().toStdString();
    // ffprobe prints one line per matching stream, so equality with a single word also proves that
    // there is exactly one subtitle track.
    EXPECT_EQ(ffprobeValue(soft, {"-select_streams", "s", "-show_entries", "stream=codec_type"}), QStringLiteral("subtitle"));
    const QString track = subtitleTrackText(soft);
    for (const char *text : {"Hello everyone", "今天天气很好", "我们出去走走"})
        EXPECT_TRUE(track.contains(QString::fromUtf8(text))) << text << "\n" << track.toStdString();
    screenshot(QStringLiteral("11-soft-queued"));

    // With 烧录 and 720p: a 720-line video whose bottom band is not the source's.
    QTest::mouseClick(mode()->exportVideoButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return exportSheet() != nullptr; }));
    QTest::mouseClick(named<QPushButton>(*exportSheet(), "exportOutputBurn"), Qt::LeftButton);
    QTest::mouseClick(named<QPushButton>(*exportSheet(), "exportResolution720"), Qt::LeftButton);
    const QString burned = folder.filePath(QStringLiteral("talk_burned.mp4"));
    prompts->saveAnswers = {QUrl::fromLocalFile(burned)};
    screenshot(QStringLiteral("12-export-burn"));
    QTest::mouseClick(named<QPushButton>(*exportSheet(), "exportStartButton"), Qt::LeftButton);
    // The finished first job still counts, so the size must reach 2. Without this wait
    // queueFinished() could be true before the second job is even queued.
    ASSERT_TRUE(waitFor([&] { return model().queue().jobs().size() == 2; }));
    QTest::mouseClick(named<QPushButton>(*exportSheet(), "exportDoneButton"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return exportSheet() == nullptr; }));
    ASSERT_TRUE(waitFor([&] { return queueFinished(); }));
    ASSERT_TRUE(model().queue().jobs()[1]->status().is<TranscodeJobStatus::Succeeded>())
        << model().queue().jobs()[1]->status().logText().toStdString();
    EXPECT_EQ(ffprobeValue(burned, {"-select_streams", "v:0", "-show_entries", "stream=height"}), QStringLiteral("720"));
    // The first cue is on screen at 1 s, at the bottom of the picture.
    const QImage out = testsupport::decodedFrame(burned, 1.0, folder.filePath(QStringLiteral("out.png")), QSize(1280, 720));
    const QImage in = testsupport::decodedFrame(clip, 1.0, folder.filePath(QStringLiteral("in.png")), QSize(1280, 720));
    ASSERT_FALSE(out.isNull() || in.isNull());
    // Compares only rows 540 to 720, the bottom quarter where the cue is drawn. The two frames
    // line up because the clip is already 720 lines high.
    EXPECT_GT(testsupport::differingPixels(out, in, 540, 720), 300);
    screenshot(QStringLiteral("13-burn-queued"));
}

// The cut of the same clip in the window's 剪辑 mode: split twice at the
// pointer, the middle deleted with Backspace, the remaining split point
// dragged. The deleted footage stays out, and Ctrl+Z takes back the drag,
// then the delete.
TEST_F(SubtitleWindowRun, DraggingASplitPointAfterARippleDeleteKeepsTheDeletedFootageOut)
{
    model().importURLs({QUrl::fromLocalFile(clip)});
    // Edit mode is entered once the metadata has arrived, since the strip needs the clip's
    // duration.
    ASSERT_TRUE(waitFor([&] { return model().selectedItem() && model().selectedItem()->metadata; }));
    model().enterMode(AppState::Mode::edit);
    const auto workspace = [&] { return qobject_cast<SingleFileWorkspace *>(window()->rootView()->modeWorkspace()); };
    ASSERT_TRUE(waitFor([&] { return workspace() && workspace()->editPanel(); }));
    EditPanelView *panel = workspace()->editPanel();
    CutFilmStrip *strip = panel->filmStrip();
    const auto summary = [&] { return panel->findChild<QLabel *>(QStringLiteral("summary"))->text(); };
    // Takes a strip coordinate and builds the whole event. The button argument is the one that
    // changed and buttons are those held, so a drag move passes no button but a held left one, and
    // a release passes the left button with none held.
    const auto send = [&](QEvent::Type type, double x, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF at = strip->pointAt(x);
        QMouseEvent event(type, at, strip->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(strip, &event);
    };
    // The layout is fetched anew on each call because every split or delete shifts the positions.
    const auto secondsX = [&](double seconds) { return panel->stripLayout().xForTime(seconds); };
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));

    // The pointer at 2 s and at 5 s, Ctrl+B each time.
    for (const double at : {2.0, 5.0}) {
        // A move with nothing pressed only places the pointer, and Ctrl+B then splits there. The
        // segments go from one to two to three: 0–2, 2–5 and 5–8.
        send(QEvent::MouseMove, secondsX(at), Qt::NoButton, Qt::NoButton);
        const qsizetype before = panel->editState().segments().size();
        QTest::keyClick(window(), Qt::Key_B, Qt::ControlModifier);
        ASSERT_TRUE(waitFor([&] { return panel->editState().segments().size() == before + 1; }));
    }
    // A click on the middle, then Backspace.
    send(QEvent::MouseButtonPress, secondsX(3.5), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, secondsX(3.5), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(panel->editState().selectedSegmentID(), panel->editState().segments()[1].id);
    QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : window();
    QTest::keyClick(focused, Qt::Key_Backspace);
    ASSERT_EQ(panel->editState().segments().size(), 2);
    // The deleted segment leaves the list altogether, so the summary counts 0 removed segments
    // while the length falls from 8 to 5 s.
    EXPECT_EQ(summary(), QStringLiteral("剪辑后 00:05 · 已删除 0 段"));
    screenshot(QStringLiteral("cut-1-middle-deleted"));

    // The handle dragged 1 s to the right: the right part loses a second.
    const double handle = panel->stripLayout().handleX(0) + 1;
    // The strip's width stands for the whole 8 s clip, including the deleted part.
    const double oneSecond = strip->stripWidth() / 8;
    send(QEvent::MouseButtonPress, handle, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 5; ++step)
        send(QEvent::MouseMove, handle + oneSecond * step / 5, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, handle + oneSecond, Qt::LeftButton, Qt::NoButton);
    // The right part shrinks from 5–8 to 6–8, which leaves 2 + 2 = 4 s.
    EXPECT_EQ(summary(), QStringLiteral("剪辑后 00:04 · 已删除 0 段"));
    // Had the left part grown to 3 instead, its end would lie past 2 and its start before 5, and
    // this would fail. The tolerance absorbs rounding between pixels and seconds.
    for (const EditSegment &segment : panel->editState().segments())
        EXPECT_TRUE(segment.end <= 2 + 1e-6 || segment.start >= 5 - 1e-6) << "nothing of 2..5 is back";
    screenshot(QStringLiteral("cut-2-joint-dragged"));

    focused = QApplication::focusWidget() ? QApplication::focusWidget() : window();
    QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
    // A single Ctrl+Z restores the full 5 s, so the five moves of the drag form one undo step.
    ASSERT_TRUE(waitFor([&] { return summary() == QStringLiteral("剪辑后 00:05 · 已删除 0 段"); }));
    EXPECT_EQ(panel->editState().segments().size(), 2) << "the drag undone, the delete kept";
    QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return panel->editState().segments().size() == 3; }));
    // The second undo brings the middle back but leaves both splits, hence three segments and 8 s.
    EXPECT_EQ(summary(), QStringLiteral("剪辑后 00:08 · 已删除 0 段"));
}

} // namespace

#include "app/AppState.h"
#include "app/ThemePalette.h"
#include "app/update/AppUpdater.h"
#include "models/LocalModelStore.h"
#include "recognition/InstalledSpeechEngines.h"
#include "recognition/LocalAIJobGate.h"
#include "ui/subtitles/recognition/LocalTranscribeSheet.h"
#include "services/Localization.h"
#include "services/SettingsStore.h"
#include "ui/settings/PreferencesView.h"
#include "ui/settings/WatchFolderSections.h"
#include "ui/settings/LocalModelsSettingsSection.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/RootView.h"
#include "ui/shell/WindowScenes.h"
#include "watch/WatchFolderManager.h"

#include "ModelTestEnvironment.h"
#include "PlaceholderViews.h"
#include "ReadableText.h"
#include "ShellHarness.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPromise>
#include <QStandardPaths>
#include <QLayout>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

using Permission = CompletionNotifier::SystemPermission;

// The application model over a scratch store, its watch folders choosing
// the folder the test names.
class Settings : public ::testing::Test {
protected:
    // The members are constructed before this body runs, so the scratch directory already exists.
    // Workspace tests hand its subfolder "w" to the folder chooser, which returns a path without
    // creating anything.
    Settings() { EXPECT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("w")))); }

    // The scenes were built on the model, so they go first. Both go while the settings store, the
    // updater and the fields captured through `this` are still alive.
    void TearDown() override
    {
        windows.reset();
        app.reset();
    }

    // The model is assembled on the first call and the same object is returned afterwards, so the
    // dependencies are settled by whichever line calls this first. The folder chooser reads
    // `chosen` when it runs, not when the model is built, so a test can set it at any time before
    // clicking; while it is unset the chooser answers with no folder.
    AppState &model()
    {
        if (!app) {
            AppState::Dependencies deps;
            deps.engine = FFmpegTranscodeEngine::shared();
            deps.defaults = &defaults;
            deps.log = [](KlemvoLogger::Level, const QString &) {};
            deps.probes = testsupport::instantProbes();
            deps.playback = std::make_unique<shelltest::RecordingPlayback>();
            deps.batchSubtitle = std::make_unique<shelltest::RecordingBatch>();
            deps.makeWatchFolder = [this](TranscodeEngine &engine, QueueManager &queue) {
                WatchFolderManager::Services services;
                services.defaults = &defaults;
                services.chooseFolder = [this](const QString &) { return chosen; };
                services.volumeUUID = [](const QString &) { return std::optional<QString>(); };
                services.log = [](KlemvoLogger::Level, const QString &) {};
                return std::make_unique<WatchFolderManager>(engine, queue, std::move(services));
            };
            app = std::make_unique<AppState>(std::move(deps));
        }
        return *app;
    }

    // The lambdas capture the fixture, not its present values. A test that changes `permission`
    // between two requests gets the new answer even from a view that is already open, and one set
    // of services can be built anew for every rebuilt view.
    PreferencesView::Services services()
    {
        PreferencesView::Services s;
        s.defaults = &defaults;
        s.notificationPermission = [this] { return QtFuture::makeReadyFuture(permission); };
        s.openNotificationSettings = [this] { ++notificationSettingsOpened; };
        s.updater = &updater;
        // The callback is kept instead of being called, so an export stays in progress until the
        // test itself calls `exportFinished`. That makes the busy state of the button observable.
        s.exportLog = [this](AppState &, std::function<void()> finished) { exportFinished = std::move(finished); };
        s.versionTexts = [] { return std::pair{QStringLiteral("1.4.2"), QString()}; };
        return s;
    }

    // The window as the application opens it, with the main window behind it.
    PreferencesView *openWindow()
    {
        // The other views are placeholders; the real settings view comes from a factory, because
        // the scenes build it again when the theme changes. The main window is opened before the
        // settings so that theme tests can watch both.
        ShellViews views = testsupport::placeholderViews();
        views.preferences = PreferencesView::factory([this] { return services(); });
        windows = std::make_unique<WindowScenes>(model(), views);
        windows->open(QStringLiteral("main"));
        return view();
    }

    // Needs `windows`, so `openWindow` must have run. It goes through `open`, whereas `find` looks
    // at the window that is already there.
    PreferencesView *view()
    {
        QWidget *window = windows->open(QStringLiteral("settings"));
        return window ? window->findChild<PreferencesView *>() : nullptr;
    }

    // The current view is looked up on every call because a theme change replaces it, and a
    // pointer kept from before would dangle. The result is null when no such widget exists, which
    // the tests use to prove that a row is absent. Once `windows` is set, the settings window must
    // exist too, since it is dereferenced without a check.
    template<typename T = QWidget>
    T *find(const QString &name)
    {
        PreferencesView *current = windows ? windows->window(QStringLiteral("settings"))->findChild<PreferencesView *>() : nullptr;
        return current ? current->findChild<T *>(name) : nullptr;
    }

    // The pickers use the same names, "segment0", "segment1" and so on, for their buttons, so the
    // search starts at the picker's own row. A search over the whole view could return a button of
    // another picker. Null means that the picker or the index does not exist.
    QAbstractButton *segment(const QString &picker, int index)
    {
        QWidget *row = find(picker);
        return row ? row->findChild<QAbstractButton *>(QStringLiteral("segment%1").arg(index)) : nullptr;
    }

    // The order of these members matters. The store takes its path from `dir`, so `dir` is
    // declared first; destruction runs backwards, so the scenes and the model are gone before the
    // store, and the directory is removed last.
    QTemporaryDir dir;
    SettingsStore defaults{dir.filePath(QStringLiteral("settings.json"))};
    std::optional<QString> chosen;
    // A default configuration leaves the updater with a configuration problem, which the update
    // test relies on for its message and its disabled button.
    AppUpdater updater{UpdateConfiguration{}, QStringLiteral("1.4.2")};
    Permission permission = Permission::authorized;
    int notificationSettingsOpened = 0;
    std::function<void()> exportFinished;
    std::unique_ptr<AppState> app;
    std::unique_ptr<WindowScenes> windows;
};

// Objects given to deleteLater are removed by a posted event that a bare processEvents outside a
// running event loop need not deliver, so those events are sent explicitly first. Layout, paint
// and queued calls follow. Deletions requested during that second step may wait for the next call.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

TEST_F(Settings, FixedThemedWindowWithTheGroupsInOrder)
{
    PreferencesView *preferences = openWindow();
    ASSERT_NE(preferences, nullptr);
    QWidget *window = windows->window(QStringLiteral("settings"));
    EXPECT_EQ(window->size(), QSize(560, 620));
    // Equal minimum and maximum sizes are what make the window fixed.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->palette().color(QPalette::Window), ThemePalette::current().windowBackground);

    // The headings top to bottom.
    QStringList headings;
    // findChildren returns labels in the order of the object tree, which need not be the order on
    // screen. Their top edges are therefore mapped into the view's coordinates and sorted by
    // height before the headings are compared.
    QList<QLabel *> labels = preferences->findChildren<QLabel *>();
    std::sort(labels.begin(), labels.end(), [preferences](QLabel *a, QLabel *b) {
        return a->mapTo(preferences, QPoint()).y() < b->mapTo(preferences, QPoint()).y();
    });
    // A heading is recognised by its DemiBold weight alone. Giving that weight to another label in
    // the view would add an entry to the list and fail the comparison.
    for (QLabel *label : labels) {
        if (label->font().weight() == QFont::DemiBold)
            headings << label->text();
    }
    EXPECT_EQ(headings, (QStringList{QStringLiteral("软件更新"), QStringLiteral("语言"), QStringLiteral("外观"),
                                     QStringLiteral("完成通知"), QStringLiteral("生成字幕"), QStringLiteral("离线模型"),
                                     QStringLiteral("工作区"), QStringLiteral("原始文件"), QStringLiteral("自动应用预设"),
                                     QStringLiteral("状态")}));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("exportLog"))->text(), QStringLiteral("导出日志…"));
}

TEST_F(Settings, TheOfflineModelsGroupWorksOnTheApplicationsOneStore)
{
    ScopedModelEnvironment environment;
    // No hub answers here: a download started in the window runs until it is cancelled.
    environment.setHubs(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("http://127.0.0.1:9"));
    PreferencesView *preferences = openWindow();
    ASSERT_NE(preferences, nullptr);
    auto *section = preferences->findChild<LocalModelsSettingsSection *>();
    ASSERT_NE(section, nullptr);
    QWidget *row = section->findChild<QWidget *>(LocalModels::rawValue(LocalModelID::senseVoice));
    ASSERT_NE(row, nullptr);
    QPushButton *download = nullptr;
    for (QPushButton *button : row->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("下载"))
            download = button;
    ASSERT_NE(download, nullptr);
    download->click();
    LocalModelStore &store = LocalModelStore::shared();
    // Checked straight after the click with no event loop in between, so the click itself must
    // start the download, and must do so on the shared store rather than on one owned by the
    // window.
    EXPECT_TRUE(store.isDownloading(LocalModelID::senseVoice));

    auto *scroll = preferences->findChild<QScrollArea *>(QStringLiteral("settingsScroll"));
    ASSERT_NE(scroll, nullptr);
    // The row follows the store's download: "取消" in place of "下载".
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The row is fetched again on each poll, because it may be replaced while the store
            // reports its progress. Both the row and the button have to be visible, so a hidden
            // leftover does not end the wait.
            QWidget *shown = section->findChild<QWidget *>(LocalModels::rawValue(LocalModelID::senseVoice));
            if (!shown || !shown->isVisible())
                return false;
            for (QPushButton *button : shown->findChildren<QPushButton *>())
                if (button->text() == QStringLiteral("取消") && button->isVisible())
                    return true;
            return false;
        },
        10000))
        << int(store.status(LocalModelID::senseVoice).kind) << store.status(LocalModelID::senseVoice).message.text().toStdString();
    // Maps the top of the section into the scrolled content and stops 12 pixels short of it, which
    // leaves a small margin above the section in the picture.
    scroll->verticalScrollBar()->setValue(section->mapTo(scroll->widget(), QPoint()).y() - 12);
    EXPECT_TRUE(windows->window(QStringLiteral("settings"))
                    ->grab()
                    .save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/settings-offline-models.png")));

    // The store is shared by the whole process, so the download is stopped, waited for and cleared
    // of any failure while the scoped environment still stands. Otherwise a later test would find
    // this model still downloading or marked as failed.
    store.cancel(LocalModelID::senseVoice);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !store.isDownloading(LocalModelID::senseVoice); }, 30000));
    store.clearFailure(LocalModelID::senseVoice);
}

TEST_F(Settings, PickingAThemeStoresItOnceAndRebuildsTheMainWindowAndTheSettings)
{
    openWindow();
    RootView *root = windows->mainWindow()->rootView();
    // Counted before the click, because the test asks that the main window is built again and not
    // how often.
    const int builds = root->buildCount();
    QSignalSpy themeChanges(&model(), &AppState::themeChanged);
    // A QPointer turns null when its object is destroyed, which is how the test later sees that
    // the view was replaced. `find` searches below the view and does not return the view itself,
    // so the fallback takes it from the window.
    QPointer<PreferencesView> before = find<PreferencesView>(QStringLiteral("preferences"));
    if (!before)
        before = windows->window(QStringLiteral("settings"))->findChild<PreferencesView *>();

    segment(QStringLiteral("themePicker"), 0)->click(); // 深色
    // The old view goes through a deletion event, so the checks on `before` and on the new palette
    // are made after the event loop has had its turn. `segment` then looks up the button in the
    // new view.
    settle();
    EXPECT_EQ(themeChanges.count(), 1);
    EXPECT_EQ(defaults.stringValue(QStringLiteral("appearance.themeKind")), QStringLiteral("dark"));
    EXPECT_GT(root->buildCount(), builds);
    EXPECT_TRUE(before.isNull()); // made anew, with the new palette
    EXPECT_EQ(windows->window(QStringLiteral("settings"))->palette().color(QPalette::Window),
              ThemePalette::dark().windowBackground);
    EXPECT_TRUE(segment(QStringLiteral("themePicker"), 0)->isChecked());

    // English relabels the pickers.
    segment(QStringLiteral("languagePicker"), 3)->click();
    settle();
    EXPECT_EQ(model().appLanguage(), AppLanguage(AppLanguage::en));
    EXPECT_EQ(segment(QStringLiteral("languagePicker"), 0)->text(), AppLanguage(AppLanguage::system).displayName());
    // `title` follows the current language, so this comparison alone would also hold if nothing
    // had been translated. The check against the Chinese text below rules that out; the preset
    // picker is tested with the same pair.
    EXPECT_EQ(segment(QStringLiteral("segmentationPicker"), 0)->text(), title(RecognitionSegmentation::mergeSentences));
    EXPECT_NE(segment(QStringLiteral("segmentationPicker"), 0)->text(), QStringLiteral("合并成句"));
    EXPECT_EQ(segment(QStringLiteral("presetKind"), 0)->text(), title(PresetKind::remux));
    EXPECT_NE(segment(QStringLiteral("presetKind"), 0)->text(), QStringLiteral("无损直通"));
    // Other tests here find widgets and compare labels by their Chinese texts, so the language is
    // set back before the next one runs.
    model().setAppLanguage(AppLanguage::zhHans);
    settle();
}

TEST_F(Settings, SegmentationIsReadLeniantlyAndWrittenOnlyWhenPicked)
{
    // Each case pairs a stored value with the segment it must select. The match is exact:
    // "original" selects 1, while "Original" differs in one capital and falls back to 0, sentence
    // merging, as does a key that is missing.
    struct Case {
        std::optional<QString> stored;
        int selected;
    } cases[] = {{QStringLiteral("original"), 1}, {QStringLiteral("Original"), 0}, {QString(), 0}, {std::nullopt, 0}};
    for (const Case &c : cases) {
        if (c.stored)
            defaults.setString(QStringLiteral("recognitionSegmentation.v1"), *c.stored);
        else
            defaults.remove(QStringLiteral("recognitionSegmentation.v1"));
        // Building the view is the whole action of this step. The comparison with `c.stored`
        // afterwards proves that reading writes nothing: an unknown value stays as it was, and a
        // missing key stays missing instead of being filled with the default.
        PreferencesView view(model(), services());
        EXPECT_EQ(view.recognitionSegmentation(),
                  c.selected ? RecognitionSegmentation::original : RecognitionSegmentation::mergeSentences);
        EXPECT_EQ(defaults.stringValue(QStringLiteral("recognitionSegmentation.v1")), c.stored);
    }
    // The last case removed the key, so this view starts on segment 0 and the click on segment 1
    // is a real change that has to be stored.
    PreferencesView view(model(), services());
    view.findChild<QWidget *>(QStringLiteral("segmentationPicker"))
        ->findChild<QAbstractButton *>(QStringLiteral("segment1"))
        ->click();
    EXPECT_EQ(defaults.stringValue(QStringLiteral("recognitionSegmentation.v1")), QStringLiteral("original"));
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("segmentationHelp"))->text(),
              helpText(RecognitionSegmentation::original));
}

TEST_F(Settings, TheStoredRatioLoadsWithoutAWriteAndOneKeyStoresTheNextStepOnce)
{
    // The preset is set before the spy exists, so this write is not counted. 37 lies between the
    // slider's steps: loading must show it as it is and must not store a rounded value.
    model().watchFolder().setPreset(WatchAction::compressRatio(37, QStringLiteral("mp4"), 720));
    QSignalSpy writes(&model().watchFolder(), &WatchFolderManager::configChanged);
    openWindow();
    settle();
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(find<QLabel>(QStringLiteral("ratioLine"))->text(), QStringLiteral("缩小到原始体积的 37%"));

    auto *slider = find<QSlider>(QStringLiteral("ratioSlider"));
    ASSERT_NE(slider, nullptr);
    // The same action an arrow key triggers. From 37 one step lands on 40, not 38, and it is
    // stored at once because no drag is under way; the write count goes from 0 to 1, and container
    // and height stay "mp4" and 720.
    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(model().watchFolder().config().preset, WatchAction::compressRatio(40, QStringLiteral("mp4"), 720));
    EXPECT_EQ(find<QLabel>(QStringLiteral("ratioLine"))->text(), QStringLiteral("缩小到原始体积的 40%"));

    // A drag moves the line, not the store; letting go stores once.
    slider->setSliderDown(true);
    // While the slider is held down, position 62 is shown as 60 and nothing is written. The two
    // texts part here: the ratio line follows the handle, while the preset summary still describes
    // the stored 40.
    slider->setSliderPosition(62);
    EXPECT_EQ(find<QLabel>(QStringLiteral("ratioLine"))->text(), QStringLiteral("缩小到原始体积的 60%"));
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(find<QLabel>(QStringLiteral("presetSummary"))->text(),
              QStringLiteral("当前预设：") + WatchAction::compressRatio(40, QStringLiteral("mp4"), 720).summary());
    // Letting go is what commits a drag: the count goes from 1 to 2 and the stored ratio from 40
    // to 60. Storing on every move would raise the count with each position passed.
    slider->setSliderDown(false);
    EXPECT_EQ(writes.count(), 2);
    EXPECT_EQ(model().watchFolder().config().preset, WatchAction::compressRatio(60, QStringLiteral("mp4"), 720));

    // The stored container again writes nothing.
    auto *containers = find<QComboBox>(QStringLiteral("containerMenu"));
    // A combo box emits `activated` even when the user picks the entry that is already current, so
    // the signal is raised with the current index. The handler has to notice that nothing changed;
    // the count stays at 2.
    containers->activated(containers->currentIndex());
    EXPECT_EQ(writes.count(), 2);

    // Remux and back keeps the target height.
    segment(QStringLiteral("presetKind"), 0)->click();
    // The controls of the preset depend on its kind, so the event loop runs before the resolution
    // menu is expected to be gone. `slider` and `containers` were found before this switch and are
    // not used after it.
    settle();
    EXPECT_EQ(model().watchFolder().config().preset, WatchAction::remux(QStringLiteral("mp4")));
    EXPECT_EQ(find(QStringLiteral("resolutionMenu")), nullptr);
    // The stored remux preset carries a container but no ratio or height. That 60 and 720 return
    // here means they are remembered apart from the stored preset.
    segment(QStringLiteral("presetKind"), 1)->click();
    settle();
    EXPECT_EQ(model().watchFolder().config().preset, WatchAction::compressRatio(60, QStringLiteral("mp4"), 720));
}

TEST_F(Settings, AChosenWorkspaceShowsItsFoldersAndTheStatusShowsOnlyWhatThereIs)
{
    openWindow();
    settle();
    // Without a workspace these widgets do not exist at all, rather than being hidden, and
    // automatic processing cannot be switched on. The status lines are likewise absent while there
    // is nothing to report.
    EXPECT_EQ(find(QStringLiteral("subfolderList")), nullptr);
    EXPECT_EQ(find(QStringLiteral("clearWorkspace")), nullptr);
    EXPECT_FALSE(find<QCheckBox>(QStringLiteral("enableWatch"))->isEnabled());
    for (const char *line : {"pendingLine", "inFlightLine", "failureLine", "activityList"})
        EXPECT_EQ(find(QString::fromLatin1(line)), nullptr) << line;

    // Must be set before the click, since the chooser reads it during the click. The folder list
    // appears some time later, hence the wait.
    chosen = dir.filePath(QStringLiteral("w"));
    find<QPushButton>(QStringLiteral("chooseWorkspace"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("subfolderList")) != nullptr, 10000);
    EXPECT_EQ(find(QStringLiteral("subfolderList"))->findChildren<QLabel *>().size(), 9);
    EXPECT_NE(find(QStringLiteral("clearWorkspace")), nullptr);
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("enableWatch"))->isEnabled());

    // One entry more than the list shows: nine are recorded and eight rows are expected, so the
    // cap is reached and passed by one.
    for (int index = 0; index < 9; ++index)
        model().watchFolder().recordActivity(QStringLiteral("clip%1.mov").arg(index), verbatimMessage(QStringLiteral("ok")), index == 8);
    QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("activityList")) != nullptr, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(find(QStringLiteral("activityList"))->findChildren<QWidget *>(QStringLiteral("activityRow")).size(), 8, 10000);

    find<QPushButton>(QStringLiteral("clearWorkspace"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("subfolderList")) == nullptr, 10000);
    EXPECT_FALSE(find<QCheckBox>(QStringLiteral("enableWatch"))->isEnabled());
}

// Folders made under one language keep their names under another, and
// every text of the workspace names them as they are on disk.
TEST_F(Settings, TheWorkspaceTextsNameItsFoldersAsTheyAreOnDisk)
{
    openWindow();
    chosen = dir.filePath(QStringLiteral("w"));
    find<QPushButton>(QStringLiteral("chooseWorkspace"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("subfolderList")) != nullptr, 10000);
    // The folders get their names from the language in use when the workspace is set up. This
    // fixes the starting point; without it the checks after the switch to English would prove
    // nothing.
    ASSERT_EQ(model().watchFolder().config().inbox.name, QStringLiteral("待处理"));

    model().setAppLanguage(AppLanguage::en);
    settle();
    // The texts are copied out while the window is in English and judged after the language has
    // been set back, so the checks below cannot leave the program in English.
    QStringList texts;
    for (QLabel *label : view()->findChildren<QLabel *>())
        texts << label->text();
    for (QCheckBox *box : view()->findChildren<QCheckBox *>())
        texts << box->text();
    // Must be worked out before the language goes back, because `localized` answers in the current
    // one. One line later it would yield the Chinese name, and the texts that are right would be
    // reported as wrong.
    const QString englishName = QStringLiteral("“") + localized("待处理") + QStringLiteral("”");
    model().setAppLanguage(AppLanguage::zhHans);
    settle();
    QStringList naming;
    // A text may quote the folder in curly or in corner brackets; either counts. A quoted English
    // name is an error, as no folder of that name was made.
    for (const QString &text : texts) {
        if (text.contains(QStringLiteral("“待处理”")) || text.contains(QStringLiteral("「待处理」")))
            naming << text;
        EXPECT_FALSE(text.contains(englishName)) << text.toStdString();
    }
    EXPECT_GE(naming.size(), 3) << texts.join(u'|').toStdString();
}

// Every switch of the window reads in one type, and the status sends the
// user to the queue where it is: the toolbar's 队列.
TEST_F(Settings, SwitchesShareOneTypeAndTheStatusPointsAtTheToolbarQueue)
{
    openWindow();
    chosen = dir.filePath(QStringLiteral("w"));
    find<QPushButton>(QStringLiteral("chooseWorkspace"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("subfolderList")) != nullptr, 10000);
    model().watchFolder().recordActivity(QStringLiteral("clip.mov"), verbatimMessage(QStringLiteral("ok")), false);
    QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("activityList")) != nullptr, 10000);

    const QList<QCheckBox *> switches = view()->findChildren<QCheckBox *>();
    ASSERT_GE(switches.size(), 3);
    ASSERT_NE(find<QCheckBox>(QStringLiteral("notifyToggle")), nullptr);
    // QFont's string form covers family, size, weight and the other attributes, so one comparison
    // catches a difference in any of them. The watch switch serves as the reference for the
    // others.
    for (QCheckBox *box : switches) {
        SCOPED_TRACE(box->text().toStdString());
        EXPECT_EQ(box->font().toString().toStdString(),
                  find<QCheckBox>(QStringLiteral("enableWatch"))->font().toString().toStdString());
    }

    QStringList texts;
    for (QLabel *label : view()->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("转换进度与结果在工具栏的「队列」里查看。"))) << texts.join(u'|').toStdString();
}

TEST_F(Settings, PermissionRowsFollowTheAnswer)
{
    // Set before the window opens, so that the view's first request already gets this answer. The
    // row is waited for, as the answer comes through a future.
    permission = Permission::denied;
    openWindow();
    QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("permissionDenied")) != nullptr, 10000);
    find<QPushButton>(QStringLiteral("openNotificationSettings"))->click();
    EXPECT_EQ(notificationSettingsOpened, 1);

    // Allowed in the desktop's settings, then back: the row goes.
    permission = Permission::authorized;
    // Changing the field does not reach the view by itself; it has to ask again. The same view
    // then drops the row without being reopened.
    windows->window(QStringLiteral("settings"))->findChild<PreferencesView *>()->refreshNotificationPermission();
    QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("permissionDenied")) == nullptr, 10000);

    // An undecided permission gets a row of its own, and the button that leads to the system
    // settings belongs to the denied case.
    permission = Permission::notDetermined;
    windows->window(QStringLiteral("settings"))->findChild<PreferencesView *>()->refreshNotificationPermission();
    QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("permissionNotDetermined")) != nullptr, 10000);
    EXPECT_EQ(find(QStringLiteral("openNotificationSettings")), nullptr);
}

TEST_F(Settings, UpdateProblemVersionAndAnExportThatKeepsTheButtonBusy)
{
    PreferencesView *preferences = openWindow();
    ASSERT_TRUE(updater.configurationProblem());
    auto *problem = find<QLabel>(QStringLiteral("updateProblem"));
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->text(), *updater.configurationProblem());
    EXPECT_EQ(find(QStringLiteral("updateFeed")), nullptr);
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("checkForUpdates"))->isEnabled());
    EXPECT_EQ(find<QLabel>(QStringLiteral("versionLine"))->text(), QStringLiteral("当前版本 1.4.2（构建 --）"));
    preferences->checkForUpdates(); // no controller: nothing happens

    auto *button = find<QPushButton>(QStringLiteral("exportLog"));
    // The export service only stores its callback, so the view stays busy after the click returns:
    // the button is disabled and the progress shown until the callback runs.
    button->click();
    EXPECT_TRUE(preferences->isExportingLog());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(find(QStringLiteral("exportProgress"))->isHidden());
    // Calling an empty std::function throws, so the test stops here if the click never reached the
    // service.
    ASSERT_TRUE(exportFinished);
    exportFinished();
    EXPECT_FALSE(preferences->isExportingLog());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(find(QStringLiteral("exportProgress"))->isHidden());
}

TEST_F(Settings, ScreenshotsInBothThemes)
{
    model().watchFolder().recordActivity(QStringLiteral("holiday.mov"), verbatimMessage(QStringLiteral("已压缩到 48%")), false);
    for (ThemeKind kind : {ThemeKind::dark, ThemeKind::softGray}) {
        model().setTheme(kind);
        // The first pass sets the theme before any window exists and so opens one already in dark;
        // the second changes the theme under the open window and so covers the rebuild. The window
        // and its column are looked up anew in each pass for that reason.
        if (!windows)
            openWindow();
        settle();
        settle();
        QWidget *window = windows->window(QStringLiteral("settings"));
        const QString file = QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/settings-%1.png").arg(themekind::rawValue(kind));
        EXPECT_TRUE(window->grab().save(file));
        // The whole column, also what lies below the fold.
        QWidget *column = window->findChild<QWidget *>(QStringLiteral("settingsColumn"));
        // A grab of the window shows the part that fits its fixed size, so the column is rendered
        // into a pixmap of its own full size. A new pixmap has undefined content and DrawChildren
        // leaves out the widget's background, so the theme's colour is filled in first.
        QPixmap whole(column->size());
        whole.fill(ThemePalette::current().windowBackground);
        column->render(&whole, QPoint(), QRegion(), QWidget::DrawChildren);
        // `replace` edits the string in place, so it works on a copy of `file`. A name ending in
        // "dark.png" becomes one ending in "dark-column.png".
        EXPECT_TRUE(whole.save(QString(file).replace(QStringLiteral(".png"), QStringLiteral("-column.png"))));
        // Nothing in the column is squeezed below the height it asks for.
        for (QLabel *label : column->findChildren<QLabel *>()) {
            if (label->isVisible() && label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
            }
        }
    }
}

namespace {

// The catalogue's hubs on a local fake one, the models root left where the
// program's scratch data folder puts it; the catalogue is set back afterwards.
class HubOnLoopback {
public:
    // Saves the current environment and swaps both hub hosts, so a download meets the local server
    // whichever source it picks. The object has to be named and live as long as the downloads do,
    // because its destructor undoes the change.
    explicit HubOnLoopback(const QString &base)
        : saved_(LocalModelEnvironment::current())
    {
        LocalModelEnvironment environment = saved_;
        environment.hubs.huggingFaceHost = QUrl(base);
        environment.hubs.modelScopeHost = QUrl(base);
        LocalModelEnvironment::setCurrent(environment);
    }
    ~HubOnLoopback()
    {
        // Deletes the whole models root with everything in it, so this class may be used only
        // where that root is scratch space. It runs before the saved environment returns, while
        // the path is still the one the test used.
        QDir(LocalModels::modelsRootPath()).removeRecursively();
        LocalModelEnvironment::setCurrent(saved_);
    }

private:
    LocalModelEnvironment saved_;
};

// A wav of espeak-ng's speech between stretches of silence; empty when the
// tools failed.
QString spokenClip(const QTemporaryDir &dir)
{
    // Both files live in the caller's directory, so that directory has to outlive the returned
    // path. `execute` gives a nonzero result for a tool that fails and also for one that cannot be
    // started, so a missing program ends in the empty result too.
    const QString speech = dir.filePath(QStringLiteral("speech.wav"));
    const QString clip = dir.filePath(QStringLiteral("clip.wav"));
    if (QProcess::execute(QStringLiteral("espeak-ng"),
                          {QStringLiteral("-w"), speech,
                           QStringLiteral("Good morning, this clip was spoken by a machine for the subtitles.")}) != 0)
        return {};
    // The filter delays the sound by 1000 ms and pads the end by 2 s: speech of 4 s becomes a clip
    // of 7 s with the voice between 1 s and 5 s. The checks on segment times build on this
    // lead-in.
    if (QProcess::execute(QStringLiteral("ffmpeg"),
                          {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                           QStringLiteral("-y"), QStringLiteral("-i"), speech, QStringLiteral("-af"),
                           QStringLiteral("adelay=1000,apad=pad_dur=2"), clip}) != 0)
        return {};
    return clip;
}

// Accepts a null row, so a polling lambda can pass in whatever its lookup gave, even while the row
// is being replaced. Hidden buttons do not count, which lets the callers read a null result as
// "not offered now".
QPushButton *buttonIn(QWidget *row, const QString &text)
{
    if (!row)
        return nullptr;
    for (QPushButton *button : row->findChildren<QPushButton *>())
        if (button->text() == text && button->isVisible())
            return button;
    return nullptr;
}

} // namespace

// The whole way a user takes on this computer: SenseVoice downloaded from
// the settings window off a hub serving files of the published sizes, then
// a clip's speech turned into subtitles by the real engine, and the model
// kept while that runs.
TEST_F(Settings, SenseVoiceDownloadedHereTranscribesAClipAndIsKeptWhileItRuns)
{
    const LocalModelID id = LocalModelID::senseVoice;
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots")));
    testsupport::FakeModelHub hub;
    // Declared after the server, so it is destroyed first: the models are removed and the hosts
    // set back while the server still exists.
    const HubOnLoopback hubs(hub.baseUrl());
    ASSERT_TRUE(LocalModels::modelsRootPath().startsWith(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')));
    // With the model already in place the row would not offer the download that this test begins
    // with.
    ASSERT_FALSE(LocalModelStore::shared().isDownloaded(id));
    // The served files must have exactly the sizes listed in the catalogue, so a wrong fixture
    // file fails here with its name instead of later as a failed download. Each file is registered
    // for both sources, under the encoded path that its download address has there.
    for (const LocalModelFile &file : LocalModels::files(id)) {
        const QString source = QStringLiteral(KLEMVO_TEST_HUB_SENSEVOICE_DIR "/") + file.relativePath;
        ASSERT_EQ(QFileInfo(source).size(), file.size) << file.relativePath.toStdString();
        for (LocalModelSource from : {LocalModelSource::huggingFace, LocalModelSource::modelScope})
            ASSERT_TRUE(hub.addFileFrom(
                file.source.downloadURL(file.remotePathFor(from), from)->path(QUrl::FullyEncoded).toUtf8(), source));
    }
    // Slow enough for the progress to be seen on its way.
    hub.setChunkSize(1 << 20);
    hub.setChunkDelay(5);

    PreferencesView *preferences = openWindow();
    ASSERT_NE(preferences, nullptr);
    QWidget *settingsWindow = windows->window(QStringLiteral("settings"));
    auto *section = preferences->findChild<LocalModelsSettingsSection *>();
    ASSERT_NE(section, nullptr);
    auto row = [&] { return section->findChild<QWidget *>(LocalModels::rawValue(id)); };
    auto *scroll = preferences->findChild<QScrollArea *>(QStringLiteral("settingsScroll"));
    ASSERT_NE(scroll, nullptr);
    // The rows are rebuilt as the store changes; a new one shows once
    // control is back in the event loop.
    auto showSection = [&] {
        // An ASSERT inside a lambda leaves the lambda and not the test, so after a timeout the
        // scrolling is skipped, the failure is recorded and the test goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return row() && row()->isVisible(); }, 30000));
        scroll->ensureWidgetVisible(row(), 0, 40);
    };
    QPushButton *download = buttonIn(row(), QStringLiteral("下载"));
    ASSERT_NE(download, nullptr);
    download->click();

    LocalModelStore &store = LocalModelStore::shared();
    // Waits for the store and the row together: bytes must have arrived, and the row must already
    // offer to cancel. Checking the store alone could run ahead of the widgets.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const LocalModelStore::Status status = store.status(id);
            return status.kind == LocalModelStore::Status::Kind::downloading && status.snapshot.doneBytes > 0
                && buttonIn(row(), QStringLiteral("取消"));
        },
        60000));
    EXPECT_NE(row()->findChild<QProgressBar *>(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Looks for a progress text whose first amount is no longer zero. Something like "0 KB
            // / 9 MB" is passed over, while "3 MB / 9 MB" ends the wait.
            for (QLabel *label : row()->findChildren<QLabel *>())
                if (label->text().contains(QStringLiteral(" / ")) && !label->text().startsWith(QStringLiteral("0 ")))
                    return true;
            return false;
        },
        60000));
    showSection();
    EXPECT_TRUE(settingsWindow->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/sensevoice-downloading.png")));

    // Ready: the size, the check mark and "删除" in place of "下载".
    ASSERT_TRUE(QTest::qWaitFor([&] { return buttonIn(row(), QStringLiteral("删除")) != nullptr; }, 300000))
        << int(store.status(id).kind) << store.status(id).message.text().toStdString();
    EXPECT_EQ(store.status(id).kind, LocalModelStore::Status::Kind::downloaded);
    EXPECT_EQ(buttonIn(row(), QStringLiteral("下载")), nullptr);
    EXPECT_EQ(row()->findChild<QProgressBar *>(), nullptr);
    // The downloaded files are compared with the served ones in blocks of 1 << 22 = 4,194,304
    // bytes, stopping at the first difference. The loop ends with the served file, so extra bytes
    // at the end of the local one are caught by the size check before it.
    for (const LocalModelFile &file : LocalModels::files(id)) {
        QFile local(LocalModels::filePath(id, file));
        QFile served(QStringLiteral(KLEMVO_TEST_HUB_SENSEVOICE_DIR "/") + file.relativePath);
        ASSERT_TRUE(local.open(QIODevice::ReadOnly) && served.open(QIODevice::ReadOnly));
        EXPECT_EQ(local.size(), file.size);
        bool same = true;
        while (same && !served.atEnd())
            same = local.read(1 << 22) == served.read(1 << 22);
        EXPECT_TRUE(same) << file.relativePath.toStdString();
    }
    showSection();
    EXPECT_TRUE(settingsWindow->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/sensevoice-ready.png")));

    // The sheet over a document window, on the real engines.
    InstalledSpeechEngines::install();
    QTemporaryDir clipDir;
    const QString clip = spokenClip(clipDir);
    ASSERT_FALSE(clip.isEmpty()) << "espeak-ng or ffmpeg did not make the clip";
    QWidget host;
    host.resize(720, 480);
    host.show();
    QList<LocalTranscribeSheet::Segments> finished;
    int dismissed = 0;
    auto *sheet = new LocalTranscribeSheet(
        clip, [&](const LocalTranscribeSheet::Segments &segments) { finished << segments; }, [&] { ++dismissed; },
        LocalTranscribeSheet::Dependencies::standard(), &host);
    // The sheet has two owners, its parent widget and this pointer. The pointer is declared after
    // `host` and is destroyed first, and a QObject that is destroyed leaves its parent's list, so
    // it is not deleted twice. `finished` and `dismissed`, captured by reference, are declared
    // earlier and outlive the sheet.
    std::unique_ptr<LocalTranscribeSheet> owned(sheet);
    sheet->show();
    // 多语增强 and English, picked as a user picks them.
    auto picker = [&](const char *name) -> QComboBox * {
        for (QComboBox *box : sheet->findChildren<QComboBox *>(QString::fromLatin1(name)))
            if (box->isVisible())
                return box;
        return nullptr;
    };
    // setCurrentIndex does not emit `activated`, which Qt keeps for choices made by the user, so
    // the signal is raised by hand after the index is set. The result is false when the box does
    // not appear in time or no entry matches.
    auto pick = [&](const char *name, const std::function<bool(QComboBox &, int)> &wanted) {
        QComboBox *box = nullptr;
        if (!QTest::qWaitFor([&] { return (box = picker(name)) != nullptr; }, 30000))
            return false;
        for (int i = 0; i < box->count(); ++i) {
            if (wanted(*box, i)) {
                box->setCurrentIndex(i);
                Q_EMIT box->activated(i);
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(pick("modelPicker", [](QComboBox &box, int i) { return box.itemText(i) == QStringLiteral("多语增强（SenseVoice）"); }));
    // The engine has to have taken effect before the language is picked, so that the language is
    // chosen for this engine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->choice().engine == QStringLiteral("senseVoice"); }, 30000));
    ASSERT_TRUE(pick("languagePicker", [](QComboBox &box, int i) { return box.itemData(i).toString() == QStringLiteral("en"); }));
    ASSERT_EQ(sheet->choice().language, QStringLiteral("en"));
    ASSERT_EQ(sheet->chosenModelID(), id);
    ASSERT_TRUE(sheet->isChosenModelReady());
    QPushButton *primary = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Cleared on every poll, so that a button found earlier and since hidden is not kept.
            // On success the pointer is the one seen in the last round.
            primary = nullptr;
            for (QPushButton *button : sheet->findChildren<QPushButton *>(QStringLiteral("primary")))
                if (button->isVisible())
                    primary = button;
            return primary != nullptr;
        },
        30000));
    EXPECT_EQ(primary->text(), QStringLiteral("开始生成"));
    EXPECT_TRUE(sheet->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/sensevoice-sheet-options.png")));
    primary->click();
    ASSERT_EQ(sheet->stage(), LocalTranscribeSheet::Stage::running);

    // While the run holds the engine the model stays, and the window says why.
    // The gate is let go on this thread, so nothing can end the run between
    // the wait and the delete.
    ASSERT_TRUE(QTest::qWaitFor([] { return LocalAIJobGate::shared().isBusy(); }, 60000));
    // The delete is called directly while the engine is in use and must be refused: the model
    // stays downloaded and the section explains why.
    section->performDelete(id);
    EXPECT_TRUE(store.isDownloaded(id));
    auto *deleteError = section->findChild<QLabel *>(QStringLiteral("deleteError"));
    ASSERT_NE(deleteError, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return deleteError->isVisible(); }, 30000));
    EXPECT_EQ(deleteError->text(), QStringLiteral("正在转写或翻译，等它结束后再试"));
    showSection();
    scroll->ensureWidgetVisible(deleteError, 0, 20);
    EXPECT_TRUE(settingsWindow->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/sensevoice-delete-refused.png")));
    EXPECT_TRUE(sheet->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/sensevoice-sheet-running.png")));

    // Ends on either outcome. Segments mean success; a sheet that can be dismissed again without
    // any means the run failed, so a failure is reported at once and not after the full 300 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty() || !sheet->isDismissLocked(); }, 300000));
    ASSERT_EQ(finished.size(), 1) << (sheet->findChild<QLabel *>(QStringLiteral("failure"))
                                          ? sheet->findChild<QLabel *>(QStringLiteral("failure"))->text().toStdString()
                                          : std::string("no segments"));
    ASSERT_FALSE(finished.front().isEmpty());
    // The clip starts with 1 s of silence, so a segment starting at 0 would fail the bound of 0.4,
    // while one starting up to 0.6 s ahead of the voice still passes.
    for (const auto &segment : finished.front()) {
        EXPECT_TRUE(segment.text.contains(QStringLiteral("嗨"))) << segment.text.toStdString();
        // The speech starts a second into the clip and ends two before its end.
        EXPECT_GE(segment.start, 0.4);
        EXPECT_GT(segment.end, segment.start);
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (QLabel *title : sheet->findChildren<QLabel *>(QStringLiteral("phaseTitle")))
                if (title->isVisible() && title->text() == QStringLiteral("字幕已生成"))
                    return true;
            return false;
        },
        30000));
    EXPECT_TRUE(sheet->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/sensevoice-sheet-done.png")));
    // Finishing hands over the segments but does not close the sheet.
    EXPECT_EQ(dismissed, 0);

    // Once the run is over the same delete goes through.
    ASSERT_TRUE(QTest::qWaitFor([] { return !LocalAIJobGate::shared().isBusy(); }, 60000));
    section->performDelete(id);
    EXPECT_FALSE(store.isDownloaded(id));
    // The files are checked on disk as well, since the store's answer alone would not show that
    // they were removed. The row then offers the download again and the earlier error text is
    // gone.
    for (const LocalModelFile &file : LocalModels::files(id))
        EXPECT_FALSE(QFile::exists(LocalModels::filePath(id, file)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return buttonIn(row(), QStringLiteral("下载")) != nullptr; }, 30000));
    EXPECT_FALSE(deleteError->isVisible());
}

namespace {

// Scrolls the settings column so that the widget is on screen.
void bringIntoView(QWidget *widget)
{
    // Walks up to the nearest enclosing scroll area and leaves a margin of 40 pixels above and
    // below. A widget outside any scroll area is left where it is; the events are processed in
    // both cases, so a picture taken next shows the new position.
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(parent)) {
            scroll->ensureWidgetVisible(widget, 0, 40);
            break;
        }
    settle();
}

} // namespace

// The switches of the settings and the combo boxes with their open lists
// are read against what they are drawn on, in both themes: text well above
// the 4.5 : 1 that body text needs.
TEST_F(Settings, SwitchesAndOpenComboListsAreReadableInBothThemes)
{
    for (ThemeKind kind : {ThemeKind::softGray, ThemeKind::dark}) {
        model().setTheme(kind);
        if (!windows)
            openWindow();
        settle();
        settle();
        QWidget *window = windows->window(QStringLiteral("settings"));
        ASSERT_TRUE(window);
        window->resize(window->width(), 4000);
        settle();

        const QStringList switches{QStringLiteral("批处理跑完后发一条系统通知"), QStringLiteral("启用自动处理"),
                                   QStringLiteral("转换成功后，把原始文件移到「已处理」")};
        for (const QString &text : switches) {
            QCheckBox *box = nullptr;
            for (QCheckBox *candidate : window->findChildren<QCheckBox *>())
                if (candidate->text() == text)
                    box = candidate;
            ASSERT_TRUE(box) << text.toStdString();
            bringIntoView(box);
            // The picture and `area` belong together: the call fills in where the widget lies
            // within the picture.
            QRect area;
            const QImage picture = readabletext::shownPicture(box, &area);
            // The label, right of the indicator.
            area.setLeft(area.left() + 24);
            EXPECT_GE(readabletext::textContrast(picture, area), 4.5)
                << themekind::rawValue(kind).toStdString() << " " << text.toStdString();
        }

        QList<QComboBox *> combos = window->findChildren<QComboBox *>();
        ASSERT_FALSE(combos.isEmpty());
        for (QComboBox *combo : combos) {
            // A box with fewer than two entries has no entry besides the current one to measure in
            // the open list, and a hidden box cannot be pictured.
            if (!combo->isVisible() || combo->count() < 2)
                continue;
            bringIntoView(combo);
            QRect area;
            const QImage closed = readabletext::shownPicture(combo, &area);
            // Cuts the frame off on each side and the arrow off on the right. A box of 160 by 24
            // pixels leaves 136 by 20, which holds just the text.
            EXPECT_GE(readabletext::textContrast(closed, area.adjusted(2, 2, -22, -2)), 4.5)
                << themekind::rawValue(kind).toStdString() << " closed " << combo->objectName().toStdString();

            combo->showPopup();
            QAbstractItemView *list = combo->view();
            ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 10000));
            settle();
            // An entry that is not the current one, so not highlighted.
            const int row = combo->currentIndex() == 0 ? 1 : 0;
            const QRect item = list->visualRect(list->model()->index(row, 0));
            const QImage popup = list->window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // visualRect is given in the coordinates of the list's viewport, while the picture
            // covers the whole popup window, so the corner is mapped across before measuring.
            // Clipping to the picture keeps a partly visible entry within its bounds.
            const QRect itemArea(list->viewport()->mapTo(list->window(), item.topLeft()), item.size());
            EXPECT_GE(readabletext::textContrast(popup, itemArea.intersected(popup.rect())), 4.5)
                << themekind::rawValue(kind).toStdString() << " open list of " << combo->objectName().toStdString();
            popup.save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/settings-combo-list-%1.png").arg(themekind::rawValue(kind)));
            combo->hidePopup();
            settle();
            // One box is measured per theme, the first visible one with two entries or more. The
            // picture's file name depends on the theme alone, so a second box would overwrite it.
            break;
        }
    }
}

// The window in English, in both themes, for a person to look at: every
// text English, none cut short.
TEST_F(Settings, EnglishScreenshotsInBothThemes)
{
    model().setAppLanguage(AppLanguage::en);
    for (ThemeKind kind : {ThemeKind::dark, ThemeKind::softGray}) {
        model().setTheme(kind);
        if (!windows)
            openWindow();
        settle();
        settle();
        QWidget *window = windows->window(QStringLiteral("settings"));
        QWidget *column = window->findChild<QWidget *>(QStringLiteral("settingsColumn"));
        ASSERT_TRUE(column);
        QPixmap whole(column->size());
        whole.fill(ThemePalette::current().windowBackground);
        column->render(&whole, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_TRUE(whole.save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/settings-en-%1-column.png").arg(themekind::rawValue(kind))));
        // Folder names on disk stay as they are, in quotes.
        static const QRegularExpression quoted(QStringLiteral("[“「][^”」]*[”」]"));
        static const QRegularExpression han(QStringLiteral("\\p{Han}"));
        // Takes the text by value because `remove` edits it in place. "Move to “待处理”" loses the
        // quoted part and passes; the same word without quotes still contains Han characters and
        // is reported.
        const auto untranslated = [](QString text) { return text.remove(quoted).contains(han); };
        // isVisibleTo asks whether the widget would show if the column were shown, so texts
        // scrolled out of sight are checked too, and rows that are hidden on purpose are left out.
        // ADD_FAILURE does not stop the test, so one run lists each untranslated text.
        for (QLabel *label : column->findChildren<QLabel *>())
            if (label->isVisibleTo(column) && untranslated(label->text()))
                ADD_FAILURE() << "untranslated: " << label->text().toStdString();
        for (QAbstractButton *button : column->findChildren<QAbstractButton *>())
            if (button->isVisibleTo(column) && untranslated(button->text()))
                ADD_FAILURE() << "untranslated: " << button->text().toStdString();
    }
    model().setAppLanguage(AppLanguage::zhHans);
}

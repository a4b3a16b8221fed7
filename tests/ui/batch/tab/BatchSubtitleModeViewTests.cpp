/*
 * Drives the batch subtitle tab as a user would, with real widgets, real scans of small ffmpeg
 * clips, and scripted answers in place of dialogs. A test queues an answer for the open panel,
 * clicks a button by its object name, waits until the scan or the widgets have caught up, then
 * checks the view, the manager and the settings. The fixture owns the manager and the view built
 * over it, and each test decides whether the scan or the view comes first. Runs are imitated,
 * either by setting the run record and the stages by hand or by counting calls to a start
 * operation, so nothing is recognised or burned here.
 */
#include "batch/common/BatchOptions.h"
#include "batch/list/BatchSubtitleServices.h"
#include "services/SettingsStore.h"
#include "ui/batch/list/BatchItemListView.h"
#include "ui/batch/list/BatchRulesSection.h"
#include "ui/batch/run/BatchCapsuleBar.h"
#include "ui/batch/run/BatchStatusSection.h"
#include "ui/batch/tab/BatchCollapsibleCard.h"
#include "ui/batch/tab/BatchStepHeader.h"
#include "ui/batch/tab/BatchSubtitleModeView.h"
#include "ui/batch/tab/BatchTabSession.h"
#include "ui/batch/tabkit/BatchTabState.h"
#include "ui/widgets/ElidedLabel.h"

#include "BatchTestSupport.h"
#include "FrameFlush.h"
#include "TestSupport.h"
#include "WithoutReadOverride.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <QFile>

#include <condition_variable>
#include <mutex>

using ScanKind = BatchIntake::ScanState::Kind;
using Content = BatchSubtitleModeView::ClassicContent;

namespace {

// Holds every probe until opened, so a test can look at a scan under way.
class ProbeGate {
public:
    // Holds back the probes that reach pass() from now on; one that has already gone through is
    // not called back.
    void close()
    {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void open()
    {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        // Several probes may be waiting at once, so all are woken. The lock is already released
        // here, which lets a woken thread take the mutex straight away.
        opened_.notify_all();
    }
    void pass()
    {
        std::unique_lock lock(mutex_);
        // The predicate covers a spurious wake-up and a gate that was opened before the probe
        // came: in that case the wait returns at once.
        opened_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    // Open from the start, so a test that never calls close() scans without being held.
    bool open_ = true;
};

// Three one-second clips made once: two landscape, one portrait.
const QString &clipFolder()
{
    // Static, so the clips last until the process ends and the tests share them. A test that needs
    // another name or folder layout copies a clip elsewhere rather than changing this folder.
    static QTemporaryDir folder;
    // Initialising a static runs the lambda once, on the first call; later calls skip the ffmpeg
    // work.
    static const bool made = [] {
        const struct {
            const char *name;
            const char *size;
        } clips[] = {{"a-landscape.mp4", "320x180"}, {"b-portrait.mp4", "180x320"}, {"c-landscape.mp4", "320x180"}};
        // The size decides the orientation: 320x180 is wider than high and so landscape, 180x320
        // is portrait. The counts checked further down, two landscape and one portrait out of
        // three, rest on this table.
        for (const auto &clip : clips)
            testsupport::makeMediaFixture({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                           QStringLiteral("testsrc2=size=%1:rate=10").arg(QLatin1String(clip.size)),
                                           QStringLiteral("-t"), QStringLiteral("1"), QStringLiteral("-pix_fmt"),
                                           QStringLiteral("yuv420p"), folder.filePath(QLatin1String(clip.name))});
        return true;
    }();
    Q_UNUSED(made);
    static const QString path = folder.path();
    return path;
}

// Saves a picture of the widget as a PNG and returns whether the file could be written. A bar that
// never settles is reported as a failed expectation, but the picture is still taken.
bool screenshot(QWidget &widget, const QString &name)
{
    // What a window shows once its pending layouts are done and its bars
    // have slid to their values.
    EXPECT_TRUE(batchtest::waitFor([&] {
        // Only visible bars are waited for; a hidden one may stand at an old value without showing
        // in the picture.
        for (BatchCapsuleBar *bar : widget.findChildren<BatchCapsuleBar *>())
            if (bar->isVisible() && bar->shownFraction() != bar->fraction())
                return false;
        return true;
    }));
    // Handling one layout request can post another for a parent or child, so a single pass may
    // leave the window half laid out.
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // Saving does not create folders, so without this the first picture would fail. An existing
    // folder is fine.
    QDir().mkpath(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots"));
    return widget.grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/") + name + QStringLiteral(".png"));
}

// Builds the answer the scripted open panel gives: one path stands for a chosen folder, several
// for chosen videos.
OpenPanelResult chosen(const QStringList &paths)
{
    OpenPanelResult result;
    for (const QString &path : paths)
        result.urls << QUrl::fromLocalFile(path);
    return result;
}

class BatchTab : public ::testing::Test {
protected:
    // Builds the manager but no view, because some tests scan first, write settings first or build
    // the view with services of their own.
    void SetUp() override
    {
        // Skipping returns from here with the manager still null, and TearDown runs all the same,
        // which is why it checks the pointer.
        if (!testsupport::haveFFmpeg())
            GTEST_SKIP() << "ffmpeg is not installed";
        clipFolder();
        BatchSubtitleManager::Services services;
        // The lambda holds its own share of the gate, so a probe still running keeps it alive.
        // Probes must run away from the test's thread: a closed gate would otherwise block the
        // very test that has to open it.
        services.probe = [gate = gate_](int index, const QUrl &url) {
            gate->pass();
            return BatchIntake::probeVideo(index, url);
        };
        // The manager gets plain pointers to the panel, the alerts and the settings, so these
        // members have to outlive it.
        services.openPanel = &panel;
        services.alerts = &alerts;
        services.defaults = defaults.get();
        services.log = [](KlemvoLogger::Level, const QString &) {};
        // A ready recognition model that needs no download, so a start goes
        // straight to its run (or its pre-run check).
        services.localTranscribeOptions = &batchtest::readyFakeRecognition;
        manager = std::make_unique<BatchSubtitleManager>(services);
    }

    // The order matters. The gate opens first, since a test may end with it closed and the held
    // probes would keep the list from becoming idle. The view goes next, as it refers to the
    // manager, and only then is the list waited for.
    void TearDown() override
    {
        gate_->open();
        view.reset();
        if (manager)
            batchtest::waitForIdleList(*manager);
    }

    // Builds a view with default services and no session handed over, so its state starts afresh.
    // The new view is constructed before the assignment destroys an old one, so a test that
    // replaces a view resets it first.
    BatchSubtitleModeView &makeView()
    {
        BatchSubtitleModeView::Services services;
        services.defaults = defaults.get();
        view = std::make_unique<BatchSubtitleModeView>(*manager, services);
        view->resize(1180, 760);
        view->show();
        return *view;
    }

    // The visible widget of that name, or null.
    template <typename T> T *find(const char *name) const
    {
        // Visibility is judged relative to the view, so a widget inside a hidden section or a
        // collapsed card counts as missing. A null result therefore means "not shown", whether or
        // not the widget exists, and tests pass QWidget as the type when only that matters.
        for (T *candidate : view->findChildren<T *>(QString::fromLatin1(name)))
            if (candidate->isVisibleTo(view.get()))
                return candidate;
        return nullptr;
    }

    // Clicks the button once the sections show it enabled: they follow
    // the batch list once per display frame.
    void click(const char *name)
    {
        // A failed assertion here returns from click() alone; the calling test carries on, so its
        // next checks may fail as a consequence.
        ASSERT_TRUE(waitFor([&] {
            QAbstractButton *button = find<QAbstractButton>(name);
            return button && button->isEnabled();
        })) << name;
        // Looked up again after the wait instead of keeping a pointer from it. The button's
        // handlers connected directly have finished when click() returns, so a test can check
        // their effect on the next line.
        find<QAbstractButton>(name)->click();
    }

    bool waitFor(const std::function<bool()> &condition) { return batchtest::waitFor(condition); }

    // Members are destroyed in reverse order: the view before the manager, the manager before the
    // alerts, panel and settings it points to, and the temporary folder with the settings file
    // last.
    QTemporaryDir scratch;
    std::unique_ptr<SettingsStore> defaults =
        std::make_unique<SettingsStore>(scratch.filePath(QStringLiteral("settings.json")));
    std::shared_ptr<ProbeGate> gate_ = std::make_shared<ProbeGate>();
    batchtest::ScriptedOpenPanel panel;
    batchtest::ScriptedAlerts alerts;
    std::unique_ptr<BatchSubtitleManager> manager;
    std::unique_ptr<BatchSubtitleModeView> view;
};

} // namespace

TEST_F(BatchTab, AFreshTabShowsTheClassicEmptyStateUnderTheTitleAlone)
{
    makeView();
    EXPECT_FALSE(view->showsGuidedPanel());
    EXPECT_EQ(view->classicContent(), Content::emptyState);
    ASSERT_NE(find<QLabel>("batchFolderCardTitle"), nullptr);
    EXPECT_EQ(find<QLabel>("batchFolderCardTitle")->text(), QStringLiteral("批量字幕"));
    // These belong to a chosen folder or added videos, so with neither the card shows its title
    // alone.
    for (const char *hidden : {"batchFolderPath", "batchAddedCount", "batchChooseFolder", "batchAddVideos", "batchClear"})
        EXPECT_EQ(find<QWidget>(hidden), nullptr) << hidden;
    ASSERT_NE(find<QPushButton>("batchEmptyChooseFolder"), nullptr);
    EXPECT_TRUE(find<QPushButton>("batchEmptyChooseFolder")->isEnabled());
    EXPECT_TRUE(find<QPushButton>("batchEmptyAddVideos")->isEnabled());
    EXPECT_TRUE(screenshot(*view, QStringLiteral("batch-tab-empty")));
}

TEST_F(BatchTab, AChosenFolderIsScannedWithProgressThenShownGuidedAndClassic)
{
    makeView();
    // Closed before the folder is picked, so the scan can list the files but cannot finish reading
    // any; the in-between states then hold still while they are checked.
    gate_->close();
    panel.answers << chosen({clipFolder()});
    click("batchEmptyChooseFolder");

    // The number of files is not known yet.
    EXPECT_EQ(view->classicContent(), Content::scanning);
    ASSERT_NE(find<QProgressBar>("batchScanSpinner"), nullptr);
    // With minimum and maximum both 0, a QProgressBar shows a busy indicator instead of a share
    // done.
    EXPECT_EQ(find<QProgressBar>("batchScanSpinner")->maximum(), 0);
    EXPECT_EQ(find<QLabel>("batchScanCaption")->text(), QStringLiteral("正在扫描文件夹…"));

    // The bar with a range replaces the spinner once the files are counted. The closed gate keeps
    // it at 0 of 3.
    ASSERT_TRUE(waitFor([&] { return find<QProgressBar>("batchScanBar") != nullptr; }));
    EXPECT_EQ(find<QLabel>("batchScanCaption")->text(), QStringLiteral("正在读取媒体信息 0/3"));
    EXPECT_EQ(find<QProgressBar>("batchScanBar")->width(), 220);
    EXPECT_EQ(find<ElidedLabel>("batchFolderPath")->text(), clipFolder());
    // What would start a second scan of the same folder is locked during a scan, while choosing
    // another source or clearing stays possible.
    EXPECT_FALSE(find<QCheckBox>("batchIncludeSubfolders")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("batchRescan")->isEnabled());
    for (const char *enabled : {"batchChooseFolder", "batchAddVideos", "batchClear"})
        EXPECT_TRUE(find<QPushButton>(enabled)->isEnabled()) << enabled;
    EXPECT_EQ(find<QPushButton>("batchChooseFolder")->text(), QStringLiteral("选择其它文件夹…"));
    EXPECT_TRUE(screenshot(*view, QStringLiteral("batch-tab-scanning")));

    gate_->open();
    ASSERT_TRUE(waitFor([&] { return view->showsGuidedPanel(); }));
    EXPECT_EQ(manager->items().size(), 3);
    // The pointer is kept across the style change below, so the later check shows that this same
    // header is renumbered from 4 to 3.
    auto *styleStep = find<BatchStepHeader>("batchStyleStep");
    ASSERT_NE(styleStep, nullptr);
    EXPECT_EQ(styleStep->number(), 4);
    EXPECT_EQ(styleStep->title(), QStringLiteral("画面样式与断句"));
    EXPECT_NE(find<QWidget>("batchTranslationStep"), nullptr);
    EXPECT_TRUE(screenshot(*view, QStringLiteral("batch-tab-guided")));

    // Original subtitles only: no translation step, and the steps renumber.
    BatchSubtitleStyle style = manager->style();
    style.subtitleMode = BilingualDisplayMode::originalOnly;
    manager->setStyle(style);
    // The sections follow the manager once per display frame, so the change has to be flushed
    // before the widgets are looked at.
    flushFrames(*view);
    EXPECT_EQ(find<QWidget>("batchTranslationStep"), nullptr);
    EXPECT_EQ(styleStep->number(), 3);
    EXPECT_EQ(find<BatchStepHeader>("batchStartStep")->number(), 5);

    click("batchLayoutClassic");
    EXPECT_FALSE(view->showsGuidedPanel());
    EXPECT_EQ(view->classicContent(), Content::panel);
    // The arrangement is written to the settings at the click, which is how a later tab finds it.
    EXPECT_EQ(defaults->stringValue(QStringLiteral("batchSubtitle.panelLayout")), QStringLiteral("classic"));
    EXPECT_TRUE(screenshot(*view, QStringLiteral("batch-tab-classic")));

    // Turning the subfolder switch off scans the folder again at once.
    click("batchIncludeSubfolders");
    EXPECT_FALSE(manager->intake().includeSubfolders());
    // Checked without waiting: the scan state has changed by the time the click returns. The clips
    // lie directly in the folder, so the new scan still finds three.
    EXPECT_EQ(manager->intake().scanState().kind, ScanKind::scanning);
    ASSERT_TRUE(batchtest::waitForIdleList(*manager));
    EXPECT_EQ(manager->items().size(), 3);
}

// The gate stays closed through the whole test, so the probes are still held when the scan is
// cancelled. TearDown lets them go.
TEST_F(BatchTab, CancellingTheScanGoesBackToTheEmptyState)
{
    makeView();
    gate_->close();
    panel.answers << chosen({clipFolder()});
    click("batchEmptyChooseFolder");
    ASSERT_TRUE(waitFor([&] { return find<QProgressBar>("batchScanBar") != nullptr; }));

    click("batchCancelScan");
    flushFrames(*view);
    // Cancelling does not wait for the held probes: the state is idle at once and neither the
    // folder nor any item is kept.
    EXPECT_EQ(manager->intake().scanState().kind, ScanKind::idle);
    EXPECT_EQ(manager->intake().scanProgress(), std::nullopt);
    EXPECT_TRUE(manager->folderURL().isEmpty());
    EXPECT_TRUE(manager->items().isEmpty());
    EXPECT_EQ(view->classicContent(), Content::emptyState);
    EXPECT_EQ(find<QWidget>("batchChooseFolder"), nullptr);
}

TEST_F(BatchTab, AnUnreadableFolderShowsTheFailureWithRetryAndClear)
{
    makeView();
    // This path is never created, so the scan fails in the same way as for a folder deleted after
    // it was chosen.
    const QString gone = scratch.filePath(QStringLiteral("removed-since"));
    panel.answers << chosen({gone});
    click("batchEmptyChooseFolder");
    ASSERT_TRUE(waitFor([&] { return manager->intake().scanState().kind == ScanKind::failed; }));
    EXPECT_EQ(view->classicContent(), Content::scanFailed);
    EXPECT_FALSE(view->showsGuidedPanel());
    EXPECT_EQ(find<QLabel>("batchScanFailedMessage")->text(), QStringLiteral("无法读取该文件夹"));
    EXPECT_EQ(find<ElidedLabel>("batchFolderPath")->text(), gone);
    EXPECT_NE(find<QPushButton>("batchScanRetry"), nullptr);
    EXPECT_TRUE(screenshot(*view, QStringLiteral("batch-tab-scan-failed")));

    // The folder is still missing, so the retry ends in the same failure and the clear button is
    // there to be clicked.
    click("batchScanRetry");
    ASSERT_TRUE(waitFor([&] { return manager->intake().scanState().kind == ScanKind::failed; }));
    click("batchScanClear");
    EXPECT_EQ(view->classicContent(), Content::emptyState);
    EXPECT_TRUE(manager->folderURL().isEmpty());
}

TEST_F(BatchTab, AScanSaysWhichSubfoldersItCouldNotRead)
{
    makeView();
    const QString folder = scratch.filePath(QStringLiteral("partly"));
    QDir().mkpath(folder + QStringLiteral("/课程/locked"));
    ASSERT_TRUE(QFile::copy(clipFolder() + QStringLiteral("/a-landscape.mp4"), folder + QStringLiteral("/a.mp4")));
    // Empty permissions take away reading, writing and entering for everyone, so the scan can see
    // this folder's name but not list it.
    QFile::setPermissions(folder + QStringLiteral("/课程/locked"), QFileDevice::Permissions());
    {
        // The scan reads the folders as a user would.
        const WithoutReadOverride asAUser;
        panel.answers << chosen({folder});
        click("batchEmptyChooseFolder");
        // The wait has to stay inside this scope. If the guard ended while the scan was still
        // going, a privileged test process could read the locked folder and no notice would
        // appear.
        ASSERT_TRUE(waitFor([&] { return view->showsGuidedPanel(); }));
    }
    // Given back so that the rescan below can read the folder and the temporary directory can be
    // removed afterwards.
    QFile::setPermissions(folder + QStringLiteral("/课程/locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(waitFor([&] { return find<QLabel>("batchScanNotice") != nullptr; }));
    // The notice gives the path relative to the scanned folder and counts only the folder that
    // could not be read, not its readable parent.
    EXPECT_EQ(find<QLabel>("batchScanNotice")->text(), QStringLiteral("有 1 个文件夹读不到，里面的视频没有列出来：课程/locked"));
    EXPECT_TRUE(screenshot(*view, QStringLiteral("batch-tab-unreadable-subfolder")));

    // A scan that reads everything takes the notice away.
    click("batchRescan");
    ASSERT_TRUE(waitFor([&] { return find<QLabel>("batchScanNotice") == nullptr; }));
}

TEST_F(BatchTab, AFolderWithoutVideosShowsThePanelWithAnEmptyList)
{
    makeView();
    QDir(scratch.path()).mkpath(QStringLiteral("nothing"));
    panel.answers << chosen({scratch.filePath(QStringLiteral("nothing"))});
    click("batchEmptyChooseFolder");
    // A scan that finds nothing still succeeded and leaves a folder bound, so the tab shows its
    // panel and not the empty state of a fresh tab.
    ASSERT_TRUE(waitFor([&] { return view->showsGuidedPanel(); }));
    EXPECT_TRUE(manager->items().isEmpty());
    view->state().setPanelLayout(PanelLayout::classic);
    EXPECT_EQ(view->classicContent(), Content::panel);
}

TEST_F(BatchTab, AddedVideosAreCountedAndABusyListLocksTheCard)
{
    makeView();
    const QDir clips(clipFolder());
    panel.answers << chosen({clips.filePath(QStringLiteral("a-landscape.mp4")),
                             clips.filePath(QStringLiteral("b-portrait.mp4")),
                             clips.filePath(QStringLiteral("c-landscape.mp4"))});
    click("batchEmptyAddVideos");
    ASSERT_TRUE(waitFor([&] { return view->showsGuidedPanel(); }));
    EXPECT_EQ(find<QLabel>("batchAddedCount")->text(), QStringLiteral("直接加入的 3 个视频（没有绑定文件夹）"));
    // Videos added one by one have no folder behind them, so there is nothing to rescan or to
    // search for subfolders.
    EXPECT_EQ(find<QWidget>("batchIncludeSubfolders"), nullptr);
    EXPECT_EQ(find<QWidget>("batchRescan"), nullptr);
    EXPECT_EQ(find<QPushButton>("batchChooseFolder")->text(), QStringLiteral("扫描文件夹…"));

    const char *controls[] = {"batchChooseFolder", "batchAddVideos", "batchClear"};
    // Only the flag is set; no run is started. The buttons are checked without a flush, so the
    // card must follow the flag directly and not at the next frame.
    manager->runRecord().setIsRunning(true);
    for (const char *control : controls)
        EXPECT_FALSE(find<QPushButton>(control)->isEnabled()) << control;
    manager->runRecord().setIsRunning(false);
    for (const char *control : controls)
        EXPECT_TRUE(find<QPushButton>(control)->isEnabled()) << control;

    // With a folder the switch and rescan are locked by a run too.
    manager->intake().scan(QUrl::fromLocalFile(clipFolder()));
    ASSERT_TRUE(batchtest::waitForIdleList(*manager));
    manager->runRecord().setIsRunning(true);
    for (const char *control : {"batchIncludeSubfolders", "batchRescan", "batchChooseFolder", "batchAddVideos", "batchClear"})
        EXPECT_FALSE(find<QWidget>(control)->isEnabled()) << control;
    manager->runRecord().setIsRunning(false);
}

// Two kinds of memory are told apart: the arrangement and the opened card are kept in the
// settings, while the filter and the skipped check live in the session. The second view shares the
// settings but is given no session.
TEST_F(BatchTab, TheArrangementAndAnOpenedCardOutliveTheTabButItsStateDoesNot)
{
    manager->intake().scan(QUrl::fromLocalFile(clipFolder()));
    ASSERT_TRUE(batchtest::waitForIdleList(*manager));
    makeView();
    click("batchLayoutClassic");
    auto *rules = find<BatchCollapsibleCard>("batchRulesCard");
    ASSERT_NE(rules, nullptr);
    // The card starts collapsed, and a collapsed card does not show its section.
    EXPECT_EQ(find<BatchRulesSection>("batchRulesSection"), nullptr);
    auto *summary = rules->findChild<QWidget *>(QStringLiteral("batchCardSummary"));
    QTest::mouseClick(summary, Qt::LeftButton, {}, summary->rect().center());
    EXPECT_NE(find<BatchRulesSection>("batchRulesSection"), nullptr);
    EXPECT_EQ(defaults->boolValue(QStringLiteral("batchSubtitle.expand.rules")), true);
    view->state().setFilter(ListFilter::failed);
    view->state().setSkipPreviewThisSession(true);

    // The first view is gone before the second is built, so whatever the second one knows must
    // come from the settings or the manager.
    view.reset();
    makeView();
    EXPECT_FALSE(view->showsGuidedPanel());
    EXPECT_EQ(view->classicContent(), Content::panel);
    EXPECT_NE(find<BatchRulesSection>("batchRulesSection"), nullptr);
    EXPECT_EQ(view->state().filter(), ListFilter::all);
    EXPECT_FALSE(view->state().skipPreviewThisSession());
    EXPECT_EQ(view->state().runningTask(), nullptr);
}

// A change of theme or language builds the tab again over its session:
// the list filter, the search, the session's "no check" and an open check
// are as the user left them.
TEST_F(BatchTab, ATabBuiltAgainOverItsSessionGoesOnWhereTheLastOneWas)
{
    manager->intake().scan(QUrl::fromLocalFile(clipFolder()));
    ASSERT_TRUE(batchtest::waitForIdleList(*manager));
    int runs = 0;
    BatchPreRunCheck::Operations operations;
    // Stands in for the real start: it counts the call and returns a cancellation object, as a
    // started run would.
    operations.generateAndBurn = [&runs] {
        ++runs;
        return std::make_shared<BatchRunCancellation>();
    };
    // The session is taken by value, so this copy keeps it alive while the old view is destroyed.
    // Passing view->session() works for that reason: the argument is evaluated before the reset.
    const auto rebuild = [&](std::shared_ptr<BatchTabSession> session) {
        view.reset();
        BatchSubtitleModeView::Services services;
        services.defaults = defaults.get();
        services.checkOperations = operations;
        services.session = std::move(session);
        view = std::make_unique<BatchSubtitleModeView>(*manager, services);
        view->resize(1180, 760);
        view->show();
    };
    rebuild(nullptr);
    view->state().setFilter(ListFilter::landscape);
    // Filter and search work together: the landscape filter leaves a- and c-landscape, and "c-"
    // then leaves only the latter, hence the single row expected after the rebuild.
    find<QLineEdit>("batchListSearch")->setText(QStringLiteral("c-"));
    click("batchStart");
    ASSERT_NE(view->preRunCheckSheet(), nullptr);

    rebuild(view->session());
    flushFrames(*view);
    EXPECT_EQ(view->state().filter(), ListFilter::landscape);
    EXPECT_EQ(find<QComboBox>("batchListFilter")->currentText(), QStringLiteral("横屏"));
    EXPECT_EQ(find<QLineEdit>("batchListSearch")->text(), QStringLiteral("c-"));
    EXPECT_EQ(find<BatchItemListView>("batchItemList")->model()->rowCount(), 1);
    ASSERT_NE(view->preRunCheckSheet(), nullptr);
    EXPECT_TRUE(view->preRunCheckSheet()->isVisible());
    // The check reopened is the one that was waiting: its start runs.
    QPushButton *start = view->preRunCheckSheet()->findChild<QPushButton *>(QStringLiteral("batchPreRunStart"));
    ASSERT_TRUE(start && start->isEnabled());
    start->click();
    EXPECT_EQ(runs, 1);

    // With the check skipped for this session, the start in the rebuilt tab opens no sheet and
    // raises the count from 1 to 2 directly.
    view->state().setSkipPreviewThisSession(true);
    rebuild(view->session());
    click("batchStart");
    EXPECT_EQ(view->preRunCheckSheet(), nullptr);
    EXPECT_EQ(runs, 2);
}

// Another folder is another list: no filter or search of the last one, no summary of
// its last run. Scanning the same folder again keeps the summary.
TEST_F(BatchTab, AnotherFolderStartsUnfilteredUnsearchedWithoutTheLastRunsSummary)
{
    // Holds one copy under a name without "portrait", so both the failed filter and the search
    // words would hide it if either survived the change of folder.
    QTemporaryDir other;
    ASSERT_TRUE(QFile::copy(QDir(clipFolder()).filePath(QStringLiteral("b-portrait.mp4")),
                            other.filePath(QStringLiteral("d-other.mp4"))));
    manager->intake().scan(QUrl::fromLocalFile(clipFolder()));
    ASSERT_TRUE(batchtest::waitForIdleList(*manager));
    makeView();
    BatchRunSummary summary;
    summary.finished = 2;
    summary.failed = 1;
    // The summary is put in by hand, since no run takes place; only its survival or removal
    // matters here.
    manager->runRecord().setLastRunSummary(summary);
    manager->intake().rescan();
    ASSERT_TRUE(batchtest::waitForIdleList(*manager));
    EXPECT_EQ(manager->runRecord().lastRunSummary(), summary);

    view->state().setFilter(ListFilter::failed);
    // Words that match nothing in the other folder.
    find<QLineEdit>("batchListSearch")->setText(QStringLiteral("portrait"));
    panel.answers << chosen({other.path()});
    click("batchChooseFolder");
    ASSERT_TRUE(batchtest::waitForIdleList(*manager));
    // One row proves that both restrictions are gone: with either still in force the list would
    // have none.
    ASSERT_TRUE(waitFor([&] {
        auto *list = find<BatchItemListView>("batchItemList");
        return list && list->model()->rowCount() == 1;
    }));
    flushFrames(*view);
    EXPECT_EQ(view->state().filter(), ListFilter::all);
    EXPECT_EQ(find<QComboBox>("batchListFilter")->currentText(), QStringLiteral("全部"));
    EXPECT_EQ(view->state().searchText(), QString());
    EXPECT_EQ(find<QLineEdit>("batchListSearch")->text(), QString());
    EXPECT_EQ(find<QLabel>("batchListCount"), nullptr) << "the whole list is shown";
    ASSERT_NE(find<QPushButton>("batchSelectAll"), nullptr);
    EXPECT_TRUE(find<QPushButton>("batchSelectAll")->isEnabled());
    EXPECT_EQ(manager->runRecord().lastRunSummary(), std::nullopt);
    EXPECT_EQ(find<QWidget>("batchRunSummary"), nullptr);
}

// "只看失败的" lies far below the list: it scrolls the list into sight, in
// both arrangements. The filter lets go once no video is failed any more;
// chosen by hand with nothing failed, it stays.
TEST_F(BatchTab, OnlyFailedShowsTheListAndLetsGoWhenNoFailureIsLeft)
{
    manager->intake().scan(QUrl::fromLocalFile(clipFolder()));
    ASSERT_TRUE(batchtest::waitForIdleList(*manager));
    const QString failed = QStringLiteral("b-portrait.mp4");
    makeView();
    // A lower window than usual, so that the list and the button below it cannot both be in sight.
    view->resize(1180, 620);
    // Each arrangement has its own scroll area, so the whole sequence runs once in each. The
    // filter and the failed stage are set anew at the start of a round.
    for (const auto &[layout, scrollName] : {std::pair{PanelLayout::guided, "batchGuidedStepsScroll"},
                                            std::pair{PanelLayout::classic, "batchClassicScroll"}}) {
        SCOPED_TRACE(scrollName);
        view->state().setPanelLayout(layout);
        view->state().setFilter(ListFilter::all);
        manager->setStage(BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("识别没有结果"))), failed);
        flushFrames(*view);
        auto *scroll = find<QScrollArea>(scrollName);
        ASSERT_NE(scroll, nullptr);
        // Delivers the waiting layout requests now. Otherwise the scroll bar's maximum on the next
        // line could still be that of the old content, and the view would stop short of the
        // bottom.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QWidget *box = find<QWidget>("batchItemListBox");
        ASSERT_NE(box, nullptr);
        // The box is mapped into the viewport's coordinates and has to fit there entirely; a list
        // only partly scrolled into sight does not count.
        const auto listInSight = [&] {
            const QRect shown(box->mapTo(scroll->viewport(), QPoint(0, 0)), box->size());
            return scroll->viewport()->rect().contains(shown);
        };
        // Without this the check after the click would prove nothing, as the list might have been
        // visible all along.
        ASSERT_FALSE(listInSight()) << "the list starts out of sight";

        click("batchShowOnlyFailed");
        EXPECT_EQ(view->state().filter(), ListFilter::failed);
        EXPECT_TRUE(listInSight());
        ASSERT_TRUE(waitFor([&] { return find<BatchItemListView>("batchItemList")->model()->rowCount() == 1; }));

        // A retry took the last failed video: every video shows again.
        manager->setStage(BatchSubtitleStage::Kind::pendingSRT, failed);
        // This was the only failed video, so the filter falls back to all as soon as its stage
        // changes; the rows follow a little later and are waited for.
        EXPECT_EQ(view->state().filter(), ListFilter::all);
        ASSERT_TRUE(waitFor([&] { return find<BatchItemListView>("batchItemList")->model()->rowCount() == 3; }));
    }
    // Chosen while nothing is failed. The stage change that follows takes no video out of failure,
    // so there is no last failure to let the filter go.
    view->state().setFilter(ListFilter::failed);
    manager->setStage(BatchSubtitleStage::Kind::srtReady, failed);
    EXPECT_EQ(view->state().filter(), ListFilter::failed);
}

TEST_F(BatchTab, TheSourcePickerMovesAVideoWithBothSourcesToItsEmbeddedTrack)
{
    QTemporaryDir folder;
    // One cue file serves twice: ffmpeg first puts it into both.mkv as a subtitle track, then it
    // is renamed to both.srt beside the video, which gives that video two sources.
    const QString cues = folder.filePath(QStringLiteral("cues.srt"));
    testsupport::writeFile(cues, "1\n00:00:00,000 --> 00:00:00,800\n内嵌\n");
    testsupport::makeMediaFixture({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("testsrc2=size=320x180:rate=10"), QStringLiteral("-i"), cues,
                                   QStringLiteral("-t"), QStringLiteral("1"), QStringLiteral("-pix_fmt"),
                                   QStringLiteral("yuv420p"), QStringLiteral("-c:s"), QStringLiteral("srt"),
                                   folder.filePath(QStringLiteral("both.mkv"))});
    QFile::rename(cues, folder.filePath(QStringLiteral("both.srt")));
    manager->intake().scan(QUrl::fromLocalFile(folder.path()));
    ASSERT_TRUE(batchtest::waitForIdleList(*manager));
    // Under the automatic preference the file next to the video is used, while the track inside it
    // has been probed and is only known about.
    ASSERT_TRUE(manager->originalSRTURLs().contains(QStringLiteral("both.mkv")));
    ASSERT_TRUE(manager->probedEmbeddedTracks().contains(QStringLiteral("both.mkv")));

    view = nullptr;
    // Written before the view is built, so the rules card opens expanded and its section can be
    // found without a click.
    defaults->setBool(QStringLiteral("batchSubtitle.expand.rules"), true);
    makeView();
    auto *section = find<BatchRulesSection>("batchRulesSection");
    ASSERT_NE(section, nullptr);
    QComboBox *picker = section->subtitleSourcePicker();
    EXPECT_EQ(picker->toolTip(), helpText(BatchSubtitleSourcePreference::automatic));

    // Setting the index in code does not emit activated(), which Qt sends only when the user picks
    // an entry, so the signal is emitted by hand.
    picker->setCurrentIndex(1);
    Q_EMIT picker->activated(1);
    flushFrames(*view);
    EXPECT_EQ(manager->style().subtitleSource, BatchSubtitleSourcePreference::preferEmbedded);
    EXPECT_TRUE(manager->embeddedSubtitleTracks().contains(QStringLiteral("both.mkv")));
    // The video moves from one map to the other; it must not be listed with both sources in use.
    EXPECT_FALSE(manager->originalSRTURLs().contains(QStringLiteral("both.mkv")));
    EXPECT_EQ(picker->toolTip(), helpText(BatchSubtitleSourcePreference::preferEmbedded));
    EXPECT_EQ(find<BatchCollapsibleCard>("batchRulesCard")->summary(), QStringLiteral("优先内嵌轨 · 跟列表一致"));

    manager->runRecord().setIsRunning(true);
    EXPECT_FALSE(picker->isEnabled());
    manager->runRecord().setIsRunning(false);
    EXPECT_TRUE(picker->isEnabled());
}

TEST_F(BatchTab, TheCheckSheetShowsWhileABurnWaitsAndClosingItStartsNothing)
{
    manager->intake().scan(QUrl::fromLocalFile(clipFolder()));
    ASSERT_TRUE(batchtest::waitForIdleList(*manager));
    int runs = 0;
    BatchSubtitleModeView::Services services;
    services.defaults = defaults.get();
    BatchPreRunCheck::Operations operations;
    operations.generateAndBurn = [&runs] {
        ++runs;
        return std::make_shared<BatchRunCancellation>();
    };
    services.checkOperations = operations;
    view = std::make_unique<BatchSubtitleModeView>(*manager, services);
    view->show();

    click("batchStart");
    ASSERT_NE(view->preRunCheckSheet(), nullptr);
    EXPECT_TRUE(view->preRunCheckSheet()->isVisible());
    EXPECT_EQ(view->state().pendingBurnAction(), BatchTabState::PendingBurnAction::prepareAndBurn);
    // Rejecting is what closing the dialog does. The waiting action is dropped with it, so nothing
    // can start later from a sheet that is gone.
    view->preRunCheckSheet()->reject();
    EXPECT_EQ(view->state().pendingBurnAction(), std::nullopt);
    EXPECT_EQ(runs, 0);

    click("batchStart");
    ASSERT_NE(view->preRunCheckSheet(), nullptr);
    QPushButton *start = view->preRunCheckSheet()->findChild<QPushButton *>(QStringLiteral("batchPreRunStart"));
    ASSERT_TRUE(start->isEnabled());
    start->click();
    EXPECT_EQ(runs, 1);
    // A start from the sheet also closes it, and the operation has been called exactly once
    // although the sheet was opened twice.
    EXPECT_EQ(view->preRunCheckSheet(), nullptr);
}

TEST_F(BatchTab, TheListHalfOfAScannedFolderIsUsedFromTheTab)
{
    makeView();
    panel.answers << chosen({clipFolder()});
    click("batchEmptyChooseFolder");
    ASSERT_TRUE(waitFor([&] { return view->showsGuidedPanel(); }));

    auto *list = find<BatchItemListView>("batchItemList");
    auto *status = find<BatchStatusSection>("batchStatusSection");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(list->model()->rowCount(), 3);
    const QStringList counts = status->shownCounts();
    EXPECT_EQ(counts.value(0), QStringLiteral("共 3 个视频"));
    EXPECT_TRUE(counts.contains(QStringLiteral("横屏 2")) && counts.contains(QStringLiteral("竖屏 1"))) << counts.join(u',').toStdString();

    // Searching narrows the rows and names the count; bulk ticking keeps to them.
    const QString portrait = QStringLiteral("b-portrait.mp4");
    // Nothing is ticked beforehand, so the selection checked below can only come from the bulk
    // button.
    manager->setSelectedIDs({});
    // Upper case and the surrounding space and tab are there on purpose: the search has to ignore
    // both and still match b-portrait.mp4.
    find<QLineEdit>("batchListSearch")->setText(QStringLiteral(" PORTRAIT\t"));
    EXPECT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(find<QLabel>("batchListCount")->text(), QStringLiteral("显示 1 / 3"));
    click("batchSelectAll");
    flushFrames(*view);
    // Only the row left by the search is ticked; the two hidden landscape videos stay as they
    // were.
    EXPECT_EQ(manager->selectedIDs(), QSet<QString>{portrait});
    EXPECT_EQ(status->shownCounts().last(), QStringLiteral("已勾选 1"));
    find<QLineEdit>("batchListSearch")->clear();
    EXPECT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(find<QLabel>("batchListCount"), nullptr);

    // A click on the portrait row shows it in the layout editor.
    const QRect row = list->rowGeometry(portrait).title;
    // Clicks four pixels inside the left edge of the title, so the press lands on the text area of
    // the row and not on another of its controls.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 4, row.center().y()));
    EXPECT_EQ(view->state().previewFocusID(), portrait);
    EXPECT_EQ(view->state().editingOrientation(), VideoOrientation::portrait);
    EXPECT_TRUE(view->state().isLayoutExpanded());
    view->state().setIsLayoutExpanded(false);
    view->state().setPreviewFocusID(std::nullopt);

    // A run under way: the staged progress under the strip, the active row's bar.
    const QString first = QStringLiteral("a-landscape.mp4");
    manager->setSelectedIDs({first, portrait});
    BatchRunPlan plan;
    // Two phases over the same two videos. The stages set below place the run inside the first
    // one: the landscape clip has its subtitles, the portrait one is being recognised at 42
    // percent.
    plan.phases = {{BatchRunPhase::recognize, {first, portrait}}, {BatchRunPhase::burn, {first, portrait}}};
    manager->runRecord().setRunPlan(plan);
    manager->runRecord().setIsRunning(true);
    manager->setStage(BatchSubtitleStage::Kind::srtReady, first);
    manager->setStage(BatchSubtitleStage::Kind::generatingSRT, portrait);
    manager->runRecord().setActiveProgress(BatchRunControl::ActiveProgress{portrait, verbatimMessage(QStringLiteral("识别中")), 0.42});
    // The record and the stages were set one after another; after the flush the sections show them
    // together.
    flushFrames(*view);
    ASSERT_NE(find<QWidget>("batchStagedProgress"), nullptr);
    EXPECT_FALSE(find<QPushButton>("batchSelectAll")->isEnabled());
    EXPECT_TRUE(screenshot(*view, QStringLiteral("batch-tab-list-running")));

    // The run ends with a failure and its summary.
    manager->runRecord().setActiveProgress(std::nullopt);
    // The message has a short headline, a blank line and then the shared explanation for a missing
    // output place. The row of this failure is expected to offer a change of output folder.
    manager->setStage(BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("没地方放输出\n\n") + BatchItemMessages::noPlaceExplanation().text())),
                      portrait);
    manager->runRecord().setIsRunning(false);
    manager->runRecord().setRunPlan(std::nullopt);
    BatchRunSummary summary;
    summary.finished = 1;
    summary.failed = 1;
    summary.elapsedSeconds = 75;
    summary.translatedCharacters = 1234;
    manager->runRecord().setLastRunSummary(summary);
    flushFrames(*view);
    EXPECT_EQ(find<QWidget>("batchStagedProgress"), nullptr);
    ASSERT_NE(find<QWidget>("batchRunSummary"), nullptr);
    // The geometry gives an empty rectangle for a control the row does not show, so a non-empty
    // one means the offer is there.
    EXPECT_FALSE(list->rowGeometry(portrait).changeOutputFolder.isEmpty());
    EXPECT_TRUE(screenshot(*view, QStringLiteral("batch-tab-list-summary-guided")));
    click("batchLayoutClassic");
    EXPECT_TRUE(screenshot(*view, QStringLiteral("batch-tab-list-summary-classic")));
    click("batchRunSummaryClose");
    // Closing the summary removes it from the run record and not just from sight, so a tab built
    // later would not bring it back.
    EXPECT_EQ(manager->runRecord().lastRunSummary(), std::nullopt);
}

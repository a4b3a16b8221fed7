#include "BatchWindowRunSupport.h"
#include "MenuPicking.h"
#include "BatchRunTestSupport.h"
#include "BatchTestSupport.h"
#include "ModelTestEnvironment.h"
#include "RecordingDesktopServices.h"
#include "ScriptedPrompts.h"
#include "DecodedFrames.h"
#include "TestSupport.h"

#include "app/AppState.h"
#include "app/LaunchRequest.h"
#include "assembly/BatchViews.h"
#include "batch/list/BatchSubtitleManager.h"
#include "batch/outputs/BatchOutputNaming.h"
#include "models/LocalModelCatalogue.h"
#include "services/SleepInhibitor.h"
#include "ui/batch/list/BatchItemListModel.h"
#include "ui/batch/list/BatchItemListView.h"
#include "ui/batch/queue/BatchQueueWindowView.h"
#include "ui/batch/tab/BatchSubtitleModeView.h"
#include "ui/shell/HomeView.h"
#include "ui/shell/KlemvoApp.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/RootView.h"
#include "ui/shell/WindowScenes.h"
#include "ui/widgets/ElidedLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDBusConnection>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Kind = BatchSubtitleStage::Kind;

using batchwindow::named;
using batchwindow::waitFor;

// The first visible label below `root` whose text starts with `prefix`.
template <typename T> T *textStarting(const QWidget &root, const QString &prefix)
{
    for (T *candidate : root.findChildren<T *>())
        if (candidate->isVisible() && candidate->text().startsWith(prefix))
            return candidate;
    return nullptr;
}

// The application with main()'s own batch tab and queue window, over
// a scripted open panel, recognition that waits for the test to release
// each video (one fails the first time), a translation provider that
// answers at once, a recorded reveal and no sleep inhibitor. The burn is
// the real one.
class BatchWindowRun : public batchwindow::BatchWindowFixture {
protected:
    void SetUp() override
    {
        if (!testsupport::haveFFmpeg())
            GTEST_SKIP() << "ffmpeg is not installed";
        QDir().mkpath(videos());
        const struct {
            const char *name;
            const char *size;
        } clips[] = {{"a-harbour.mp4", "320x180"}, {"b-stairs.mp4", "180x320"}, {"c-market.mp4", "320x180"}};
        for (const auto &clip : clips)
            testsupport::makeMediaFixture(
                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("testsrc2=size=%1:rate=15:duration=3").arg(QLatin1String(clip.size)),
                 QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("sine=frequency=440:duration=3"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                 QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
                 QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"),
                 QDir(videos()).filePath(QLatin1String(clip.name))});
        // The model the tab chooses is on disk, so no download is offered.
        for (const LocalModelFile &file : LocalModels::files(LocalModelID::whisperCppLargeV3Turbo))
            ASSERT_TRUE(makeSparseFile(LocalModels::filePath(LocalModelID::whisperCppLargeV3Turbo, file), file.size));

        recognition->hold = true;
        recognition->segments = {
            {0.0, 1.5, QStringLiteral("Hello there, this is the first line."), {}, {}, {}},
            {1.5, 3.0, QStringLiteral("And here comes the second line of speech."), {}, {}, {}},
        };
        recognition->failOnce = {QStringLiteral("b-stairs.mp4")};
        recognition->failureMessage = QStringLiteral("识别没有结果");

        launch(
            [this](BatchSubtitleManager::Services &services) {
                services.makeRecognizer = [script = recognition](bool) -> std::unique_ptr<BatchRecognizer> {
                    return std::make_unique<batchruntest::FakeRecognizer>(script);
                };
            },
            QSize(1440, 940));
        if (HasFatalFailure())
            return;
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    }

    void TearDown() override
    {
        if (!app)
            return;
        // A test that failed half-way leaves no run behind it.
        if (recognition->release)
            recognition->release();
        closeApplication();
    }

    BatchItemListView *list() const { return named<BatchItemListView>(*window(), QStringLiteral("batchItemList")); }
    QDialog *sheet() const
    {
        QDialog *dialog = tab() ? tab()->preRunCheckSheet() : nullptr;
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }

    QString outputs() const { return QDir(videos()).filePath(BatchOutputNaming::outputFolderName()); }

    void clickIn(QWidget &root, const char *name)
    {
        ASSERT_TRUE(waitFor([&] {
            auto *button = named<QAbstractButton>(root, QString::fromLatin1(name));
            return button && button->isEnabled();
        })) << name;
        QTest::mouseClick(named<QAbstractButton>(root, QString::fromLatin1(name)), Qt::LeftButton);
    }

    // Lets the recognition under way finish, once the run has asked for one.
    void releaseNextRecognition()
    {
        ASSERT_TRUE(waitFor([&] { return recognition->release != nullptr; }));
        std::exchange(recognition->release, nullptr)();
    }

    // Opens the menu of a menu button as a click does and picks the entry
    // with this object name from the open menu.
    void pickFromMenu(QToolButton &button, const QString &entry)
    {
        ASSERT_TRUE(testsupport::pickFromMenuNamed(button, entry)) << entry.toStdString();
    }

    // A picture of the screen where a window is, its sheets included.
    void screenshot(QWidget &shownWindow, const QString &step)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTest::qWait(200); // let the display server draw what was just laid out; only the picture depends on it
        QDir().mkpath(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots"));
        const QRect frame = shownWindow.frameGeometry();
        const QPixmap picture =
            shownWindow.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        EXPECT_TRUE(picture.save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/batch-window-run-") + step
                                 + QStringLiteral(".png")));
    }
    void screenshot(const QString &step) { screenshot(*window(), step); }
    // The main window alone, whatever lies over it on the screen.
    void windowPicture(const QString &step)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_TRUE(window()->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/batch-window-run-") + step
                                          + QStringLiteral(".png")));
    }
    // Scrolls the tab's panel to the run summary, as a user would to read it.
    void scrollToSummary()
    {
        QWidget *summary = shown<QWidget>("batchRunSummary");
        for (QWidget *parent = summary ? summary->parentWidget() : nullptr; parent; parent = parent->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(parent)) {
                area->ensureWidgetVisible(summary);
                return;
            }
    }

    std::shared_ptr<batchruntest::RecognitionScript> recognition = std::make_shared<batchruntest::RecognitionScript>();
};

TEST_F(BatchWindowRun, AFolderGoesFromTheHomeCardToBurnedVideosWithARetryAndAStoppedReburn)
{
    const QStringList names = {QStringLiteral("a-harbour.mp4"), QStringLiteral("b-stairs.mp4"),
                               QStringLiteral("c-market.mp4")};

    // 1. The home screen's batch card opens the tab's empty state; the
    //    chosen folder is scanned into three ticked videos without subtitles.
    auto *home = qobject_cast<HomeView *>(window()->rootView()->homeView());
    ASSERT_TRUE(home);
    HomeCard *card = home->cards()[2];
    ASSERT_EQ(card->title(), QStringLiteral("批量字幕"));
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    ASSERT_TRUE(waitFor([&] { return tab() && tab()->isVisible(); }));
    EXPECT_EQ(tab()->classicContent(), BatchSubtitleModeView::ClassicContent::emptyState);
    auto *chooseFolder = shown<QPushButton>("batchEmptyChooseFolder");
    ASSERT_TRUE(chooseFolder);
    EXPECT_EQ(chooseFolder->text(), QStringLiteral("选择文件夹…"));
    screenshot(QStringLiteral("1a-empty"));
    OpenPanelResult chosen;
    chosen.urls << QUrl::fromLocalFile(videos());
    panel.answers << chosen;
    QTest::mouseClick(chooseFolder, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return tab()->showsGuidedPanel() && list() && list()->model()->rowCount() == 3; }));
    BatchItemListModel &rows = list()->listModel();
    ASSERT_TRUE(waitFor([&] {
        for (int row = 0; row < rows.rowCount(); ++row)
            if (rows.stageText(row) != QStringLiteral("缺字幕") || !rows.row(row).selected)
                return false;
        return true;
    }));
    EXPECT_EQ(manager().selectedIDs(), QSet<QString>(names.cbegin(), names.cend()));
    screenshot(QStringLiteral("1b-scanned"));

    // English speech into Chinese: the wording rewritten, as a user picks it
    // in the run column, so the provider translates it.
    auto *scriptPicker = shown<QWidget>("batchChineseScriptPicker");
    ASSERT_TRUE(scriptPicker);
    for (QPushButton *button : scriptPicker->findChildren<QPushButton *>())
        if (button->property("mode").toInt() == int(ChineseScriptConversion::Mode::idiomatic))
            button->click();
    ASSERT_EQ(manager().style().chineseScriptMode, ChineseScriptConversion::Mode::idiomatic);

    // 2. The start button opens the pre-run check: first the estimate, then
    //    one sample per orientation.
    auto *start = shown<QPushButton>("batchStart");
    ASSERT_TRUE(start);
    EXPECT_EQ(start->text(), QStringLiteral("开始处理（3 个）"));
    click("batchStart");
    ASSERT_TRUE(waitFor([&] { return sheet() != nullptr; }));
    QDialog *check = sheet();
    ASSERT_TRUE(waitFor([&] { return named<QWidget>(*check, QStringLiteral("batchPreRunEstimate")) != nullptr; }));
    ASSERT_TRUE(waitFor([&] { return check->findChildren<QWidget *>(QStringLiteral("batchSampleCard")).size() == 2; }));
    QStringList orientations;
    for (QWidget *sampleCard : check->findChildren<QWidget *>(QStringLiteral("batchSampleCard")))
        for (QLabel *label : sampleCard->findChildren<QLabel *>())
            if (label->text() == QStringLiteral("横屏") || label->text() == QStringLiteral("竖屏"))
                orientations << label->text();
    EXPECT_EQ(orientations, (QStringList{QStringLiteral("横屏"), QStringLiteral("竖屏")}));
    EXPECT_TRUE(named<QLabel>(*check, QStringLiteral("batchPreRunPendingRecognition")));
    screenshot(QStringLiteral("2-pre-run-check"));
    // The sheet is as tall as its notes wrap at its width: no card's name
    // lies over its picture.
    for (QWidget *sampleCard : check->findChildren<QWidget *>(QStringLiteral("batchSampleCard"))) {
        QWidget *picture = sampleCard->findChild<QWidget *>(QStringLiteral("batchSamplePicture"));
        ElidedLabel *source = sampleCard->findChild<ElidedLabel *>();
        ASSERT_TRUE(picture && source);
        EXPECT_EQ(picture->height(), 220);
        EXPECT_LE(picture->geometry().bottom(), source->geometry().top());
    }
    clickIn(*check, "batchPreRunStart");
    ASSERT_TRUE(waitFor([&] { return sheet() == nullptr && manager().runRecord().isRunning(); }));

    // 3. Staged progress names the video in hand. A pause holds the next
    //    video until "继续".
    ASSERT_TRUE(waitFor([&] { return recognition->release != nullptr; }));
    ASSERT_TRUE(waitFor([&] {
        QWidget *panel = shown<QWidget>("batchStagedProgress");
        return panel && textStarting<ElidedLabel>(*panel, QStringLiteral("当前：a-harbour.mp4"));
    }));
    screenshot(QStringLiteral("3a-running"));
    click("batchPause");
    ASSERT_TRUE(waitFor([&] { return shown<QPushButton>("batchPause")->text() == QStringLiteral("继续"); }));
    releaseNextRecognition();
    ASSERT_TRUE(waitFor([&] { return stage(names[0]).kind == Kind::srtReady; }));
    ASSERT_TRUE(waitFor([&] { return shown<QLabel>("batchStagedPaused") != nullptr; }));
    // The run stands at the gate: whatever it would start next is posted
    // by the time the events are drained.
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(recognition->started, 1);
    EXPECT_EQ(recognition->release, nullptr);
    screenshot(QStringLiteral("3b-paused"));
    click("batchPause");
    ASSERT_TRUE(waitFor([&] { return recognition->started == 2; }));
    ASSERT_TRUE(waitFor([&] { return shown<QPushButton>("batchPause")->text() == QStringLiteral("暂停"); }));
    releaseNextRecognition(); // fails, the first time
    releaseNextRecognition();

    // 4. The summary and the failed banner; the failed one alone, retried.
    ASSERT_TRUE(waitFor([&] { return !manager().isBusy() && manager().runRecord().lastRunSummary(); }));
    ASSERT_TRUE(waitFor([&] {
        auto *headline = shown<QLabel>("batchRunSummaryHeadline");
        auto *failed = shown<QLabel>("batchFailedCount");
        return headline && headline->text() == QStringLiteral("处理完成 · 成功 2 个，失败 1 个") && failed
            && failed->text() == QStringLiteral("1 个视频失败");
    }));
    EXPECT_TRUE(stage(names[1]).isFailed());
    screenshot(QStringLiteral("4a-summary"));
    click("batchShowOnlyFailed");
    ASSERT_TRUE(waitFor([&] { return list()->model()->rowCount() == 1; }));
    EXPECT_EQ(list()->listModel().item(0).relativePath, names[1]);
    screenshot(QStringLiteral("4b-only-failed"));
    click("batchRetryAllFailed");
    releaseNextRecognition();
    ASSERT_TRUE(waitFor([&] { return !manager().isBusy() && stage(names[1]).kind == Kind::done; }));
    for (const QString &name : names)
        EXPECT_EQ(stage(name).kind, Kind::done) << name.toStdString();
    ASSERT_TRUE(waitFor([&] { return shown<QLabel>("batchFailedCount") == nullptr; })) << "no failure left";
    // No failure left: the list shows every video again by itself.
    auto *filter = shown<QComboBox>("batchListFilter");
    ASSERT_TRUE(filter);
    ASSERT_TRUE(waitFor([&] { return list()->model()->rowCount() == 3; }));
    EXPECT_EQ(filter->currentText(), QStringLiteral("全部"));
    ASSERT_TRUE(waitFor([&] { return shown<QWidget>("batchRunSummary") != nullptr; }));
    scrollToSummary();
    screenshot(QStringLiteral("4c-retried"));

    // Each video: its recognised SRT beside it, the translation and the
    // burned video in the output folder, with the subtitles in the picture.
    const QDir out(outputs());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString stem = QFileInfo(name).completeBaseName();
        const QString source = QDir(videos()).filePath(name);
        const QString original = QDir(videos()).filePath(stem + QStringLiteral(".srt"));
        ASSERT_TRUE(QFileInfo::exists(original));
        EXPECT_TRUE(testsupport::readFile(original).contains("Hello there, this is the first line."));
        const QStringList translated = out.entryList({stem + QStringLiteral(".*.srt")}, QDir::Files);
        ASSERT_EQ(translated.size(), 1) << out.entryList().join(u' ').toStdString();
        // The portrait layout breaks lines shorter, so only the provider's mark is certain.
        EXPECT_TRUE(QString::fromUtf8(testsupport::readFile(out.filePath(translated[0]))).contains(QStringLiteral("译文：")));
        const QString burned = out.filePath(stem + QStringLiteral("_字幕烧录.mp4"));
        ASSERT_TRUE(QFileInfo::exists(burned)) << out.entryList().join(u' ').toStdString();
        const QImage after = testsupport::decodedFrame(burned, 0.7, folder.filePath(stem + QStringLiteral("-after.png")));
        const QImage before = testsupport::decodedFrame(source, 0.7, folder.filePath(stem + QStringLiteral("-before.png")));
        ASSERT_FALSE(after.isNull() || before.isNull()) << "the burned video decodes";
        ASSERT_EQ(after.size(), before.size());
        const int band = after.height() * 7 / 10;
        EXPECT_GT(testsupport::differingPixels(after, before, band, after.height()), 100);
    }

    // "打开输出文件夹" on the summary shows that folder.
    click("batchRunSummaryOpenFolder");
    ASSERT_TRUE(waitFor([&] { return !revealed.isEmpty(); }));
    ASSERT_EQ(revealed.size(), 1);
    EXPECT_EQ(QDir::cleanPath(revealed[0].toLocalFile()), QDir::cleanPath(outputs()));

    // 5. The queue window, opened from the list header, follows a re-burn
    //    started from "更多操作", which is then stopped.
    click("batchOpenQueue");
    ASSERT_TRUE(waitFor([&] {
        QWidget *queue = app->windows()->window(QStringLiteral("batchQueue"));
        return queue && queue->isVisible();
    }));
    QWidget *queueWindow = app->windows()->window(QStringLiteral("batchQueue"));
    auto *queue = qobject_cast<BatchQueueWindowView *>(queueWindow);
    if (!queue)
        queue = queueWindow->findChild<BatchQueueWindowView *>();
    ASSERT_TRUE(queue);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(queueWindow));
    EXPECT_EQ(queue->counts().value(0), QStringLiteral("共 3 条"));
    EXPECT_EQ(queue->counts().value(1), QStringLiteral("已完成 3"));
    // Beside the main window's run column, on the screen.
    const QRect screen = queueWindow->screen()->availableGeometry();
    queueWindow->move(screen.right() - queueWindow->frameGeometry().width(), screen.top() + 40);
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    auto *more = shown<QToolButton>("batchMoreActions");
    ASSERT_TRUE(more);
    pickFromMenu(*more, QStringLiteral("batchReburn"));
    ASSERT_TRUE(waitFor([&] { return sheet() != nullptr; }));
    clickIn(*sheet(), "batchPreRunStart");
    // Stopped while a video is burned: that one finishes, the rest wait.
    ASSERT_TRUE(waitFor([&] {
        const QString status = queue->statusText();
        return status.startsWith(QStringLiteral("生成视频中 · "))
            && (status.endsWith(names[0]) || status.endsWith(names[1]));
    }));
    screenshot(*queueWindow, QStringLiteral("5a-queue-reburning"));
    click("batchStop");
    ASSERT_TRUE(waitFor([&] { return !manager().isBusy(); }));
    ASSERT_TRUE(manager().runRecord().lastRunSummary());
    const int finished = manager().runRecord().lastRunSummary()->finished;
    EXPECT_GE(finished, 1) << "the video in hand when the stop came is finished";
    EXPECT_LT(finished, 3) << "the stop came before the last video";
    ASSERT_TRUE(waitFor([&] {
        auto *headline = shown<QLabel>("batchRunSummaryHeadline");
        return headline
            && headline->text() == QStringLiteral("已停止 · 这一轮完成 %1 个").arg(finished);
    }));
    ASSERT_TRUE(waitFor([&] { return QDir::cleanPath(queue->statusText()) == QDir::cleanPath(videos()); }));
    scrollToSummary();
    windowPicture(QStringLiteral("5b-stopped"));
    screenshot(*queueWindow, QStringLiteral("5c-queue-stopped"));
}

} // namespace

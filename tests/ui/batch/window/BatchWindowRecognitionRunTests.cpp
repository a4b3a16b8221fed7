#include "BatchWindowRunSupport.h"
#include "BatchRunTestSupport.h"
#include "BatchTestSupport.h"
#include "GgmlWhisperModelWriter.h"
#include "ModelTestEnvironment.h"
#include "RecordingDesktopServices.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include "app/AppState.h"
#include "app/ExternalFileEntryPoint.h"
#include "app/LaunchRequest.h"
#include "assembly/BatchViews.h"
#include "batch/list/BatchSubtitleManager.h"
#include "models/LocalModelCatalogue.h"
#include "recognition/InstalledSpeechEngines.h"
#include "recognition/LocalSpeechEngine.h"
#include "recognition/WhisperCppEngine.h"
#include "services/SettingsStore.h"
#include "services/SleepInhibitor.h"
#include "ui/batch/list/BatchItemListModel.h"
#include "ui/batch/list/BatchItemListView.h"
#include "ui/batch/tabkit/BatchTabState.h"
#include "ui/batch/tab/BatchSubtitleModeView.h"
#include "ui/shell/HandoverNoticeBar.h"
#include "ui/shell/KlemvoApp.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/RootView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace std::chrono_literals;

namespace {

using Kind = BatchSubtitleStage::Kind;

using batchwindow::named;
using batchwindow::waitFor;

// The whisper.cpp engine the application runs, reading the generated tiny
// model wherever the catalogue's model is asked for (the catalogue's file
// must have the catalogue's size, which no tiny model has). A test can hold
// the next decode at its start, and fail decodes before they reach the
// library.
class TinyModelWhisper final : public WhisperCppTranscribing {
public:
    TinyModelWhisper(WhisperCppEngine &engine, QString model) : engine_(engine), model_(std::move(model)) {}

    LocalEngineResult transcribe(std::span<const float> samples, const QString &modelPath,
                                 const std::optional<QString> &language, bool greedy,
                                 std::function<void(double)> onProgress, std::function<bool()> isCancelled) override
    {
        {
            std::unique_lock lock(mutex_);
            askedFor_ = modelPath;
            ++started_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return !holding_; });
            if (failures_ > 0) {
                --failures_;
                return LocalEngineResult{{}, {}, false, LocalAIError::engine(verbatimMessage(QStringLiteral("解码失败")))};
            }
        }
        return engine_.transcribe(samples, model_, language, greedy, std::move(onProgress), std::move(isCancelled));
    }

    void hold()
    {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    void release()
    {
        std::lock_guard lock(mutex_);
        holding_ = false;
        changed_.notify_all();
    }
    void failNext(int count)
    {
        std::lock_guard lock(mutex_);
        failures_ = count;
    }
    int started() const
    {
        std::lock_guard lock(mutex_);
        return started_;
    }
    QString askedFor() const
    {
        std::lock_guard lock(mutex_);
        return askedFor_;
    }

private:
    WhisperCppEngine &engine_;
    const QString model_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    int failures_ = 0;
    int started_ = 0;
    QString askedFor_;
};

// The application as main() assembles it, its batch views from main()'s own
// factory, recognising through the batch's on-device recogniser, the
// application's recognition job and the real whisper.cpp library with a
// generated tiny model. Translation answers at once from a loopback adapter;
// the open panel is scripted and notices are recorded.
class BatchWindowRecognitionRun : public batchwindow::BatchWindowFixture {
protected:
    void SetUp() override
    {
        if (!testsupport::haveFFmpeg())
            GTEST_SKIP() << "ffmpeg is not installed";
        for (const QString &name : {QStringLiteral("a-harbour.mp4"), QStringLiteral("b-stairs.mp4"),
                                    QStringLiteral("c-market.mp4")})
            makeClip(QDir(videos()).filePath(name));
        makeClip(QDir(others()).filePath(QStringLiteral("d-garden.mp4")));

        // The catalogue's model is "on disk", so no download is offered.
        for (const LocalModelFile &file : LocalModels::files(LocalModelID::whisperCppLargeV3Turbo))
            ASSERT_TRUE(makeSparseFile(LocalModels::filePath(LocalModelID::whisperCppLargeV3Turbo, file), file.size));
        const QString tiny = folder.filePath(QStringLiteral("ggml-tiny.bin"));
        ASSERT_TRUE(writeGgmlWhisperModel(tiny));
        library = std::make_unique<WhisperCppEngine>(WhisperCppFunctions::linked(), 1h, 2);
        whisper = std::make_unique<TinyModelWhisper>(*library, tiny);
        savedEngines = LocalSpeechEngines::shared();
        LocalSpeechEngines engines = savedEngines;
        engines.whisperCpp = std::make_shared<WhisperCppSpeechEngine>(*whisper, [] {});
        LocalSpeechEngines::setShared(engines);

        launch({}, QSize(1440, 900));
    }

    void TearDown() override
    {
        if (whisper)
            whisper->release();
        closeApplication();
        if (whisper)
            LocalSpeechEngines::setShared(savedEngines);
        // The burn switch is stored: the next test of this program starts from its default.
        SettingsStore::standard().remove(BatchTabState::includeBurnKey);
    }

    void makeClip(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).path());
        testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=15:duration=3", "-f", "lavfi",
                                       "-i", "sine=frequency=440:duration=3", "-c:v", "libx264", "-preset", "ultrafast",
                                       "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", path});
    }

    AppState &model() const { return *app->appState(); }
    BatchItemListView *list() const { return shown<BatchItemListView>("batchItemList"); }
    int rows() const { return list() ? list()->model()->rowCount() : -1; }
    QString others() const { return folder.filePath(QStringLiteral("others")); }
    QString headline() const
    {
        auto *label = shown<QLabel>("batchRunSummaryHeadline");
        return label ? label->text() : QString();
    }


    // The home screen's batch card, then a folder chosen in the tab.
    void openFolderFromHome(const QString &path, int expectedRows)
    {
        ASSERT_NO_FATAL_FAILURE(openTheBatchTabFromHome());
        chooseFolderAndWait("batchEmptyChooseFolder", path, expectedRows);
    }
    void chooseFolderAndWait(const char *button, const QString &path, int expectedRows)
    {
        chooseFolder(button, path);
        ASSERT_TRUE(waitFor([&] { return !manager().isBusy() && manager().folderURL() == QUrl::fromLocalFile(path)
                                      && manager().intake().scanState().kind == BatchIntake::ScanState::Kind::ready
                                      && rows() == expectedRows; }));
    }
    void setBurn(bool on)
    {
        auto *burn = shown<QCheckBox>("batchIncludeBurn");
        ASSERT_TRUE(burn);
        if (burn->isChecked() != on)
            QTest::mouseClick(burn, Qt::LeftButton, {}, QPoint(8, burn->height() / 2));
        ASSERT_TRUE(waitFor([&] { return tab()->state().includeBurn() == on; }));
    }

    bool listInSight() const
    {
        QWidget *box = shown<QWidget>("batchItemListBox");
        for (QWidget *above = box ? box->parentWidget() : nullptr; above; above = above->parentWidget())
            if (auto *scroll = qobject_cast<QScrollArea *>(above)) {
                const QRect rect(box->mapTo(scroll->viewport(), QPoint(0, 0)), box->size());
                return scroll->viewport()->rect().contains(rect);
            }
        return false;
    }

    void screenshot(const QString &step)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QDir().mkpath(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots"));
        EXPECT_TRUE(window()->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/batch-recognition-run-")
                                          + step + QStringLiteral(".png")));
    }

    std::unique_ptr<WhisperCppEngine> library;
    std::unique_ptr<TinyModelWhisper> whisper;
    LocalSpeechEngines savedEngines;
};

const QStringList names = {QStringLiteral("a-harbour.mp4"), QStringLiteral("b-stairs.mp4"),
                           QStringLiteral("c-market.mp4")};

// Subtitle files only: recognition with the tiny model writes each SRT
// beside its video, the translation goes to the output folder, every video
// ends done and the run ends with its summary and its notice. A stop during
// the recognition of a video lets that recognition finish, fails nothing
// and still ends with a summary. Another folder then starts unfiltered and
// without the summary.
TEST_F(BatchWindowRecognitionRun, SubtitleFilesOnlyRecogniseWithTheTinyModelAndEveryRunEndsWithItsSummary)
{
    openFolderFromHome(videos(), 3);
    setBurn(false);

    // A stop while the first video is being recognised: its recognition
    // is finished and written, nothing failed, and the run stops before
    // the next step.
    whisper->hold();
    click("batchStart");
    ASSERT_TRUE(waitFor([&] { return whisper->started() == 1; }));
    EXPECT_EQ(QFileInfo(whisper->askedFor()).fileName(), QStringLiteral("ggml-large-v3-turbo.bin"));
    click("batchStop");
    whisper->release();
    ASSERT_TRUE(waitFor([&] { return !manager().isBusy() && manager().runRecord().lastRunSummary(); }));
    EXPECT_EQ(stage(names[0]).kind, Kind::srtReady) << stage(names[0]).debugText().toStdString();
    EXPECT_EQ(stage(names[1]).kind, Kind::pendingSRT);
    EXPECT_EQ(stage(names[2]).kind, Kind::pendingSRT);
    EXPECT_EQ(manager().failedCount(), 0);
    EXPECT_EQ(manager().runRecord().lastRunSummary()->subtitleFilesWritten, 1);
    ASSERT_TRUE(waitFor([&] { return headline() == QStringLiteral("已停止 · 这一轮完成 0 个"); })) << headline().toStdString();
    EXPECT_EQ(shown<QWidget>("batchFailedItemsBanner"), nullptr);
    ASSERT_EQ(notices.list.size(), 1);
    EXPECT_TRUE(notices.list[0].wasStopped);
    screenshot(QStringLiteral("1-stopped"));

    // The rest, to the end.
    click("batchStart");
    ASSERT_TRUE(waitFor([&] { return !manager().isBusy() && manager().runRecord().lastRunSummary(); }));
    ASSERT_TRUE(waitFor([&] { return headline() == QStringLiteral("处理完成 · 成功 3 个"); })) << headline().toStdString();
    ASSERT_EQ(notices.list.size(), 2);
    EXPECT_EQ(notices.list[1].succeeded, 3);
    EXPECT_FALSE(notices.list[1].wasStopped);
    BatchItemListModel &listed = list()->listModel();
    for (int row = 0; row < listed.rowCount(); ++row) {
        SCOPED_TRACE(listed.item(row).relativePath.toStdString());
        EXPECT_EQ(listed.item(row).stage.kind, Kind::done);
        EXPECT_FALSE(listed.stageText(row).contains(QStringLiteral("待压制"))) << listed.stageText(row).toStdString();
    }
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString srt = QDir(videos()).filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".srt"));
        ASSERT_TRUE(QFileInfo::exists(srt));
        // What the tiny model says, as the library decoded it.
        EXPECT_TRUE(testsupport::readFile(srt).contains('A'));
    }
    EXPECT_EQ(whisper->started(), 3);
    screenshot(QStringLiteral("2-finished"));

    // Another folder: the whole list, no summary of the last one's run.
    tab()->state().setFilter(ListFilter::done);
    chooseFolderAndWait("batchChooseFolder", others(), 1);
    EXPECT_EQ(manager().runRecord().lastRunSummary(), std::nullopt);
    ASSERT_TRUE(waitFor([&] { return shown<QWidget>("batchRunSummary") == nullptr; }));
    auto *filter = shown<QComboBox>("batchListFilter");
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->currentText(), QStringLiteral("全部"));
    EXPECT_EQ(rows(), 1);
    screenshot(QStringLiteral("3-another-folder"));
}

// A failed video: "只看失败的", far below the list, brings the list into
// view narrowed to it; once the retry succeeds the list shows every video
// again. A change of theme keeps the tab where it was; another workspace
// does not. A file opened from outside meanwhile says where it went.
TEST_F(BatchWindowRecognitionRun, TheFailedVideoIsFoundRetriedAndTheTabKeepsItsPlaceAcrossATheme)
{
    window()->resize(1280, 720);
    openFolderFromHome(videos(), 3);
    setBurn(false);
    whisper->failNext(1);
    click("batchStart");
    ASSERT_TRUE(waitFor([&] { return !manager().isBusy() && manager().runRecord().lastRunSummary(); }));
    ASSERT_EQ(manager().failedCount(), 1);
    ASSERT_TRUE(stage(names[0]).isFailed());
    ASSERT_TRUE(waitFor([&] { return headline() == QStringLiteral("处理完成 · 成功 2 个，失败 1 个"); }))
        << headline().toStdString();

    // The banner is reached by scrolling down past the list.
    ASSERT_TRUE(waitFor([&] { return shown<QAbstractButton>("batchShowOnlyFailed") != nullptr; }));
    auto *steps = shown<QScrollArea>("batchGuidedStepsScroll");
    ASSERT_TRUE(steps);
    steps->ensureWidgetVisible(shown<QAbstractButton>("batchShowOnlyFailed"));
    ASSERT_FALSE(listInSight());
    click("batchShowOnlyFailed");
    ASSERT_TRUE(waitFor([&] { return listInSight() && rows() == 1; }));
    EXPECT_EQ(shown<QComboBox>("batchListFilter")->currentText(), QStringLiteral("失败"));
    screenshot(QStringLiteral("4-only-failed"));

    click("batchRetryAllFailed");
    ASSERT_TRUE(waitFor([&] { return !manager().isBusy() && stage(names[0]).kind == Kind::done; }));
    ASSERT_TRUE(waitFor([&] { return rows() == 3; }));
    EXPECT_EQ(shown<QComboBox>("batchListFilter")->currentText(), QStringLiteral("全部"));
    EXPECT_EQ(shown<QWidget>("batchFailedItemsBanner"), nullptr);
    screenshot(QStringLiteral("5-retried"));

    // A theme change builds the tab anew where the last one was.
    tab()->state().setFilter(ListFilter::landscape);
    shown<QLineEdit>("batchListSearch")->setText(QStringLiteral("market"));
    ASSERT_TRUE(waitFor([&] { return rows() == 1; }));
    const QPointer<BatchSubtitleModeView> before = tab();
    const ThemeKind other = model().theme() == ThemeKind::dark ? ThemeKind::softGray : ThemeKind::dark;
    model().setTheme(other);
    ASSERT_TRUE(waitFor([&] { return tab() && tab() != before.data() && tab()->isVisible(); }));
    ASSERT_TRUE(waitFor([&] { return rows() == 1; }));
    EXPECT_EQ(shown<QComboBox>("batchListFilter")->currentText(), QStringLiteral("横屏"));
    EXPECT_EQ(shown<QLineEdit>("batchListSearch")->text(), QStringLiteral("market"));

    // A file opened from outside goes to the convert list, and the window says so.
    const QString opened = QDir(others()).filePath(QStringLiteral("d-garden.mp4"));
    ExternalFileEntryPoint::shared().deliver({QUrl::fromLocalFile(opened)}, AppState::ExternalRequest::open);
    ASSERT_TRUE(waitFor([&] {
        HandoverNoticeBar *notice = window()->rootView()->handoverNotice();
        return notice && notice->isVisible() && notice->text().startsWith(QStringLiteral("「d-garden.mp4」已加入「转换」"));
    }));
    EXPECT_EQ(model().mode(), AppState::Mode::batchSubtitles);
    screenshot(QStringLiteral("6-handed-over"));

    // Another workspace and back: a fresh tab.
    model().enterMode(AppState::Mode::convert);
    EXPECT_FALSE(window()->rootView()->handoverNotice()->isVisible());
    model().enterMode(AppState::Mode::batchSubtitles);
    ASSERT_TRUE(waitFor([&] { return tab() && tab()->isVisible() && rows() == 3; }));
    EXPECT_EQ(tab()->state().filter(), ListFilter::all);
    EXPECT_EQ(shown<QLineEdit>("batchListSearch")->text(), QString());
}

} // namespace

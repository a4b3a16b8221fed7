/*
 * Checks the batch queue window against a real BatchSubtitleManager in which no video is
 * processed. Tests change the manager's items, selection, stages and run record, then read back
 * the counts, the status line and the rows of the list model. Changes may reach the window through
 * the event loop, so tests flush frames or wait for a condition before they look. Screenshots are
 * saved along the way, and a recording desktop service takes the place of the file manager.
 */
#include "batch/list/BatchSubtitleManager.h"
#include "batch/list/BatchSubtitleServices.h"
#include "services/SettingsStore.h"
#include "ui/batch/queue/BatchQueueListModel.h"
#include "ui/batch/queue/BatchQueueRowDelegate.h"
#include "ui/batch/queue/BatchQueueWindowView.h"

#include "BatchTestSupport.h"
#include "FrameFlush.h"
#include "RecordingDesktopServices.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDir>
#include <QListView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using Kind = BatchSubtitleStage::Kind;

namespace {

// The relative path also serves as the item's ID in setSelectedIDs, setStage and the progress
// record, so it must be unique within a test's list.
BatchSubtitleItem video(const QString &relativePath, BatchSubtitleStage stage, int width = 1920, int height = 1080)
{
    BatchSubtitleItem made;
    made.relativePath = relativePath;
    made.url = QUrl::fromLocalFile(QStringLiteral("/videos/") + relativePath);
    made.stage = stage;
    made.pixelWidth = width;
    made.pixelHeight = height;
    made.durationSeconds = 30;
    return made;
}

class QueueWindow : public ::testing::Test {
protected:
    // The window takes the manager, its run record and its run by reference, so the manager has to
    // be built first. The log callback discards its messages.
    void SetUp() override
    {
        BatchSubtitleManager::Services services;
        services.defaults = &defaults;
        services.log = [](KlemvoLogger::Level, const QString &) {};
        manager = std::make_unique<BatchSubtitleManager>(services);
        desktop = std::make_shared<testsupport::RecordingDesktopServices>();
        window = std::make_unique<BatchQueueWindowView>(*manager, manager->runRecord(), manager->run(), desktop);
        window->resize(720, 560);
        window->show();
    }

    // Five items that give known counts: one done, two failed, two ticked. By shape, a and d are
    // landscape, b is portrait, the external one is square, and c has a size of 0 by 0, which
    // stands for unknown.
    void fill()
    {
        BatchSubtitleItem external = video(QStringLiteral("外部.mov"), Kind::srtReady, 1080, 1080);
        external.isExternal = true;
        external.url = QUrl::fromLocalFile(QStringLiteral("/home/me/下载/外部.mov"));
        manager->setFolderURL(QUrl::fromLocalFile(QStringLiteral("/videos")));
        manager->setItems({video(QStringLiteral("a.mp4"), BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("识别失败")))),
                           video(QStringLiteral("第一季/b.mp4"), Kind::done, 720, 1280),
                           video(QStringLiteral("c.mp4"), Kind::pendingSRT, 0, 0),
                           video(QStringLiteral("d.mp4"), BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("压制失败")))),
                           external});
        manager->setSelectedIDs({QStringLiteral("a.mp4"), QStringLiteral("c.mp4")});
        flushFrames(*window);
    }

    // Names of the rows in the window's order, with their numbers.
    QStringList rows() const
    {
        QStringList listed;
        const BatchQueueListModel &model = window->listModel();
        for (int index = 0; index < model.rowCount(); ++index) {
            const BatchQueueListModel::Row row = model.row(index);
            listed << QString::number(row.number) + QLatin1Char(' ') + row.item->relativePath;
        }
        return listed;
    }

    // QComboBox emits activated for a user's pick but not for setCurrentIndex, so the signal is
    // emitted by hand. findData looks the entry up by filter value, not by its position or text.
    void choose(ListFilter::Value filter)
    {
        QComboBox *picker = window->findChild<QComboBox *>(QStringLiteral("batchQueueFilter"));
        const int index = picker->findData(int(filter));
        picker->setCurrentIndex(index);
        Q_EMIT picker->activated(index);
    }

    // The extra passes handle events that were posted by earlier ones, so the grab shows a settled
    // layout. The result is false when the picture could not be saved.
    bool screenshot(const QString &name)
    {
        flushFrames(*window);
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
        QDir().mkpath(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots"));
        return window->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/") + name + QStringLiteral(".png"));
    }

    QTemporaryDir folder;
    SettingsStore defaults{folder.filePath(QStringLiteral("defaults.json"))};
    // The window is declared after the manager it refers to, so it is destroyed before it.
    std::unique_ptr<BatchSubtitleManager> manager;
    std::shared_ptr<testsupport::RecordingDesktopServices> desktop;
    std::unique_ptr<BatchQueueWindowView> window;
};

TEST_F(QueueWindow, AnEmptyBatchShowsTheEmptyStateWhateverTheFilter)
{
    EXPECT_EQ(window->minimumSize(), QSize(520, 320));
    EXPECT_TRUE(window->showsEmptyState());
    EXPECT_EQ(window->counts(), QStringList({"共 0 条", "已完成 0", "失败 0", "已勾选 0"}));
    EXPECT_EQ(window->statusText(), QString());
    choose(ListFilter::failed);
    EXPECT_TRUE(window->showsEmptyState());
    EXPECT_TRUE(screenshot(QStringLiteral("batch-queue-empty")));
}

TEST_F(QueueWindow, CountsCoverTheWholeListAndNumbersFollowTheFilter)
{
    // The tester watches the model from before the first fill, so the filling and each later
    // filter change are checked. In Fatal mode a broken model rule aborts the test.
    QAbstractItemModelTester tester(&window->listModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    fill();
    EXPECT_FALSE(window->showsEmptyState());
    EXPECT_EQ(window->counts(), QStringList({"共 5 条", "已完成 1", "失败 2", "已勾选 2"}));
    EXPECT_EQ(rows().size(), 5);
    EXPECT_EQ(window->statusText(), QStringLiteral("/videos")) << "no progress: the folder";

    choose(ListFilter::failed);
    // Numbers are given after filtering: d.mp4 is the fourth item of the batch but gets number 2
    // here.
    EXPECT_EQ(rows(), QStringList({"1 a.mp4", "2 d.mp4"}));
    EXPECT_EQ(window->counts().first(), QStringLiteral("共 5 条")) << "the counts ignore the filter";
    choose(ListFilter::landscape);
    EXPECT_EQ(rows(), QStringList({"1 a.mp4", "2 d.mp4", "3 外部.mov"})) << "a square is landscape, unknown neither";
    choose(ListFilter::translated);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(window->showsEmptyState()) << "the empty state is only for an empty batch";

    // The selection in the main window changes the ticked count.
    manager->setSelectedIDs({});
    // The list itself did not change, so this shows that a selection change alone reaches the
    // header.
    ASSERT_TRUE(batchtest::waitFor([&] { return window->counts().last() == QStringLiteral("已勾选 0"); }));
}

TEST_F(QueueWindow, TheActiveRowShowsItsProgressAndTheHeaderItsLabel)
{
    fill();
    QSignalSpy repainted(&window->listModel(), &QAbstractItemModel::dataChanged);
    manager->runRecord().setActiveProgress(
        BatchRunControl::ActiveProgress{QStringLiteral("第一季/b.mp4"), verbatimMessage(QStringLiteral("压制中")), 0.456});
    // The header shows the bare file name: the folder part of "第一季/b.mp4" is left out.
    ASSERT_TRUE(batchtest::waitFor([&] { return window->statusText() == QStringLiteral("压制中 · b.mp4"); }));
    const BatchQueueListModel &model = window->listModel();
    // The row is looked up by item ID, since its position depends on the current filter.
    const int active = model.rowOf(QStringLiteral("第一季/b.mp4"));
    ASSERT_GE(active, 0);
    ASSERT_TRUE(model.row(active).progress.has_value());
    EXPECT_FALSE(model.row(0).progress.has_value());
    const QRect rect = window->list().visualRect(model.index(active));
    EXPECT_FALSE(BatchQueueRowDelegate::geometry(rect, model.row(active)).progressLine.isEmpty());
    EXPECT_TRUE(screenshot(QStringLiteral("batch-queue-running")));

    // A tick repaints the active row alone.
    repainted.clear();
    manager->runRecord().setActiveProgress(
        BatchRunControl::ActiveProgress{QStringLiteral("第一季/b.mp4"), verbatimMessage(QStringLiteral("压制中")), std::nullopt});
    flushFrames(*window);
    // The item and label stay the same and the fraction goes from 0.456 to none. That must give
    // one signal, naming the active row.
    ASSERT_EQ(repainted.size(), 1);
    EXPECT_EQ(repainted[0][0].toModelIndex().row(), active);

    // Progress on a filtered-out item: no row shows it, the header still does.
    choose(ListFilter::failed);
    // The failed filter leaves a.mp4 and d.mp4, while the progress belongs to b.mp4.
    for (int index = 0; index < model.rowCount(); ++index)
        EXPECT_FALSE(model.row(index).progress.has_value());
    EXPECT_EQ(window->statusText(), QStringLiteral("压制中 · b.mp4"));

    // Revealing works from the item's ID, so it succeeds though the filter hides that row. The
    // address comes out as the folder plus the relative path.
    window->revealInFileManager(QStringLiteral("第一季/b.mp4"));
    ASSERT_EQ(desktop->revealed.size(), 1);
    EXPECT_EQ(desktop->revealed[0], QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/videos/第一季/b.mp4"))});
}

// A paused run says so in the header: with the video still in hand (the
// pause waits for it) beside its progress, and once it is finished in
// place of any video, so no finished video reads as if it went on.
TEST_F(QueueWindow, APausedRunSaysSoAndNamesNoVideoOnceTheOneInHandIsFinished)
{
    fill();
    // The run state is written by hand: no worker is active, and the test checks what the header
    // makes of the record.
    manager->runRecord().setIsRunning(true);
    manager->runRecord().setActiveProgress(
        BatchRunControl::ActiveProgress{QStringLiteral("a.mp4"), verbatimMessage(QStringLiteral("生成视频中")), 0.4});
    manager->run().togglePause();
    ASSERT_TRUE(manager->run().isPaused());
    ASSERT_TRUE(batchtest::waitFor(
        [&] { return window->statusText() == QStringLiteral("生成视频中 · a.mp4  已暂停"); }, 20000))
        << window->statusText().toStdString();

    // Clearing the progress stands for the end of the video in hand. The pause still holds, so its
    // word is left alone on the line.
    manager->runRecord().setActiveProgress(std::nullopt);
    ASSERT_TRUE(batchtest::waitFor([&] { return window->statusText() == QStringLiteral("已暂停"); }, 20000))
        << window->statusText().toStdString();
    const BatchQueueListModel &model = window->listModel();
    for (int index = 0; index < model.rowCount(); ++index)
        EXPECT_FALSE(model.row(index).progress.has_value()) << index;
    EXPECT_TRUE(screenshot(QStringLiteral("batch-queue-paused")));

    // Going on, and the run's end, give the line back to the folder.
    manager->run().togglePause();
    ASSERT_TRUE(batchtest::waitFor([&] { return window->statusText() == QStringLiteral("/videos"); }, 20000));
    manager->run().togglePause();
    // The run ends while paused. The pause mark must not outlive the run in the header.
    manager->runRecord().setIsRunning(false);
    ASSERT_TRUE(batchtest::waitFor([&] { return window->statusText() == QStringLiteral("/videos"); }, 20000));
}

TEST_F(QueueWindow, ANewFolderResetsTheRowsAndAStageChangeRepaintsOne)
{
    fill();
    QSignalSpy resets(&window->listModel(), &QAbstractItemModel::modelReset);
    QSignalSpy repainted(&window->listModel(), &QAbstractItemModel::dataChanged);
    manager->setStage(Kind::generatingSRT, QStringLiteral("c.mp4"));
    flushFrames(*window);
    // A model reset makes a Qt view drop its selection and current item, so a change of stage has
    // to arrive as dataChanged for a single row. Row 2 is c.mp4, counted from zero.
    EXPECT_EQ(resets.size(), 0);
    ASSERT_EQ(repainted.size(), 1);
    EXPECT_EQ(repainted[0][0].toModelIndex().row(), 2);
    manager->setItems({video(QStringLiteral("z.mp4"), Kind::pendingSRT)});
    flushFrames(*window);
    // Replacing the list is one reset in all: the count was still 0 after the stage change above.
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1 z.mp4")});
}

} // namespace

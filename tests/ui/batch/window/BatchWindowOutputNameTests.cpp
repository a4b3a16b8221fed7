// A user's video at the name the batch would burn to, as the batch tab of
// the application's main window meets it: the run leaves it alone and the
// row says so; the row's 替换… asks, and only on yes the file goes to the
// Trash and the video is burned.
#include "BatchWindowRunSupport.h"
#include "TrashContents.h"

#include "batch/common/BatchOutputMark.h"
#include "batch/list/BatchSubtitleManager.h"
#include "ui/batch/list/BatchItemDelegate.h"
#include "ui/batch/list/BatchItemListModel.h"
#include "ui/batch/list/BatchItemListView.h"
#include "ui/batch/tab/BatchSubtitleModeView.h"

#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QStandardPaths>

#include <cstring>

using testsupport::trashedFrom;

namespace {

using Kind = BatchSubtitleStage::Kind;
using batchwindow::named;
using batchwindow::waitFor;

// One video with its subtitle beside it; the burn is the real one.
class BatchWindowOutputName : public batchwindow::BatchWindowFixture {
protected:
    void SetUp() override
    {
        if (!testsupport::haveFFmpeg())
            GTEST_SKIP() << "ffmpeg is not installed";
        QDir().mkpath(videos());
        testsupport::makeMediaFixture(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc2=size=320x180:rate=15:duration=2"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=2"), QStringLiteral("-c:v"),
             QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
             QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
             QStringLiteral("-shortest"), QDir(videos()).filePath(QStringLiteral("harbour.mp4"))});
        testsupport::writeFile(QDir(videos()).filePath(QStringLiteral("harbour.srt")),
                               "1\n00:00:00,000 --> 00:00:01,500\nBoats come in at dawn.\n");
        launch({}, QSize(1440, 940));
        if (HasFatalFailure())
            return;
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    }

    void TearDown() override { closeApplication(); }

    BatchItemListView *list() const { return named<BatchItemListView>(*window(), QStringLiteral("batchItemList")); }
    QDialog *sheet() const
    {
        QDialog *dialog = tab() ? tab()->preRunCheckSheet() : nullptr;
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }
    void picture(const QString &step)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QDir().mkpath(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots"));
        EXPECT_TRUE(window()->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/batch-output-name-") + step
                                          + QStringLiteral(".png")));
    }
    // 开始处理, then 开始 on the check before the run, and the run's end.
    void startThroughTheCheckAndWaitForTheEnd()
    {
        click("batchStart");
        ASSERT_TRUE(waitFor([&] { return sheet() != nullptr; }));
        ASSERT_TRUE(waitFor([&] {
            auto *start = named<QPushButton>(*sheet(), QStringLiteral("batchPreRunStart"));
            return start && start->isEnabled();
        }));
        QTest::mouseClick(named<QPushButton>(*sheet(), QStringLiteral("batchPreRunStart")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !manager().isBusy() && manager().runRecord().lastRunSummary().has_value(); }));
    }
    // Clicks the row's 替换… where the list draws it.
    void clickReplace(const QString &relativePath)
    {
        BatchItemDelegate::Geometry at;
        ASSERT_TRUE(waitFor([&] {
            at = list()->rowGeometry(relativePath);
            return !at.replaceTakenName.isEmpty();
        }));
        list()->scrollTo(list()->model()->index(list()->listModel().rowOf(relativePath), 0));
        at = list()->rowGeometry(relativePath);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at.replaceTakenName.center());
    }
};

} // namespace

TEST_F(BatchWindowOutputName, TheUsersFileAtTheBurnedNameStaysUntilTheRowIsToldToReplaceIt)
{
    ASSERT_NO_FATAL_FAILURE(openTheBatchTabFromHome());
    chooseFolder("batchEmptyChooseFolder", videos());
    ASSERT_TRUE(waitFor([&] { return list() && list()->model()->rowCount() == 1; }));
    ASSERT_TRUE(waitFor([&] { return stage("harbour.mp4").kind == Kind::srtReady; }));

    // The user's own file under the name the burn would take.
    const QString burned = batchruntest::burnedVideoPath(manager(), QStringLiteral("harbour.mp4"));
    QDir().mkpath(QFileInfo(burned).path());
    const QByteArray users("the user's own cut of the harbour video");
    testsupport::writeFile(burned, users);

    ASSERT_NO_FATAL_FAILURE(startThroughTheCheckAndWaitForTheEnd());
    const BatchSubtitleStage failed = stage("harbour.mp4");
    ASSERT_TRUE(failed.isFailed()) << failed.message.text().toStdString();
    ASSERT_TRUE(failed.takenName.has_value());
    EXPECT_EQ(failed.message, BatchItemMessages::outputNameTaken(QFileInfo(burned).fileName()));
    EXPECT_EQ(testsupport::readFile(burned), users);
    EXPECT_TRUE(trashedFrom(burned).isEmpty());
    picture(QStringLiteral("1-refused"));

    // Declined: nothing moves, nothing runs.
    alerts.answer = false;
    clickReplace(QStringLiteral("harbour.mp4"));
    ASSERT_TRUE(waitFor([&] { return alerts.asked.size() == 1; }));
    EXPECT_TRUE(alerts.asked.first().contains(QFileInfo(burned).fileName())) << alerts.asked.first().toStdString();
    EXPECT_FALSE(manager().isBusy());
    EXPECT_EQ(testsupport::readFile(burned), users);
    EXPECT_TRUE(stage("harbour.mp4").isFailed());

    // Taken: the user's file is in the Trash and the video is burned.
    alerts.answer = true;
    clickReplace(QStringLiteral("harbour.mp4"));
    ASSERT_TRUE(waitFor([&] { return alerts.asked.size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return !manager().isBusy() && stage("harbour.mp4").kind == Kind::done; }))
        << stage("harbour.mp4").message.text().toStdString();
    EXPECT_EQ(trashedFrom(burned), users);
    EXPECT_NE(testsupport::readFile(burned), users);
    EXPECT_TRUE(BatchOutputMark::isOwn(burned));
    picture(QStringLiteral("2-replaced"));
}

// The same offer on a finished row whose additional subtitle a user's file
// kept from its name: the row says so, and its 替换… writes the subtitle
// the run made once the user's file is in the Trash.
TEST_F(BatchWindowOutputName, TheUsersFileAtAnAdditionalSubtitlesNameIsOfferedForReplacementOnTheRow)
{
    ASSERT_NO_FATAL_FAILURE(openTheBatchTabFromHome());
    BatchSubtitleStyle style = manager().style();
    style.subtitleMode = BilingualDisplayMode::bilingual;
    style.additionalSRTModes = {BilingualDisplayMode::originalOnly};
    manager().setStyle(style);
    chooseFolder("batchEmptyChooseFolder", videos());
    ASSERT_TRUE(waitFor([&] { return list() && list()->model()->rowCount() == 1; }));
    ASSERT_TRUE(waitFor([&] { return stage("harbour.mp4").kind == Kind::srtReady; }));

    const BatchSubtitleItem &item = *manager().item(QStringLiteral("harbour.mp4"));
    const QString extra = manager().outputs().outputURL(item, QString(), QStringLiteral("original.srt")).toLocalFile();
    QDir().mkpath(QFileInfo(extra).path());
    const QByteArray users("1\n00:00:00,000 --> 00:00:01,000\nThe user's own notes.\n");
    testsupport::writeFile(extra, users);

    ASSERT_NO_FATAL_FAILURE(startThroughTheCheckAndWaitForTheEnd());
    ASSERT_EQ(stage("harbour.mp4"), BatchSubtitleStage(Kind::done)) << stage("harbour.mp4").debugText().toStdString();
    ASSERT_TRUE(manager().item(QStringLiteral("harbour.mp4"))->exportNote.has_value());
    EXPECT_EQ(testsupport::readFile(extra), users);
    picture(QStringLiteral("3-additional-refused"));
    // The arrangement switch above the list stays a capsule of its own
    // height, however tall its row grows in the window.
    auto *picker = named<QWidget>(*window(), QStringLiteral("batchPanelLayoutPicker"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->height(), picker->sizeHint().height());

    alerts.answer = false;
    clickReplace(QStringLiteral("harbour.mp4"));
    ASSERT_TRUE(waitFor([&] { return alerts.asked.size() == 1; }));
    EXPECT_TRUE(alerts.asked.first().contains(QFileInfo(extra).fileName())) << alerts.asked.first().toStdString();
    EXPECT_EQ(testsupport::readFile(extra), users);

    alerts.answer = true;
    clickReplace(QStringLiteral("harbour.mp4"));
    ASSERT_TRUE(waitFor([&] { return alerts.asked.size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return BatchOutputMark::isOwn(extra); }));
    EXPECT_EQ(trashedFrom(extra), users);
    EXPECT_TRUE(testsupport::readFile(extra).contains("Boats come in at dawn.")) << testsupport::readFile(extra).toStdString();
    EXPECT_FALSE(manager().item(QStringLiteral("harbour.mp4"))->exportNote.has_value());
    EXPECT_EQ(stage("harbour.mp4"), BatchSubtitleStage(Kind::done));
    EXPECT_TRUE(waitFor([&] { return list()->rowGeometry(QStringLiteral("harbour.mp4")).replaceTakenName.isEmpty(); }))
        << "the offer is gone";
    picture(QStringLiteral("4-additional-replaced"));
}

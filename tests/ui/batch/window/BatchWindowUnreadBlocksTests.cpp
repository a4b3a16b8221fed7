#include "BatchWindowRunSupport.h"

#include "app/ThemePalette.h"
#include "batch/list/BatchSubtitleManager.h"
#include "batch/outputs/BatchOutputNaming.h"
#include "subtitles/text/SRTCodec.h"
#include "ui/batch/list/BatchItemListModel.h"
#include "ui/batch/list/BatchItemListView.h"
#include "ui/batch/tab/BatchSubtitleModeView.h"
#include "ui/batch/tabkit/BatchListRules.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace {

using Kind = BatchSubtitleStage::Kind;
using batchwindow::named;
using batchwindow::waitFor;

// Two videos with their subtitles beside them: one subtitle whole, the
// other with a block whose end time does not read. The burn is the real one.
class BatchWindowUnreadBlocks : public batchwindow::BatchWindowFixture {
protected:
    void SetUp() override
    {
        if (!testsupport::haveFFmpeg())
            GTEST_SKIP() << "ffmpeg is not installed";
        QDir().mkpath(videos());
        for (const char *name : {"harbour.mp4", "stairs.mp4"})
            testsupport::makeMediaFixture(
                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("testsrc2=size=320x180:rate=15:duration=2"), QStringLiteral("-f"),
                 QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=2"),
                 QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                 QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                 QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"),
                 QDir(videos()).filePath(QLatin1String(name))});
        testsupport::writeFile(QDir(videos()).filePath(QStringLiteral("harbour.srt")),
                               "1\n00:00:00,000 --> 00:00:00,800\nBoats come in at dawn.\n\n"
                               "2\n00:00:00,800 --> later\nThis line has no end time.\n\n"
                               "3\n00:00:01,000 --> 00:00:01,900\nThe gulls follow them.\n");
        testsupport::writeFile(QDir(videos()).filePath(QStringLiteral("stairs.srt")),
                               "1\n00:00:00,000 --> 00:00:01,000\nOne step at a time.\n");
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
    void picture(QWidget &widget, const QString &step)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QDir().mkpath(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots"));
        EXPECT_TRUE(widget.grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/batch-unread-blocks-") + step
                                       + QStringLiteral(".png")));
    }
};

} // namespace

TEST_F(BatchWindowUnreadBlocks, TheCheckTheRowAndTheSummaryNameWhatWasLeftOut)
{
    ASSERT_NO_FATAL_FAILURE(openTheBatchTabFromHome());
    chooseFolder("batchEmptyChooseFolder", videos());
    ASSERT_TRUE(waitFor([&] { return list() && list()->model()->rowCount() == 2; }));
    ASSERT_TRUE(waitFor([&] { return stage("harbour.mp4").kind == Kind::srtReady && manager().selectedIDs().size() == 2; }));

    // Before the run: the check says what will be left out.
    click("batchStart");
    ASSERT_TRUE(waitFor([&] { return sheet() != nullptr; }));
    QDialog *check = sheet();
    ASSERT_TRUE(waitFor([&] { return named<QLabel>(*check, QStringLiteral("batchPreRunUnreadBlocks")) != nullptr; }));
    EXPECT_TRUE(named<QLabel>(*check, QStringLiteral("batchPreRunUnreadBlocks"))->text().contains(u"1 段读不成字幕"_qs));
    // Start is offered once the samples are drawn.
    ASSERT_TRUE(waitFor([&] {
        auto *start = named<QPushButton>(*check, QStringLiteral("batchPreRunStart"));
        return start && start->isEnabled();
    }));
    picture(*check, QStringLiteral("1-check"));
    QTest::mouseClick(named<QPushButton>(*check, QStringLiteral("batchPreRunStart")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] {
        return sheet() == nullptr && !manager().isBusy() && manager().runRecord().lastRunSummary().has_value();
    }));
    EXPECT_EQ(stage("harbour.mp4").kind, Kind::done) << stage("harbour.mp4").message.text().toStdString();
    EXPECT_EQ(stage("stairs.mp4").kind, Kind::done) << stage("stairs.mp4").message.text().toStdString();

    // The row of the video whose subtitle lost a block says so, the other's
    // says nothing.
    const auto badgeTexts = [&](const QString &name) {
        QStringList texts;
        for (const BatchListRules::Badge &badge : BatchListRules::badges(*manager().item(name)))
            texts << badge.text;
        return texts;
    };
    EXPECT_TRUE(badgeTexts("harbour.mp4").contains(u"1 段没读成字幕"_qs)) << badgeTexts("harbour.mp4").join(" ").toStdString();
    EXPECT_FALSE(badgeTexts("stairs.mp4").join(" ").contains(u"没读成"_qs));

    // The summary: the figure, the warning colour and where to look.
    ASSERT_TRUE(waitFor([&] { return shown<QWidget>("batchRunSummary") != nullptr; }));
    QWidget *summary = shown<QWidget>("batchRunSummary");
    QStringList labels;
    for (QLabel *label : summary->findChildren<QLabel *>())
        if (label->isVisible())
            labels << label->text();
    EXPECT_TRUE(labels.contains(u"没读成字幕"_qs)) << labels.join(" | ").toStdString();
    EXPECT_TRUE(labels.contains(u"1 段（1 个视频）"_qs)) << labels.join(" | ").toStdString();
    EXPECT_EQ(shown<QLabel>("batchRunSummaryHeadline")->palette().color(QPalette::WindowText),
              ThemePalette::current().warning);
    for (QWidget *parent = summary->parentWidget(); parent; parent = parent->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(parent)) {
            area->ensureWidgetVisible(summary);
            break;
        }
    picture(*window(), QStringLiteral("2-done"));

    // The burned video carries the two cues that read, none of the lost
    // block's number or time.
    const QString translated = QDir(videos()).filePath(BatchOutputNaming::outputFolderName());
    bool found = false;
    for (const QString &file : QDir(translated).entryList({QStringLiteral("harbour*.srt")}, QDir::Files)) {
        const TimedTexts cues = SRTCodec::read(QString::fromUtf8(testsupport::readFile(QDir(translated).filePath(file)))).cues;
        EXPECT_EQ(cues.size(), 2) << file.toStdString();
        found = true;
    }
    EXPECT_TRUE(found);
}

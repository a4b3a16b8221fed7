/*
 * Drives the application's window over three generated 30 second videos that are really burned
 * with ffmpeg. SetUp() makes the media and launches; each test then calls scanVideos() first,
 * since it opens the tab and waits for the items the later steps work on. A run goes through the
 * check sheet: batchStart opens it, batchPreRunStart inside it starts the work, and manager()
 * tells when it has ended. Scans, sheets, estimates and runs finish in their own time, so the
 * tests poll them with waitFor() before reading a result.
 */
#include "BatchWindowRunSupport.h"
#include "MenuPicking.h"

#include "batch/outputs/BatchOutputNaming.h"
#include "ui/batch/list/BatchItemListView.h"
#include "ui/batch/tabkit/BatchTabState.h"
#include "ui/widgets/SegmentedControl.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

// What the user chose in the batch tab is what runs and what is there after
// a restart: the split tier changed in the window while a run burns, the
// estimate of burning finished videos again, and the subtitle content and
// emphasis across a restart of the application.

namespace {

using Kind = BatchSubtitleStage::Kind;
using batchwindow::named;
using batchwindow::waitFor;

// Launching is kept apart from making the media, so a test can close the application and call
// start() again over the same folder.
class BatchWindowChoices : public batchwindow::BatchWindowFixture {
protected:
    void SetUp() override
    {
        // Skipping returns from SetUp() before any media is made, and the test body is then not
        // run.
        if (!testsupport::haveFFmpeg())
            GTEST_SKIP() << "ffmpeg is not installed";
        QDir().mkpath(videos());
        for (const char *stem : {"a", "b", "c"}) {
            const QString name = QString::fromLatin1(stem);
            // The length matters to the tests: a run has to be caught while a video burns, and the
            // estimate has to come out above one second. Small frames at 10 a second, 300 for each
            // video, keep the encoding short.
            testsupport::makeMediaFixture(
                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("testsrc2=size=160x90:rate=10:duration=30"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                 QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=30"), QStringLiteral("-c:v"),
                 QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                 QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                 QStringLiteral("-shortest"), QDir(videos()).filePath(name + QStringLiteral(".mp4"))});
            // The subtitle shares the video's stem, so a.srt belongs to a.mp4 and the scan can
            // report srtReady, the stage scanVideos() waits for.
            testsupport::writeFile(QDir(videos()).filePath(name + QStringLiteral(".srt")),
                                   "1\n00:00:00,000 --> 00:00:10,000\nHello there, this is the first line, "
                                   "and it goes on for a while.\n\n"
                                   "2\n00:00:10,000 --> 00:00:20,000\nAnd here comes the second line of speech.\n");
        }
        start();
    }

    void start()
    {
        launch({}, QSize(1440, 940));
        // A failed assertion inside launch() returns only from launch(), so it is checked here
        // before window() is used.
        if (HasFatalFailure())
            return;
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    }

    // Also runs after a skipped or failed SetUp(), when nothing may have been launched.
    void TearDown() override { closeApplication(); }

    // Null unless the sheet is on screen. A dialog that exists but is hidden counts as closed,
    // which is what lets the tests wait both for its opening and for its closing. Before the tab
    // is open there is no tab() to ask.
    QDialog *sheet() const
    {
        QDialog *dialog = tab() ? tab()->preRunCheckSheet() : nullptr;
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }
    QString outputs() const { return QDir(videos()).filePath(BatchOutputNaming::outputFolderName()); }

    // The home card opens the tab; the folder is scanned into its videos.
    void scanVideos()
    {
        ASSERT_NO_FATAL_FAILURE(openTheBatchTabFromHome());
        chooseFolder("batchEmptyChooseFolder", videos());
        // The count has to be part of the condition: all_of is true for an empty list, so without
        // it the wait could end before the scan had found anything.
        ASSERT_TRUE(waitFor([&] {
            return manager().items().size() == 3 && manager().selectedIDs().size() == 3
                && std::all_of(manager().items().cbegin(), manager().items().cend(),
                               [](const BatchSubtitleItem &item) { return item.stage.kind == Kind::srtReady; });
        }));
    }

    // Takes the widget to search in, because the sheet's buttons are looked up in the sheet and
    // not in the window. Waiting for the button to be enabled matters, since a click on a disabled
    // one does nothing.
    void clickIn(QWidget &root, const char *name)
    {
        ASSERT_TRUE(waitFor([&] {
            auto *button = named<QAbstractButton>(root, QString::fromLatin1(name));
            return button && button->isEnabled();
        })) << name;
        QTest::mouseClick(named<QAbstractButton>(root, QString::fromLatin1(name)), Qt::LeftButton);
    }

    void pickFromMenu(QToolButton &button, const QString &entry)
    {
        ASSERT_TRUE(testsupport::pickFromMenuNamed(button, entry)) << entry.toStdString();
    }

    void screenshot(QWidget &shown, const QString &step)
    {
        // Delivers the layout requests still queued, so the widgets have their final places before
        // the picture is taken.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTest::qWait(200); // let the display server draw what was just laid out; only the picture depends on it
        QDir().mkpath(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots"));
        const QRect frame = shown.frameGeometry();
        // Window 0 stands for the whole screen, from which the frame's rectangle is cut. The
        // picture therefore includes the title bar, and also anything that lies over the window.
        const QPixmap picture = shown.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        EXPECT_TRUE(picture.save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/batch-window-choices-") + step
                                 + QStringLiteral(".png")));
    }

    // A choice made in a picker of the tab, as picking it from its popup does.
    void choose(const char *pickerName, int value)
    {
        auto *picker = window()->findChild<QComboBox *>(QString::fromLatin1(pickerName));
        ASSERT_TRUE(picker) << pickerName;
        const int row = picker->findData(value);
        // findData() gives -1 for a value the picker does not offer.
        ASSERT_GE(row, 0);
        // setCurrentIndex() works on a disabled picker too, so without this check the test could
        // make a choice the user cannot.
        ASSERT_TRUE(picker->isEnabled());
        picker->setCurrentIndex(row);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex(), so it is
        // emitted by hand for whatever listens to it.
        Q_EMIT picker->activated(row);
    }
};

} // namespace

TEST_F(BatchWindowChoices, ATierChangedWhileARunBurnsLeavesEveryVideoBurnedFromItsOwnSubtitle)
{
    scanVideos();
    click("batchStart");
    ASSERT_TRUE(waitFor([&] { return sheet() != nullptr; }));
    clickIn(*sheet(), "batchPreRunStart");
    // The run has to be under way before the tier is touched; changed earlier, the new tier could
    // be the one the run is prepared with.
    ASSERT_TRUE(waitFor([&] { return manager().runRecord().isRunning(); }));

    // The user picks 中 for the split tier while the first video burns.
    ASSERT_TRUE(waitFor([&] {
        return std::any_of(manager().items().cbegin(), manager().items().cend(),
                           [](const BatchSubtitleItem &item) { return item.stage.kind == Kind::burning; });
    }));
    auto *tier = window()->findChild<SegmentedControl *>(QStringLiteral("batchSplitTier"));
    ASSERT_TRUE(tier);
    tier->segment(int(SentenceSplitter::Tier::sentence))->click();
    // Shows that the change reached the style. Otherwise the checks below would pass just as well
    // for a click that did nothing.
    ASSERT_EQ(manager().style().landscape.splitTier, SentenceSplitter::Tier::sentence);
    ASSERT_TRUE(waitFor([&] { return !manager().isBusy(); }));

    for (const QString name : {QStringLiteral("a.mp4"), QStringLiteral("b.mp4"), QStringLiteral("c.mp4")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(stage(name).kind, Kind::done) << stage(name).message.text().toStdString();
        // For a.mp4 this looks for a_字幕烧录.mp4.
        EXPECT_TRUE(QFileInfo::exists(QDir(outputs()).filePath(QFileInfo(name).completeBaseName()
                                                               + QStringLiteral("_字幕烧录.mp4"))));
    }
    // Made under the tier the run was prepared with, and nothing under the new one.
    EXPECT_EQ(QDir(outputs()).entryList({QStringLiteral("*-中.srt")}, QDir::Files), QStringList());
    screenshot(*window(), QStringLiteral("1-tier-changed-while-burning"));
}

TEST_F(BatchWindowChoices, TheCheckBeforeBurningFinishedVideosAgainEstimatesTheirBurn)
{
    scanVideos();
    click("batchStart");
    ASSERT_TRUE(waitFor([&] { return sheet() != nullptr; }));
    clickIn(*sheet(), "batchPreRunStart");
    ASSERT_TRUE(waitFor([&] {
        // Both parts are needed: the manager is also idle before a run begins, and the stages
        // alone do not say that the run has ended.
        return !manager().isBusy()
            && std::all_of(manager().items().cbegin(), manager().items().cend(),
                           [](const BatchSubtitleItem &item) { return item.stage.kind == Kind::done; });
    }));
    // States the selection outright, so the second check covers these three videos whatever the
    // first run did to it.
    manager().setSelectedIDs({QStringLiteral("a.mp4"), QStringLiteral("b.mp4"), QStringLiteral("c.mp4")});

    auto *more = shown<QToolButton>("batchMoreActions");
    ASSERT_TRUE(more);
    pickFromMenu(*more, QStringLiteral("batchReburn"));
    ASSERT_TRUE(waitFor([&] { return sheet() != nullptr; }));
    QDialog *check = sheet();
    // The sheet opens before its estimate is ready, and the size label stays empty until then.
    ASSERT_TRUE(waitFor([&] {
        auto *size = named<QLabel>(*check, QStringLiteral("batchPreRunOutputSize"));
        return size && !size->text().isEmpty();
    }));
    // Three 30 s videos take time and room, in the sheet as in the estimate.
    const QString burnTime = named<QLabel>(*check, QStringLiteral("batchPreRunBurnTime"))->text();
    const QString size = named<QLabel>(*check, QStringLiteral("batchPreRunOutputSize"))->text();
    // An estimate of nothing would read as less than one second here and as a zero size below. The
    // state is checked as well, so a wrong number can be told from a wrong label.
    EXPECT_NE(burnTime, QStringLiteral("不到 1 秒"));
    EXPECT_FALSE(size.startsWith(QStringLiteral("0 ")) || size.startsWith(QStringLiteral("零"))) << size.toStdString();
    ASSERT_TRUE(tab()->state().runEstimate());
    EXPECT_GT(tab()->state().runEstimate()->burnSeconds, 1);
    EXPECT_GT(tab()->state().runEstimate()->outputBytes, 0);
    screenshot(*check, QStringLiteral("2-reburn-estimate"));
    // Cancelled, so that no second burn is running when the application is closed.
    clickIn(*check, "batchPreRunCancel");
    ASSERT_TRUE(waitFor([&] { return sheet() == nullptr; }));
}

TEST_F(BatchWindowChoices, SubtitleContentAndEmphasisAreThereAfterARestart)
{
    scanVideos();
    choose("batchSubtitleModePicker", int(BilingualDisplayMode::bilingual));
    choose("batchEmphasis", int(SubtitleEmphasisStyle::yellowShadow));
    // Checked before the restart, so a choice that never reached the style is not mistaken for one
    // that was lost.
    ASSERT_EQ(manager().style().subtitleMode, BilingualDisplayMode::bilingual);
    ASSERT_EQ(manager().style().emphasis, SubtitleEmphasisStyle::yellowShadow);

    // Closes and launches within one process; the videos stay on disk, and the folder has to be
    // scanned again in the new window.
    closeApplication();
    start();
    // An assertion that fails in start() leaves only start(), so the test has to stop itself here.
    ASSERT_FALSE(HasFatalFailure());
    scanVideos();
    EXPECT_EQ(manager().style().subtitleMode, BilingualDisplayMode::bilingual);
    EXPECT_EQ(manager().style().emphasis, SubtitleEmphasisStyle::yellowShadow);
    auto *mode = window()->findChild<QComboBox *>(QStringLiteral("batchSubtitleModePicker"));
    auto *emphasis = window()->findChild<QComboBox *>(QStringLiteral("batchEmphasis"));
    ASSERT_TRUE(mode && emphasis);
    // The style and the pickers are checked apart, because a restored style does not prove that
    // the pickers show it.
    ASSERT_TRUE(waitFor([&] {
        return mode->currentData().toInt() == int(BilingualDisplayMode::bilingual)
            && emphasis->currentData().toInt() == int(SubtitleEmphasisStyle::yellowShadow);
    }));
    screenshot(*window(), QStringLiteral("3-choices-after-restart"));
    // The defaults again, for whatever runs next in this process.
    choose("batchSubtitleModePicker", int(BatchSubtitleStyle{}.subtitleMode));
    // Goes through the picker like the choice above, so the default replaces the stored value the
    // same way. Both values come from a fresh style and follow its defaults.
    choose("batchEmphasis", int(BatchSubtitleStyle{}.emphasis));
}

TEST_F(BatchWindowChoices, AFolderSwappedAfterTheScanShowsNoPictureOfTheOtherFolderAndBurnsNothing)
{
    scanVideos();
    // Another folder with videos and subtitles of the same names takes the
    // scanned folder's place.
    const QString other = folder.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    for (const char *stem : {"a", "b", "c"}) {
        const QString name = QString::fromLatin1(stem);
        // The videos are exact copies under the same names, so neither a name nor a video's
        // content can give the swap away.
        ASSERT_TRUE(QFile::copy(QDir(videos()).filePath(name + QStringLiteral(".mp4")),
                                QDir(other).filePath(name + QStringLiteral(".mp4"))));
        testsupport::writeFile(QDir(other).filePath(name + QStringLiteral(".srt")),
                               "1\n00:00:00,000 --> 00:00:10,000\nforeign\n");
    }
    const QString moved = videos() + QStringLiteral(".moved");
    // The scanned folder has to move away first, because the link takes its path. From here on the
    // path the application knows leads to the other folder.
    ASSERT_TRUE(QDir().rename(videos(), moved));
    ASSERT_TRUE(QFile::link(other, videos()));

    click("batchStart");
    ASSERT_TRUE(waitFor([&] { return sheet() != nullptr; }));
    QDialog *check = sheet();
    // The preview is rendered after the sheet opens, so its samples are read only once that has
    // ended.
    ASSERT_TRUE(waitFor([&] { return !tab()->state().isRenderingPreview(); }));
    // The estimate read none of the other folder's subtitles.
    ASSERT_TRUE(tab()->state().runEstimate());
    EXPECT_EQ(tab()->state().runEstimate()->translationCharacters, 0);
    const QList<BatchStylePreview::StylePreviewSample> &samples = tab()->state().previewSamples();
    // The refusal is itself a sample, one without an image but with a reason, so the list holds
    // one entry and is not empty.
    ASSERT_EQ(samples.size(), 1);
    EXPECT_TRUE(samples.first().image.isNull()) << "no picture of the other folder";
    ASSERT_TRUE(samples.first().failureReason);
    EXPECT_EQ(samples.first().failureReason->text(), BatchItemMessages::sourceFolderReplacedSinceListed().text());
    screenshot(*check, QStringLiteral("4-swapped-folder-check"));
    clickIn(*check, "batchPreRunStart");
    // The manager is idle before the start as well, so the sheet's closing is awaited together
    // with the end of the run.
    ASSERT_TRUE(waitFor([&] { return sheet() == nullptr && !manager().isBusy(); }));
    // Compares the whole stage with its message, so a burn that failed for another reason does not
    // pass. The other folder must then still hold its three videos and three subtitles; an output
    // folder or a hidden file would make a seventh entry.
    for (const QString name : {QStringLiteral("a.mp4"), QStringLiteral("b.mp4"), QStringLiteral("c.mp4")})
        EXPECT_EQ(stage(name), BatchSubtitleStage::failed(BatchItemMessages::sourceFolderReplacedSinceListed()))
            << name.toStdString() << ": " << stage(name).message.text().toStdString();
    // Nothing was written into the other folder.
    EXPECT_EQ(QDir(other).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).size(), 6);
}

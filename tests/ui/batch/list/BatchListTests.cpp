/*
 * Tests the batch list from its text and counting rules up to the widgets that show them: the list
 * header, the row model and view, the progress panel, the summary card, the status strip and the
 * settings rows. The tests that need a manager build a Tab, change the manager, its run record or
 * the tab state, and then look at what the rule or widget makes of it. Some widgets take a change
 * only with a later frame, so the checks either wait through batchtest::waitFor or run the pending
 * refreshes with flushFrames. Items are identified by their relative path, which is why selections
 * are written as file names. Several tests also save screenshots once the widget has settled.
 */
#include "app/ThemePalette.h"
#include "batch/list/BatchSubtitleManager.h"
#include "batch/list/BatchSubtitleServices.h"
#include "services/AppLanguage.h"
#include "services/SettingsStore.h"
#include "ui/batch/list/BatchItemListModel.h"
#include "ui/batch/list/BatchItemListView.h"
#include "ui/batch/list/BatchListHeader.h"
#include "ui/batch/list/BatchProcessingRuleRows.h"
#include "ui/batch/list/BatchStatsExport.h"
#include "ui/batch/outputs/BatchRunSummaryCard.h"
#include "ui/batch/prerun/BatchPreRunCheck.h"
#include "ui/batch/run/BatchCapsuleBar.h"
#include "ui/batch/run/BatchStagedProgressPanel.h"
#include "ui/batch/run/BatchStatusSection.h"
#include "ui/batch/tab/BatchCollapsibleCard.h"
#include "ui/batch/tab/BatchPanelParts.h"
#include "ui/batch/tabkit/AlwaysVisibleScroller.h"
#include "ui/batch/tabkit/BatchBusyWatch.h"
#include "ui/batch/tabkit/BatchListRules.h"
#include "ui/batch/tabkit/BatchTabState.h"
#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/widgets/ViewStyle.h"

#include "BatchTestSupport.h"
#include "FrameFlush.h"
#include "ModelTestEnvironment.h"
#include "RecordingDesktopServices.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using Kind = BatchSubtitleStage::Kind;

namespace {

// Looks up the current palette at each call, so expected colours are read when they are compared
// and not kept from an earlier palette.
const ThemePalette &colors()
{
    return ThemePalette::current();
}

// Builds an item from its fields alone, with no video file behind it. The defaults describe a
// landscape video of 60 seconds that still lacks subtitles; a width or height of 0 makes its frame
// size unknown, and a duration of 0 its length. The URL is derived from the relative path just
// once, so a test that changes one of the two later has to decide about the other.
BatchSubtitleItem item(const QString &relativePath, BatchSubtitleStage stage = Kind::pendingSRT, qint64 width = 1920,
                       qint64 height = 1080, double duration = 60)
{
    BatchSubtitleItem made;
    made.url = QUrl::fromLocalFile(QStringLiteral("/videos/") + relativePath);
    made.relativePath = relativePath;
    made.stage = stage;
    made.pixelWidth = width;
    made.pixelHeight = height;
    made.durationSeconds = duration;
    return made;
}

// Keeps the order of the items, so comparing the result also checks that filtering does not
// reorder the list.
QStringList paths(const QList<BatchSubtitleItem> &items)
{
    QStringList made;
    for (const BatchSubtitleItem &shown : items)
        made << shown.relativePath;
    return made;
}

// Ticks have no order, so they are compared as sets; a test may list its IDs in whatever order
// reads best.
QSet<QString> idSet(const QStringList &ids)
{
    return QSet<QString>(ids.cbegin(), ids.cend());
}

// Returns whether the picture was written. A bar that does not settle in time is reported as a
// failure, but the grab still goes ahead, so there is a picture to look at.
bool listScreenshot(QWidget &widget, const QString &name)
{
    // The sections are transparent over the tab's background.
    viewstyle::setBackground(&widget, ThemePalette::current().windowBackground);
    // Pending layouts and shows first, and bars at the end of their slide.
    QCoreApplication::processEvents();
    // Collected after the events have run, so bars created by pending work are included. The list
    // holds plain pointers, so no bar may be deleted during the wait below.
    const auto bars = widget.findChildren<BatchCapsuleBar *>();
    // While a bar slides, its shown fraction trails the fraction it was given. Once the two agree
    // for each bar, the picture shows the final values; a widget without bars passes at once.
    const bool settled = batchtest::waitFor([&] {
        for (BatchCapsuleBar *bar : bars)
            if (bar->shownFraction() != bar->fraction())
                return false;
        return true;
    });
    EXPECT_TRUE(settled) << "a bar is still sliding";
    QCoreApplication::processEvents();
    // Creating a path that already exists succeeds, so the screenshot tests can run alone,
    // together or repeatedly.
    QDir().mkpath(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots"));
    return widget.grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/") + name + QStringLiteral(".png"));
}

// How many events of a type a widget receives.
struct EventCount final : QObject {
    // Counting starts here, so events delivered earlier are left out. Qt drops an event filter
    // when the filter object is destroyed, so a counter may go out of scope before the widget it
    // watches.
    EventCount(QObject &watched, QEvent::Type type) : type(type) { watched.installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == type ? 1 : 0;
        // Returning false passes the event on to the widget; true would swallow it and change the
        // behaviour being measured.
        return false;
    }
    QEvent::Type type;
    int count = 0;
};

// A manager with its tab's state, as the sections get them.
struct Tab {
    // Members are destroyed in reverse order: the check and the busy watch go before the state and
    // the manager they were built from, the manager before the settings store, and the folder
    // last. A new member that refers to another one belongs below it.
    QTemporaryDir folder;
    SettingsStore defaults{folder.filePath(QStringLiteral("defaults.json"))};
    std::unique_ptr<BatchSubtitleManager> manager;
    std::unique_ptr<BatchTabState> state;
    std::unique_ptr<BatchBusyWatch> busy;
    std::unique_ptr<BatchPreRunCheck> check;

    Tab()
    {
        // Only the settings store and a log function are filled in; the other services keep what a
        // default-constructed Services holds. The log function drops its messages, which keeps the
        // test output short.
        BatchSubtitleManager::Services services;
        services.defaults = &defaults;
        services.log = [](KlemvoLogger::Level, const QString &) {};
        // The order follows what each part is given: the busy watch needs the manager and its run
        // record, and the check needs the state and the manager's operations. Building the watch
        // or the check earlier would dereference an empty pointer.
        manager = std::make_unique<BatchSubtitleManager>(services);
        state = std::make_unique<BatchTabState>(defaults);
        busy = std::make_unique<BatchBusyWatch>(*manager, manager->runRecord());
        check = std::make_unique<BatchPreRunCheck>(*state, BatchPreRunCheck::Operations::of(*manager));
    }
    BatchTabContext context() { return BatchTabContext::of(*manager, *state, *check, *busy); }
};

// A headline, a blank line and an explanation, so that both stageHeadline() and failureDetail()
// have something to return. The explanation is the app's own text for this failure, because a
// made-up second paragraph does not bring up the offer of another output folder.
const QString noPlaceFailure()
{
    return QStringLiteral("没地方放输出\n\n") + BatchItemMessages::noPlaceExplanation().text();
}

// One item in every stage, with badges, an external video and a subfolder.
QList<BatchSubtitleItem> everyStage()
{
    // The URL's folder and the folder in the relative path differ. The location of an external
    // item is taken from the URL, so this row shows /home/me/Downloads.
    BatchSubtitleItem external = item(QStringLiteral("外部/added.mp4"), Kind::srtReady);
    external.isExternal = true;
    external.url = QUrl::fromLocalFile(QStringLiteral("/home/me/Downloads/added.mp4"));
    BatchSubtitleItem skipped = item(QStringLiteral("skipped.mp4"), Kind::translated);
    skipped.skipNote = verbatimMessage(QStringLiteral("原文已经是英语"));
    skipped.skipLanguageName = verbatimMessage(QStringLiteral("英语"));
    // The one portrait video in this list. The click test relies on that size to see the layout
    // editor switch to portrait.
    BatchSubtitleItem noted = item(QStringLiteral("sub/noted.mkv"), Kind::done, 1080, 1920);
    noted.containerNote = BatchContainerNote{verbatimMessage(QStringLiteral("MKV")), verbatimMessage(QStringLiteral("容器说明"))};
    noted.exportNote =
        BatchContainerNote{verbatimMessage(QStringLiteral("导出失败")), verbatimMessage(QStringLiteral("导出说明"))};
    // Tests find rows by these names, and two of them edit items[0] of the idle items, which is
    // pending.mp4. The last entry matters as well: the screenshot test waits for its bottom edge
    // to know that the whole list fits.
    return {item(QStringLiteral("pending.mp4")),
            item(QStringLiteral("generating.mp4"), Kind::generatingSRT),
            external,
            item(QStringLiteral("translating.mp4"), Kind::translating, 0, 0),
            skipped,
            item(QStringLiteral("burning.mp4"), Kind::burning),
            noted,
            item(QStringLiteral("one-paragraph.mp4"), BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("解码失败")))),
            item(QStringLiteral("no-place.mp4"), BatchSubtitleStage::failed(verbatimMessage(noPlaceFailure())))};
}

} // namespace

// The trimmed search is looked up anywhere in the relative path, and an item must pass both the
// filter and the search. So "trip" finds nothing under the done filter: the only finished item is
// home.mp4. A search that trims to nothing lets through whatever the filter allows.
TEST(BatchListRules, FilteredItemsTrimsOnlySpacesAndTabsAndIgnoresCase)
{
    const QList<BatchSubtitleItem> items{item(QStringLiteral("Trip/Beach.mp4")), item(QStringLiteral("trip/hill.mp4")),
                                         item(QStringLiteral("home.mp4"), Kind::done)};
    const struct {
        const char *search;
        ListFilter::Value filter;
        QStringList expected;
    } cases[] = {
        {"", ListFilter::all, {"Trip/Beach.mp4", "trip/hill.mp4", "home.mp4"}},
        {"   ", ListFilter::all, {"Trip/Beach.mp4", "trip/hill.mp4", "home.mp4"}},
        {"\tbeach\t", ListFilter::all, {"Trip/Beach.mp4"}},
        {"BEACH", ListFilter::all, {"Trip/Beach.mp4"}},
        {"trip/", ListFilter::all, {"Trip/Beach.mp4", "trip/hill.mp4"}}, // a subfolder's name
        {"trip", ListFilter::done, {}},
        {"\nhome", ListFilter::all, {}}, // a line break is part of the search
        {" mp4 ", ListFilter::done, {"home.mp4"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(paths(BatchListRules::filteredItems(items, c.filter, QString::fromUtf8(c.search))), c.expected)
            << c.search;
}

// Equal numbers give no text at all, whether the list is empty or shows 10 of 10. The header hides
// its count label in that case, which the busy test below checks with an empty list.
TEST(BatchListRules, CountTextOnlyWhenNumbersDiffer)
{
    EXPECT_EQ(BatchListRules::countText(0, 0), std::nullopt);
    EXPECT_EQ(BatchListRules::countText(10, 10), std::nullopt);
    EXPECT_EQ(BatchListRules::countText(3, 10), QStringLiteral("显示 3 / 10"));
}

// The first blank line splits a stage text into the headline before it and the detail after it.
// "a\n\nb\n\nc \n" gives "a" and "b\n\nc": later blank lines stay and the end is trimmed. A rest
// that trims to nothing gives no detail, and a single line break does not split the text.
TEST(BatchListRules, StageHeadlineAndFailureDetail)
{
    const struct {
        QString text;
        QString headline;
        std::optional<QString> detail;
    } cases[] = {
        {QStringLiteral("解码失败"), QStringLiteral("解码失败"), std::nullopt},
        {QStringLiteral("解码失败\n\n换个文件"), QStringLiteral("解码失败"), QStringLiteral("换个文件")},
        {QStringLiteral("a\n\nb\n\nc \n"), QStringLiteral("a"), QStringLiteral("b\n\nc")},
        {QStringLiteral("a\n\n  \n"), QStringLiteral("a"), std::nullopt},
        {QStringLiteral("a\nb"), QStringLiteral("a\nb"), std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(BatchListRules::stageHeadline(c.text), c.headline) << c.text.toStdString();
        EXPECT_EQ(BatchListRules::failureDetail(c.text), c.detail) << c.text.toStdString();
    }
}

// A square frame counts as landscape, so portrait needs a height strictly above the width. One
// missing side is enough to make the size unknown: 1920×0 is not taken for landscape.
TEST(BatchListRules, OrientationLabelsAndStageColours)
{
    using Label = BatchListRules::ColoredText;
    EXPECT_EQ(BatchListRules::orientationLabel(item(QStringLiteral("a"), Kind::pendingSRT, 1080, 1080)),
              (Label{QStringLiteral("横屏 1080×1080"), colors().textQuaternary}));
    EXPECT_EQ(BatchListRules::orientationLabel(item(QStringLiteral("a"), Kind::pendingSRT, 1080, 1920)),
              (Label{QStringLiteral("竖屏 1080×1920"), colors().accent}));
    EXPECT_EQ(BatchListRules::orientationLabel(item(QStringLiteral("a"), Kind::pendingSRT, 1920, 0)),
              (Label{QStringLiteral("画幅未知"), colors().warning}));
    EXPECT_EQ(BatchListRules::orientationLabel(item(QStringLiteral("a"), Kind::pendingSRT, 0, 0)).text,
              QStringLiteral("画幅未知"));

    // The three stages at work (generating, translating, burning) share the accent, and the two
    // resting stages between them share the secondary text colour. A new stage kind needs an entry
    // here, since the loop checks only what is listed.
    const QList<QPair<BatchSubtitleStage, QColor>> stages{
        {Kind::pendingSRT, colors().warning},        {Kind::generatingSRT, colors().accent},
        {Kind::srtReady, colors().textSecondary},    {Kind::translating, colors().accent},
        {Kind::translated, colors().textSecondary},  {Kind::burning, colors().accent},
        {Kind::done, colors().success},              {BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("x"))), colors().danger}};
    for (const auto &[stage, color] : stages)
        EXPECT_EQ(BatchListRules::stageColor(stage), color) << stage.debugText().toStdString();
}

// An item directly in the folder has no location text. One in a subfolder shows its relative path,
// file name included, while an external one shows only the folder that its URL points into.
TEST(BatchListRules, RowLocationAndOutputFolderOffer)
{
    BatchSubtitleItem top = item(QStringLiteral("top.mp4"));
    EXPECT_EQ(BatchListRules::locationText(top), std::nullopt);
    EXPECT_EQ(BatchListRules::locationText(item(QStringLiteral("sub/inner.mp4"))), QStringLiteral("sub/inner.mp4"));
    BatchSubtitleItem external = item(QStringLiteral("added.mp4"));
    external.isExternal = true;
    external.url = QUrl::fromLocalFile(QStringLiteral("/home/me/clips/added.mp4"));
    EXPECT_EQ(BatchListRules::locationText(external), QStringLiteral("/home/me/clips"));

    // Having a headline and a detail is not enough for the offer: "a\n\nb" has the same shape as
    // the failure above and is refused.
    EXPECT_TRUE(BatchListRules::offersOutputFolderChange(BatchSubtitleStage::failed(verbatimMessage(noPlaceFailure()))));
    EXPECT_FALSE(BatchListRules::offersOutputFolderChange(BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("a\n\nb")))));
    EXPECT_FALSE(BatchListRules::offersOutputFolderChange(Kind::done));
}

TEST(BatchListRules, StagedProgress)
{
    using Row = BatchRunProgress::Row;
    // Wraps rows into a progress value with the flag beside them set to true. Each row reads
    // phase, steps done, steps in total.
    const auto staged = [](QList<Row> rows) { return BatchListRules::StagedProgress{{rows, true}}; };

    const auto one = staged({{BatchRunPhase::recognize, 1, 3}});
    EXPECT_EQ(one.currentIndex(), 0);
    EXPECT_TRUE(one.isCurrent(0));

    // With no step left, currentIndex() still has to name a phase and stays on the last one, while
    // isCurrent() is false for it. Code that marks the running phase must ask isCurrent() and not
    // compare indexes.
    const auto allDone = staged({{BatchRunPhase::recognize, 2, 2}, {BatchRunPhase::burn, 2, 2}});
    EXPECT_EQ(allDone.currentIndex(), 1); // the title names the last phase
    EXPECT_FALSE(allDone.isCurrent(1));
    EXPECT_TRUE(allDone.isComplete(0) && allDone.isComplete(1));

    // A phase whose members all failed counts as done and the title moves on.
    const auto advanced = staged({{BatchRunPhase::recognize, 2, 2}, {BatchRunPhase::prepare, 0, 2},
                                  {BatchRunPhase::burn, 1, 2}});
    // The first phase with steps left is the current one. Here that is index 1 with 0 of 2 steps,
    // although the phase behind it has already finished one.
    EXPECT_EQ(advanced.currentIndex(), 1);
    EXPECT_TRUE(advanced.connectorAccented(1));
    EXPECT_TRUE(advanced.connectorAccented(2)); // a later phase with done > 0
    // The connector with index 1 leads into the second phase. That phase is neither current nor
    // begun, so its connector stays plain.
    const auto notReached = staged({{BatchRunPhase::recognize, 0, 2}, {BatchRunPhase::burn, 0, 2}});
    EXPECT_FALSE(notReached.connectorAccented(1));
    // Steps are summed over all phases: 2 + 0 + 1 = 3 done out of 2 + 2 + 2 = 6, which makes the
    // overall fraction 0.5.
    EXPECT_EQ(advanced.doneSteps(), 3);
    EXPECT_EQ(advanced.totalSteps(), 6);
    EXPECT_DOUBLE_EQ(advanced.overallFraction(), 0.5);

    // A total of zero must give a fraction of 0; dividing 0 by 0 would hand a NaN to whatever
    // draws it.
    const auto empty = staged({{BatchRunPhase::recognize, 0, 0}});
    EXPECT_EQ(empty.totalSteps(), 0);
    EXPECT_DOUBLE_EQ(empty.overallFraction(), 0);

    // The text rounds but keeps values outside the range: 0.456 becomes 46%, and 1.3 becomes 130%.
    // Only clampedFraction() limits a value to 0 through 1, so a caller that needs a drawable
    // length has to use that.
    EXPECT_EQ(BatchListRules::percentText(0.456), QStringLiteral("46%"));
    EXPECT_EQ(BatchListRules::percentText(1.3), QStringLiteral("130%"));
    EXPECT_EQ(BatchListRules::percentText(-0.2), QStringLiteral("-20%"));
    EXPECT_DOUBLE_EQ(BatchListRules::clampedFraction(1.3), 1.0);
    EXPECT_DOUBLE_EQ(BatchListRules::clampedFraction(-0.2), 0.0);
}

TEST(BatchListRules, SummaryCardTexts)
{
    BatchRunSummary clean;
    clean.finished = 3;
    clean.translatedCharacters = 12345;
    EXPECT_EQ(BatchListRules::summaryHeadlineColor(clean), colors().success);
    clean.subtitleFilesWritten = 6;
    clean.videosWritten = 3;
    // Each figure is a pair of label and value. The time taken and what was written come first;
    // the figures after them depend on the run, so the indexes used here hold only for this
    // summary.
    const auto figures = BatchListRules::summaryFigures(clean);
    ASSERT_EQ(figures.size(), 3);
    EXPECT_EQ(figures[1].first, QStringLiteral("写出"));
    EXPECT_EQ(figures[1].second, QStringLiteral("6 份字幕文件、3 个视频"));
    EXPECT_EQ(figures[2].second, QStringLiteral("12345 字符")); // a plain decimal
    EXPECT_TRUE(BatchListRules::summaryNote(clean).contains(QStringLiteral("**送去翻译的原文**")));

    // A run that wrote nothing says so with a zero, and failures get a figure.
    BatchRunSummary failed;
    failed.failed = 1;
    failed.skippedByLanguage = 1;
    EXPECT_EQ(BatchListRules::summaryHeadlineColor(failed), colors().warning);
    const auto failedFigures = BatchListRules::summaryFigures(failed);
    // The figures at index 3 and 4 both read one video, so the label at index 4 is what tells the
    // failure from its neighbour.
    ASSERT_EQ(failedFigures.size(), 5);
    EXPECT_EQ(failedFigures[1].second, QStringLiteral("0 份字幕文件"));
    EXPECT_EQ(failedFigures[3].second, QStringLiteral("1 个视频"));
    EXPECT_EQ(failedFigures[4].first, QStringLiteral("失败"));
    EXPECT_EQ(failedFigures[4].second, QStringLiteral("1 个视频"));

    // Differs from the finished run only in the stop flag, which alone turns the headline to the
    // warning colour. The note of a stopped run also has to do without the emphasis marks that the
    // finished run's note carries.
    BatchRunSummary stopped = clean;
    stopped.wasStopped = true;
    EXPECT_EQ(BatchListRules::summaryHeadlineColor(stopped), colors().warning);
    EXPECT_FALSE(BatchListRules::summaryNote(stopped).contains(QStringLiteral("**")));

    // A run that sent nothing to translate counts no characters: no "0
    // characters sent", and no note on how they are counted.
    BatchRunSummary untranslated;
    untranslated.finished = 2;
    untranslated.videosWritten = 2;
    QStringList labels;
    for (const auto &[label, value] : BatchListRules::summaryFigures(untranslated))
        labels << label;
    EXPECT_EQ(labels, (QStringList{QStringLiteral("耗时"), QStringLiteral("写出")}));
    EXPECT_TRUE(BatchListRules::summaryNote(untranslated).isEmpty());

    // A burned video the burn could not check whole is counted on the card,
    // and its row says why.
    BatchRunSummary toCheck = untranslated;
    toCheck.videosToCheck = 1;
    const auto checkFigures = BatchListRules::summaryFigures(toCheck);
    // The untranslated run had two figures, time and output; the video to check adds the third.
    ASSERT_EQ(checkFigures.size(), 3);
    EXPECT_EQ(checkFigures[2].first, QStringLiteral("请自行检查"));
    EXPECT_EQ(checkFigures[2].second, QStringLiteral("1 个视频"));
    // The first message of the note becomes the badge's text and the second its tooltip. The loop
    // looks for both on one badge at whatever position, so other badges may come and go.
    BatchSubtitleItem burned;
    burned.relativePath = QStringLiteral("a.mp4");
    burned.burnNote = BatchContainerNote{localizedMessage("请自行检查"), verbatimMessage(QStringLiteral("读不出时长"))};
    bool badged = false;
    for (const BatchListRules::Badge &badge : BatchListRules::badges(burned))
        badged = badged || (badge.text == QStringLiteral("请自行检查") && badge.tooltip == QStringLiteral("读不出时长"));
    EXPECT_TRUE(badged);

    // Stopping the run brings a note back even though nothing was translated, but it must not
    // speak of characters, since none were counted.
    untranslated.wasStopped = true;
    EXPECT_FALSE(BatchListRules::summaryNote(untranslated).isEmpty());
    EXPECT_FALSE(BatchListRules::summaryNote(untranslated).contains(QStringLiteral("字符")));
}

// All steps work on one manager, so each starts from the ticks and the minimum that the step
// before left behind. Moving or removing a step changes what the later ones should find.
TEST(BatchListRules, MinimumDuration)
{
    Tab tab;
    BatchSubtitleManager &manager = *tab.manager;
    // A duration of 0 means unknown, not short. That is why unprobed.mp4 keeps its tick below at
    // minimums of 8, 30 and 2 seconds.
    manager.setItems({item(QStringLiteral("three.mp4"), Kind::pendingSRT, 1920, 1080, 3),
                      item(QStringLiteral("twenty.mp4"), Kind::pendingSRT, 1920, 1080, 20),
                      item(QStringLiteral("unprobed.mp4"), Kind::pendingSRT, 1920, 1080, 0)});
    manager.setSelectedIDs(idSet({"three.mp4", "twenty.mp4", "unprobed.mp4"}));

    BatchListRules::setMinimumDurationEnabled(manager, true);
    // Switching the minimum on starts at 8 seconds. Of the durations 3, 20 and unknown only the
    // first falls below that, so one video loses its tick.
    EXPECT_EQ(manager.style().minimumDurationSeconds, 8.0);
    EXPECT_EQ(manager.selectedIDs(), idSet({"twenty.mp4", "unprobed.mp4"}));
    // The caption counts short videos in the list and not among the ticks: three.mp4 has just been
    // unticked and is still counted.
    EXPECT_TRUE(BatchListRules::minimumDurationCaption(manager).contains(QStringLiteral("短于这个时长的 1 个视频")));

    BatchListRules::setMinimumDurationSeconds(manager, 30); // unticks the 20 s video too
    EXPECT_EQ(manager.selectedIDs(), idSet({"unprobed.mp4"}));
    BatchListRules::setMinimumDurationSeconds(manager, 2); // lowering ticks none again
    EXPECT_EQ(manager.selectedIDs(), idSet({"unprobed.mp4"}));
    // At 2 seconds even the 3-second video is long enough, so the caption finds none, although the
    // ticks taken away earlier have not come back.
    EXPECT_EQ(BatchListRules::minimumDurationCaption(manager), QStringLiteral("当前列表里没有短于这个时长的视频"));

    // Seconds are limited to 1 through 300, so 500 is stored as 300 and 0 as 1. Zero does not
    // switch the minimum off; only setMinimumDurationEnabled() does that, by storing no value.
    BatchListRules::setMinimumDurationSeconds(manager, 500);
    EXPECT_EQ(manager.style().minimumDurationSeconds, 300.0);
    BatchListRules::setMinimumDurationSeconds(manager, 0);
    EXPECT_EQ(manager.style().minimumDurationSeconds, 1.0);

    BatchListRules::setMinimumDurationEnabled(manager, false);
    EXPECT_EQ(manager.style().minimumDurationSeconds, std::nullopt);
    BatchListRules::setMinimumDurationEnabled(manager, true);
    EXPECT_EQ(manager.style().minimumDurationSeconds, 8.0); // not the last value
}

TEST(BatchListRules, StatusStripShowsConditionalCounts)
{
    Tab tab;
    BatchSubtitleManager &manager = *tab.manager;
    // The strip also returns entries that are not to be shown, marked by a flag, so the texts are
    // picked by that flag. Readiness is asked for again at each call, as it depends on the items
    // and ticks of the moment.
    const auto shown = [&] {
        QStringList texts;
        for (const auto &entry : BatchListRules::statusStrip(manager, manager.readiness()))
            if (entry.shown)
                texts << entry.text;
        return texts;
    };
    // These five counts stand even at zero. Missing subtitles, failures and unknown sizes stay
    // hidden here and appear in the second check, where each of them has one video.
    EXPECT_EQ(shown(), QStringList({"共 0 个视频", "已完成 0", "横屏 0", "竖屏 0", "已勾选 0"}));
    manager.setItems({item(QStringLiteral("a.mp4"), Kind::done), item(QStringLiteral("b.mp4"), Kind::pendingSRT, 0, 0),
                      item(QStringLiteral("c.mp4"), BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("x"))), 720, 1280)});
    manager.setSelectedIDs(idSet({"a.mp4"}));
    // Each video lands in a different orientation: a.mp4 is landscape by its default size, b.mp4
    // has no size and c.mp4 is portrait at 720×1280. The failed c.mp4 is not counted as lacking
    // subtitles, so that number stays at 1.
    EXPECT_EQ(shown(), QStringList({"共 3 个视频", "已完成 1", "缺字幕 1", "失败 1", "横屏 1", "竖屏 1", "画幅未知 1",
                                    "已勾选 1"}));
}

TEST(BatchListHeader, BulkSelection)
{
    Tab tab;
    BatchSubtitleManager &manager = *tab.manager;
    manager.setItems({item(QStringLiteral("trip/a.mp4"), BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("x")))),
                      item(QStringLiteral("trip/b.mp4")), item(QStringLiteral("home/c.mp4"),
                      BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("y")))), item(QStringLiteral("home/d.mp4"), Kind::done)});
    // Only the selection methods are called in this test, so the header gets neither a second
    // argument nor a queue callback.
    BatchListHeader header(tab.context(), nullptr, {});
    QSignalSpy changes(&manager, &BatchSubtitleManager::selectedIDsChanged);

    manager.setSelectedIDs(idSet({"trip/b.mp4"}));
    tab.state->setFilter(ListFilter::failed);
    tab.state->setSearchText(QStringLiteral("TRIP"));
    // Drops the signal from the ticks set above. What is counted next comes from the bulk action
    // alone, which must announce its whole change once and not once per item.
    changes.clear();
    header.selectAllVisible(); // only the failed item under "trip"
    EXPECT_EQ(manager.selectedIDs(), idSet({"trip/a.mp4", "trip/b.mp4"}));
    EXPECT_EQ(changes.size(), 1);
    // Takes back the visible items only. trip/b.mp4 matches the search but not the failed filter,
    // so it is out of sight and keeps the tick it had from the start.
    header.deselectAllVisible();
    EXPECT_EQ(manager.selectedIDs(), idSet({"trip/b.mp4"}));

    header.selectOnly(ListFilter::failed); // ignores filter and search
    EXPECT_EQ(manager.selectedIDs(), idSet({"trip/a.mp4", "home/c.mp4"}));
    // Failed videos do not count as unfinished here: of the four items two failed and one is done,
    // which leaves trip/b.mp4.
    header.selectOnlyUnfinished();
    EXPECT_EQ(manager.selectedIDs(), idSet({"trip/b.mp4"}));

    manager.setItems({item(QStringLiteral("trip/b.mp4")), item(QStringLiteral("home/d.mp4"), Kind::done)});
    manager.setSelectedIDs(idSet({"trip/b.mp4", "home/d.mp4"}));
    header.selectOnly(ListFilter::failed); // none failed: nothing stays ticked, hidden items neither
    EXPECT_TRUE(manager.selectedIDs().isEmpty());
}

TEST(BatchListHeader, BusyDisablesBulkButtonsButNotExportOrQueue)
{
    Tab tab;
    BatchSubtitleManager &manager = *tab.manager;
    int queueOpened = 0;
    BatchListHeader header(tab.context(), nullptr, [&] { ++queueOpened; });
    // The object names tie the header to its tests: findChild() returns null for an unknown name,
    // so renaming a button in the header means renaming it here too.
    auto *selectAll = header.findChild<QPushButton *>(QStringLiteral("batchSelectAll"));
    auto *exportButton = header.findChild<QToolButton *>(QStringLiteral("batchStatsExport"));
    auto *count = header.findChild<QLabel *>(QStringLiteral("batchListCount"));
    EXPECT_FALSE(selectAll->isEnabled()); // an empty list
    EXPECT_TRUE(count->isHidden());
    manager.setItems({item(QStringLiteral("a.mp4")), item(QStringLiteral("b.mp4"), Kind::done)});
    manager.setSelectedIDs(idSet({"a.mp4"}));
    // No wait stands between a change and its check in this test, so the header has to take the
    // filter, the items and the busy state within the call that changes them. Moving that work to
    // a later frame would fail here.
    tab.state->setFilter(ListFilter::done);
    EXPECT_FALSE(count->isHidden());
    EXPECT_EQ(count->text(), QStringLiteral("显示 1 / 2"));
    EXPECT_TRUE(selectAll->isEnabled());
    manager.runRecord().setIsRunning(true);
    EXPECT_FALSE(selectAll->isEnabled());
    EXPECT_FALSE(header.findChild<QToolButton *>(QStringLiteral("batchSelectOnly"))->isEnabled());
    EXPECT_TRUE(exportButton->isEnabled());
    // A click on a disabled button does nothing in Qt, so the count below also proves that the
    // queue button stays enabled during a run.
    header.findChild<QToolButton *>(QStringLiteral("batchOpenQueue"))->click();
    EXPECT_EQ(queueOpened, 1);
    manager.runRecord().setIsRunning(false);
}

// Covers both directions between picker and tab state. The state is the shared value, and the
// picker must follow it when something other than the picker sets the filter.
TEST(BatchListHeader, TheFilterPickerShowsAFilterSetElsewhereAndSetsItsOwn)
{
    Tab tab;
    BatchListHeader header(tab.context(), nullptr, {});
    auto *picker = header.findChild<QComboBox *>(QStringLiteral("batchListFilter"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->currentText(), QStringLiteral("全部"));
    tab.state->setFilter(ListFilter::failed); // as "只看失败的" does
    EXPECT_EQ(picker->currentText(), QStringLiteral("失败"));
    // Chooses the entry by its stored filter value, so the order and wording of the entries may
    // change without touching this test.
    picker->setCurrentIndex(picker->findData(int(ListFilter::portrait)));
    EXPECT_EQ(tab.state->filter(), ListFilter::portrait);
}

TEST(BatchStatsExport, WritesTheGoldenFileThroughThePrompts)
{
    Tab tab;
    BatchSubtitleManager &manager = *tab.manager;
    QTemporaryDir out;
    // Stands in for the save dialog: it hands out the prepared answers in order and records each
    // question, so the test can check what was asked as well as what was written.
    auto prompts = std::make_shared<testsupport::ScriptedPrompts>();
    BatchStatsSaveLocation chooser(prompts);

    // With nothing ticked the export stops before asking for a location. It leaves a message in
    // the tab state, and the list of questions stays empty.
    exportSubtitleStats(manager, manager.estimation(), *tab.state, chooser); // nothing ticked
    EXPECT_EQ(tab.state->statsExportMessage().value_or(LocalizedMessage()).text(),
              QStringLiteral("还没有勾选任何条目，没有可统计的内容"));
    EXPECT_TRUE(prompts->asked.isEmpty());

    // Both names are awkward in a CSV file: one starts with an equals sign, which spreadsheets
    // read as a formula, and the other holds a comma and quotes. The second video also has no
    // known duration. The golden file fixes how each of these is written.
    manager.setItems({item(QStringLiteral("=1+1.mp4"), Kind::pendingSRT, 1920, 1080, 12.5),
                      item(QStringLiteral("a, \"b\".mp4"), Kind::pendingSRT, 1920, 1080, 0)});
    manager.setSelectedIDs(idSet({"=1+1.mp4", "a, \"b\".mp4"}));
    // A location that cannot be written, then a good one.
    prompts->saveAnswers = {QUrl::fromLocalFile(out.filePath(QStringLiteral("missing/stats.csv"))),
                            QUrl::fromLocalFile(out.filePath(QStringLiteral("stats.csv")))};
    // The folder named missing does not exist, so writing fails and the reason lands in the tab
    // state. The next export succeeds and has to clear that message again.
    exportSubtitleStats(manager, manager.estimation(), *tab.state, chooser);
    ASSERT_TRUE(tab.state->statsExportMessage().has_value());
    EXPECT_TRUE(tab.state->statsExportMessage()->text().startsWith(QStringLiteral("导出失败")));
    exportSubtitleStats(manager, manager.estimation(), *tab.state, chooser);
    EXPECT_EQ(tab.state->statsExportMessage(), std::nullopt);
    // Three exports but two questions, because the first one had nothing ticked and never reached
    // the prompt.
    ASSERT_EQ(prompts->asked.size(), 2);
    EXPECT_EQ(prompts->asked[1].proposedName, QStringLiteral("批量字幕_字幕统计.csv"));
    // Set only after the exports, so that the name proposed above is the one for a list without a
    // folder. With a folder, its name takes the place of the general prefix.
    manager.setFolderURL(QUrl::fromLocalFile(QStringLiteral("/videos/旅行")));
    EXPECT_EQ(BatchListRules::statsFileName(manager), QStringLiteral("旅行_字幕统计.csv"));

    QFile written(out.filePath(QStringLiteral("stats.csv")));
    QFile golden(QStringLiteral(KLEMVO_TEST_SOURCE_DIR "/golden/batch-stats.csv"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // Both files are opened without text mode, so this compares raw bytes: a different line
    // ending, encoding mark or final newline fails the test as well.
    EXPECT_EQ(written.readAll(), golden.readAll());
}

TEST(BatchItemListModel, RepaintsChangedRowsAndResetsOnlyForMembership)
{
    Tab tab;
    BatchSubtitleManager &manager = *tab.manager;
    manager.setItems({item(QStringLiteral("a.mp4")), item(QStringLiteral("b.mp4")), item(QStringLiteral("c.mp4"))});
    BatchItemListModel model(manager, manager.runRecord(), *tab.state, *tab.busy);
    // Watches the model during the whole test and checks that its signals, indexes and row counts
    // agree. In fatal mode the program stops at the first contradiction.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // The rows repainted by the manager's changes since the last frame.
    const auto changedRows = [&] {
        // The model takes the manager's changes with the frame, so the pending refreshes run
        // first. Each signal covers a range of rows, which is unrolled into single numbers in
        // signal order; a row repainted twice would appear twice and fail the comparison. Clearing
        // the spy afterwards keeps the next check to its own change.
        flushFrames(model);
        QList<int> rows;
        for (const QList<QVariant> &args : std::as_const(changed))
            for (int row = args[0].toModelIndex().row(); row <= args[1].toModelIndex().row(); ++row)
                rows << row;
        changed.clear();
        return rows;
    };

    // The manager is given the whole list even though one stage differs. The model has to find
    // that row itself and repaint it without a reset.
    QList<BatchSubtitleItem> items = manager.items();
    items[1].stage = Kind::srtReady;
    manager.setItems(items);
    EXPECT_EQ(changedRows(), QList<int>{1});
    EXPECT_EQ(resets.size(), 0);

    manager.setSelectedIDs(idSet({"c.mp4"}));
    EXPECT_EQ(changedRows(), QList<int>{2});
    EXPECT_TRUE(model.row(2).selected);

    manager.runRecord().setActiveProgress(
        BatchRunControl::ActiveProgress{QStringLiteral("b.mp4"), localizedMessage("识别"), 0.1});
    EXPECT_EQ(changedRows(), QList<int>{1});
    manager.runRecord().setActiveProgress(
        BatchRunControl::ActiveProgress{QStringLiteral("b.mp4"), localizedMessage("识别"), 0.2});
    EXPECT_EQ(changedRows(), QList<int>{1}); // a tick repaints the active row alone
    // The active video changes from b.mp4 to c.mp4, so two rows need painting: row 1 loses its
    // progress and row 2 gains it.
    manager.runRecord().setActiveProgress(
        BatchRunControl::ActiveProgress{QStringLiteral("c.mp4"), verbatimMessage(QStringLiteral("识别")), 0});
    EXPECT_EQ(changedRows(), (QList<int>{1, 2}));

    tab.state->setPreviewFocusID(QStringLiteral("a.mp4"));
    EXPECT_EQ(changedRows(), QList<int>{0});
    EXPECT_TRUE(model.row(0).focused);

    items = manager.items();
    items.swapItemsAt(0, 2); // order changes: one reset
    manager.setItems(items);
    flushFrames(model);
    EXPECT_EQ(resets.size(), 1);
    // Only a.mp4 contains this text. The reset is expected without running a frame first, so a
    // search in the tab state reaches the model faster than a change in the manager does.
    tab.state->setSearchText(QStringLiteral("a."));
    EXPECT_EQ(resets.size(), 2);
    EXPECT_EQ(model.rowCount(), 1);
    changed.clear();
    manager.setItems(manager.items()); // nothing changed: nothing repainted
    EXPECT_TRUE(changedRows().isEmpty());
}

// Shows a real list view over the items that are not being worked on, and sends mouse clicks to
// the places the view reports for its controls. The desktop services only record their calls, so
// revealing a file opens no window.
class BatchItemRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktop = std::make_shared<testsupport::RecordingDesktopServices>();
        // Items being worked on make the list busy; the screenshot adds them.
        QList<BatchSubtitleItem> idle;
        for (const BatchSubtitleItem &listed : everyStage())
            if (!listed.stage.isBusy())
                idle << listed;
        tab.manager->setItems(idle);
        view = std::make_unique<BatchItemListView>(tab.context(), desktop);
        view->resize(900, 600);
        view->show();
        // The clicks aim at places from the view's layout, so the window has to be up before a
        // test starts. A failed wait ends the setup here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // The point is relative to the viewport, which is also the space rowGeometry() reports in.
    // Sending the click to the view itself would miss the part of the widget that handles it.
    void clickAt(const QPoint &point)
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
    }
    // Clicks slightly inside the title, away from the checkbox and the buttons, so it counts as a
    // click on the row itself. The geometry is fetched for each click, because an earlier one may
    // have changed a row's height and moved the rows below.
    void clickRow(const QString &relativePath)
    {
        const BatchItemDelegate::Geometry at = view->rowGeometry(relativePath);
        clickAt(QPoint(at.title.left() + 5, at.title.center().y()));
    }

    // The view stands last so that it is destroyed first, while the tab whose context it was built
    // with still exists.
    Tab tab;
    std::shared_ptr<testsupport::RecordingDesktopServices> desktop;
    std::unique_ptr<BatchItemListView> view;
};

TEST_F(BatchItemRows, ClickFocusesAndSwitchesTheLayoutEditor)
{
    BatchTabState &state = *tab.state;
    // The editor must start out closed, otherwise finding it open after the click would prove
    // nothing.
    ASSERT_FALSE(state.isLayoutExpanded());
    clickRow(QStringLiteral("sub/noted.mkv")); // portrait
    EXPECT_EQ(state.previewFocusID(), QStringLiteral("sub/noted.mkv"));
    EXPECT_EQ(state.editingOrientation(), VideoOrientation::portrait);
    EXPECT_TRUE(state.isLayoutExpanded());
    clickRow(QStringLiteral("sub/noted.mkv"));
    EXPECT_EQ(state.previewFocusID(), std::nullopt);
    EXPECT_EQ(state.editingOrientation(), VideoOrientation::portrait); // a second click only ends the focus
    // The first item is pending.mp4. Without a width it has no orientation, and the click then
    // falls back to landscape although portrait was being edited until now.
    QList<BatchSubtitleItem> items = tab.manager->items();
    items[0].pixelWidth = 0; // size unknown
    tab.manager->setItems(items);
    clickRow(items[0].relativePath);
    EXPECT_EQ(state.editingOrientation(), VideoOrientation::landscape);
    EXPECT_EQ(state.previewFocusID(), items[0].relativePath);
}

TEST_F(BatchItemRows, CheckboxLinksAndRemovalAreDisabledWhileBusyButRevealWorks)
{
    BatchSubtitleManager &manager = *tab.manager;
    const QString failed = QStringLiteral("one-paragraph.mp4");
    clickAt(view->rowGeometry(failed).checkbox.center());
    EXPECT_TRUE(manager.selectedIDs().contains(failed));
    clickAt(view->rowGeometry(failed).checkbox.center());
    EXPECT_FALSE(manager.selectedIDs().contains(failed));

    // The geometry still names the places of the controls during a run, so a click there has to be
    // refused when it arrives. Ticks and item count must stay as they were.
    manager.runRecord().setIsRunning(true);
    const int listed = int(manager.items().size());
    clickAt(view->rowGeometry(failed).checkbox.center());
    clickAt(view->rowGeometry(failed).remove.center());
    clickAt(view->rowGeometry(QStringLiteral("no-place.mp4")).changeOutputFolder.center());
    EXPECT_TRUE(manager.selectedIDs().isEmpty());
    EXPECT_EQ(manager.items().size(), listed);
    // Showing a file in the file manager changes nothing in the list and is allowed during a run.
    // One call is recorded as one list of URLs, here with a single entry.
    view->revealInFileManager(failed);
    ASSERT_EQ(desktop->revealed.size(), 1);
    EXPECT_EQ(desktop->revealed[0], QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/videos/one-paragraph.mp4"))});

    manager.runRecord().setIsRunning(false);
    // The same click that was refused during the run now removes the item, which shows that it was
    // aimed at the right place before.
    clickAt(view->rowGeometry(failed).remove.center());
    EXPECT_EQ(manager.items().size(), listed - 1);
    EXPECT_FALSE(manager.listContainsItem(failed));
}

TEST_F(BatchItemRows, FailureDetailAndOutputFolderOffer)
{
    // An empty rectangle means that the row has no such part. Each failed row can be retried, but
    // only a failure with a second paragraph gets the detail text, and that makes its row taller.
    const BatchItemDelegate::Geometry single = view->rowGeometry(QStringLiteral("one-paragraph.mp4"));
    EXPECT_TRUE(single.failureDetail.isEmpty());
    EXPECT_FALSE(single.retry.isEmpty());
    const BatchItemDelegate::Geometry noPlace = view->rowGeometry(QStringLiteral("no-place.mp4"));
    EXPECT_FALSE(noPlace.failureDetail.isEmpty());
    EXPECT_FALSE(noPlace.changeOutputFolder.isEmpty());
    EXPECT_GT(noPlace.height, single.height);
    EXPECT_TRUE(view->rowGeometry(QStringLiteral("pending.mp4")).retry.isEmpty());
}

// A failure's headline is drawn whole in its two lines, or cut after a
// whole word with "…"; in every interface language. The unreadable
// subtitle's reason keeps its headline short and its explanation below.
TEST_F(BatchItemRows, AFailureHeadlineFitsItsTwoLinesWithoutStoppingMidWord)
{
    // One long paragraph that does not fit into two lines, so it is the only one of the failures
    // below that may be cut.
    const QString longEnglish = QStringLiteral(
        "The subtitle file next to this video could not be read because its permissions do not allow it, "
        "so nothing was recognised");
    const QList<BatchSubtitleStage> failures{
        BatchSubtitleStage::failed(
            BatchItemMessages::subtitleNameTaken(QStringLiteral("a-long-lecture-recording.srt"), localizedMessage("没有读权限"))),
        BatchSubtitleStage::failed(
            BatchItemMessages::subtitleNameTaken(QStringLiteral("talk.srt"), localizedMessage("链接指向的文件不存在"))),
        BatchSubtitleStage::failed(BatchItemMessages::outputNameTaken(QStringLiteral("talk_原文字幕.mp4"))),
        BatchSubtitleStage::failed(verbatimMessage(longEnglish)),
    };
    for (const AppLanguage::Case language : {AppLanguage::zhHans, AppLanguage::zhHant, AppLanguage::en}) {
        // The language applies to the whole process and not just to this view. The messages built
        // above are kept as messages, so their text follows the language that is set here.
        AppLanguage::apply(AppLanguage(language));
        for (const BatchSubtitleStage &failure : failures) {
            QList<BatchSubtitleItem> items = tab.manager->items();
            items[0].stage = failure;
            tab.manager->setItems(items);
            // The model takes the new stage only with a frame; without this the row would still
            // carry the failure of the round before.
            flushFrames(view->listModel());
            const int row = view->listModel().rowOf(items[0].relativePath);
            const BatchItemListModel::Row shown = view->listModel().row(row);
            const QString headline = BatchListRules::stageHeadline(shown.stageText);
            const QString drawn = BatchItemDelegate::shownStageHeadline(shown);
            SCOPED_TRACE(drawn.toStdString());
            // This text is verbatim and reads the same in each language, so comparing with it
            // tells the long case from the app's own reasons.
            if (failure.message.text() != longEnglish) {
                // Our own reasons fit whole.
                EXPECT_EQ(drawn, headline);
                EXPECT_FALSE(BatchListRules::failureDetail(shown.stageText).value_or(QString()).isEmpty());
                continue;
            }
            ASSERT_TRUE(drawn.endsWith(QStringLiteral("…")));
            // Undoes the drawing to get back to the source text: the last character is the
            // ellipsis, and the line break stands where the headline has a space. What remains
            // must be the beginning of the headline.
            const QString kept = drawn.chopped(1).replace(QLatin1Char('\n'), QLatin1Char(' '));
            ASSERT_TRUE(headline.startsWith(kept)) << kept.toStdString();
            // The character after the kept part decides whether the cut fell between words. It
            // exists because the text was shortened, so the headline is longer than what was kept.
            EXPECT_EQ(headline.at(kept.size()), QLatin1Char(' ')) << "cut inside a word";
            // One line break means that both lines were filled before the text was cut, not just
            // the first.
            EXPECT_EQ(drawn.count(QLatin1Char('\n')), 1);
        }
    }
    // Other tests compare with Simplified Chinese texts, so the language must not stay on the last
    // one tried.
    AppLanguage::apply(AppLanguage(AppLanguage::zhHans));
}

TEST_F(BatchItemRows, RetryWithMissingModelsSetsAGateAndStartsNothing)
{
    ScopedModelEnvironment models; // nothing downloaded
    BatchSubtitleManager &manager = *tab.manager;
    BatchSubtitleStyle style = manager.style();
    // A translation that runs on a local model is what makes this retry depend on a download: with
    // no models present, it has to stop and ask first.
    style.subtitleMode = BilingualDisplayMode::translatedOnly;
    style.translationProviderID = TranslationProviderID::hymt2;
    // The wording rewritten: characters only toward Chinese needs no model.
    style.chineseScriptMode = ChineseScriptConversion::Mode::idiomatic;
    manager.setStyle(style);
    clickAt(view->rowGeometry(QStringLiteral("one-paragraph.mp4")).retry.center());
    // The refused start is left in the tab state, with the models it lacks. contains() allows the
    // gate to name further models besides the one for translation. Neither the run nor a task of
    // the tab may have begun.
    ASSERT_TRUE(tab.state->pendingModelGate().has_value());
    EXPECT_TRUE(tab.state->pendingModelGate()->models.contains(LocalModelID::hymt2));
    EXPECT_FALSE(manager.runRecord().isRunning());
    EXPECT_FALSE(tab.state->runningTask());
}

TEST_F(BatchItemRows, Screenshot)
{
    tab.manager->setItems(everyStage());
    tab.manager->runRecord().setActiveProgress(
        BatchRunControl::ActiveProgress{QStringLiteral("generating.mp4"), verbatimMessage(QStringLiteral("识别中")), 0.456});
    tab.manager->setSelectedIDs(idSet({"pending.mp4", "burning.mp4"}));
    tab.state->setPreviewFocusID(QStringLiteral("skipped.mp4"));
    view->resize(900, 760);
    // This is the last row of the list, so once it ends above the view's height of 760 the whole
    // list is in the picture.
    EXPECT_TRUE(batchtest::waitFor([&] { return view->rowRect(QStringLiteral("no-place.mp4")).bottom() < 760; }));
    EXPECT_TRUE(listScreenshot(*view, QStringLiteral("batch-list-rows")));
}

TEST(BatchStagedProgressPanel, FollowsThePlanAndThePause)
{
    Tab tab;
    BatchSubtitleManager &manager = *tab.manager;
    // The first video already has its subtitles and therefore counts as done in the recognition
    // phase. That is where the 1 in "1 / 2" below comes from, before the run has done any work.
    manager.setItems({item(QStringLiteral("a.mp4"), Kind::srtReady), item(QStringLiteral("b.mp4"), Kind::pendingSRT)});
    BatchStagedProgressPanel panel(tab.context());
    panel.resize(700, 200);
    EXPECT_TRUE(panel.isHidden());

    BatchRunPlan plan;
    plan.phases = {{BatchRunPhase::recognize, idSet({"a.mp4", "b.mp4"})}};
    manager.runRecord().setRunPlan(plan);
    manager.runRecord().setIsRunning(true);
    panel.show();
    ASSERT_TRUE(batchtest::waitFor([&] { return !panel.isHidden(); }));
    // One phase gives one symbol and no connector, since connectors stand between two phases.
    EXPECT_EQ(panel.stepSymbols(), QStringList{QStringLiteral("circle.inset.filled")});
    EXPECT_TRUE(panel.connectorColors().isEmpty());
    EXPECT_EQ(panel.findChild<QLabel *>(QStringLiteral("batchStagedOverall"))->text(), QStringLiteral("1 / 2 步"));
    EXPECT_TRUE(listScreenshot(panel, QStringLiteral("batch-staged-one-phase")));

    QSignalSpy pauses(&manager.run(), &BatchRunControl::pauseChanged);
    auto *paused = panel.findChild<QLabel *>(QStringLiteral("batchStagedPaused"));
    EXPECT_TRUE(paused->isHidden());
    // The run control announces the pause within the call, while the label may follow later. So
    // the signal is checked directly and the label is waited for.
    manager.run().togglePause();
    EXPECT_EQ(pauses.size(), 1);
    EXPECT_TRUE(batchtest::waitFor([&] { return !paused->isHidden(); }));
    manager.runRecord().setActiveProgress(
        BatchRunControl::ActiveProgress{QStringLiteral("b.mp4"), verbatimMessage(QStringLiteral("识别中")), 1.3});
    auto *percent = panel.findChild<QLabel *>(QStringLiteral("batchStagedPercent"));
    EXPECT_TRUE(batchtest::waitFor([&] { return percent->text() == QStringLiteral("130%"); }));
    EXPECT_TRUE(listScreenshot(panel, QStringLiteral("batch-staged-paused")));
    // Progress without a fraction means that its extent is unknown. The percentage disappears, and
    // the bar gets a maximum of 0, which Qt draws as a moving busy indicator when the minimum is 0
    // as well.
    manager.runRecord().setActiveProgress(
        BatchRunControl::ActiveProgress{QStringLiteral("b.mp4"), verbatimMessage(QStringLiteral("识别中")), {}});
    EXPECT_TRUE(batchtest::waitFor([&] { return percent->isHidden(); }));
    EXPECT_EQ(panel.findChild<QProgressBar *>()->maximum(), 0);
    manager.run().togglePause();
    EXPECT_EQ(pauses.size(), 2);
    EXPECT_TRUE(batchtest::waitFor([&] { return paused->isHidden(); }));

    // The new plan holds only a.mp4. A finished video has passed both recognition and burning, so
    // setting its stage to done completes both phases and the panel shows two check marks.
    plan.phases = {{BatchRunPhase::recognize, idSet({"a.mp4"})}, {BatchRunPhase::burn, idSet({"a.mp4"})}};
    manager.runRecord().setRunPlan(plan);
    QList<BatchSubtitleItem> items = manager.items();
    items[0].stage = Kind::done;
    manager.setItems(items);
    manager.runRecord().setActiveProgress(std::nullopt);
    EXPECT_TRUE(batchtest::waitFor([&] {
        return panel.stepSymbols() == QStringList({"checkmark.circle.fill", "checkmark.circle.fill"});
    })) << panel.stepSymbols().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(listScreenshot(panel, QStringLiteral("batch-staged-all-done")));

    // After two earlier toggles this one pauses the run again, so the run ends while paused. The
    // panel must disappear all the same once the run and its plan are gone.
    manager.run().togglePause();
    manager.runRecord().setIsRunning(false);
    manager.runRecord().setRunPlan(std::nullopt);
    EXPECT_TRUE(batchtest::waitFor([&] { return panel.isHidden(); }));
}

TEST(BatchStagedProgressPanel, AQuotaPauseShowsAtOnceAndTheResumeClearsIt)
{
    Tab tab;
    BatchSubtitleManager &manager = *tab.manager;
    manager.setItems({item(QStringLiteral("a.mp4"))});
    BatchRunPlan plan;
    plan.phases = {{BatchRunPhase::prepare, idSet({"a.mp4"})}};
    manager.runRecord().setRunPlan(plan);
    manager.runRecord().setIsRunning(true);
    BatchStagedProgressPanel panel(tab.context());
    panel.show();
    auto *paused = panel.findChild<QLabel *>(QStringLiteral("batchStagedPaused"));
    QSignalSpy pauses(&manager.run(), &BatchRunControl::pauseChanged);

    // A pause caused by the translation quota raises the same signal and the same label as a
    // manual one. In addition it leaves a note in the run record, which the panel's user would
    // otherwise have to guess at.
    manager.run().pauseForTranslationQuota(QStringLiteral("a.mp4"), verbatimMessage(QStringLiteral("额度用完")));
    EXPECT_EQ(pauses.size(), 1);
    EXPECT_TRUE(manager.run().isPaused());
    EXPECT_TRUE(batchtest::waitFor([&] { return !paused->isHidden(); }));
    EXPECT_TRUE(manager.runRecord().quotaNote().has_value());
    manager.run().togglePause(); // resuming drops the quota note too
    EXPECT_EQ(pauses.size(), 2);
    EXPECT_TRUE(batchtest::waitFor([&] { return paused->isHidden(); }));
    EXPECT_FALSE(manager.runRecord().quotaNote().has_value());
    manager.runRecord().setIsRunning(false);
}

TEST(BatchRunSummaryCard, ButtonsFollowTheOutputFolder)
{
    Tab tab;
    BatchSubtitleManager &manager = *tab.manager;
    BatchRunSummary summary;
    summary.finished = 2;
    summary.wasStopped = true;
    manager.runRecord().setLastRunSummary(summary);
    BatchRunSummaryCard card(tab.context());
    card.resize(700, 140);
    card.show();
    auto *open = card.findChild<QPushButton *>(QStringLiteral("batchRunSummaryOpenFolder"));
    EXPECT_TRUE(open->isHidden()); // no folder: only "关闭"
    EXPECT_TRUE(listScreenshot(card, QStringLiteral("batch-summary-stopped")));

    QTemporaryDir out;
    // Nothing creates this folder, so the button appears, because a folder is set, but stays
    // disabled, because there is nothing to open. Setting the existing folder further down enables
    // it.
    manager.outputs().setOutputFolderURL(QUrl::fromLocalFile(out.filePath(QStringLiteral("not-yet"))));
    EXPECT_TRUE(batchtest::waitFor([&] { return !open->isHidden(); }));
    EXPECT_FALSE(open->isEnabled());
    summary.wasStopped = false;
    summary.skippedByLanguage = 1;
    manager.runRecord().setLastRunSummary(summary);
    manager.outputs().setOutputFolderURL(QUrl::fromLocalFile(out.path()));
    EXPECT_TRUE(batchtest::waitFor([&] { return open->isEnabled(); }));
    EXPECT_TRUE(listScreenshot(card, QStringLiteral("batch-summary-clean")));

    // Closing the card removes the summary from the run record itself, so other readers of the
    // record no longer find it either.
    card.findChild<QPushButton *>(QStringLiteral("batchRunSummaryClose"))->click();
    EXPECT_EQ(manager.runRecord().lastRunSummary(), std::nullopt);
}

TEST(BatchStatusSection, CountsFollowTheListAndTheSelection)
{
    Tab tab;
    BatchSubtitleManager &manager = *tab.manager;
    manager.setItems({item(QStringLiteral("a.mp4")), item(QStringLiteral("b.mp4"), Kind::done, 720, 1280),
                      item(QStringLiteral("c.mp4"), Kind::srtReady, 0, 0)});
    BatchStatusSection section(tab.context());
    section.resize(1000, 40);
    section.show();
    // These first counts are read without a wait, so the section has to fill itself when it is
    // built. No video failed, which is why that count is missing from the list.
    EXPECT_EQ(section.shownCounts(), QStringList({"共 3 个视频", "已完成 1", "缺字幕 1", "横屏 1", "竖屏 1",
                                                  "画幅未知 1", "已勾选 0"}));
    manager.setSelectedIDs(idSet({"a.mp4", "b.mp4"}));
    // A change of the ticks reaches the strip later, so this one waits. The number of ticked
    // videos is the last entry, and the entries before it depend on the list.
    EXPECT_TRUE(batchtest::waitFor([&] { return section.shownCounts().last() == QStringLiteral("已勾选 2"); }));
    EXPECT_TRUE(listScreenshot(section, QStringLiteral("batch-status-strip")));
}

TEST(BatchTabStyle, CountersKeepTheRoomOfTheirWidestValue)
{
    // Each number in the text becomes a row of eights, as long as the bound or as the number
    // itself, whichever has more digits. With a bound of 2000 the 9 turns into 8888, and in
    // "9/2000" both numbers do. Signs, percent marks and words stay as they are, so the result is
    // a text whose width can be reserved.
    const struct {
        const char *text;
        qint64 bound;
        const char *widest;
    } cases[] = {
        {"已完成 9", 2000, "已完成 8888"},
        {"9/2000", 2000, "8888/8888"},
        {"46%", 100, "888%"},
        {"-20%", 100, "-888%"},
        {"阶段 1 / 3", 3, "阶段 8 / 8"},
        {"12345 步", 99, "88888 步"}, // a number past its bound keeps its own digits
        {"没有数字", 10, "没有数字"},
    };
    for (const auto &row : cases)
        EXPECT_EQ(batchstyle::widestCount(QString::fromUtf8(row.text), row.bound), QString::fromUtf8(row.widest))
            << row.text;

    // In a row with a neighbour: the count grows digit by digit and neither
    // it nor its neighbour moves; without the reserve it would.
    QWidget strip;
    auto *layout = new QHBoxLayout(&strip);
    auto *reserved = new QLabel(&strip);
    auto *plain = new QLabel(&strip);
    auto *after = new QLabel(QStringLiteral("整体进度"), &strip);
    layout->addWidget(reserved);
    layout->addWidget(plain);
    layout->addWidget(after);
    layout->addStretch(1);
    strip.show();
    // Gives both labels the same text, but only the first gets a widest text to reserve room for.
    // The second one shows what happens without it.
    const auto setCounts = [&](int done) {
        const QString text = QString::number(done) + QStringLiteral("/2000");
        batchstyle::setSteadyText(reserved, text, batchstyle::widestCount(text, 2000));
        batchstyle::setSteadyText(plain, text);
        // Delivers the waiting layout requests and nothing else, so the sizes read next are those
        // after the new text has been laid out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    };
    setCounts(9);
    const QSize reservedSize = reserved->size();
    const QSize plainSize = plain->size();
    const int afterX = after->x();
    // Each step adds one digit to the count, from 10/2000 to 1000/2000, which is the longest form
    // that fits the reserved 8888/8888.
    for (int done : {10, 100, 1000}) {
        setCounts(done);
        EXPECT_EQ(reserved->size(), reservedSize) << done;
    }
    EXPECT_EQ(reserved->text(), QStringLiteral("1000/2000"));
    EXPECT_GT(plain->width(), plainSize.width());
    // The neighbour may move only by what the plain label grew. A larger shift would mean that the
    // reserved label had changed its width too.
    EXPECT_EQ(after->x() - afterX, plain->width() - plainSize.width()) << "only the plain count moved it";
}

TEST(BatchTabStyle, AWrappedSentenceKeepsItsPlaceWhileItKeepsItsLines)
{
    QWidget column;
    // The fixed width decides where a sentence wraps, so the number of lines depends on the text
    // alone and not on how large the window opens.
    column.setFixedWidth(200);
    auto *layout = new QVBoxLayout(&column);
    auto *line = batchstyle::label({}, 11, colors().textSecondary, &column);
    line->setWordWrap(true);
    auto *below = new QLabel(QStringLiteral("下面一行"), &column);
    layout->addWidget(line);
    layout->addWidget(below);
    layout->addStretch(1);
    batchstyle::setSteadyWrappedText(line, QStringLiteral("其中 2000 个缺字幕，会先识别语音"));
    column.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));
    // The first change holds the label at its size: that much the layout
    // hears once.
    batchstyle::setSteadyWrappedText(line, QStringLiteral("其中 1999 个缺字幕，会先识别语音"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QSize oneLine = line->size();
    const int belowY = below->y();

    // A count that changes within the line asks nothing of the layout.
    EventCount layoutRequests(column, QEvent::LayoutRequest);
    // One text has as many digits as before and the other has three fewer. Neither may shrink the
    // label, since that would move the line below it.
    for (const char *text : {"其中 1998 个缺字幕，会先识别语音", "其中 7 个缺字幕，会先识别语音"})
        batchstyle::setSteadyWrappedText(line, QString::fromUtf8(text));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Requests are posted and not delivered at once; sending them first makes sure that a request
    // caused by the two texts would already have been counted.
    EXPECT_EQ(layoutRequests.count, 0);
    EXPECT_EQ(line->size(), oneLine);
    EXPECT_EQ(line->text(), QStringLiteral("其中 7 个缺字幕，会先识别语音"));

    // A text that needs more lines is laid out, and pushes what is below.
    batchstyle::setSteadyWrappedText(
        line, QStringLiteral("其中 7 个缺字幕，会先识别语音；识别完再翻译，最后压制进视频，整个过程会比较久"));
    // The label must be able to leave the size it was held at, or a longer sentence would be cut
    // off.
    EXPECT_TRUE(batchtest::waitFor([&] { return line->height() > oneLine.height(); }));
    EXPECT_GT(below->y(), belowY);
}

TEST(BatchStagedProgressPanel, KeepsItsHeightAsTheVideoInHandComesAndGoes)
{
    Tab tab;
    BatchSubtitleManager &manager = *tab.manager;
    manager.setItems({item(QStringLiteral("a.mp4")), item(QStringLiteral("b.mp4"))});
    BatchRunPlan plan;
    plan.phases = {{BatchRunPhase::recognize, idSet({"a.mp4", "b.mp4"})}};
    manager.runRecord().setRunPlan(plan);
    manager.runRecord().setIsRunning(true);
    // The stretch below the panel takes the spare height of the host, so the panel gets the height
    // it asks for. Without it the panel could fill the host and hide a change in its own size.
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    auto *panel = new BatchStagedProgressPanel(tab.context(), &host);
    column->addWidget(panel);
    column->addStretch(1);
    host.resize(700, 400);
    host.show();
    ASSERT_TRUE(batchtest::waitFor([&] { return panel->isVisible() && panel->height() > 0; }));
    auto *percent = panel->findChild<QLabel *>(QStringLiteral("batchStagedPercent"));
    EXPECT_FALSE(percent->isVisible()) << "no video in hand, no block";
    // The reference height is read only when the pending refreshes have run and the panel has its
    // preferred size; a height from halfway through the layout would make the comparisons below
    // meaningless.
    flushFrames(host);
    ASSERT_TRUE(batchtest::waitFor([&] { return panel->height() == panel->sizeHint().height(); }));
    const int height = panel->height();

    manager.runRecord().setActiveProgress(
        BatchRunControl::ActiveProgress{QStringLiteral("a.mp4"), verbatimMessage(QStringLiteral("识别中")), 0.5});
    ASSERT_TRUE(batchtest::waitFor([&] { return percent->isVisible(); }));
    // Showing the video's block asks for a new layout. The request is delivered before the check,
    // as the old height would otherwise pass unchanged.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(panel->height(), height);
    manager.runRecord().setActiveProgress(
        BatchRunControl::ActiveProgress{QStringLiteral("b.mp4"), verbatimMessage(QStringLiteral("识别中")), {}});
    ASSERT_TRUE(batchtest::waitFor([&] { return percent->isHidden() && panel->findChild<QProgressBar *>()->isVisible(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(panel->height(), height) << "the indeterminate bar takes the capsule's room";
    // Without a current video the bar goes away, and the room it took has to stay.
    manager.runRecord().setActiveProgress(std::nullopt);
    ASSERT_TRUE(batchtest::waitFor([&] { return !panel->findChild<QProgressBar *>()->isVisible(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(panel->height(), height);
    manager.runRecord().setIsRunning(false);
    manager.runRecord().setRunPlan(std::nullopt);
}

TEST(BatchItemListView, RowsOutOfSightAreLaidOutLaterAndAScrollLaysThemOutAtOnce)
{
    Tab tab;
    BatchSubtitleManager &manager = *tab.manager;
    QList<BatchSubtitleItem> items;
    // Sixty rows are far more than 300 pixels can show, so rows from 50 on are well out of sight.
    // Numbers are padded to two digits: 7 becomes clip-07.mp4.
    for (int index = 0; index < 60; ++index)
        items << item(QStringLiteral("clip-%1.mp4").arg(index, 2, 10, QLatin1Char('0')));
    manager.setItems(items);
    BatchItemListView view(tab.context(), nullptr);
    view.resize(600, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Where the row after a row starts: what the layout gave the row.
    const auto stride = [&](int row) {
        // Reads the row after the given one as well, so the last row of the list cannot be asked
        // for.
        const auto name = [](int index) { return QStringLiteral("clip-%1.mp4").arg(index, 2, 10, QLatin1Char('0')); };
        return view.rowRect(name(row + 1)).top() - view.rowRect(name(row)).top();
    };
    // The height of a row without progress. An active row is taller, so a stride above this value
    // means that the layout has taken the progress into account, and an equal one that it has not
    // or that the row is idle.
    const int plain = stride(50);
    ASSERT_GT(plain, 0);
    const auto activate = [&](int row) {
        manager.runRecord().setActiveProgress(BatchRunControl::ActiveProgress{
            QStringLiteral("clip-%1.mp4").arg(row, 2, 10, QLatin1Char('0')), verbatimMessage(QStringLiteral("识别中")), 0.3});
        // Runs the refresh that brings the new progress to the rows. A delay that is left after
        // this belongs to the view's layout, which is what the test looks at.
        flushFrames(view);
    };

    // In sight: laid out on the next turn.
    activate(0);
    EXPECT_FALSE(view.isRelayoutWaiting());
    EXPECT_GT(stride(0), plain);

    // Far below, but row 0 shrinks in sight: at once as well.
    activate(50);
    EXPECT_FALSE(view.isRelayoutWaiting());
    EXPECT_EQ(stride(0), plain);
    EXPECT_GT(stride(50), plain);

    // Only rows far below: they keep their places a moment, then move.
    activate(51);
    EXPECT_TRUE(view.isRelayoutWaiting());
    // For a moment the places belong to the previous video: row 50 is idle again but still has the
    // tall place, and row 51 is active in a plain one.
    EXPECT_GT(stride(50), plain);
    EXPECT_EQ(stride(51), plain);
    EXPECT_TRUE(batchtest::waitFor([&] { return stride(51) > plain; }));
    EXPECT_EQ(stride(50), plain);

    // A scroll lays out what waits before anything is shown.
    activate(55);
    ASSERT_TRUE(view.isRelayoutWaiting());
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    EXPECT_FALSE(view.isRelayoutWaiting());
    // The scroll settled both rows in one go: 55 has its taller place, and 51, active in the step
    // before, has given its extra height back.
    EXPECT_GT(stride(55), plain);
    EXPECT_EQ(stride(51), plain);
}

TEST(BatchMinimumDurationRow, StepperRangeAndBusy)
{
    Tab tab;
    BatchSubtitleManager &manager = *tab.manager;
    manager.setItems({item(QStringLiteral("a.mp4"), Kind::pendingSRT, 1920, 1080, 3)});
    BatchMinimumDurationRow row(tab.context());
    auto *enabled = row.findChild<QCheckBox *>(QStringLiteral("batchMinimumDurationEnabled"));
    auto *seconds = row.findChild<QSpinBox *>(QStringLiteral("batchMinimumDurationSeconds"));
    // With no minimum set there is no value to edit, so the spin box stays hidden until the
    // checkbox turns the rule on.
    EXPECT_TRUE(seconds->isHidden());
    enabled->click();
    EXPECT_EQ(manager.style().minimumDurationSeconds, 8.0);
    EXPECT_TRUE(batchtest::waitFor([&] { return !seconds->isHidden(); }));
    // The spin box takes over the starting value of 8 and has the limits that BatchListRules
    // enforces for the style, 1 and 300, so a number typed here is not changed afterwards.
    EXPECT_EQ(seconds->value(), 8);
    EXPECT_EQ(seconds->minimum(), 1);
    EXPECT_EQ(seconds->maximum(), 300);
    seconds->setValue(12);
    EXPECT_EQ(manager.style().minimumDurationSeconds, 12.0);
    // The row has to lock within this call, as no wait follows. Otherwise the minimum could still
    // be changed, and videos unticked, after a run has begun.
    manager.runRecord().setIsRunning(true);
    EXPECT_FALSE(enabled->isEnabled());
    EXPECT_FALSE(seconds->isEnabled());
    manager.runRecord().setIsRunning(false);
}

// The processing order row offers both orders with the chosen one's help,
// writes the order and nothing else (no stage, tick or row moves), shows a
// change made elsewhere and takes no choice while the list is busy.
TEST(BatchProcessingOrderRow, WritesTheOrderAloneAndFollowsTheStyle)
{
    Tab tab;
    BatchSubtitleManager &manager = *tab.manager;
    // The list is in neither name order nor duration order: b.mp4 with 30 seconds stands before
    // a.mp4 with 5. Sorting it by either would show up as a change of the items below.
    manager.setItems({item(QStringLiteral("b.mp4"), Kind::srtReady, 1920, 1080, 30),
                      item(QStringLiteral("a.mp4"), Kind::pendingSRT, 1920, 1080, 5)});
    manager.setSelectedIDs({QStringLiteral("b.mp4")});
    BatchProcessingOrderRow row(tab.context());
    auto *picker = row.findChild<QComboBox *>(QStringLiteral("batchProcessingOrder"));
    ASSERT_NE(picker, nullptr);
    QStringList offered;
    for (int index = 0; index < picker->count(); ++index)
        offered << picker->itemText(index);
    EXPECT_EQ(offered, QStringList({QStringLiteral("跟列表一致"), QStringLiteral("短的先跑")}));
    EXPECT_EQ(picker->currentText(), QStringLiteral("跟列表一致"));
    EXPECT_EQ(picker->toolTip(), QStringLiteral("按列表顺序（文件名）依次处理。默认行为。"));

    const QList<BatchSubtitleItem> before = manager.items();
    QSignalSpy itemsChanged(&manager, &BatchSubtitleManager::itemsChanged);
    QSignalSpy ticksChanged(&manager, &BatchSubtitleManager::selectedIDsChanged);
    picker->setCurrentIndex(1);
    // Setting the index from code does not raise activated(), which Qt keeps for choices made by
    // the user, so the test raises it itself.
    Q_EMIT picker->activated(1);
    EXPECT_EQ(manager.style().processingOrder, BatchProcessingOrder::durationAscending);
    ASSERT_TRUE(batchtest::waitFor([&] { return picker->toolTip().startsWith(QStringLiteral("先跑时长短的")); }, 20000))
        << picker->toolTip().toStdString();
    // A wrong change could still be waiting in a refresh. Running those first keeps the following
    // checks from passing too early.
    flushFrames(row);
    EXPECT_EQ(manager.items(), before);
    EXPECT_EQ(itemsChanged.count(), 0);
    EXPECT_EQ(ticksChanged.count(), 0);

    // The other arrangement's row wrote it back.
    BatchSubtitleStyle style = manager.style();
    style.processingOrder = BatchProcessingOrder::listed;
    manager.setStyle(style);
    ASSERT_TRUE(batchtest::waitFor([&] { return picker->currentText() == QStringLiteral("跟列表一致"); }, 20000));

    manager.runRecord().setIsRunning(true);
    ASSERT_TRUE(batchtest::waitFor([&] { return !picker->isEnabled(); }, 20000));
    manager.runRecord().setIsRunning(false);
    ASSERT_TRUE(batchtest::waitFor([&] { return picker->isEnabled(); }, 20000));
}

// The output card's header line: quality, container, naming, location and
// where the outputs go, in that order, following each of them.
TEST(BatchOutputCard, TheHeaderSummaryFollowsEveryOutputSetting)
{
    Tab tab;
    BatchSubtitleManager &manager = *tab.manager;
    QWidget host;
    BatchCollapsibleCard *card = batchpanel::outputCard(tab.context(), BatchTabSlots::standard(), &host);
    // The end of the line while no folder is chosen. The first three changes below leave it alone,
    // so they share it.
    const QString unchosen = QStringLiteral("成品字幕与压制好的视频 → 尚未确定（还没有选文件夹）");
    EXPECT_EQ(card->summary(), QStringLiteral("均衡 · 统一 MP4 · 中文后缀 · 独立子文件夹 · ") + unchosen);

    struct Case {
        const char *change;
        std::function<void(BatchSubtitleStyle &)> apply;
        QString expected;
    };
    // The cases build on one another. Each changes one field of the style that the previous case
    // left, so its expected text still contains the earlier changes, and reordering the cases
    // breaks them.
    const QList<Case> cases{
        {"quality", [](BatchSubtitleStyle &style) { style.videoQuality = BatchVideoQuality::small; },
         QStringLiteral("小体积 · 统一 MP4 · 中文后缀 · 独立子文件夹 · ") + unchosen},
        {"container", [](BatchSubtitleStyle &style) { style.outputContainer = BatchOutputContainer::followSource; },
         QStringLiteral("小体积 · 跟随原文件 · 中文后缀 · 独立子文件夹 · ") + unchosen},
        {"naming", [](BatchSubtitleStyle &style) { style.namingStyle = BatchNamingStyle::languageTag; },
         QStringLiteral("小体积 · 跟随原文件 · 语言标记 · 独立子文件夹 · ") + unchosen},
        {"location", [](BatchSubtitleStyle &style) { style.outputLocation = BatchOutputLocation::sourceFolder; },
         QStringLiteral("小体积 · 跟随原文件 · 语言标记 · 原视频所在目录 · "
                        "成品字幕与压制好的视频 → 各自源视频所在目录（不建子文件夹）")},
    };
    // Starts from the manager's present style and not from a fresh one, so that a case alters its
    // own field and keeps the rest.
    for (const Case &c : cases) {
        BatchSubtitleStyle style = manager.style();
        c.apply(style);
        manager.setStyle(style);
        EXPECT_TRUE(batchtest::waitFor([&] { return card->summary() == c.expected; }, 20000))
            << c.change << ": " << card->summary().toStdString();
    }

    // The output folder is the last piece, once it is known.
    BatchSubtitleStyle style = manager.style();
    // The last case put the outputs beside their source videos, where no single folder can be
    // named. The subfolder setting comes back first, so that the line has a place for the folder.
    style.outputLocation = BatchOutputLocation::subfolder;
    manager.setStyle(style);
    manager.outputs().setOutputFolderURL(QUrl::fromLocalFile(QStringLiteral("/videos/字幕成品")));
    EXPECT_TRUE(batchtest::waitFor(
        [&] {
            return card->summary()
                   == QStringLiteral("小体积 · 跟随原文件 · 语言标记 · 独立子文件夹 · 成品字幕与压制好的视频 → /videos/字幕成品");
        },
        20000))
        << card->summary().toStdString();
}

TEST(AlwaysVisibleScroller, StaysOnAfterAStyleChange)
{
    QListView list;
    // Pinned twice in a row, since a second call on the same list must do no harm.
    AlwaysVisibleScroller::pin(&list);
    AlwaysVisibleScroller::pin(&list);
    EXPECT_EQ(list.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded); // as a style that hides bars would
    // Setting a style sends the list a style change, after which the policy has to be back. Fusion
    // ships with Qt itself, so the test does not depend on the platform's own style.
    list.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    EXPECT_EQ(list.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

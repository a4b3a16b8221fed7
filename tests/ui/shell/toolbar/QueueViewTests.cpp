/*
 * Drives the queue's view over a real queue and a fake engine, and checks the texts, buttons and
 * sizes a user would see. Most tests enqueue jobs, either forcing a status at once or letting the
 * queue's loop start them on the engine, then run the event loop and read the widgets by object
 * name. Clicks travel the other way, from a row's button to the queue, the engine's handle or the
 * recorded reveal requests. The expected texts are mostly Simplified Chinese, so the fixture sets
 * that language and the tests that switch it put it back. Some tests also save pictures to the
 * test output folder.
 */
#include "QueueTestFakes.h"

#include "TestSupport.h"
#include "app/AppState.h"
#include "services/AppLanguage.h"
#include "services/ListText.h"
#include "services/SettingsStore.h"
#include "ui/widgets/ElidedLabel.h"
#include "transcode/queue/QueueRunTexts.h"
#include "ui/shell/toolbar/QueueView.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "InstantProbes.h"

#include <gtest/gtest.h>

using JobPointer = QueueManager::JobPointer;
using queuetest::waitUntil;

namespace {


// The application model over a scratch settings file and a fake engine,
// holding the real queue, and the view of that queue.
class QueueViewTest : public ::testing::Test {
protected:
    // Builds from the bottom up: settings store, language, the model that makes the queue, then
    // the view over both. The language is set before the view exists, so the view's first texts
    // are already the ones the tests compare with.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path();
        defaults = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
        AppLanguage::setCurrent(AppLanguage::zhHans, *defaults);

        AppState::Dependencies dependencies;
        dependencies.defaults = defaults.get();
        dependencies.log = [](KlemvoLogger::Level, const QString &) {};
        dependencies.probes = testsupport::instantProbes(2);
        dependencies.engine = engine;
        // The model calls this with its engine to get its queue, so the queue under test is the
        // real class. Only the log is filled in, and it drops what it is told; the other services
        // keep their defaults.
        dependencies.makeQueue = [](TranscodeEngine &queueEngine) {
            QueueManager::Services services;
            services.log = [](KlemvoLogger::Level, const QString &) {};
            return std::make_unique<QueueManager>(queueEngine, services);
        };
        app = std::make_unique<AppState>(std::move(dependencies));
        queue = &app->queue();
        ASSERT_NE(queue, nullptr);
        // Records the files instead of opening a file manager, so a test can compare what the view
        // asked to reveal.
        view = std::make_unique<QueueView>(*queue, *app, [this](const QList<QUrl> &files) { revealed << files; });
        // The width is what the popover leaves inside its two side insets, so lines wrap and
        // shorten here as they would there.
        view->resize(QueuePopover::popoverWidth - 2 * QueuePopover::inset, 900);
        view->show();
    }

    QUrl file(const QString &name) const { return QUrl::fromLocalFile(folder + QLatin1Char('/') + name); }

    // Makes a job without queueing it, for tests that need only its state. The duration and size
    // are set by hand and no file is read, so the source need not exist. The savings texts compare
    // against sourceBytes, which is 50 MB unless a test says otherwise.
    JobPointer makeJob(const QString &sourceName, const QString &destinationName, TranscodeOperation operation,
                       qint64 sourceBytes = 50'000'000, double duration = 30)
    {
        MediaItem item = MediaItem::make(file(sourceName));
        MediaMetadata metadata;
        metadata.duration = duration;
        metadata.fileSize = sourceBytes;
        item.metadata = metadata;
        return std::make_shared<TranscodeJob>(item, file(destinationName), std::move(operation), false);
    }

    // Leaving out the status gives a job that the queue's loop can start on the fake engine.
    // Passing one fixes the state that the row shows without involving the engine.
    JobPointer enqueue(const QString &sourceName, const QString &destinationName, TranscodeOperation operation,
                       std::optional<TranscodeJobStatus> status = std::nullopt)
    {
        JobPointer job = makeJob(sourceName, destinationName, std::move(operation));
        queue->enqueue(job);
        // Set before the loop gets its turn, so the loop never runs it.
        if (status)
            job->setStatus(*status);
        return job;
    }

    // Searches the view's current rows on each call and compares shared pointers, so a match is
    // the same job object and not merely an equal one. The result is null when no row shows the
    // job; a caller that uses it directly relies on the row having been built.
    QueueRow *row(const JobPointer &job) const
    {
        for (QueueRow *candidate : view->rows()) {
            if (candidate->job() == job)
                return candidate;
        }
        return nullptr;
    }

    // Lists the tooltips of the offered buttons from left to right. findChildren knows nothing of
    // screen order, so the buttons are sorted by x. That position is relative to the parent, so
    // the order holds only once the layout has run and while the buttons share one parent.
    static QStringList buttonTips(QueueRow *row)
    {
        QStringList tips;
        QList<QToolButton *> buttons = row->findChildren<QToolButton *>();
        std::sort(buttons.begin(), buttons.end(), [](QToolButton *a, QToolButton *b) { return a->x() < b->x(); });
        for (QToolButton *button : buttons) {
            if (button->isVisibleTo(row))
                tips << button->toolTip();
        }
        return tips;
    }

    // Hidden buttons are passed over, so a click made through this can reach only what the row
    // offers at that moment. The tooltip is matched in the current language, and the result is
    // null if nothing matches.
    static QToolButton *button(QueueRow *row, const QString &toolTip)
    {
        for (QToolButton *candidate : row->findChildren<QToolButton *>()) {
            if (candidate->isVisibleTo(row) && candidate->toolTip() == toolTip)
                return candidate;
        }
        return nullptr;
    }

    // Looks for a descendant by object name and type together. A widget of the right name but
    // another type gives null, just as a missing one does, so an ElidedLabel has to be asked for
    // by its type.
    template <typename Widget = QLabel>
    Widget *part(QWidget *parent, const char *name) const
    {
        return parent->findChild<Widget *>(QString::fromLatin1(name));
    }

    // Reads the text of either kind of label. For an ElidedLabel this is the full text, not the
    // shortened one that is drawn. A missing part gives a marker string, so the comparison fails
    // with something readable instead of a null pointer being followed.
    static QString labelText(QWidget *parent, const char *name)
    {
        if (auto *label = parent->findChild<QLabel *>(QString::fromLatin1(name)))
            return label->text();
        if (auto *elided = parent->findChild<ElidedLabel *>(QString::fromLatin1(name)))
            return elided->text();
        return QStringLiteral("<missing>");
    }

    // Hidden and missing both give false. isVisibleTo asks whether the widget would be seen if the
    // parent were, so the answer does not depend on the parent itself being on screen.
    static bool shown(QWidget *parent, const char *name)
    {
        QWidget *widget = parent->findChild<QWidget *>(QString::fromLatin1(name));
        return widget && widget->isVisibleTo(parent);
    }

    // Runs the event loop for 30 ms so that pending updates and layouts can happen. Where a test
    // depends on a certain state being reached, it polls with waitUntil instead.
    void settle() { QTest::qWait(30); }

    // Members are destroyed in the reverse of this order, and the order matters: the view goes
    // before the model it refers to, the model before the engine and the settings store, and the
    // folder after them all.
    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<SettingsStore> defaults;
    // Shared with the model, so a test can look at the runs, report progress and end them while
    // the queue is using the engine.
    std::shared_ptr<queuetest::FakeEngine> engine = std::make_shared<queuetest::FakeEngine>();
    std::unique_ptr<AppState> app;
    // Borrowed from app, which owns the queue; it is valid only as long as app is.
    QueueManager *queue = nullptr;
    std::unique_ptr<QueueView> view;
    // One entry for each reveal request, in the order they came, holding the files of that
    // request.
    QList<QList<QUrl>> revealed;
};

TEST_F(QueueViewTest, AnEmptyQueueShowsOnlyTheTitleAndTheEmptyBox)
{
    EXPECT_EQ(labelText(view.get(), "title"), QStringLiteral("队列 · 0"));
    EXPECT_FALSE(shown(view.get(), "clearFinished"));
    EXPECT_FALSE(shown(view.get(), "progressBlock"));
    EXPECT_FALSE(shown(view.get(), "savings"));
    EXPECT_FALSE(shown(view.get(), "rows"));
    ASSERT_TRUE(shown(view.get(), "emptyState"));
    // These labels are found by their text and not by object name, so the test does not depend on
    // their order in the box.
    QStringList texts;
    for (QLabel *label : view->findChild<QWidget *>(QStringLiteral("emptyState"))->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("队列为空")));
    EXPECT_TRUE(texts.contains(QStringLiteral("在「转换设置」里点击「开始处理」，或多选文件后批量入队")));
}

// Four of the six jobs are forced into their state. The other two are left to the queue's loop: it
// starts lecture.mkv, and clip.mp4 stays waiting behind it, which gives a real running row and a
// real queued one.
TEST_F(QueueViewTest, JobsInAllSixStatesShowTheirBadgesButtonsAndLines)
{
    const JobPointer succeeded =
        enqueue(QStringLiteral("holiday.mov"), QStringLiteral("holiday-small.mp4"),
                TranscodeOperation::compress(QStringLiteral("mp4"), 2000, 720, VideoEncoder::h264),
                TranscodeJobStatus::succeeded(file(QStringLiteral("holiday-small.mp4")), 20'000'000));
    const JobPointer failed = enqueue(
        QStringLiteral("broken.avi"), QStringLiteral("broken.mkv"), TranscodeOperation::remux(QStringLiteral("mkv"), {}),
        TranscodeJobStatus::failed(verbatimMessage(QStringLiteral("<b>不是粗体</b> Invalid data found when processing input"))));
    const JobPointer cancelled =
        enqueue(QStringLiteral("talk.mp4"), QStringLiteral("talk.m4a"),
                TranscodeOperation::audioExtract(1, AudioExportFormat::aac(192)), TranscodeJobStatus::cancelled());
    const JobPointer running = enqueue(QStringLiteral("lecture.mkv"), QStringLiteral("lecture.mp4"),
                                       TranscodeOperation::remux(QStringLiteral("mp4"), {0, 1}, ConvertTimeRange{10, 65, 12}));
    const JobPointer paused =
        enqueue(QStringLiteral("film.mp4"), QStringLiteral("film-subtitled.mkv"),
                TranscodeOperation::subtitle({}, QStringLiteral("mkv")), TranscodeJobStatus::paused(0.3));
    EditExportPlan plan;
    plan.keptRanges = {{0, 5}};
    const JobPointer queued = enqueue(QStringLiteral("clip.mp4"), QStringLiteral("clip-cut.mp4"),
                                      TranscodeOperation::edit(plan, QStringLiteral("mp4")));

    // The loop takes the first queued job; its engine reports progress.
    ASSERT_TRUE(waitUntil([&] { return engine->count() == 1; }));
    // The job's range runs from second 10 to second 65, which is 55 seconds of output. Reporting
    // 55 × 0.42 = 23.1 seconds done therefore makes 42%, at 1.25 times normal speed.
    engine->run(0)->reportProgress(55 * 0.42, 1.25);
    // The threshold sits a little under 0.42 because turning seconds back into a fraction need not
    // give exactly that number.
    ASSERT_TRUE(waitUntil([&] { return running->status().progress() > 0.41; }));
    settle();

    // What one row should show. An empty speed, failure or result means that the part must be
    // hidden, not that it is blank. The percentage is compared only when progressLine is true.
    struct Expected {
        JobPointer job;
        QString badge;
        QStringList buttons;
        QString summary;
        bool progressLine;
        QString percent;
        QString speed;
        QString failure;
        QString result;
    };
    // Buttons are listed from left to right, as buttonTips returns them. Sizes are in decimal
    // megabytes: 50,000,000 bytes less 20,000,000 saves 30 MB, which is 60% of the source. Only
    // the compression has a result line.
    const std::vector<Expected> expectations{
        {succeeded, "成功", {"在文件管理器中显示", "移除"}, "压缩 → MP4 · H.264 · 2000 kbps · 720p", false, {}, {}, {},
         "50 MB → 实际 20 MB · 实际节省 30 MB（60%）"},
        {failed, "失败", {"重试", "移除"}, "无损直通 → MKV", false, {}, {},
         "<b>不是粗体</b> Invalid data found when processing input", {}},
        {cancelled, "已取消", {"移除"}, "提取音频 → M4A (AAC)", false, {}, {}, {}, {}},
        {running, "进行中", {"暂停", "取消"}, "无损直通 → MP4 · 裁剪 00:10–01:05", true, "42%", "· 1.25x", {}, {}},
        {paused, "已暂停", {"继续", "取消"}, "软字幕封装 → MKV", true, "30%", {}, {}, {}},
        {queued, "等待中", {"取消"}, "剪辑导出 → MP4", false, {}, {}, {}, {}},
    };
    ASSERT_EQ(view->rows().size(), 6);
    for (const Expected &expected : expectations) {
        QueueRow *shownRow = row(expected.job);
        ASSERT_NE(shownRow, nullptr);
        SCOPED_TRACE(expected.badge.toStdString());
        EXPECT_EQ(part<ElidedLabel>(shownRow, "title")->text(), expected.job->sourceItem().url.fileName());
        EXPECT_EQ(labelText(shownRow, "badge"), expected.badge);
        EXPECT_EQ(buttonTips(shownRow), expected.buttons);
        EXPECT_EQ(labelText(shownRow, "summary"), expected.summary);
        EXPECT_EQ(shown(shownRow, "progressLine"), expected.progressLine);
        if (expected.progressLine) {
            EXPECT_EQ(labelText(shownRow, "percent"), expected.percent);
            EXPECT_EQ(shown(shownRow, "speed"), !expected.speed.isEmpty());
            if (!expected.speed.isEmpty()) {
                EXPECT_EQ(labelText(shownRow, "speed"), expected.speed);
            }
        }
        EXPECT_EQ(shown(shownRow, "failure"), !expected.failure.isEmpty());
        if (!expected.failure.isEmpty()) {
            EXPECT_EQ(labelText(shownRow, "failure"), expected.failure);
            // The failure's text contains a <b> tag. With Qt's automatic format the label would
            // take it for rich text and swallow the tag, so the format must be plain for the
            // message to be read as it came.
            EXPECT_EQ(part(shownRow, "failure")->textFormat(), Qt::PlainText);
        }
        EXPECT_EQ(shown(shownRow, "result"), !expected.result.isEmpty());
        if (!expected.result.isEmpty()) {
            EXPECT_EQ(labelText(shownRow, "result"), expected.result);
        }
    }

    EXPECT_EQ(labelText(view.get(), "title"), QStringLiteral("队列 · 6"));
    EXPECT_TRUE(shown(view.get(), "clearFinished"));
    // Of the six jobs only the success counts as done. The failure and the cancellation are named
    // in a label of their own, so a reader can tell them from work still to come.
    EXPECT_EQ(labelText(view.get(), "progressCounts"), QStringLiteral("总进度 1 / 6"));
    EXPECT_EQ(labelText(view.get(), "progressOutcome"), QStringLiteral("· 1 个失败 · 1 个已取消"));
    // The number is the job's place in the whole queue: lecture.mp4 was the fourth to be added,
    // whatever became of the three before it.
    EXPECT_EQ(part<ElidedLabel>(view.get(), "progressCurrent")->text(),
              QStringLiteral("· 正在处理第 4 个：lecture.mp4"));
    // (1 + 0.42 + 0.3) / (6 − 1 cancelled) = 0.344: the failure is no progress.
    EXPECT_EQ(labelText(view.get(), "progressPercent"), QStringLiteral("34%"));
    // One of the six jobs is a compression, so the totals are that job's own: 50 MB in, 20 MB out.
    EXPECT_EQ(labelText(view.get(), "savings"), QStringLiteral("1 个压缩任务 · 原始 50 MB → 20 MB · 已/预计节省 30 MB（60%）"));

    // Look at it: the popover as the toolbar shows it, and the whole list.
    QueuePopover popover(*queue, *app, [](const QList<QUrl> &) {});
    popover.show();
    settle();
    const QString shots = QStringLiteral(KLEMVO_TEST_OUTPUT_DIR);
    const QImage popoverShot = popover.grab().toImage();
    // grab returns device pixels. Dividing by the pixel ratio gives the logical width, so the
    // check also holds on a high-density screen.
    EXPECT_EQ(popoverShot.width() / popoverShot.devicePixelRatio(), 360);
    EXPECT_TRUE(popoverShot.save(shots + QStringLiteral("/queue-popover.png")));
    QueuePopover tall(*queue, *app, [](const QList<QUrl> &) {});
    // Pins the height at 780 instead of leaving it to the popover's own sizing, which gives the
    // list a set amount of room in the picture.
    tall.setFixedSize(QueuePopover::popoverWidth, 780);
    tall.show();
    settle();
    EXPECT_TRUE(tall.grab().toImage().save(shots + QStringLiteral("/queue-view-six-states.png")));

    // Every row fits the popover's width: its buttons are inside the view.
    for (QueueRow *shownRow : popover.view()->rows()) {
        for (QToolButton *action : shownRow->findChildren<QToolButton *>()) {
            // The button's place in the view's coordinates. A row may be scrolled out of sight, so
            // the first check accepts a button that starts inside the view or does not touch it at
            // all. The right edge is checked in both cases, since scrolling up or down does not
            // excuse a row that is too wide.
            const QRect inView(action->mapTo(popover.view(), QPoint(0, 0)), action->size());
            EXPECT_TRUE(popover.view()->rect().contains(inView.topLeft()) || !inView.intersects(popover.view()->rect()))
                << action->toolTip().toStdString();
            EXPECT_LE(inView.right(), popover.view()->width());
        }
    }
}

// A name too long for the popover's header gives way; the sentence around
// it stays whole in every language, and the whole line is its tooltip.
TEST_F(QueueViewTest, ALongNameGivesWayToTheSentenceAroundIt)
{
    // Long enough that the header line cannot fit at a width of 360, which the loop confirms
    // before it looks at the shortened text.
    const QString name = QStringLiteral("a-rather-long-holiday-recording-from-the-coast-clip30.mp4");
    enqueue(QStringLiteral("done.mov"), QStringLiteral("done.mp4"), TranscodeOperation::remux(QStringLiteral("mp4"), {}),
            TranscodeJobStatus::succeeded(file(QStringLiteral("done.mp4")), 1));
    const JobPointer running = enqueue(QStringLiteral("coast.mov"), name,
                                       TranscodeOperation::remux(QStringLiteral("mp4"), {}),
                                       TranscodeJobStatus::running(0.4, std::nullopt));
    // Raised by 0.01 before each later setStatus, so no status repeats the one before it: 0.41 and
    // 0.42 in the loop, then 0.43 after it.
    double progress = 0.4;
    // Puts Simplified Chinese back on every way out of the test, including a failed ASSERT in the
    // loop, which returns at once. The language is shared by the whole process, so it would
    // otherwise carry over to whatever runs next.
    struct SourceLanguageAfterwards {
        ~SourceLanguageAfterwards() { AppLanguage::apply(AppLanguage::zhHans); }
    } restore;
    for (const AppLanguage::Case language : {AppLanguage::zhHans, AppLanguage::en}) {
        AppLanguage::apply(language);
        // A step of the run writes the line again, in the language of now.
        running->setStatus(TranscodeJobStatus::running(progress += 0.01, std::nullopt));
        view->resize(360, view->height());
        settle();
        auto *current = part<ElidedLabel>(view.get(), "progressCurrent");
        // Formatting with an empty name leaves just the words around it, in the current language.
        // This serves as a prefix only while the name comes last in the sentence.
        const QString sentence = localizedFormat("· 正在处理第 %1$@ 个：%2$@", {QStringLiteral("2"), QString()});
        SCOPED_TRACE(current->displayedText().toStdString());
        // Makes sure that the full text really is wider than the label. If it fitted, nothing
        // would be shortened and the checks below would have nothing to look at.
        ASSERT_LT(current->width(), current->fontMetrics().horizontalAdvance(current->text()));
        EXPECT_TRUE(current->displayedText().startsWith(sentence));
        // The extension has to survive, so the ellipsis, U+2026, must fall inside the name and not
        // at its end.
        EXPECT_TRUE(current->displayedText().endsWith(QStringLiteral(".mp4")));
        EXPECT_TRUE(current->displayedText().contains(QChar(0x2026)));
        EXPECT_EQ(current->toolTip(), current->text());
    }
    AppLanguage::apply(AppLanguage::zhHans);
    running->setStatus(TranscodeJobStatus::running(progress += 0.01, std::nullopt));
    // Wide enough again: the whole line, no tooltip.
    view->resize(900, view->height());
    settle();
    EXPECT_EQ(part<ElidedLabel>(view.get(), "progressCurrent")->displayedText(),
              QStringLiteral("· 正在处理第 2 个：") + name);
    EXPECT_TRUE(part<ElidedLabel>(view.get(), "progressCurrent")->toolTip().isEmpty());
}

// Takes one queue through pause, resume, cancel, remove, retry, reveal and clear. Each step starts
// from what the last one left, so the steps cannot be reordered, and the engine's run numbers keep
// counting across the whole test.
TEST_F(QueueViewTest, ButtonsHandTheJobToTheQueue)
{
    const JobPointer first = enqueue(QStringLiteral("a.mp4"), QStringLiteral("a.mkv"), TranscodeOperation::remux(QStringLiteral("mkv"), {}));
    const JobPointer second = enqueue(QStringLiteral("b.mp4"), QStringLiteral("b.mkv"), TranscodeOperation::remux(QStringLiteral("mkv"), {}));
    // The engine having a run is not enough: the queue must also hold that run's handle, because
    // the pause click below is expected to reach it.
    ASSERT_TRUE(waitUntil([&] { return engine->count() == 1 && queue->activeHandle(); }));
    settle();
    auto run = engine->run(0);

    QTest::mouseClick(button(row(first), QStringLiteral("暂停")), Qt::LeftButton);
    EXPECT_TRUE(first->status().is<TranscodeJobStatus::Paused>());
    // The click has to do more than change the status: the engine's handle must have been told to
    // pause, once and with nothing else.
    EXPECT_EQ(run->handle->calls, QStringList{"pause"});
    settle();
    EXPECT_EQ(buttonTips(row(first)), (QStringList{"继续", "取消"}));
    QTest::mouseClick(button(row(first), QStringLiteral("继续")), Qt::LeftButton);
    EXPECT_TRUE(first->status().is<TranscodeJobStatus::Running>());
    settle();

    // Cancelling the queued job, then the running one.
    QTest::mouseClick(button(row(second), QStringLiteral("取消")), Qt::LeftButton);
    // The waiting job is cancelled within the click itself. The running one is polled for below,
    // because its status may change only on a later turn of the event loop.
    EXPECT_TRUE(second->status().is<TranscodeJobStatus::Cancelled>());
    QTest::mouseClick(button(row(first), QStringLiteral("取消")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return first->status().is<TranscodeJobStatus::Cancelled>(); }));
    settle();
    EXPECT_EQ(buttonTips(row(first)), QStringList{"移除"});
    EXPECT_EQ(labelText(row(first), "badge"), QStringLiteral("已取消"));

    QTest::mouseClick(button(row(second), QStringLiteral("移除")), Qt::LeftButton);
    settle();
    EXPECT_EQ(queue->jobs(), QList<JobPointer>{first});
    EXPECT_EQ(view->rows().size(), 1);

    // A failure offers retry, which queues the job again.
    const JobPointer third = enqueue(QStringLiteral("c.mp4"), QStringLiteral("c.mkv"), TranscodeOperation::remux(QStringLiteral("mkv"), {}));
    // b.mp4 was cancelled while it waited and never reached the engine, so c.mp4 is the second
    // run, at index 1.
    ASSERT_TRUE(waitUntil([&] { return engine->count() == 2; }));
    engine->run(1)->fail(TranscodeError::ffmpegFailed(verbatimMessage(QStringLiteral("Conversion failed!"))));
    ASSERT_TRUE(waitUntil([&] { return third->status().is<TranscodeJobStatus::Failed>(); }));
    settle();
    EXPECT_EQ(labelText(row(third), "failure"), QStringLiteral("Conversion failed!"));
    QTest::mouseClick(button(row(third), QStringLiteral("重试")), Qt::LeftButton);
    // The retry keeps the same job object and counts up on it at once. The new attempt is a
    // further engine run, which is why index 2 is the one that succeeds below.
    EXPECT_EQ(third->retryCount(), 1);
    ASSERT_TRUE(waitUntil([&] { return engine->count() == 3; }));
    engine->run(2)->succeed();
    ASSERT_TRUE(waitUntil([&] { return third->status().is<TranscodeJobStatus::Succeeded>(); }));
    settle();

    QTest::mouseClick(button(row(third), QStringLiteral("在文件管理器中显示")), Qt::LeftButton);
    EXPECT_EQ(revealed, QList<QList<QUrl>>{{third->destinationURL()}});

    // Clearing leaves nothing but the empty box.
    QTest::mouseClick(part<QPushButton>(view.get(), "clearFinished"), Qt::LeftButton);
    settle();
    // What was left is a.mp4, cancelled, and c.mp4, succeeded. Clearing takes both of these
    // states, so the list ends up empty.
    EXPECT_TRUE(queue->jobs().isEmpty());
    EXPECT_TRUE(shown(view.get(), "emptyState"));
    EXPECT_FALSE(shown(view.get(), "progressBlock"));
}

// These jobs are never queued. The list of actions and the summary are worked out from a job or an
// operation alone, so setting a status by hand is enough, and the row at the end is built directly
// from the job.
TEST_F(QueueViewTest, ARunningCutExportOffersOnlyCancel)
{
    EditExportPlan plan;
    plan.keptRanges = {{0, 1}};
    // Having a burn plan at all is what makes this edit a subtitle burn for the summary; the plan
    // itself keeps its defaults.
    plan.subtitleBurn = SubtitleBurnPlan{};
    const JobPointer cut = makeJob(QStringLiteral("a.mp4"), QStringLiteral("a-burned.mp4"),
                                   TranscodeOperation::edit(plan, QStringLiteral("mov")));
    cut->setStatus(TranscodeJobStatus::running(0.999, std::nullopt));
    EXPECT_EQ(QueueRow::actions(*cut), (QList<QueueRow::Action>{{QueueRow::ActionKind::cancel, "xmark", "取消"}}));
    // No source duration is passed, so nothing can show that the range from 0 to 1 covers the
    // whole source. The text therefore names a cut as well as a burn.
    EXPECT_EQ(QueueRow::operationSummary(cut->operation()), QStringLiteral("剪辑 + 字幕烧录 → MOV"));

    const JobPointer remux = makeJob(QStringLiteral("a.mp4"), QStringLiteral("a.mkv"),
                                     TranscodeOperation::remux(QStringLiteral("mkv"), {}));
    remux->setStatus(TranscodeJobStatus::running(0.5, std::nullopt));
    // A running remux can be paused as well as cancelled, which makes the single action of the
    // running edit above a matter of the operation and not of the status.
    EXPECT_EQ(QueueRow::actions(*remux).size(), 2);

    // A running row without a speed shows only its percentage; 0.999 is 99%.
    QueueRow shownRow(cut, *queue, *app, {});
    shownRow.show();
    EXPECT_EQ(buttonTips(&shownRow), QStringList{"取消"});
    // The percentage is cut down, not rounded: 99.9 becomes 99, so an unfinished job does not read
    // as 100%.
    EXPECT_EQ(labelText(&shownRow, "percent"), QStringLiteral("99%"));
    EXPECT_FALSE(shown(&shownRow, "speed"));
}

// The summary needs nothing but the operation, so this test runs without the fixture, its queue or
// a view.
TEST(QueueRowTexts, OperationSummaries)
{
    struct Case {
        TranscodeOperation operation;
        const char *text;
    };
    EditExportPlan cut;
    // Times get an hours part once they pass 3600 seconds, and seconds are rounded: 3661 reads
    // 1:01:01, and 3725.5, which is 1:02:05.5, reads 1:02:06. A compression without a height just
    // leaves that part out. Audio exports are named by format, with no bit rate even for the MP3
    // at 320.
    const std::vector<Case> cases{
        {TranscodeOperation::remux(QStringLiteral("mov"), {}), "无损直通 → MOV"},
        {TranscodeOperation::remux(QStringLiteral("mkv"), {}, ConvertTimeRange{3661, 3725.5, 3662}),
         "无损直通 → MKV · 裁剪 1:01:01–1:02:06"},
        {TranscodeOperation::compress(QStringLiteral("mkv"), 1500, std::nullopt, VideoEncoder::hevc),
         "压缩 → MKV · HEVC · 1500 kbps"},
        {TranscodeOperation::audioExtract(0, AudioExportFormat::mp3(320)), "提取音频 → MP3"},
        {TranscodeOperation::audioExtract(0, AudioExportFormat::wav()), "提取音频 → WAV"},
        {TranscodeOperation::audioExtract(0, AudioExportFormat::flac()), "提取音频 → FLAC"},
        {TranscodeOperation::audioExtract(0, AudioExportFormat::alac()), "提取音频 → ALAC (M4A)"},
        {TranscodeOperation::audioExtract(0, AudioExportFormat::passthrough()), "提取音频 → 原样提取"},
        {TranscodeOperation::edit(cut, QStringLiteral("mp4")), "剪辑导出 → MP4"},
    };
    for (const Case &row : cases)
        EXPECT_EQ(QueueRow::operationSummary(row.operation), QString::fromUtf8(row.text));

    // A burn is called a cut only when it leaves something of its source
    // out or changes its sound.
    const struct {
        QList<EditExportPlan::Range> kept;
        double volume;
        std::optional<double> sourceDuration;
        const char *text;
    } burns[] = {
        {{{0, 12}}, 1.0, 12.0, "字幕烧录 → MP4"},
        {{{0, 11.98}}, 1.0, 12.0, "字幕烧录 → MP4"},
        {{{0, 8}}, 1.0, 12.0, "剪辑 + 字幕烧录 → MP4"},
        {{{0, 4}, {6, 12}}, 1.0, 12.0, "剪辑 + 字幕烧录 → MP4"},
        {{{0, 12}}, 1.5, 12.0, "剪辑 + 字幕烧录 → MP4"},
        {{{0, 12}}, 1.0, std::nullopt, "剪辑 + 字幕烧录 → MP4"},
    };
    // With a 12 second source, keeping up to 11.98 still counts as whole, so a gap of 0.02 seconds
    // is forgiven, while stopping at 8 is a cut. The ranges 0–4 and 6–12 reach the end but skip
    // two seconds in between. A volume of 1.5 changes the sound. An unknown duration also gives
    // the cut wording, since the whole cannot be proved.
    for (const auto &burn : burns) {
        EditExportPlan plan;
        plan.keptRanges = burn.kept;
        plan.volume = burn.volume;
        plan.subtitleBurn = SubtitleBurnPlan{};
        EXPECT_EQ(QueueRow::operationSummary(TranscodeOperation::edit(plan, QStringLiteral("mp4")), burn.sourceDuration),
                  QString::fromUtf8(burn.text));
    }
}

TEST_F(QueueViewTest, CompressionResultLineAndSavingsLine)
{
    const auto compress = TranscodeOperation::compress(QStringLiteral("mp4"), 800, std::nullopt, VideoEncoder::h264);
    const JobPointer grown = makeJob(QStringLiteral("s.mp4"), QStringLiteral("o.mp4"), compress, 1'000'000);
    grown->setStatus(TranscodeJobStatus::succeeded(grown->destinationURL(), 1'500'000));
    // The output grew from 1 MB to 1.5 MB. The line still gives both sizes, but shows a dash and
    // 0% instead of a negative saving.
    EXPECT_EQ(QueueRow::compressionResultLine(*grown), QStringLiteral("1 MB → 实际 1.5 MB · 实际节省 —（0%）"));

    const JobPointer noSize = makeJob(QStringLiteral("s.mp4"), QStringLiteral("o.mp4"), compress, 1'000'000);
    noSize->setStatus(TranscodeJobStatus::succeeded(noSize->destinationURL(), std::nullopt));
    // Without an output size there is nothing to compare, so there is no line at all, even though
    // the job succeeded.
    EXPECT_FALSE(QueueRow::compressionResultLine(*noSize));
    const JobPointer remux = makeJob(QStringLiteral("s.mp4"), QStringLiteral("o.mkv"),
                                     TranscodeOperation::remux(QStringLiteral("mkv"), {}), 1'000'000);
    // An output of 10 bytes from a 1 MB source would look like an enormous saving, yet a remux
    // gets no line: the kind of operation decides, not the sizes.
    remux->setStatus(TranscodeJobStatus::succeeded(remux->destinationURL(), 10));
    EXPECT_FALSE(QueueRow::compressionResultLine(*remux));

    // The header's line stays hidden while the totals show no saving.
    EXPECT_FALSE(QueueRunTexts::savingsLine(QueueManager::CompressionSummary{1, 1'000'000, 1'500'000, true}));
    // No summary gives no line, just as the total above that grew from 1 MB to 1.5 MB gives none.
    EXPECT_FALSE(QueueRunTexts::savingsLine(std::nullopt));
    // An output total of zero is written as a dash, but it still enters the sum: 9 MB less 0 is 9
    // MB, or 100%.
    EXPECT_EQ(QueueRunTexts::savingsLine(QueueManager::CompressionSummary{2, 9'000'000, 0, false}),
              QStringLiteral("2 个压缩任务 · 原始 9 MB → 预计 — · 预计节省 9 MB（100%）"));
}

// The totals line as the popover shows it once a run has ended: jobs that
// failed or were cancelled are named, never counted as done, and the
// savings line counts only compressions that have or will have an output.
TEST_F(QueueViewTest, TotalsNameFailuresAndCancelsAndSaveOnlyWhatWasMade)
{
    const auto compress = TranscodeOperation::compress(QStringLiteral("mp4"), 800, std::nullopt, VideoEncoder::h264);
    // One finished queue and the header it should give. An empty outcome means that its label is
    // hidden, and a missing savings text means that the savings line is hidden.
    struct Case {
        const char *name;
        QList<char> outcomes; // s succeeded (1 MB from 50 MB), f failed, c cancelled
        QString counts;
        QString outcome;
        QString percent;
        std::optional<QString> savings;
    };
    // Cancelled jobs leave the divisor of the percentage, failed ones stay in it. The mixed case
    // is 1 / (3 − 1) = 50%, and one success beside one cancellation is 1 / (2 − 1) = 100%. In the
    // savings, failed and cancelled compressions are missing from both sides: the mixed case has
    // 50 MB in and 1 MB out, so 49 MB or 98% saved.
    const QList<Case> cases{
        {"all failed", {'f', 'f', 'f'}, QStringLiteral("总进度 0 / 3"), QStringLiteral("· 3 个失败"), QStringLiteral("0%"),
         std::nullopt},
        {"mixed", {'s', 'f', 'c'}, QStringLiteral("总进度 1 / 3"), QStringLiteral("· 1 个失败 · 1 个已取消"),
         QStringLiteral("50%"), QStringLiteral("1 个压缩任务 · 原始 50 MB → 1 MB · 已/预计节省 49 MB（98%）")},
        {"cancelled", {'s', 'c'}, QStringLiteral("总进度 1 / 2"), QStringLiteral("· 1 个已取消"), QStringLiteral("100%"),
         QStringLiteral("1 个压缩任务 · 原始 50 MB → 1 MB · 已/预计节省 49 MB（98%）")},
        {"all succeeded", {'s', 's'}, QStringLiteral("总进度 2 / 2"), QString(), QStringLiteral("100%"),
         QStringLiteral("2 个压缩任务 · 原始 100 MB → 2 MB · 已/预计节省 98 MB（98%）")},
    };
    for (const Case &row : cases) {
        queue->clearFinished();
        // Clearing leaves failed jobs behind, so what is left is removed one by one. The loop
        // walks a copy because remove changes the queue's own list.
        for (const JobPointer &left : QList<JobPointer>(queue->jobs()))
            queue->remove(left->id());
        for (int index = 0; index < row.outcomes.size(); ++index) {
            const QString name = QStringLiteral("%1.mp4").arg(index);
            switch (row.outcomes[index]) {
            case 's':
                enqueue(name, QStringLiteral("out-") + name, compress,
                        TranscodeJobStatus::succeeded(file(QStringLiteral("out-") + name), 1'000'000));
                break;
            case 'f':
                enqueue(name, QStringLiteral("out-") + name, compress, TranscodeJobStatus::failed(verbatimMessage(QStringLiteral("坏了"))));
                break;
            default:
                enqueue(name, QStringLiteral("out-") + name, compress, TranscodeJobStatus::cancelled());
                break;
            }
        }
        // Waits up to ten seconds for the counts. All four cases expect different counts, so the
        // wait cannot end on text left over from the case before; the other labels are read once
        // it has passed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return labelText(view.get(), "progressCounts") == row.counts; }, 10000))
            << row.name << ": " << labelText(view.get(), "progressCounts").toStdString();
        settle();
        EXPECT_EQ(labelText(view.get(), "progressOutcome"), row.outcome) << row.name;
        EXPECT_EQ(shown(view.get(), "progressOutcome"), !row.outcome.isEmpty()) << row.name;
        EXPECT_EQ(labelText(view.get(), "progressPercent"), row.percent) << row.name;
        EXPECT_EQ(shown(view.get(), "savings"), row.savings.has_value()) << row.name;
        if (row.savings)
            EXPECT_EQ(labelText(view.get(), "savings"), *row.savings) << row.name;
    }
}

// Changes the status of queued jobs directly and reads the view at once, with no turn of the event
// loop in between. The header therefore has to follow a status change immediately, and not at the
// next update.
TEST_F(QueueViewTest, TheClearButtonAppearsOnlyForSucceededOrCancelledJobs)
{
    const JobPointer failed = enqueue(QStringLiteral("a.mp4"), QStringLiteral("a.mkv"),
                                      TranscodeOperation::remux(QStringLiteral("mkv"), {}),
                                      TranscodeJobStatus::failed(verbatimMessage(QStringLiteral("x"))));
    const JobPointer waiting = enqueue(QStringLiteral("b.mp4"), QStringLiteral("b.mkv"),
                                       TranscodeOperation::remux(QStringLiteral("mkv"), {}), TranscodeJobStatus::cancelled());
    // Back to queued after having been added as cancelled. No event loop runs before the final
    // status is set below, so the queue has no chance to start this job.
    waiting->setStatus(TranscodeJobStatus::queued());
    EXPECT_FALSE(shown(view.get(), "clearFinished"));

    // Switching the same job to cancelled and back to failed shows that the button both appears
    // and goes away again with the status.
    failed->setStatus(TranscodeJobStatus::cancelled());
    EXPECT_TRUE(shown(view.get(), "clearFinished"));
    failed->setStatus(TranscodeJobStatus::failed(verbatimMessage(QStringLiteral("x"))));
    EXPECT_FALSE(shown(view.get(), "clearFinished"));

    // Everything ended, one of them in failure: no current job, and the
    // failure is named, not counted as done.
    waiting->setStatus(TranscodeJobStatus::succeeded(waiting->destinationURL(), 1));
    EXPECT_TRUE(shown(view.get(), "clearFinished"));
    EXPECT_EQ(labelText(view.get(), "progressCounts"), QStringLiteral("总进度 1 / 2"));
    EXPECT_EQ(labelText(view.get(), "progressOutcome"), QStringLiteral("· 1 个失败"));
    EXPECT_TRUE(part<ElidedLabel>(view.get(), "progressCurrent")->text().isEmpty());
    EXPECT_EQ(labelText(view.get(), "progressPercent"), QStringLiteral("50%"));
    // The bar counts in thousandths, so 50% is a value of 500.
    EXPECT_EQ(part<QProgressBar>(view.get(), "progressBar")->value(), 500);

    QTest::mouseClick(part<QPushButton>(view.get(), "clearFinished"), Qt::LeftButton);
    // The failed job outlives the clearing, so it is still there to be retried.
    EXPECT_EQ(queue->jobs(), QList<JobPointer>{failed});
}

TEST_F(QueueViewTest, OpeningASucceededOutputSelectsItInThePlayer)
{
    // This file is imported before any job names it, so the library already holds an item with the
    // URL of the first job's output.
    const QUrl inLibrary = file(QStringLiteral("known.mp4"));
    testsupport::writeFile(inLibrary.toLocalFile(), "x");
    app->importURLs({inLibrary});
    ASSERT_EQ(app->items().size(), 1);
    // Kept to tell selecting the item that is already there from adding a second one for the same
    // file.
    const QUuid knownID = app->items().first().id;
    // Starts away from the player, so that the switch made by opening an output can be seen. The
    // mode is set back before the second opening for the same reason.
    app->setMode(AppState::Mode::convert);

    const JobPointer known = enqueue(QStringLiteral("s.mov"), QStringLiteral("known.mp4"),
                                     TranscodeOperation::remux(QStringLiteral("mp4"), {}),
                                     TranscodeJobStatus::succeeded(inLibrary, 1));
    const QUrl fresh = file(QStringLiteral("fresh.mkv"));
    testsupport::writeFile(fresh.toLocalFile(), "y");
    const JobPointer made = enqueue(QStringLiteral("s.mov"), QStringLiteral("fresh.mkv"),
                                    TranscodeOperation::remux(QStringLiteral("mkv"), {}),
                                    TranscodeJobStatus::succeeded(fresh, 1));
    const JobPointer notDone = enqueue(QStringLiteral("s.mov"), QStringLiteral("later.mkv"),
                                       TranscodeOperation::remux(QStringLiteral("mkv"), {}),
                                       TranscodeJobStatus::failed(verbatimMessage(QStringLiteral("no"))));
    settle();

    // Not succeeded: a double click does nothing.
    QTest::mouseDClick(part<ElidedLabel>(row(notDone), "title"), Qt::LeftButton);
    EXPECT_EQ(app->mode(), AppState::Mode::convert);

    QTest::mouseDClick(part<ElidedLabel>(row(known), "title"), Qt::LeftButton);
    // The output's URL was already in the library, so the count stays at one and the existing item
    // is selected.
    EXPECT_EQ(app->items().size(), 1);
    EXPECT_EQ(app->selectedID(), knownID);
    EXPECT_EQ(app->mode(), AppState::Mode::player);

    app->setMode(AppState::Mode::convert);
    // Opens without a double click. This output is not in the library yet, so it is added at the
    // end and then selected.
    row(made)->openInPlayer();
    ASSERT_EQ(app->items().size(), 2);
    EXPECT_EQ(app->items().last().url, fresh);
    EXPECT_EQ(app->selectedID(), app->items().last().id);
    EXPECT_EQ(app->mode(), AppState::Mode::player);

    // The context menu offers only what can be done: open and reveal a
    // success's output, nothing for a job whose output is not there.
    const JobPointer cancelled = enqueue(QStringLiteral("s.mov"), QStringLiteral("stopped.mkv"),
                                         TranscodeOperation::remux(QStringLiteral("mkv"), {}),
                                         TranscodeJobStatus::cancelled());
    settle();
    // An empty list of titles stands for no menu at all, not for a menu without entries.
    for (const auto &[job, titles] : std::vector<std::pair<JobPointer, QStringList>>{
             {made, {"用 Klemvo 播放器打开", "在文件管理器中显示"}}, {notDone, {}}, {cancelled, {}}}) {
        SCOPED_TRACE(job->destinationURL().fileName().toStdString());
        QWidget *content = part<ElidedLabel>(row(job), "title")->parentWidget();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), content->mapToGlobal(QPoint(5, 5)));
        // Sent straight to the widget that holds the title. The call must return while the menu is
        // open, so the row has to show its menu without blocking; otherwise the test would wait
        // here for a choice.
        QApplication::sendEvent(content, &event);
        QMenu *menu = row(job)->findChild<QMenu *>();
        if (titles.isEmpty()) {
            EXPECT_EQ(menu, nullptr);
            continue;
        }
        ASSERT_NE(menu, nullptr);
        QStringList shownTitles;
        for (QAction *action : menu->actions())
            shownTitles << action->text();
        EXPECT_EQ(shownTitles, titles);
        // The last entry is the reveal action, so triggering it adds the single entry that is
        // compared after the loop.
        menu->actions().last()->trigger();
        menu->close();
        settle();
    }
    EXPECT_EQ(revealed, (QList<QList<QUrl>>{{made->destinationURL()}}));
}

// The popover is as tall as its rows, up to the screen: four jobs, one with
// a reason three lines long, show whole without scrolling; a long queue
// takes the screen's height and scrolls.
TEST_F(QueueViewTest, ThePopoverFitsItsRowsUpToTheScreen)
{
    // The part of the screen left free by panels and task bars; its height is the most the popover
    // may take.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    {
        // With no rows to fit, the popover keeps its standard height. The block ends its life
        // before any job is added, so it plays no part in what follows.
        QueuePopover empty(*queue, *app, [](const QList<QUrl> &) {});
        EXPECT_EQ(empty.height(), QueuePopover::popoverHeight);
    }
    // Long enough to wrap onto three lines at the popover's width, which is checked further down
    // against the font in use.
    const QString reason = QStringLiteral("Error while opening encoder for output stream #0:0 - maybe incorrect "
                                          "parameters such as bit_rate, rate, width or height");
    enqueue(QStringLiteral("a.mp4"), QStringLiteral("a.mkv"), TranscodeOperation::remux(QStringLiteral("mkv"), {}),
            TranscodeJobStatus::failed(verbatimMessage(reason)));
    for (const char *name : {"b", "c", "d"}) {
        enqueue(QString::fromLatin1(name) + QStringLiteral(".mp4"), QString::fromLatin1(name) + QStringLiteral(".mkv"),
                TranscodeOperation::remux(QStringLiteral("mkv"), {}), TranscodeJobStatus::cancelled());
    }
    QueuePopover popover(*queue, *app, [](const QList<QUrl> &) {});
    popover.show();
    auto *rows = part<QScrollArea>(popover.view(), "rows");
    ASSERT_NE(rows, nullptr);
    QLabel *failure = part(popover.view()->rows().first(), "failure");
    ASSERT_NE(failure, nullptr);
    // The rows lay themselves out over a few turns of the event loop: every
    // one whole in view, the reason at its full height.
    const auto allShown = [&] {
        for (QueueRow *shownRow : popover.view()->rows()) {
            // The row's rectangle in the coordinates of the visible area. It has to lie inside as
            // a whole, so a row that is half scrolled away counts as not shown.
            const QRect inViewport(shownRow->mapTo(rows->viewport(), QPoint(0, 0)), shownRow->size());
            // A row that has not been laid out yet has no height, and must not pass as one that
            // fits.
            if (shownRow->height() <= 0 || !rows->viewport()->rect().contains(inViewport))
                return false;
        }
        // A wrapped label can be given less height than its text needs at that width; then its
        // last lines would be missing although the row itself is in view.
        return failure->height() >= failure->heightForWidth(failure->width());
    };
    EXPECT_TRUE(waitUntil(allShown)) << "nothing to scroll to: " << rows->viewport()->height() << " for "
                                     << rows->widget()->height();
    // Content no taller than the visible area means that there is nothing to scroll.
    EXPECT_GE(rows->viewport()->height(), rows->widget()->height());
    ASSERT_LE(popover.height(), available.height());
    EXPECT_GE(failure->height(), 3 * failure->fontMetrics().lineSpacing()) << "the test's reason takes three lines";
    // The reason must also stay inside its own row, or its lower lines would be cut off or run
    // into the next row.
    const QRect failureInRow(failure->mapTo(popover.view()->rows().first(), QPoint(0, 0)), failure->size());
    EXPECT_TRUE(popover.view()->rows().first()->rect().contains(failureInRow));
    EXPECT_TRUE(popover.grab().toImage().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/queue-popover-four.png")));

    // A job more while it is open: the popover follows.
    const int fourRows = popover.height();
    enqueue(QStringLiteral("e.mp4"), QStringLiteral("e.mkv"), TranscodeOperation::remux(QStringLiteral("mkv"), {}),
            TranscodeJobStatus::cancelled());
    // On a small screen five rows may already reach the limit, so standing at the full available
    // height is accepted in place of growth.
    ASSERT_TRUE(waitUntil([&] { return popover.height() > fourRows || popover.height() == available.height(); }));

    // Brings the queue to 17 jobs: the first four, the one added while open, and these twelve.
    for (int i = 0; i < 12; ++i) {
        enqueue(QStringLiteral("f%1.mp4").arg(i), QStringLiteral("f%1.mkv").arg(i),
                TranscodeOperation::remux(QStringLiteral("mkv"), {}), TranscodeJobStatus::cancelled());
    }
    // The height has to equal the limit exactly: the popover grows as far as the screen allows and
    // no further.
    ASSERT_TRUE(waitUntil([&] { return popover.height() == available.height(); }));
    EXPECT_TRUE(waitUntil([&] { return rows->viewport()->height() < rows->widget()->height(); })) << "the rest scrolls";
}

} // namespace

// Whatever a run told of its result is on the job's row, for every kind of
// job, and so is what the output will not carry, before the run as after it.
TEST_F(QueueViewTest, EveryKindOfJobShowsWhatItsRunToldAndWhatItLeavesOut)
{
    // One source for all the jobs below: video in stream 0, audio in 1 and 2, a PGS subtitle track
    // in 3 and an SRT one in 4. What a row says is left out follows from which of these its job
    // keeps.
    MediaMetadata metadata;
    metadata.duration = 30;
    metadata.fileSize = 50'000'000;
    metadata.videoCodec = QStringLiteral("H.264");
    metadata.videoStreamIndex = 0;
    for (const qint64 id : {1, 2}) {
        AudioTrackInfo track;
        track.id = id;
        track.codec = QStringLiteral("AAC");
        metadata.audioTracks << track;
    }
    for (const auto &[id, codec] : {std::pair<qint64, const char *>{3, "PGS"}, {4, "SRT"}}) {
        SubtitleTrackInfo track;
        track.id = id;
        track.codec = QString::fromLatin1(codec);
        metadata.subtitleTracks << track;
    }
    // Used in place of makeJob because that one sets no tracks, and without tracks there would be
    // nothing to leave out.
    const auto jobFor = [&](const QString &output, TranscodeOperation operation) {
        MediaItem item = MediaItem::make(file(QStringLiteral("film.mkv")));
        item.metadata = metadata;
        return std::make_shared<TranscodeJob>(item, file(output), std::move(operation), false);
    };
    // Two notices that a run can hand over with its success. The soft track job gets both in one
    // message, which covers a notice of more than one line.
    const LocalizedMessage unchecked = localizedMessage("读不出源文件或输出文件的时长，无法核对输出是否完整，请自行检查");
    const LocalizedMessage reversed = localizedMessageFormat("有 %1$@ 条字幕的结束时间早于开始时间，已略去",
                                                             {verbatimMessage(QStringLiteral("1"))});
    EditExportPlan cut;
    cut.keptRanges = {{0, 5}};
    // An empty notice or leftOut means that the row must hide that line.
    struct Row {
        const char *kind;
        JobPointer job;
        LocalizedMessage notice;
        QString leftOut;
    };
    // The remux keeps streams 0, 1 and 4, so audio 2 and the PGS track go, with a line for each
    // kind. Compressing into mp4 loses only the PGS track, and into mkv nothing. The cut and the
    // soft track job keep neither subtitle track. The audio export says nothing of what it leaves,
    // although it takes a single track.
    const std::vector<Row> rows{
        {"remux", jobFor(QStringLiteral("a.mp4"), TranscodeOperation::remux(QStringLiteral("mp4"), {0, 1, 4})), unchecked,
         QStringLiteral("不保留 1 条音轨\n不保留 1 条字幕轨（PGS）")},
        {"compress into mp4",
         jobFor(QStringLiteral("b.mp4"), TranscodeOperation::compress(QStringLiteral("mp4"), 800, std::nullopt, VideoEncoder::h264)),
         unchecked, QStringLiteral("不保留 1 条字幕轨（PGS）")},
        {"compress into mkv",
         jobFor(QStringLiteral("b.mkv"), TranscodeOperation::compress(QStringLiteral("mkv"), 800, std::nullopt, VideoEncoder::h264)),
         {}, {}},
        {"audio", jobFor(QStringLiteral("c.m4a"), TranscodeOperation::audioExtract(1, AudioExportFormat::aac(96))),
         unchecked, {}},
        {"cut", jobFor(QStringLiteral("d.mp4"), TranscodeOperation::edit(cut, QStringLiteral("mp4"))), unchecked,
         QStringLiteral("不保留 2 条字幕轨（PGS, SRT）")},
        {"soft track", jobFor(QStringLiteral("e.mkv"), TranscodeOperation::subtitle({}, QStringLiteral("mkv"))),
         linesMessage({reversed, unchecked}), QStringLiteral("不保留 2 条字幕轨（PGS, SRT）")},
    };
    // Paused straight after being queued, before the event loop turns, so the queue does not start
    // any of them and the rows can be read as they stand before a result.
    for (const Row &row : rows) {
        queue->enqueue(row.job);
        row.job->setStatus(TranscodeJobStatus::paused(0.5));
    }
    settle();
    // Before the run: what goes is said, no result yet.
    for (const Row &expected : rows) {
        SCOPED_TRACE(expected.kind);
        QueueRow *shownRow = row(expected.job);
        ASSERT_NE(shownRow, nullptr);
        EXPECT_EQ(shown(shownRow, "leftOut"), !expected.leftOut.isEmpty());
        if (!expected.leftOut.isEmpty())
            EXPECT_EQ(labelText(shownRow, "leftOut"), expected.leftOut);
        EXPECT_FALSE(shown(shownRow, "notice"));
    }
    // The notice travels inside the succeeded status, so it can reach the row only with this
    // change.
    for (const Row &row : rows)
        row.job->setStatus(TranscodeJobStatus::succeeded(row.job->destinationURL(), 1000, row.notice));
    settle();
    for (const Row &expected : rows) {
        SCOPED_TRACE(expected.kind);
        QueueRow *shownRow = row(expected.job);
        EXPECT_EQ(labelText(shownRow, "badge"), QStringLiteral("成功"));
        EXPECT_EQ(shown(shownRow, "notice"), !expected.notice.isEmpty());
        if (!expected.notice.isEmpty())
            EXPECT_EQ(labelText(shownRow, "notice"), expected.notice.text());
        // The line comes from the job's choices and its source, so it has to stay after success,
        // next to any notice.
        EXPECT_EQ(shown(shownRow, "leftOut"), !expected.leftOut.isEmpty());
    }
}

// The name and the size line of a row are read whole where the row has
// room for them, in every language: only a name longer than the row is
// shortened, in its middle; the size line wraps rather than lose a figure.
TEST_F(QueueViewTest, NamesAndSizeLinesFitTheRowInEveryLanguage)
{
    const JobPointer plain = enqueue(
        QStringLiteral("plain-english-name-abc.mp4"), QStringLiteral("plain-small.mp4"),
        TranscodeOperation::compress(QStringLiteral("mp4"), 2000, 720, VideoEncoder::h264),
        TranscodeJobStatus::succeeded(file(QStringLiteral("plain-small.mp4")), 20'480'000));
    // Too long for a row at the popover's width, while the name above fits; the loop below tells
    // the two rows apart by their job.
    const QString longName =
        QStringLiteral("a-rather-long-holiday-recording-from-the-coast-with-the-whole-family-clip30.mp4");
    const JobPointer tooLong = enqueue(longName, QStringLiteral("long-small.mp4"),
                                       TranscodeOperation::compress(QStringLiteral("mp4"), 2000, 720, VideoEncoder::h264),
                                       TranscodeJobStatus::succeeded(file(QStringLiteral("long-small.mp4")), 19'000'000));
    // Restores the language however the test ends, since a failed ASSERT in the loop returns at
    // once and skips whatever follows.
    struct SourceLanguageAfterwards {
        ~SourceLanguageAfterwards() { AppLanguage::apply(AppLanguage::zhHans); }
    } restore;
    for (const AppLanguage::Case language : {AppLanguage::zhHans, AppLanguage::zhHant, AppLanguage::en}) {
        AppLanguage::apply(language);
        // Built after the language is applied, so its rows are written in that language from the
        // start and no status change is needed to refresh them.
        QueuePopover popover(*queue, *app, [](const QList<QUrl> &) {});
        popover.show();
        settle();
        // Also goes into the picture's file name, so the three languages do not overwrite one
        // another.
        const QString languageName = AppLanguage(language).rawValue();
        SCOPED_TRACE(languageName.toStdString());
        for (QueueRow *shownRow : popover.view()->rows()) {
            auto *title = part<ElidedLabel>(shownRow, "title");
            QLabel *result = part(shownRow, "result");
            ASSERT_TRUE(title && result);
            if (shownRow->job() == plain) {
                // Equal texts mean that nothing was shortened.
                EXPECT_EQ(title->displayedText(), title->text());
            } else {
                EXPECT_NE(title->displayedText(), title->text());
                // Both ends of the name survive, so the part left out lies in the middle and the
                // number and extension can still be read.
                EXPECT_TRUE(title->displayedText().startsWith(QStringLiteral("a-rather")));
                EXPECT_TRUE(title->displayedText().endsWith(QStringLiteral("clip30.mp4")));
            }
            // The whole size line is drawn: the label is as tall as its
            // lines at its width, and as wide as the row lets it be.
            EXPECT_TRUE(result->isVisibleTo(shownRow));
            EXPECT_GE(result->height(), result->heightForWidth(result->width())) << result->text().toStdString();
            // Maps the label's right edge into the row, because its own width says nothing about
            // where it starts.
            EXPECT_LE(result->mapTo(shownRow, QPoint(result->width(), 0)).x(), shownRow->width());
        }
        EXPECT_TRUE(popover.grab().toImage().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/queue-row-fit-")
                                                  + languageName + QStringLiteral(".png")));
    }
}

// The batch tab over a folder of 2,000 videos in mixed stages, each measure
// beside its yardstick:
//   - building the tab and painting it the first time at 2,000 videos against
//     the same at 20: at most 1.5×;
//   - paging through the list from top to bottom: each page's paint against
//     a plain QListView of the same 2,000 file names: at most 2×;
//   - a run-like stream (every video through four stages, ten progress ticks
//     in each) with the tab and the queue window shown against the same
//     stream with no view: at most 1.5×. The event loop gets a turn, with
//     whatever it paints, after each stage of a video; the same stream with
//     a turn after every single change is printed beside it;
//   - re-deriving every video's stage after a change of subtitle content,
//     target language, container, naming and location, with the tab shown,
//     at 2,000 videos against 200: at most 12× (the cost grows with the
//     list, not with its square).
// Paired measures run in one iteration, their order rotating, so the load of
// the machine hits both alike; each prints its mean and fastest ratio.
#include "PairedMeasure.h"

#include "batch/intake/BatchIntake.h"
#include "batch/list/BatchSubtitleManager.h"
#include "batch/list/BatchSubtitleServices.h"
#include "batch/run/BatchRunControl.h"
#include "batch/run/BatchRunRecord.h"
#include "services/LocalizedMessage.h"
#include "services/SettingsStore.h"
#include "ui/batch/list/BatchItemListView.h"
#include "ui/batch/prerun/BatchPreRunCheck.h"
#include "ui/batch/queue/BatchQueueWindowView.h"
#include "ui/batch/tab/BatchSubtitleModeView.h"
#include "ui/batch/tabkit/BatchBusyWatch.h"
#include "ui/batch/tabkit/BatchTabContext.h"
#include "ui/batch/tabkit/BatchTabState.h"
#include "ui/batch/tabkit/FrameRefresh.h"

#include <QApplication>
#include <QEventLoop>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kManyCount = 2'000;
constexpr int kFewCount = 20;

QTemporaryDir *scratch = nullptr;

using Kind = BatchSubtitleStage::Kind;

// Videos in every stage, orientation and note a scanned folder shows,
// spread over a few subfolders.
QList<BatchSubtitleItem> syntheticItems(int count)
{
    const BatchSubtitleStage stages[] = {
        Kind::pendingSRT,
        Kind::srtReady,
        Kind::translated,
        Kind::done,
        BatchSubtitleStage::failed(localizedMessage(QStringLiteral("识别失败"))),
        BatchSubtitleStage::failed(localizedMessage(QStringLiteral("压制失败\n\n输出文件夹不可写，换一个输出位置后重试。"))),
        Kind::pendingSRT,
        Kind::done,
    };
    QList<BatchSubtitleItem> items;
    items.reserve(count);
    for (int index = 0; index < count; ++index) {
        BatchSubtitleItem made;
        made.relativePath = QStringLiteral("第%1季/clip-%2.mp4").arg(index % 7).arg(index, 4, 10, QLatin1Char('0'));
        made.url = QUrl::fromLocalFile(QStringLiteral("/videos/") + made.relativePath);
        made.stage = stages[index % std::size(stages)];
        made.durationSeconds = 30 + index % 600;
        switch (index % 5) {
        case 0:
        case 1:
        case 2:
            made.pixelWidth = 1920;
            made.pixelHeight = 1080;
            break;
        case 3:
            made.pixelWidth = 1080;
            made.pixelHeight = 1920;
            break;
        default:
            break; // size unknown
        }
        if (index % 11 == 0)
            made.containerNote = BatchContainerNote{verbatimMessage(QStringLiteral("MKV")), localizedMessage(QStringLiteral("输出改用 MKV"))};
        items.append(made);
    }
    return items;
}

QStringList fileNames(const QList<BatchSubtitleItem> &items)
{
    QStringList names;
    for (const BatchSubtitleItem &item : items)
        names << item.url.fileName();
    return names;
}

// A batch list as a finished scan leaves it, with its own settings.
struct Batch {
    std::unique_ptr<SettingsStore> defaults;
    std::unique_ptr<BatchSubtitleManager> manager;

    Batch(const QString &name, const QList<BatchSubtitleItem> &items, BatchFileSystem *fileSystem = nullptr)
    {
        defaults = std::make_unique<SettingsStore>(scratch->filePath(name + QStringLiteral(".json")));
        BatchSubtitleManager::Services services;
        services.fileSystem = fileSystem;
        services.defaults = defaults.get();
        services.log = [](KlemvoLogger::Level, const QString &) {};
        manager = std::make_unique<BatchSubtitleManager>(services);
        manager->setFolderURL(QUrl::fromLocalFile(QStringLiteral("/videos")));
        manager->setItems(items);
        manager->intake().setScanState(BatchIntake::ScanState::Kind::ready);
    }
};

std::unique_ptr<BatchSubtitleModeView> showTab(Batch &batch)
{
    BatchSubtitleModeView::Services services;
    services.defaults = batch.defaults.get();
    auto view = std::make_unique<BatchSubtitleModeView>(*batch.manager, services);
    view->resize(1180, 760);
    view->show();
    return view;
}

// What the window system would ask for next: pending layouts, then a paint.
void settleAndPaint(QWidget &widget)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    widget.repaint();
}

// The start of a run as the screen shows it before the first video moves:
// the sections refresh on the next display frame and lay themselves out
// after that, so a few frames pass before the first paint is taken.
void settleRunStart(std::initializer_list<QWidget *> widgets)
{
    QEventLoop frames;
    QTimer::singleShot(int(4 * FrameRefresh::frameInterval().count()), &frames, &QEventLoop::quit);
    frames.exec();
    for (QWidget *widget : widgets)
        settleAndPaint(*widget);
}

using benchsupport::Pair;
using benchsupport::report;
using benchsupport::timeInTurn;

void BM_TabAtTwoThousandAgainstTwenty(benchmark::State &state)
{
    Batch many(QStringLiteral("many"), syntheticItems(kManyCount));
    Batch few(QStringLiteral("few"), syntheticItems(kFewCount));
    Pair pair;
    int rotation = 0;
    for (auto _ : state) {
        std::unique_ptr<BatchSubtitleModeView> views[2];
        timeInTurn(pair, rotation++, [&](int which) {
            views[which] = showTab(which == 0 ? many : few);
            settleAndPaint(*views[which]);
        });
        // Both sides free what they made outside the timing.
        state.PauseTiming();
        views[0].reset();
        views[1].reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    report(state, pair, "tab at 2,000 videos", "tab at 20", "many_vs_few");
}

// One step down by a page, painted at once.
struct Sweep {
    double total = 0;
    double slowest = 0;
    int steps = 0;

    void add(const Sweep &other)
    {
        total += other.total;
        steps += other.steps;
        slowest = std::max(slowest, other.slowest);
    }
    double mean() const { return steps ? total / steps : 0; }
};

Sweep sweepByPages(QAbstractItemView &view)
{
    Sweep sweep;
    QScrollBar *bar = view.verticalScrollBar();
    bar->setValue(0);
    view.viewport()->repaint();
    while (bar->value() < bar->maximum()) {
        const double before = benchsupport::wallSeconds();
        bar->setValue(bar->value() + bar->pageStep());
        view.viewport()->repaint();
        const double took = benchsupport::wallSeconds() - before;
        sweep.total += took;
        sweep.slowest = std::max(sweep.slowest, took);
        ++sweep.steps;
    }
    return sweep;
}

void BM_PagingAgainstAPlainList(benchmark::State &state)
{
    const QList<BatchSubtitleItem> items = syntheticItems(kManyCount);
    Batch batch(QStringLiteral("paging"), items);
    BatchTabState tabState(*batch.defaults);
    BatchBusyWatch busy(*batch.manager, batch.manager->runRecord());
    BatchPreRunCheck check(tabState, BatchPreRunCheck::Operations::of(*batch.manager));
    BatchItemListView ours(BatchTabContext::of(*batch.manager, tabState, check, busy), nullptr);
    QStringListModel names(fileNames(items));
    QListView plain;
    plain.setModel(&names);
    plain.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(&ours), static_cast<QAbstractItemView *>(&plain)}) {
        view->resize(900, 320);
        view->show();
        settleAndPaint(*view);
    }
    Sweep ourSweep;
    Sweep plainSweep;
    int rotation = 0;
    for (auto _ : state) {
        if (rotation++ % 2 == 0) {
            ourSweep.add(sweepByPages(ours));
            plainSweep.add(sweepByPages(plain));
        } else {
            plainSweep.add(sweepByPages(plain));
            ourSweep.add(sweepByPages(ours));
        }
    }
    const double ratio = ourSweep.mean() / plainSweep.mean();
    std::fprintf(stderr,
                 "page of batch rows %.3f ms (slowest %.3f ms, %d pages), page of a plain list %.3f ms (slowest "
                 "%.3f ms, %d pages): %.2f×\n",
                 ourSweep.mean() * 1000, ourSweep.slowest * 1000, ourSweep.steps / std::max(1, rotation),
                 plainSweep.mean() * 1000, plainSweep.slowest * 1000, plainSweep.steps / std::max(1, rotation), ratio);
    state.counters["rows_step_ms"] = ourSweep.mean() * 1000;
    state.counters["plain_step_ms"] = plainSweep.mean() * 1000;
    state.counters["rows_vs_plain"] = ratio;
}

// Every video waits for its subtitles, and a run takes them all through
// recognition, translation and burning.
QList<BatchSubtitleItem> pendingItems()
{
    QList<BatchSubtitleItem> items = syntheticItems(kManyCount);
    for (BatchSubtitleItem &item : items)
        item.stage = Kind::pendingSRT;
    return items;
}

void startRun(BatchSubtitleManager &manager)
{
    BatchRunPlan plan;
    QSet<QString> everyone;
    for (const BatchSubtitleItem &item : manager.items())
        everyone.insert(item.relativePath);
    plan.phases = {{BatchRunPhase::recognize, everyone}, {BatchRunPhase::prepare, everyone},
                   {BatchRunPhase::burn, everyone}};
    manager.setSelectedIDs(everyone);
    manager.runRecord().setRunPlan(plan);
    manager.runRecord().setIsRunning(true);
}

void endRun(BatchSubtitleManager &manager)
{
    manager.runRecord().setActiveProgress(std::nullopt);
    manager.runRecord().setIsRunning(false);
    manager.runRecord().setRunPlan(std::nullopt);
}

// The run's changes as the engine makes them; `turn` gives the event loop
// its turn.
template <typename Turn> void streamRun(BatchSubtitleManager &manager, bool turnAfterEveryChange, Turn turn)
{
    const Kind stages[] = {Kind::generatingSRT, Kind::translating, Kind::burning, Kind::done};
    const QString labels[] = {QStringLiteral("识别中"), QStringLiteral("翻译中"), QStringLiteral("压制中"),
                              QStringLiteral("完成")};
    const QList<BatchSubtitleItem> items = manager.items();
    for (const BatchSubtitleItem &item : items) {
        for (int stage = 0; stage < 4; ++stage) {
            manager.setStage(stages[stage], item.relativePath);
            if (turnAfterEveryChange)
                turn();
            for (int tick = 1; tick <= 10; ++tick) {
                manager.runRecord().setActiveProgress(
                    BatchRunControl::ActiveProgress{item.relativePath, localizedMessage(labels[stage]), tick / 10.0});
                if (turnAfterEveryChange)
                    turn();
            }
            if (!turnAfterEveryChange)
                turn();
        }
    }
}

void BM_RunStreamWithTheTabAgainstNone(benchmark::State &state)
{
    const bool everyChange = state.range(0) != 0;
    Pair pair;
    int rotation = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Batch shown(QStringLiteral("stream-shown"), pendingItems());
        Batch bare(QStringLiteral("stream-bare"), pendingItems());
        std::unique_ptr<BatchSubtitleModeView> view = showTab(shown);
        // The queue window follows the same list beside the tab.
        auto queue = std::make_unique<BatchQueueWindowView>(*shown.manager, shown.manager->runRecord(), shown.manager->run(), nullptr);
        queue->resize(720, 560);
        queue->show();
        settleAndPaint(*queue);
        settleAndPaint(*view);
        startRun(*shown.manager);
        startRun(*bare.manager);
        settleRunStart({view.get(), queue.get()});
        state.ResumeTiming();
        // A turn of the event loop: posted events, due timers, paints.
        const auto turn = [] { QCoreApplication::processEvents(); };
        timeInTurn(pair, rotation++,
                   [&](int which) { streamRun(which == 0 ? *shown.manager : *bare.manager, everyChange, turn); });
        state.PauseTiming();
        endRun(*shown.manager);
        endRun(*bare.manager);
        queue.reset();
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    report(state, pair, everyChange ? "run stream, a turn per change, tab shown" : "run stream, tab shown",
           "no view", everyChange ? "shown_vs_none_every_change" : "shown_vs_none");
}

// A disk on which the translated subtitles and the burned videos of every
// video exist and nothing else does, answered from memory so the measure is
// the list's own work: every change of subtitle content moves every video
// between waiting and finished.
class TranslatedOutputsOnly final : public BatchFileSystem {
public:
    bool exists(const QString &path) override
    {
        return path.contains(QStringLiteral(".translated.")) || path.contains(QStringLiteral("_字幕烧录"))
               || path.contains(QStringLiteral("-zh-Hans"));
    }
    bool opensForReading(const QString &path) override { return exists(path); }
};

// One round of the five setting changes that re-derive the stages, each as
// the settings cards make it, then a turn of the event loop for the tab.
void changeEverySetting(BatchSubtitleManager &manager, int round)
{
    const bool odd = round % 2 != 0;
    const auto change = [&manager](auto edit) {
        BatchSubtitleStyle style = manager.style();
        edit(style);
        manager.setStyle(style);
        manager.refreshStagesFromDisk();
    };
    change([odd](BatchSubtitleStyle &style) {
        style.subtitleMode = odd ? BilingualDisplayMode::originalOnly : BilingualDisplayMode::translatedOnly;
    });
    change([odd](BatchSubtitleStyle &style) {
        style.targetLanguageName = odd ? QStringLiteral("English") : QStringLiteral("简体中文");
    });
    change([odd](BatchSubtitleStyle &style) {
        style.outputContainer = odd ? BatchOutputContainer::followSource : BatchOutputContainer::mp4;
    });
    change([odd](BatchSubtitleStyle &style) {
        style.namingStyle = odd ? BatchNamingStyle::languageTag : BatchNamingStyle::chineseSuffix;
    });
    change([odd](BatchSubtitleStyle &style) {
        style.outputLocation = odd ? BatchOutputLocation::sourceFolder : BatchOutputLocation::subfolder;
    });
    QCoreApplication::processEvents();
}

void BM_SettingChangeAtTwoThousandAgainstTwoHundred(benchmark::State &state)
{
    TranslatedOutputsOnly disk;
    Batch many(QStringLiteral("settings-many"), pendingItems(), &disk);
    QList<BatchSubtitleItem> fewItems = pendingItems();
    fewItems.resize(kManyCount / 10);
    Batch few(QStringLiteral("settings-few"), fewItems, &disk);
    std::unique_ptr<BatchSubtitleModeView> views[2] = {showTab(many), showTab(few)};
    settleAndPaint(*views[0]);
    settleAndPaint(*views[1]);
    Pair pair;
    int rotation = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        timeInTurn(pair, rotation++,
                   [&](int which) { changeEverySetting(which == 0 ? *many.manager : *few.manager, round); });
    }
    report(state, pair, "setting changes at 2,000 videos", "at 200", "many_vs_tenth");
}

BENCHMARK(BM_TabAtTwoThousandAgainstTwenty)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);
BENCHMARK(BM_PagingAgainstAPlainList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_RunStreamWithTheTabAgainstNone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_SettingChangeAtTwoThousandAgainstTwoHundred)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QTemporaryDir folder;
    scratch = &folder;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The subtitle panel over a 100,000-cue document: one Down-arrow step (the
// key through the panel's key filter, the selection moved to the next row,
// that row scrolled into view and the table repainted) against one
// SubtitleState::visibleCues() of the same document: at most 3×.
// The two run in one iteration, their order rotating, so the load of the
// machine hits both alike; the mean and fastest ratios are printed.
#include "BenchSupport.h"
#include "SRTCorpus.h"

#include "app/AppState.h"
#include "services/SettingsStore.h"
#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/subtitles/cuetable/SubtitleCueListView.h"
#include "ui/subtitles/panel/SubtitlePanelView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kCueCount = 100'000;

class NoPlayback final : public PlaybackControlling {
public:
    void load(const std::optional<MediaItem> &) override {}
    void endCompositionPreview() override {}
};

void BM_DownArrowAgainstVisibleCues(benchmark::State &state)
{
    QTemporaryDir folder;
    SettingsStore defaults(folder.filePath(QStringLiteral("settings.json")));
    AppState::Dependencies dependencies;
    dependencies.defaults = &defaults;
    dependencies.log = [](KlemvoLogger::Level, const QString &) {};
    dependencies.playback = std::make_unique<NoPlayback>();
    AppState app(std::move(dependencies));

    SubtitleState document;
    QList<SubtitleCue> cues;
    cues.reserve(kCueCount);
    for (const TimedText &cue : makeBilingualCues(kCueCount)) {
        const qsizetype split = cue.text.indexOf(QLatin1Char('\n'));
        cues.append(SubtitleCue::make(cue.start, cue.end, split < 0 ? cue.text : cue.text.left(split),
                                      split < 0 ? std::nullopt : std::optional<QString>(cue.text.mid(split + 1))));
    }
    document.setCues(cues);
    cues = {};

    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *focus = new QWidget;
    focus->setFocusPolicy(Qt::StrongFocus);
    column->addWidget(focus);
    MediaItem item{QUuid::createUuid(), QUrl::fromLocalFile(QStringLiteral("/bench/clip.mp4")), std::nullopt,
                   std::nullopt};
    auto *panel = new SubtitlePanelView(app, item, document, nullptr);
    column->addWidget(panel, 1);
    window.resize(1100, 800);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    focus->setFocus();
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    SubtitleCueListView *list = panel->cueList();
    list->viewport()->repaint();

    double wall[2] = {0, 0};
    double fastest[2] = {1e300, 1e300};
    int rotation = 0;
    for (auto _ : state) {
        for (int step = 0; step < 2; ++step) {
            const int which = (step + rotation) % 2;
            const double before = benchsupport::wallSeconds();
            if (which == 0) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                QApplication::sendEvent(focus, &press);
                list->viewport()->repaint();
            } else {
                benchmark::DoNotOptimize(document.cueListView().visibleCues().size());
            }
            const double took = benchsupport::wallSeconds() - before;
            wall[which] += took;
            fastest[which] = std::min(fastest[which], took);
        }
        ++rotation;
        // What the selection change left for later (the strip's selection
        // commands) runs outside the timing.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (document.cueListView().selectedCueIDs().size() != 1)
        state.SkipWithError("the arrow key did not move the selection");
    const double n = double(state.iterations());
    std::fprintf(stderr, "down arrow %.3f ms, visibleCues() %.3f ms: %.2f× (fastest %.2f×)\n", wall[0] * 1000 / n,
                 wall[1] * 1000 / n, wall[0] / wall[1], fastest[0] / fastest[1]);
    state.counters["arrow_vs_visible_cues"] = wall[0] / wall[1];
    state.counters["arrow_vs_visible_cues_fastest"] = fastest[0] / fastest[1];
}

BENCHMARK(BM_DownArrowAgainstVisibleCues)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return benchsupport::runBenchmarks(argc, argv);
}

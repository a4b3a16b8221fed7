// The cue table over a long document, each measure beside its yardstick:
//   - load to first paint (read the file, decode UTF-8, load the document,
//     show and paint the table) against reading the SRT alone (read, decode,
//     parse): at most 2.0×;
//   - scrolling top to bottom by pages: each step's repaint at 100,000 cues
//     at most 1.2× the same at 1,000 cues, and under 16 ms;
//   - a plain click on a row, and typing into the last cue, against one
//     plain pass over the cues: at most 2.0×. Measured up to the moment the
//     table has asked for its repaint; the repaint of the rows that changed
//     is printed beside it (what it costs does not grow with the document,
//     as the scrolling measure shows).
//   - a keystroke in the cue editor's text, the last cue selected, with the
//     table and the live subtitle over the picture following the document,
//     against one plain pass over the cues: at most 2.0×.
// Paired measures run in one iteration, their order rotating, so the load of
// the machine hits both alike; each prints its mean and fastest ratio.
#include "BenchSupport.h"
#include "PairedMeasure.h"
#include "SRTCorpus.h"

#include "app/AppState.h"
#include "services/SettingsStore.h"
#include "subtitles/text/SRTCodec.h"
#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleBurnStyle.h"
#include "subtitles/document/SubtitleSplit.h"
#include "subtitles/document/SubtitleState.h"
#include "FakeMediaPlayer.h"
#include "ui/subtitles/cuetable/SubtitleCueEditorPanel.h"
#include "ui/subtitles/cuetable/SubtitleCueListView.h"
#include "ui/subtitles/cuetable/SubtitleCueTableModel.h"
#include "ui/subtitles/overlay/SubtitleLivePreviewOverlay.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

namespace {

constexpr int kLongCount = 100'000;
constexpr int kShortCount = 1'000;

class NoPlayback final : public PlaybackControlling {
public:
    void load(const std::optional<MediaItem> &) override {}
    void endCompositionPreview() override {}
};

struct Workspace {
    QTemporaryDir folder;
    std::unique_ptr<SettingsStore> defaults;
    std::unique_ptr<AppState> app;
    QString longFile;
    QString shortFile;
};
Workspace *workspace = nullptr;

QString writeCorpus(int count, const QString &name)
{
    const QString path = workspace->folder.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(SRTCodec::serializeUtf8(makeBilingualCues(count)));
    return path;
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// A table as the subtitle panel shows it, shown and laid out.
std::unique_ptr<SubtitleCueListView> showTable(SubtitleState &doc)
{
    auto view = std::make_unique<SubtitleCueListView>(&doc, &doc.cueListView(), &doc.split(), workspace->app.get(),
                                                      SubtitleCueListView::Host{});
    view->resize(1100, 720);
    view->show();
    QCoreApplication::processEvents();
    return view;
}

void paintNow(SubtitleCueListView &view)
{
    view.viewport()->repaint();
}

using benchsupport::Pair;
using benchsupport::report;
using benchsupport::timeInTurn;

void BM_LoadToFirstPaintAgainstReadingTheSRT(benchmark::State &state)
{
    Pair pair;
    int rotation = 0;
    for (auto _ : state) {
        std::unique_ptr<SubtitleState> doc;
        std::unique_ptr<SubtitleCueListView> view;
        TimedTexts parsed;
        timeInTurn(pair, rotation++, [&](int which) {
            if (which == 0) {
                doc = std::make_unique<SubtitleState>();
                doc->loadSRTText(readText(workspace->longFile), QStringLiteral("long.srt"));
                view = showTable(*doc);
                paintNow(*view);
            } else {
                parsed = SRTCodec::read(readText(workspace->longFile)).cues;
                benchmark::DoNotOptimize(parsed.size());
            }
        });
        // Both sides free what they made outside the timing.
        state.PauseTiming();
        view.reset();
        doc.reset();
        parsed = {};
        state.ResumeTiming();
    }
    report(state, pair, "load to first paint", "reading the SRT", "load_vs_read");
}

// One step down by a page, painted at once; the mean and slowest step.
struct Sweep {
    double total = 0;
    double slowest = 0;
    int steps = 0;
};

Sweep sweepByPages(SubtitleCueListView &view)
{
    Sweep sweep;
    QScrollBar *bar = view.verticalScrollBar();
    bar->setValue(0);
    paintNow(view);
    while (bar->value() < bar->maximum()) {
        const double before = benchsupport::wallSeconds();
        bar->setValue(bar->value() + bar->pageStep());
        paintNow(view);
        const double took = benchsupport::wallSeconds() - before;
        sweep.total += took;
        sweep.slowest = std::max(sweep.slowest, took);
        ++sweep.steps;
    }
    return sweep;
}

void BM_ScrollByPagesLongAgainstShort(benchmark::State &state)
{
    SubtitleState longDoc;
    longDoc.loadSRTText(readText(workspace->longFile), QStringLiteral("long.srt"));
    SubtitleState shortDoc;
    shortDoc.loadSRTText(readText(workspace->shortFile), QStringLiteral("short.srt"));
    const auto longView = showTable(longDoc);
    const auto shortView = showTable(shortDoc);
    Sweep longSweep;
    Sweep shortSweep;
    for (auto _ : state) {
        const Sweep l = sweepByPages(*longView);
        const Sweep s = sweepByPages(*shortView);
        longSweep.total += l.total;
        longSweep.steps += l.steps;
        longSweep.slowest = std::max(longSweep.slowest, l.slowest);
        shortSweep.total += s.total;
        shortSweep.steps += s.steps;
        shortSweep.slowest = std::max(shortSweep.slowest, s.slowest);
    }
    const double longStep = longSweep.total / longSweep.steps;
    const double shortStep = shortSweep.total / shortSweep.steps;
    std::fprintf(stderr,
                 "page step at %d cues %.3f ms (slowest %.3f ms, %d steps), at %d cues %.3f ms (slowest %.3f ms): "
                 "%.2f×\n",
                 kLongCount, longStep * 1000, longSweep.slowest * 1000, longSweep.steps, kShortCount,
                 shortStep * 1000, shortSweep.slowest * 1000, longStep / shortStep);
    state.counters["long_step_ms"] = longStep * 1000;
    state.counters["long_slowest_ms"] = longSweep.slowest * 1000;
    state.counters["short_step_ms"] = shortStep * 1000;
    state.counters["long_vs_short"] = longStep / shortStep;
}

// One plain pass over the cues: what any walk of the document costs at least.
double plainPass(const SubtitleState &doc)
{
    double sum = 0;
    for (const SubtitleCue &cue : doc.cues())
        sum += cue.end - cue.start;
    return sum;
}

void BM_ClickAndTypeAgainstOnePass(benchmark::State &state)
{
    SubtitleState doc;
    doc.loadSRTText(readText(workspace->longFile), QStringLiteral("long.srt"));
    const auto view = showTable(doc);
    paintNow(*view);
    QWidget *viewport = view->viewport();
    quint64 timestamp = 1'000'000;
    int turn = 0;
    Pair click;
    Pair type;
    double repaint = 0;
    const QUuid last = doc.cues().constLast().id;
    const QString texts[2] = {u"第一种说法"_qs, u"第二种说法"_qs};
    for (auto _ : state) {
        timeInTurn(click, turn, [&](int which) {
            if (which == 0) {
                // Rows far apart in time, so no click completes a double click.
                const QPoint point = view->rowGeometry(turn % 2 ? 3 : 6).text.center().toPoint();
                timestamp += 10'000;
                QMouseEvent press(QEvent::MouseButtonPress, point, viewport->mapToGlobal(point), Qt::LeftButton,
                                  Qt::LeftButton, Qt::NoModifier);
                press.setTimestamp(timestamp);
                QApplication::sendEvent(viewport, &press);
                QMouseEvent release(QEvent::MouseButtonRelease, point, viewport->mapToGlobal(point), Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier);
                release.setTimestamp(timestamp + 30);
                QApplication::sendEvent(viewport, &release);
            } else {
                benchmark::DoNotOptimize(plainPass(doc));
            }
        });
        const double before = benchsupport::wallSeconds();
        // The update the click asked for: the rows whose selection flipped.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        repaint += benchsupport::wallSeconds() - before;
        timeInTurn(type, turn, [&](int which) {
            if (which == 0) {
                doc.updateCueText(last, texts[turn % 2]);
            } else {
                benchmark::DoNotOptimize(plainPass(doc));
            }
        });
        ++turn;
    }
    report(state, click, "a plain click on a row", "one pass over the cues", "click_vs_pass");
    std::fprintf(stderr, "repainting after a click: %.3f ms\n", repaint * 1000 / double(state.iterations()));
    state.counters["click_repaint_ms"] = repaint * 1000 / double(state.iterations());
    report(state, type, "typing into the last cue", "one pass over the cues", "type_vs_pass");
}

void BM_EditorKeystrokeAgainstOnePass(benchmark::State &state)
{
    SubtitleState doc;
    doc.loadSRTText(readText(workspace->longFile), QStringLiteral("long.srt"));
    const auto view = showTable(doc);
    paintNow(*view);
    const SubtitleCue &last = doc.cues().constLast();
    FakeMediaPlayer player;
    player.setPosition((last.start + last.end) / 2);
    SubtitleLivePreviewOverlay overlay(doc, doc.burnStyle(), player, false);
    overlay.resize(640, 360);
    overlay.show();
    SubtitleCueEditorPanel editor(doc, doc.cueListView());
    editor.resize(360, 300);
    editor.show();
    doc.cueListView().selectCue(last.id, false, false);
    QCoreApplication::processEvents();
    QPlainTextEdit *field = editor.originalEditor();
    field->moveCursor(QTextCursor::End);
    int turn = 0;
    Pair pair;
    for (auto _ : state) {
        timeInTurn(pair, turn, [&](int which) {
            if (which == 0) {
                // A character typed, then taken back, so the text stays short.
                const bool typing = turn % 2 == 0;
                QKeyEvent key(QEvent::KeyPress, typing ? Qt::Key_unknown : Qt::Key_Backspace, Qt::NoModifier,
                              typing ? u"字"_qs : QString());
                QApplication::sendEvent(field, &key);
            } else {
                benchmark::DoNotOptimize(plainPass(doc));
            }
        });
        ++turn;
    }
    if (overlay.shownText() != doc.burnStyle().previewText(player.position()))
        state.SkipWithError("the live subtitle did not follow the edit");
    report(state, pair, "a keystroke in the cue editor", "one pass over the cues", "keystroke_vs_pass");
}

BENCHMARK(BM_LoadToFirstPaintAgainstReadingTheSRT)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_ScrollByPagesLongAgainstShort)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ClickAndTypeAgainstOnePass)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(500);
BENCHMARK(BM_EditorKeystrokeAgainstOnePass)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(500);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    Workspace space;
    workspace = &space;
    space.defaults = std::make_unique<SettingsStore>(space.folder.filePath(QStringLiteral("settings.json")));
    AppState::Dependencies dependencies;
    dependencies.engine = FFmpegTranscodeEngine::shared();
    dependencies.defaults = space.defaults.get();
    dependencies.log = [](KlemvoLogger::Level, const QString &) {};
    dependencies.playback = std::make_unique<NoPlayback>();
    space.app = std::make_unique<AppState>(std::move(dependencies));
    std::fprintf(stderr, "writing the %d- and %d-cue SRT files…\n", kLongCount, kShortCount);
    space.longFile = writeCorpus(kLongCount, QStringLiteral("long.srt"));
    space.shortFile = writeCorpus(kShortCount, QStringLiteral("short.srt"));

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

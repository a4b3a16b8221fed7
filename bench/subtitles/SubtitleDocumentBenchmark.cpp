// The document's two heavy moments: loading a long recognition result (the
// cues are rebuilt through the sentence splitter) and undoing an edit of the
// whole document.

#include "BenchSupport.h"

#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/CueTimeShift.h"
#include "subtitles/document/SubtitleSplit.h"
#include "subtitles/document/SubtitleState.h"

#include <QCoreApplication>
#include <QUndoStack>

#include <benchmark/benchmark.h>

namespace {

constexpr int kSegmentCount = 20'000;

// Recognition output as an engine hands it over: short fragments, some
// ending a sentence and some not, Chinese and English mixed, with the
// surrounding blanks engines leave.
TimedTexts recognisedSegments(int count)
{
    static const QStringList fragments{
        u" 今天我们来聊一聊"_qs, u"这个城市的历史，"_qs, u"它比大多数人想的要久远得多。"_qs,
        u" So the first thing"_qs, u"you notice is the river"_qs, u"running right through the old town. "_qs,
        u"你看这座桥"_qs, u"已经有三百多年了！"_qs, u"Isn't that amazing?"_qs,
        u"我们继续往前走，"_qs, u"去看看那边的市场"_qs, u"还有街角的那家老茶馆。"_qs,
    };
    TimedTexts segments;
    segments.reserve(count);
    double t = 0;
    for (int i = 0; i < count; ++i) {
        const double length = 0.8 + (i % 7) * 0.35;
        segments.append(TimedText{t, t + length, fragments[i % fragments.size()]});
        t += length + ((i % 5 == 0) ? 0.6 : 0.1);
    }
    return segments;
}

void loadRecognisedSegments(benchmark::State &state)
{
    const TimedTexts segments = recognisedSegments(kSegmentCount);
    SubtitleState doc;
    for (auto _ : state) {
        doc.loadRawSegments(segments, u"lecture.mp4"_qs, RecognitionSegmentation::mergeSentences);
        benchmark::DoNotOptimize(doc.cues().size());
    }
    state.counters["cues"] = double(doc.cues().size());
}

// One undo of "merge into sentences in one step" over 20,000 cues. Each
// iteration redoes the edit outside the timing, so every timed undo swaps a
// whole cue list back.
void undoWholeDocumentEdit(benchmark::State &state)
{
    SubtitleState doc;
    doc.loadRawSegments(recognisedSegments(kSegmentCount), u"lecture.mp4"_qs,
                        RecognitionSegmentation::original);
    // Observers see every change, as the cue list would.
    int notifications = 0;
    QObject::connect(&doc, &SubtitleState::cuesChanged, [&] { ++notifications; });
    const qsizetype before = doc.cues().size();
    doc.split().mergeAllIntoSentences();
    const qsizetype after = doc.cues().size();

    for (auto _ : state) {
        doc.undoManager()->undo();
        benchmark::DoNotOptimize(doc.cues().size());
        state.PauseTiming();
        doc.undoManager()->redo();
        state.ResumeTiming();
    }
    state.counters["cuesBefore"] = double(before);
    state.counters["cuesAfter"] = double(after);
    benchmark::DoNotOptimize(notifications);
}

// One undo of shifting every one of 20,000 cues: the cue count stays, so the
// document compares the lists before it notifies.
void undoShiftAll(benchmark::State &state)
{
    SubtitleState doc;
    doc.loadRawSegments(recognisedSegments(kSegmentCount), u"lecture.mp4"_qs,
                        RecognitionSegmentation::original);
    doc.timeShift().shiftTimes(TimeShiftTarget::all, {}, 1.5);
    for (auto _ : state) {
        doc.undoManager()->undo();
        benchmark::DoNotOptimize(doc.cues().size());
        state.PauseTiming();
        doc.undoManager()->redo();
        state.ResumeTiming();
    }
    state.counters["cues"] = double(doc.cues().size());
}

BENCHMARK(loadRecognisedSegments)->Name("SubtitleState/loadRecognised/20000")->Unit(benchmark::kMillisecond);
BENCHMARK(undoWholeDocumentEdit)->Name("SubtitleState/undoMergeAll/20000")->Unit(benchmark::kMillisecond);
BENCHMARK(undoShiftAll)->Name("SubtitleState/undoShiftAll/20000")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return benchsupport::runBenchmarks(argc, argv);
}

// The sentence splitter on one long cue of text without spaces or
// punctuation (a one-line SRT, a transcript pasted whole), at 2N characters
// against N, for each way the length pass runs:
//   - a manual limit of 14 characters (a portrait batch layout);
//   - the short tier's automatic limit;
//   - the same text with a space every 9 characters and a limit of 14.
// The cost must grow with the text, not with its square: each ratio stays
// under 2.5×. Measured in processor time, which the load of other programs
// on the machine inflates far less than wall time (the split runs on one
// thread). Run on demand: bench_sentence_splitter (it prints the ratios).
#include "BenchSupport.h"
#include "PairedMeasure.h"

#include "subtitles/text/SentenceSplitter.h"

#include <benchmark/benchmark.h>

namespace {

using SentenceSplitter::Tier;

constexpr qsizetype kCharacters = 1'000'000;

QString unbrokenText(qsizetype characters, int spaceEvery)
{
    static const QString syllables = u"今天我们来聊一聊这个城市的历史它比大多数人想的要久远得多"_qs;
    QString text;
    text.reserve(characters);
    for (qsizetype i = 0; i < characters; ++i) {
        if (spaceEvery > 0 && i % spaceEvery == spaceEvery - 1)
            text += u' ';
        else
            text += syllables[i % syllables.size()];
    }
    return text;
}

struct Setting {
    const char *name;
    Tier tier;
    int maxChars;
    bool automatic;
    int spaceEvery;
};

const Setting kSettings[] = {
    {"limit 14, no spaces", Tier::original, 14, false, 0},
    {"short tier, no spaces", Tier::all, 0, true, 0},
    {"limit 14, a space every 9", Tier::original, 14, false, 9},
};

// The cue lasts ten minutes: every piece is far too short to read, so each
// would be joined to a neighbour if the limit allowed it.
void BM_TwiceTheTextAgainstOnce(benchmark::State &state)
{
    const Setting &setting = kSettings[state.range(0)];
    const TimedTexts texts[2] = {{{0, 600, unbrokenText(2 * kCharacters, setting.spaceEvery)}},
                                 {{0, 600, unbrokenText(kCharacters, setting.spaceEvery)}}};
    qsizetype pieces[2] = {0, 0};
    // Once each untimed: the first split of a run also loads the character
    // rules and grows the heap.
    for (const TimedTexts &text : texts)
        benchmark::DoNotOptimize(
            SentenceSplitter::split(text, setting.tier, setting.maxChars, setting.automatic, false).size());
    benchsupport::Pair pair;
    int rotation = 0;
    for (auto _ : state) {
        benchsupport::timeInTurn(
            pair, rotation++,
            [&](int which) {
                const TimedTexts cues =
                    SentenceSplitter::split(texts[which], setting.tier, setting.maxChars, setting.automatic, false);
                pieces[which] = cues.size();
                benchmark::DoNotOptimize(cues.size());
            },
            [] { return benchsupport::processorTime().own; });
    }
    const std::string label = std::string(setting.name) + ": 2N characters";
    benchsupport::report(state, pair, label.c_str(), "N", "twice_vs_once");
    state.counters["pieces_2N"] = double(pieces[0]);
    state.counters["pieces_N"] = double(pieces[1]);
}

BENCHMARK(BM_TwiceTheTextAgainstOnce)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

} // namespace

int main(int argc, char **argv) { return benchsupport::runKeepingTheHeap(argc, argv); }

// Re-splitting one long cue (一键再分句 / 再次分句 on a one-line SRT, a
// transcript pasted whole) at 2N characters against N, for the three ways a
// text is halved:
//   - Chinese without spaces or marks: cut near the middle;
//   - the same with a clause mark every 40 characters: cut after the mark;
//   - English words with conjunctions: cut between words.
// The cost must grow with the text, not faster: each ratio stays under
// 2.5× (halving copies of the text at every level made it grow 5.3× for 4×
// the text). A second benchmark sets the re-split of N characters beside
// the import's split of the same line at the short tier.
// Measured in processor time, which the load of other programs inflates far
// less than wall time (the split runs on one thread). Run on demand:
// bench_resplit (it prints the ratios).
#include "BenchSupport.h"
#include "PairedMeasure.h"

#include "subtitles/text/SentenceSplitter.h"

#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kCharacters = 1'250'000;
constexpr int kLimit = 90;

QString chineseText(qsizetype characters, int markEvery)
{
    static const QString syllables = u"今天我们来聊一聊这个城市的历史它比大多数人想的要久远得多"_qs;
    QString text;
    text.reserve(characters);
    for (qsizetype i = 0; i < characters; ++i) {
        if (markEvery > 0 && i % markEvery == markEvery - 1)
            text += u'，';
        else
            text += syllables[i % syllables.size()];
    }
    return text;
}

QString englishText(qsizetype characters)
{
    static const QStringList words{u"the"_qs,    u"city"_qs,  u"is"_qs,      u"older"_qs, u"than"_qs, u"most"_qs,
                                   u"people"_qs, u"think"_qs, u"because"_qs, u"its"_qs,   u"walls"_qs, u"and"_qs,
                                   u"roads"_qs,  u"were"_qs,  u"built"_qs,   u"long"_qs,  u"ago"_qs};
    QString text;
    text.reserve(characters + 16);
    for (qsizetype i = 0; text.size() < characters; ++i) {
        if (!text.isEmpty())
            text += u' ';
        text += words[i % words.size()];
    }
    return text;
}

struct Kind {
    const char *name;
    QString (*make)(qsizetype characters);
};

const Kind kKinds[] = {
    {"Chinese, no marks", [](qsizetype n) { return chineseText(n, 0); }},
    {"Chinese, a clause mark every 40", [](qsizetype n) { return chineseText(n, 40); }},
    {"English words", englishText},
};

// The cue lasts an hour.
void BM_ResplitTwiceTheTextAgainstOnce(benchmark::State &state)
{
    const Kind &kind = kKinds[state.range(0)];
    const TimedText texts[2] = {{0, 3600, kind.make(2 * kCharacters)}, {0, 3600, kind.make(kCharacters)}};
    qsizetype pieces[2] = {0, 0};
    // Once each untimed: the first split of a run also loads the character
    // rules and grows the heap.
    for (const TimedText &text : texts)
        benchmark::DoNotOptimize(SentenceSplitter::resplit(text, kLimit).size());
    benchsupport::Pair pair;
    int rotation = 0;
    for (auto _ : state) {
        benchsupport::timeInTurn(
            pair, rotation++,
            [&](int which) {
                const TimedTexts cues = SentenceSplitter::resplit(texts[which], kLimit);
                pieces[which] = cues.size();
                benchmark::DoNotOptimize(cues.size());
            },
            [] { return benchsupport::processorTime().own; });
    }
    const std::string label = std::string(kind.name) + ": 2N characters";
    benchsupport::report(state, pair, label.c_str(), "N", "twice_vs_once");
    state.counters["pieces_2N"] = double(pieces[0]);
    state.counters["pieces_N"] = double(pieces[1]);
}

BENCHMARK(BM_ResplitTwiceTheTextAgainstOnce)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(6);

// Both read the whole line once; the re-split makes fewer, longer pieces.
void BM_ResplitAgainstTheImportSplit(benchmark::State &state)
{
    const TimedText text{0, 3600, chineseText(kCharacters, 0)};
    const TimedTexts material{text};
    auto importSplit = [&] { return SentenceSplitter::split(material, SentenceSplitter::Tier::all, 0, true, false); };
    benchmark::DoNotOptimize(SentenceSplitter::resplit(text, kLimit).size());
    benchmark::DoNotOptimize(importSplit().size());
    benchsupport::Pair pair;
    int rotation = 0;
    for (auto _ : state) {
        benchsupport::timeInTurn(
            pair, rotation++,
            [&](int which) {
                if (which == 0)
                    benchmark::DoNotOptimize(SentenceSplitter::resplit(text, kLimit).size());
                else
                    benchmark::DoNotOptimize(importSplit().size());
            },
            [] { return benchsupport::processorTime().own; });
    }
    benchsupport::report(state, pair, "re-split of N characters", "the import's split", "resplit_vs_import");
}

BENCHMARK(BM_ResplitAgainstTheImportSplit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

} // namespace

int main(int argc, char **argv) { return benchsupport::runKeepingTheHeap(argc, argv); }

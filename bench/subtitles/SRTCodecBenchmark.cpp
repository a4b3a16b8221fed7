/*
 * Times SRT parsing and serializing on one bilingual track, each direction once on decoded text
 * and once from or to UTF-8 bytes. The cues and the file bytes serialized from them are built on
 * first use and then shared, so the parser reads what the serializer wrote.
 */
#include "SRTCorpus.h"

#include "subtitles/text/SRTCodec.h"

#include <benchmark/benchmark.h>

namespace {

// The benchmark names below spell this count out as 100000, so change them together.
constexpr int kCueCount = 100'000;

const TimedTexts &cues()
{
    static const TimedTexts made = makeBilingualCues(kCueCount);
    return made;
}

const QByteArray &fileBytes()
{
    static const QByteArray bytes = SRTCodec::serialize(cues()).toUtf8();
    return bytes;
}

// The text as the reader gets it, already decoded.
void parseText(benchmark::State &state)
{
    // Decoded before the loop, so neither the UTF-8 conversion nor the first build of the shared
    // cues and bytes is timed.
    const QString text = QString::fromUtf8(fileBytes());
    for (auto _ : state) {
        const TimedTexts parsed = SRTCodec::read(text).cues;
        benchmark::DoNotOptimize(parsed.size());
    }
    state.counters["fileMiB"] = fileBytes().size() / 1048576.0;
}

// The bytes of a file to cues, UTF-8 decoding included.
void readFileBytes(benchmark::State &state)
{
    for (auto _ : state) {
        const TimedTexts parsed = SRTCodec::read(QString::fromUtf8(fileBytes())).cues;
        benchmark::DoNotOptimize(parsed.size());
    }
}

void serializeText(benchmark::State &state)
{
    for (auto _ : state) {
        const QString text = SRTCodec::serialize(cues());
        benchmark::DoNotOptimize(text.size());
    }
}

// Cues to the bytes of a file, UTF-8 encoding included.
void writeFileBytes(benchmark::State &state)
{
    for (auto _ : state) {
        const QByteArray bytes = SRTCodec::serializeUtf8(cues());
        benchmark::DoNotOptimize(bytes.size());
    }
}

BENCHMARK(parseText)->Name("SRT/parse/100000")->Unit(benchmark::kMillisecond);
BENCHMARK(readFileBytes)->Name("SRT/readUtf8/100000")->Unit(benchmark::kMillisecond);
BENCHMARK(serializeText)->Name("SRT/serialize/100000")->Unit(benchmark::kMillisecond);
BENCHMARK(writeFileBytes)->Name("SRT/writeUtf8/100000")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Our whisper.cpp engine against whisper.cpp's own command-line example, on
// the same generated model, audio, thread count and decoding (beam 5, one
// candidate in the temperature fallbacks as the library's beam defaults
// have it, English, timestamps on). Both times include loading the model; the
// example's also include starting its process and reading the WAV file, so
// the ratio slightly favours us. Goal: ours / example <= 1.05.
//
// KLEMVO_BENCH_THREADS sets the thread count (default 4).
#include "GgmlWhisperModelWriter.h"
#include "recognition/WhisperCppEngine.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

struct Fixture {
    QTemporaryDir dir;
    QString model;
    QString wav;
    std::vector<float> samples;
    int threads = 4;
};

// One window of audio (so carried context cannot differ): tones that come
// and go, stored as 16-bit PCM and read back exactly as the example reads it.
bool writeAudio(Fixture &f)
{
    constexpr int rate = 16000;
    const std::size_t count = std::size_t(29.5 * rate);
    QByteArray pcm;
    pcm.reserve(int(count * 2));
    f.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        const double envelope = 0.5 + 0.5 * std::sin(2 * M_PI * 0.7 * t);
        const double value = 0.3 * envelope * (std::sin(2 * M_PI * 220 * t) + 0.5 * std::sin(2 * M_PI * 660 * t));
        const auto sample = qint16(std::lround(std::clamp(value, -1.0, 1.0) * 32767));
        f.samples[i] = float(sample) / 32768.0f;
        char bytes[2];
        qToLittleEndian(sample, bytes);
        pcm.append(bytes, 2);
    }
    QByteArray header("RIFF");
    char word[4];
    const auto append32 = [&](quint32 v) { qToLittleEndian(v, word); header.append(word, 4); };
    const auto append16 = [&](quint16 v) { qToLittleEndian(v, word); header.append(word, 2); };
    append32(quint32(36 + pcm.size()));
    header.append("WAVEfmt ");
    append32(16);
    append16(1);
    append16(1);
    append32(rate);
    append32(rate * 2);
    append16(2);
    append16(16);
    header.append("data");
    append32(quint32(pcm.size()));
    QFile file(f.wav);
    return file.open(QIODevice::WriteOnly) && file.write(header + pcm) == header.size() + pcm.size();
}

Fixture &fixture()
{
    static Fixture *f = [] {
        auto *made = new Fixture;
        made->model = made->dir.filePath(QStringLiteral("ggml-bench.bin"));
        made->wav = made->dir.filePath(QStringLiteral("bench.wav"));
        if (const char *threads = std::getenv("KLEMVO_BENCH_THREADS"))
            made->threads = std::max(1, std::atoi(threads));
        GgmlWhisperModelSpec spec;
        spec.state = 384;
        spec.heads = 6;
        spec.audioLayers = 4;
        spec.textLayers = 4;
        spec.textContext = 64; // keeps each decode short
        if (!writeGgmlWhisperModel(made->model, spec) || !writeAudio(*made)) {
            std::fprintf(stderr, "could not write the model or the audio\n");
            std::exit(1);
        }
        return made;
    }();
    return *f;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One run of our engine, a fresh one: the model is loaded each time, as the
// example loads it.
std::optional<double> ourRun(const Fixture &f)
{
    const auto start = std::chrono::steady_clock::now();
    WhisperCppEngine engine(WhisperCppFunctions::linked(), WhisperCppEngine::defaultIdleRelease, f.threads);
    const LocalEngineResult result =
        engine.transcribe(f.samples, f.model, QStringLiteral("en"), false, {}, [] { return false; });
    engine.unload();
    if (!result.succeeded())
        return std::nullopt;
    return secondsSince(start);
}

std::optional<double> exampleRun(const Fixture &f)
{
    const auto start = std::chrono::steady_clock::now();
    QProcess example;
    example.setStandardOutputFile(QProcess::nullDevice());
    example.setStandardErrorFile(QProcess::nullDevice());
    example.start(QStringLiteral(KLEMVO_WHISPER_CLI),
                  {QStringLiteral("-m"), f.model, QStringLiteral("-f"), f.wav, QStringLiteral("-t"),
                   QString::number(f.threads), QStringLiteral("-l"), QStringLiteral("en"), QStringLiteral("-bs"),
                   QStringLiteral("5"), QStringLiteral("-bo"), QStringLiteral("1"), QStringLiteral("-np")});
    const bool finished = example.waitForFinished(-1);
    if (!finished || example.exitStatus() != QProcess::NormalExit || example.exitCode() != 0)
        return std::nullopt;
    return secondsSince(start);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double ratio = 0;

// Each iteration runs both, in turns of order, so a machine whose load
// changes from minute to minute weighs on both alike; the ratio is the
// median of the iterations' own ratios.
void OursVersusExample(benchmark::State &state)
{
    const Fixture &f = fixture();
    std::vector<double> ours;
    std::vector<double> example;
    std::vector<double> ratios;
    for (auto _ : state) {
        const bool oursFirst = ours.size() % 2 == 0;
        std::optional<double> a = oursFirst ? ourRun(f) : exampleRun(f);
        std::optional<double> b = oursFirst ? exampleRun(f) : ourRun(f);
        if (!oursFirst)
            std::swap(a, b);
        if (!a || !b) {
            state.SkipWithError(!a ? "our engine failed" : "the example failed");
            return;
        }
        ours.push_back(*a);
        example.push_back(*b);
        ratios.push_back(*a / *b);
    }
    ratio = median(ratios);
    state.counters["ours_s"] = median(ours);
    state.counters["example_s"] = median(example);
    state.counters["ratio"] = ratio;
}

BENCHMARK(OursVersusExample)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (ratio > 0)
        std::printf("whisper.cpp, %d threads: ours / example = %.3f (goal <= 1.05)%s\n", fixture().threads, ratio,
                    ratio <= 1.05 ? "" : "  ** over **");
    return 0;
}

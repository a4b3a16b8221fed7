/*
 * Runs SenseVoiceEngine end to end on synthesized speech and checks where its segments land in
 * time. spoken() turns a sentence into samples through two external programs, and the test joins
 * two such sentences with silence, noting in Stretch where each begins and ends. The same audio
 * then goes through one engine twice, once with a named language and once with "auto". Both
 * espeak-ng and ffmpeg have to be installed, otherwise the test fails at its length check.
 */
#include "recognition/SenseVoiceEngine.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr double rate = 16000.0;

// Speech made by espeak-ng, as 16 kHz mono samples.
std::vector<float> spoken(const QString &text)
{
    // The folder and the wav in it go away when the function returns; by then the samples are in
    // memory.
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("speech.wav"));
    // execute() gives a negative code when the program cannot be started, so a missing espeak-ng
    // also ends in an empty vector.
    if (QProcess::execute(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), wav, text}) != 0)
        return {};
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                            QStringLiteral("error"), QStringLiteral("-i"), wav,
                                            QStringLiteral("-ar"), QStringLiteral("16000"), QStringLiteral("-ac"),
                                            QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("f32le"),
                                            QStringLiteral("-")});
    // waitForFinished() is also false when ffmpeg never started, so the exit code is read only
    // after a real finish.
    if (!ffmpeg.waitForFinished(120'000) || ffmpeg.exitCode() != 0)
        return {};
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    // The division drops an incomplete float at the end: 4003 bytes give 1000 samples, and the
    // copy takes just 4000 bytes.
    std::vector<float> samples(std::size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

struct Stretch {
    double start;
    double end;
};

// The real library, the shipped detector model and a generated model shaped
// like SenseVoice that writes one token for every frame with sound.
TEST(SenseVoiceRealLibrary, SpeechBetweenSilencesBecomesSegmentsNearTheSpeech)
{
    // Never deleted, so its destructor does not run before the process ends.
    static auto *library = new SherpaOnnxLibrary(QStringLiteral(KLEMVO_PRIVATE_LIB_DIR));
    const SherpaOnnxLoadOutcome outcome = library->loaded();
    ASSERT_TRUE(std::holds_alternative<SherpaOnnxAPI>(outcome))
        << std::get<LocalAIError>(outcome).errorDescription().toStdString();

    // One second of silence, so the first sentence starts at 1.0 s.
    std::vector<float> audio(16'000, 0.0f);
    std::vector<Stretch> speech;
    for (const char *text : {"Good morning, this is the first sentence.", "And here comes another one, a little later."}) {
        const std::vector<float> words = spoken(QString::fromLatin1(text));
        // Asks for more than one second of speech, which also catches the empty vector of a failed
        // spoken().
        ASSERT_GT(words.size(), 16'000u) << "espeak-ng or ffmpeg did not make speech";
        // Has to come before the insert, while audio.size() is still the start. With 16,000
        // samples so far and 48,000 of words, the stretch is 1.0 to 4.0 s.
        speech.push_back({double(audio.size()) / rate, double(audio.size() + words.size()) / rate});
        audio.insert(audio.end(), words.begin(), words.end());
        // 2.5 s of silence is wider than the 0.5 s and 0.8 s margins below together, so a segment
        // cannot fit both stretches.
        audio.insert(audio.end(), 40'000, 0.0f);
    }

    SenseVoiceEngine engine(*library, {[] { return QStringLiteral(KLEMVO_TEST_SENSEVOICE_DIR); },
                                       [] { return std::optional<QString>(QStringLiteral(KLEMVO_PRIVATE_DATA_DIR "/silero_vad.onnx")); }});
    for (const char *language : {"yue", "auto"}) {
        SCOPED_TRACE(language);
        const LocalEngineResult result = engine.transcribe(audio, QString::fromLatin1(language), {}, [] { return false; });
        ASSERT_TRUE(result.succeeded()) << (result.error ? result.error->errorDescription().toStdString() : "cancelled");
        ASSERT_FALSE(result.segments.empty());
        std::vector<bool> heard(speech.size(), false);
        for (const LocalSegment &segment : result.segments) {
            SCOPED_TRACE(segment.start);
            EXPECT_TRUE(segment.text.contains(QStringLiteral("嗨"))) << segment.text.toStdString();
            // strcmp gives 0 for "auto", which picks "zh"; "yue" has to come back as "yue".
            EXPECT_EQ(segment.language, QString::fromLatin1(std::strcmp(language, "auto") ? language : "zh"));
            // Every segment lies on one stretch of speech, give or take the
            // detector's padding.
            bool near = false;
            for (std::size_t i = 0; i < speech.size(); ++i) {
                if (segment.start >= speech[i].start - 0.5 && segment.end <= speech[i].end + 0.8 &&
                    segment.end > speech[i].start) {
                    near = true;
                    heard[i] = true;
                }
            }
            EXPECT_TRUE(near) << segment.start << ".." << segment.end;
        }
        // The loop above would pass if one sentence were lost entirely; this one demands a segment
        // for each stretch.
        for (std::size_t i = 0; i < speech.size(); ++i)
            EXPECT_TRUE(heard[i]) << "nothing heard in " << speech[i].start << ".." << speech[i].end;
    }
    engine.unload();
    EXPECT_EQ(engine.loadedLanguage(), std::nullopt);
}

} // namespace

// A scripted stand-in for the sherpa-onnx C API: enough of a detector and a
// recognizer to check how the engine cuts audio, with every call counted.
#include "ScriptedSherpaControl.h"
#include "recognition/SherpaOnnxRecords.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#define EXPORT extern "C" __attribute__((visibility("default")))

// The handle carries no state: creation copies the settings into stats, and decoding looks only at
// the stream.
struct SherpaOnnxOfflineRecognizer {
    int unused;
};
struct SherpaOnnxOfflineStream {
    std::vector<float> samples;
    SherpaOnnxOfflineRecognizerResult *result = nullptr;
};

namespace {

// A finished piece of speech. start is a sample position counted from the detector's creation or
// its last reset.
struct Stretch {
    int start;
    std::vector<float> samples;
};

struct Detector {
    // Samples taken in by earlier calls, which is also the position of the first sample of the
    // next call.
    long long count = 0;
    bool inSpeech = false;
    // Counts accept calls in a row without a loud sample, not samples, so it means windows only
    // while the caller feeds one window per call.
    int quietWindows = 0;
    long long speechStart = 0;
    // One past the last loud sample, so subtracting speechStart gives the length without the quiet
    // tail.
    long long lastLoudEnd = 0;
    std::vector<float> collected;
    std::deque<Stretch> ready;

    // Cuts the quiet tail off and queues the rest: with speechStart 100 and lastLoudEnd 612, 512
    // samples stay however many quiet ones followed. It must run only while inSpeech, when
    // collected reaches at least to lastLoudEnd, so the resize only ever shortens.
    void handOver()
    {
        collected.resize(std::size_t(lastLoudEnd - speechStart));
        ready.push_back({int(speechStart), collected});
        collected.clear();
        inSpeech = false;
        quietWindows = 0;
    }
};

// Guards stats, the switches below and the state of the detectors. It is not recursive, so helpers
// called with it held, such as handOver and detectorOf, must not take it.
std::mutex lock;
ScriptedSherpaStats stats;
std::string languageTag;
bool languageTagPresent = true;
bool detectedReported = true;
bool failRecognizer = false;
bool failDetector = false;

// Text that does not fit is cut and still ends in a zero. A null pointer is recorded as "(null)",
// which lets a test tell an unset field from an empty one.
void copyText(char *to, std::size_t size, const char *from)
{
    std::snprintf(to, size, "%s", from ? from : "(null)");
}

bool loud(float x)
{
    return std::fabs(x) >= 0.1f;
}

// Uses malloc because the result's destroy function releases the text with free. The extra byte
// carries the terminating zero.
char *duplicate(const std::string &text)
{
    char *copy = static_cast<char *>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

} // namespace

// Objects that are still alive are not touched, so destroying a stream after a reset takes
// liveStreams to -1. Destroy everything from the previous test first.
EXPORT void scriptedSherpaReset(void)
{
    std::lock_guard guard(lock);
    stats = ScriptedSherpaStats {};
    languageTag = "<|zh|>";
    languageTagPresent = true;
    detectedReported = true;
    failRecognizer = false;
    failDetector = false;
}

EXPORT void scriptedSherpaSetLanguageTag(const char *tag)
{
    std::lock_guard guard(lock);
    languageTagPresent = tag != nullptr;
    languageTag = tag ? tag : "";
}

EXPORT void scriptedSherpaSetDetectedReported(int reported)
{
    std::lock_guard guard(lock);
    detectedReported = reported != 0;
}

EXPORT void scriptedSherpaSetFailures(int recognizer, int detector)
{
    std::lock_guard guard(lock);
    failRecognizer = recognizer != 0;
    failDetector = detector != 0;
}

EXPORT void scriptedSherpaStats(ScriptedSherpaStats *out)
{
    std::lock_guard guard(lock);
    *out = stats;
}

EXPORT const char *SherpaOnnxGetVersionStr(void)
{
    return "1.13.4";
}

EXPORT const SherpaOnnxOfflineRecognizer *SherpaOnnxCreateOfflineRecognizer(const SherpaOnnxOfflineRecognizerConfig *c)
{
    std::lock_guard guard(lock);
    // The settings are recorded before the failure switch is looked at, so a test can check them
    // even when creation returns null.
    copyText(stats.language, sizeof stats.language, c->model_config.sense_voice.language);
    copyText(stats.model, sizeof stats.model, c->model_config.sense_voice.model);
    copyText(stats.tokens, sizeof stats.tokens, c->model_config.tokens);
    copyText(stats.provider, sizeof stats.provider, c->model_config.provider);
    copyText(stats.decodingMethod, sizeof stats.decodingMethod, c->decoding_method);
    stats.numThreads = c->model_config.num_threads;
    stats.featureDim = c->feat_config.feature_dim;
    stats.sampleRate = c->feat_config.sample_rate;
    stats.useItn = c->model_config.sense_voice.use_itn;
    if (failRecognizer)
        return nullptr;
    ++stats.recognizersCreated;
    return new SherpaOnnxOfflineRecognizer {};
}

EXPORT void SherpaOnnxDestroyOfflineRecognizer(const SherpaOnnxOfflineRecognizer *r)
{
    std::lock_guard guard(lock);
    ++stats.recognizersDestroyed;
    delete r;
}

EXPORT const SherpaOnnxOfflineStream *SherpaOnnxCreateOfflineStream(const SherpaOnnxOfflineRecognizer *)
{
    std::lock_guard guard(lock);
    ++stats.liveStreams;
    return new SherpaOnnxOfflineStream {};
}

EXPORT void SherpaOnnxDestroyOfflineStream(const SherpaOnnxOfflineStream *s)
{
    std::lock_guard guard(lock);
    --stats.liveStreams;
    delete s;
}

EXPORT void SherpaOnnxAcceptWaveformOffline(const SherpaOnnxOfflineStream *s, int32_t, const float *samples,
                                            int32_t n)
{
    // Streams are handed out as const but were created non-const, so writing through the cast is
    // allowed. The lock is not taken since only this stream changes; two threads must not feed the
    // same stream at once.
    auto *stream = const_cast<SherpaOnnxOfflineStream *>(s);
    stream->samples.insert(stream->samples.end(), samples, samples + n);
}

EXPORT void SherpaOnnxDecodeOfflineStream(const SherpaOnnxOfflineRecognizer *, const SherpaOnnxOfflineStream *s)
{
    std::lock_guard guard(lock);
    // Only the first 64 lengths are kept while decodeCount goes on counting, so a reader must stop
    // at the smaller of the two.
    if (stats.decodeCount < 64)
        stats.decodeLengths[stats.decodeCount] = int(s->samples.size());
    ++stats.decodeCount;
}

EXPORT const SherpaOnnxOfflineRecognizerResult *SherpaOnnxGetOfflineStreamResult(const SherpaOnnxOfflineStream *s)
{
    std::lock_guard guard(lock);
    // A stream without samples counts as silent too, since nothing clears the flag.
    bool silent = true;
    for (float x : s->samples)
        silent = silent && x == 0.0f;
    auto *result = new SherpaOnnxOfflineRecognizerResult {};
    // Both answers carry whitespace around them: 16000 samples give " n=16000" and a newline, and
    // silence gives only a space and a newline. A caller has to trim before comparing or testing
    // for empty.
    result->text = duplicate(silent ? std::string(" \n") : " n=" + std::to_string(s->samples.size()) + "\n");
    result->lang = languageTagPresent ? duplicate(languageTag) : nullptr;
    ++stats.liveResults;
    return result;
}

EXPORT void SherpaOnnxDestroyOfflineRecognizerResult(const SherpaOnnxOfflineRecognizerResult *r)
{
    std::lock_guard guard(lock);
    --stats.liveResults;
    std::free(const_cast<char *>(r->text));
    std::free(const_cast<char *>(r->lang));
    delete r;
}

EXPORT const SherpaOnnxVoiceActivityDetector *SherpaOnnxCreateVoiceActivityDetector(const SherpaOnnxVadModelConfig *c,
                                                                                    float bufferSeconds)
{
    std::lock_guard guard(lock);
    copyText(stats.detectorModel, sizeof stats.detectorModel, c->silero_vad.model);
    stats.bufferSeconds = bufferSeconds;
    stats.detectorWindow = c->silero_vad.window_size;
    stats.detectorThreshold = c->silero_vad.threshold;
    stats.detectorMaxSpeech = c->silero_vad.max_speech_duration;
    stats.detectorSampleRate = c->sample_rate;
    if (failDetector)
        return nullptr;
    ++stats.detectorsCreated;
    return reinterpret_cast<const SherpaOnnxVoiceActivityDetector *>(new Detector);
}

// Detector handles are really Detector objects under the API's opaque type, and this undoes the
// cast made at creation.
static Detector &detectorOf(const SherpaOnnxVoiceActivityDetector *p)
{
    return *reinterpret_cast<Detector *>(const_cast<SherpaOnnxVoiceActivityDetector *>(p));
}

EXPORT void SherpaOnnxDestroyVoiceActivityDetector(const SherpaOnnxVoiceActivityDetector *p)
{
    std::lock_guard guard(lock);
    ++stats.detectorsDestroyed;
    delete &detectorOf(p);
}

EXPORT void SherpaOnnxVoiceActivityDetectorAcceptWaveform(const SherpaOnnxVoiceActivityDetector *p,
                                                          const float *samples, int32_t n)
{
    std::lock_guard guard(lock);
    Detector &d = detectorOf(p);
    stats.samplesFed += n;
    bool anyLoud = false;
    for (int32_t i = 0; i < n; ++i) {
        if (!loud(samples[i]))
            continue;
        if (!d.inSpeech) {
            d.inSpeech = true;
            d.speechStart = d.count + i;
            d.collected.clear();
        }
        anyLoud = true;
        d.lastLoudEnd = d.count + i + 1;
    }
    if (d.inSpeech) {
        // In the call where speech starts, this skips the quiet samples before it. With 512-sample
        // calls and the first loud sample at index 100 of the third, speechStart is 1124 and count
        // 1024, so copying starts at 100. In the next call the difference is negative and the
        // whole window is taken.
        const long long from = std::max(0LL, d.speechStart - d.count);
        d.collected.insert(d.collected.end(), samples + from, samples + n);
        // One loud sample sets the count back to 0, so pauses of up to 15 calls stay inside the
        // stretch.
        d.quietWindows = anyLoud ? 0 : d.quietWindows + 1;
        if (d.quietWindows >= 16)
            d.handOver();
    }
    // Moved on last, because the positions above need count to be the start of this call.
    d.count += n;
}

EXPORT int32_t SherpaOnnxVoiceActivityDetectorEmpty(const SherpaOnnxVoiceActivityDetector *p)
{
    std::lock_guard guard(lock);
    return detectorOf(p).ready.empty() ? 1 : 0;
}

EXPORT int32_t SherpaOnnxVoiceActivityDetectorDetected(const SherpaOnnxVoiceActivityDetector *p)
{
    std::lock_guard guard(lock);
    // Switching the report off hides speech in progress only from this query; stretches are still
    // collected and queued.
    return detectedReported && detectorOf(p).inSpeech ? 1 : 0;
}

EXPORT void SherpaOnnxVoiceActivityDetectorPop(const SherpaOnnxVoiceActivityDetector *p)
{
    std::lock_guard guard(lock);
    Detector &d = detectorOf(p);
    if (!d.ready.empty())
        d.ready.pop_front();
}

// Drops finished stretches only. One in progress goes on collecting, unlike after a reset.
EXPORT void SherpaOnnxVoiceActivityDetectorClear(const SherpaOnnxVoiceActivityDetector *p)
{
    std::lock_guard guard(lock);
    detectorOf(p).ready.clear();
}

// Returns a copy that the caller must give back through SherpaOnnxDestroySpeechSegment. The
// stretch stays queued until it is popped, and the copy outlives that.
EXPORT const SherpaOnnxSpeechSegment *SherpaOnnxVoiceActivityDetectorFront(const SherpaOnnxVoiceActivityDetector *p)
{
    std::lock_guard guard(lock);
    Detector &d = detectorOf(p);
    if (d.ready.empty())
        return nullptr;
    const Stretch &stretch = d.ready.front();
    auto *segment = new SherpaOnnxSpeechSegment {};
    segment->start = stretch.start;
    segment->n = int32_t(stretch.samples.size());
    segment->samples = new float[stretch.samples.size() + 1];
    std::memcpy(segment->samples, stretch.samples.data(), stretch.samples.size() * sizeof(float));
    ++stats.liveSegments;
    return segment;
}

EXPORT void SherpaOnnxDestroySpeechSegment(const SherpaOnnxSpeechSegment *p)
{
    std::lock_guard guard(lock);
    --stats.liveSegments;
    delete[] p->samples;
    delete p;
}

EXPORT void SherpaOnnxVoiceActivityDetectorReset(const SherpaOnnxVoiceActivityDetector *p)
{
    std::lock_guard guard(lock);
    Detector &d = detectorOf(p);
    // count returns to 0 as well, so later stretch positions are counted from the reset. The
    // process-wide samplesFed keeps its total.
    d = Detector {};
}

// Queues speech that runs up to the end of the audio, which would otherwise wait for 16 quiet
// calls that never come.
EXPORT void SherpaOnnxVoiceActivityDetectorFlush(const SherpaOnnxVoiceActivityDetector *p)
{
    std::lock_guard guard(lock);
    Detector &d = detectorOf(p);
    if (d.inSpeech)
        d.handOver();
}

/*
 * Declares the C structs that cross the boundary to the sherpa-onnx functions by pointer, with
 * compile-time checks of their layout. A recognizer is set up through
 * SherpaOnnxOfflineRecognizerConfig, which nests the feature, model and language model settings by
 * value, and a speech detector through SherpaOnnxVadModelConfig; recognised text and stretches of
 * speech come back in the result and segment records. Field order and types are the contract: a
 * field added, removed or moved makes the library read the wrong bytes.
 */
#pragma once

#include <cstddef>
#include <cstdint>

// The sherpa-onnx C API records the SenseVoice engine fills in or reads, laid
// out exactly as release 1.13.4 lays them out. The library ships no header,
// so these are our own declarations; the checks below pin every size and
// offset we rely on, and the loader refuses any other release. Every model
// family's sub-configuration is spelled out, even those left zeroed, because
// their sizes place the fields that follow them.
extern "C" {

// Declared but not defined, so our code can hold pointers to these but not create, copy or look
// into them. They come from the create functions in SherpaOnnxAPI and go back to the matching
// destroy functions.
struct SherpaOnnxOfflineRecognizer;
struct SherpaOnnxOfflineStream;
struct SherpaOnnxVoiceActivityDetector;

struct SherpaOnnxFeatureConfig {
    int32_t sample_rate;
    int32_t feature_dim;
};

struct SherpaOnnxHomophoneReplacerConfig {
    const char *dict_dir;
    const char *lexicon;
    const char *rule_fsts;
};

struct SherpaOnnxOfflineTransducerModelConfig {
    const char *encoder;
    const char *decoder;
    const char *joiner;
};

// Shared by the model families whose whole configuration is one pointer; each such member takes 8
// bytes.
struct SherpaOnnxOfflineSingleModelConfig {
    const char *model;
};

// Four pointers and three 32-bit numbers make 44 bytes, padded to 48 because the pointers need
// 8-byte alignment.
struct SherpaOnnxOfflineWhisperModelConfig {
    const char *encoder;
    const char *decoder;
    const char *language;
    const char *task;
    int32_t tail_paddings;
    int32_t enable_token_timestamps;
    int32_t enable_segment_timestamps;
};

struct SherpaOnnxOfflineCanaryModelConfig {
    const char *encoder;
    const char *decoder;
    const char *src_lang;
    const char *tgt_lang;
    int32_t use_pnc;
};

struct SherpaOnnxOfflineCohereTranscribeModelConfig {
    const char *encoder;
    const char *decoder;
    const char *language;
    int32_t use_punct;
    int32_t use_itn;
};

struct SherpaOnnxOfflineEncoderDecoderModelConfig {
    const char *encoder;
    const char *decoder;
};

struct SherpaOnnxOfflineMoonshineModelConfig {
    const char *preprocessor;
    const char *encoder;
    const char *uncached_decoder;
    const char *cached_decoder;
    const char *merged_decoder;
};

// 12 bytes of fields, padded to 16: that is why decoding_method follows at 512 + 16 = 528 in the
// recognizer's configuration.
struct SherpaOnnxOfflineLMConfig {
    const char *model;
    float scale;
};

struct SherpaOnnxOfflineSenseVoiceModelConfig {
    const char *model;
    const char *language;
    int32_t use_itn;
};

// `language` and `hotwords` sit between and after the numbers, not with the other pointers. `itn`
// ends at 76, so 4 bytes of padding put `hotwords` at 80 and the size at 88.
struct SherpaOnnxOfflineFunASRNanoModelConfig {
    const char *encoder_adaptor;
    const char *llm;
    const char *embedding;
    const char *tokenizer;
    const char *system_prompt;
    const char *user_prompt;
    int32_t max_new_tokens;
    float temperature;
    float top_p;
    int32_t seed;
    const char *language;
    int32_t itn;
    const char *hotwords;
};

struct SherpaOnnxOfflineQwen3ASRModelConfig {
    const char *conv_frontend;
    const char *encoder;
    const char *decoder;
    const char *tokenizer;
    int32_t max_total_len;
    int32_t max_new_tokens;
    float temperature;
    float top_p;
    int32_t seed;
    const char *hotwords;
};

// The members are nested by value, so a change in one moves all that follow. Up to `tokens`:
// transducer 24, paraformer 8, nemo_ctc 8, whisper 48 and tdnn 8 bytes, together 96.
struct SherpaOnnxOfflineModelConfig {
    SherpaOnnxOfflineTransducerModelConfig transducer;
    SherpaOnnxOfflineSingleModelConfig paraformer;
    SherpaOnnxOfflineSingleModelConfig nemo_ctc;
    SherpaOnnxOfflineWhisperModelConfig whisper;
    SherpaOnnxOfflineSingleModelConfig tdnn;
    const char *tokens;
    int32_t num_threads;
    int32_t debug;
    const char *provider;
    const char *model_type;
    const char *modeling_unit;
    const char *bpe_vocab;
    const char *telespeech_ctc;
    SherpaOnnxOfflineSenseVoiceModelConfig sense_voice;
    SherpaOnnxOfflineMoonshineModelConfig moonshine;
    SherpaOnnxOfflineEncoderDecoderModelConfig fire_red_asr;
    SherpaOnnxOfflineSingleModelConfig dolphin;
    SherpaOnnxOfflineSingleModelConfig zipformer_ctc;
    SherpaOnnxOfflineCanaryModelConfig canary;
    SherpaOnnxOfflineSingleModelConfig wenet_ctc;
    SherpaOnnxOfflineSingleModelConfig omnilingual;
    SherpaOnnxOfflineSingleModelConfig medasr;
    SherpaOnnxOfflineFunASRNanoModelConfig funasr_nano;
    SherpaOnnxOfflineSingleModelConfig fire_red_asr_ctc;
    SherpaOnnxOfflineQwen3ASRModelConfig qwen3_asr;
    SherpaOnnxOfflineCohereTranscribeModelConfig cohere_transcribe;
};

// The 8 bytes of feat_config and 504 of model_config put lm_config at 512. Each lone 32-bit field
// before a pointer is followed by 4 bytes of padding.
struct SherpaOnnxOfflineRecognizerConfig {
    SherpaOnnxFeatureConfig feat_config;
    SherpaOnnxOfflineModelConfig model_config;
    SherpaOnnxOfflineLMConfig lm_config;
    const char *decoding_method;
    int32_t max_active_paths;
    const char *hotwords_file;
    float hotwords_score;
    const char *rule_fsts;
    const char *rule_fars;
    float blank_penalty;
    SherpaOnnxHomophoneReplacerConfig hr;
};

// Only read, never made by us: the fields up to the ones we read. The
// library's record goes on after `lang`.
struct SherpaOnnxOfflineRecognizerResult {
    // The library allocates this record, and destroyOfflineRecognizerResult gives it back. Our
    // sizeof is smaller than the real record's, so don't copy it for the library or step through
    // an array of them.
    const char *text;
    float *timestamps;
    int32_t count;
    const char *tokens;
    const char *const *tokens_arr;
    const char *json;
    const char *lang;
};

struct SherpaOnnxVadDetectorModelConfig {
    const char *model;
    float threshold;
    float min_silence_duration;
    float min_speech_duration;
    int32_t window_size;
    float max_speech_duration;
};

// Both detector configurations are embedded, 32 bytes each. `debug` ends at 52, and padding brings
// ten_vad to 56.
struct SherpaOnnxVadModelConfig {
    SherpaOnnxVadDetectorModelConfig silero_vad;
    int32_t sample_rate;
    int32_t num_threads;
    const char *provider;
    int32_t debug;
    SherpaOnnxVadDetectorModelConfig ten_vad;
};

// Obtained from vadFront and given back through destroySpeechSegment. `n` is the number of floats
// behind `samples`.
struct SherpaOnnxSpeechSegment {
    int32_t start;
    float *samples;
    int32_t n;
};

} // extern "C"

// With 4-byte pointers nearly all the numbers below would differ, so this check gives the reason
// in words.
static_assert(sizeof(void *) == 8, "the layouts below are those of a 64-bit build");
// The expected numbers belong to the release named in SherpaOnnxLibrary::requiredVersion; the two
// must change together. If a check fails after an edit, correct the struct and not the number.
static_assert(sizeof(SherpaOnnxOfflineModelConfig) == 504);
static_assert(offsetof(SherpaOnnxOfflineModelConfig, tokens) == 96);
static_assert(offsetof(SherpaOnnxOfflineModelConfig, num_threads) == 104);
static_assert(offsetof(SherpaOnnxOfflineModelConfig, provider) == 112);
static_assert(offsetof(SherpaOnnxOfflineModelConfig, sense_voice) == 152);
static_assert(offsetof(SherpaOnnxOfflineModelConfig, cohere_transcribe) == 472);
static_assert(sizeof(SherpaOnnxOfflineFunASRNanoModelConfig) == 88);
static_assert(sizeof(SherpaOnnxOfflineQwen3ASRModelConfig) == 64);
static_assert(sizeof(SherpaOnnxOfflineRecognizerConfig) == 608);
static_assert(offsetof(SherpaOnnxOfflineRecognizerConfig, model_config) == 8);
static_assert(offsetof(SherpaOnnxOfflineRecognizerConfig, lm_config) == 512);
static_assert(offsetof(SherpaOnnxOfflineRecognizerConfig, decoding_method) == 528);
static_assert(offsetof(SherpaOnnxOfflineRecognizerConfig, hr) == 584);
// The first and last declared fields are pinned; a shift of any field in between that moves `lang`
// is caught too.
static_assert(offsetof(SherpaOnnxOfflineRecognizerResult, text) == 0);
static_assert(offsetof(SherpaOnnxOfflineRecognizerResult, lang) == 48);
static_assert(sizeof(SherpaOnnxVadDetectorModelConfig) == 32);
static_assert(sizeof(SherpaOnnxVadModelConfig) == 88);
static_assert(offsetof(SherpaOnnxVadModelConfig, sample_rate) == 32);
static_assert(offsetof(SherpaOnnxVadModelConfig, provider) == 40);
static_assert(offsetof(SherpaOnnxVadModelConfig, debug) == 48);
static_assert(offsetof(SherpaOnnxVadModelConfig, ten_vad) == 56);
static_assert(sizeof(SherpaOnnxSpeechSegment) == 24);
static_assert(offsetof(SherpaOnnxSpeechSegment, samples) == 8);
static_assert(offsetof(SherpaOnnxSpeechSegment, n) == 16);

#pragma once

#include <whisper.h>

#include <cstdint>

// The whisper.cpp calls the engine makes, as a table so tests can put a
// scripted library in its place. `linked()` is the library built into the
// program.
struct WhisperCppFunctions {
    whisper_context_params (*contextDefaultParams)() = nullptr;
    whisper_context *(*initFromFileWithParams)(const char *path, whisper_context_params params) = nullptr;
    void (*free)(whisper_context *ctx) = nullptr;
    whisper_full_params (*fullDefaultParams)(whisper_sampling_strategy strategy) = nullptr;
    int (*full)(whisper_context *ctx, whisper_full_params params, const float *samples, int count) = nullptr;
    int (*pcmToMel)(whisper_context *ctx, const float *samples, int count, int threads) = nullptr;
    int (*langAutoDetect)(whisper_context *ctx, int offsetMs, int threads, float *probabilities) = nullptr;
    const char *(*langStr)(int id) = nullptr;
    int (*fullNSegments)(whisper_context *ctx) = nullptr;
    int (*fullLangId)(whisper_context *ctx) = nullptr;
    const char *(*fullGetSegmentText)(whisper_context *ctx, int segment) = nullptr;
    int64_t (*fullGetSegmentT0)(whisper_context *ctx, int segment) = nullptr;
    int64_t (*fullGetSegmentT1)(whisper_context *ctx, int segment) = nullptr;

    static WhisperCppFunctions linked();
};

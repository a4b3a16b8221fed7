#pragma once

#include <QString>

#include <cstdint>

// Writes a tiny whisper.cpp model in the ggml file format: a multilingual
// vocabulary whose first 256 entries are the single bytes, the other tokens
// added by the library itself, and float32 weights so small that a 30-second
// window decodes in well under a second. Weights are zero except the token
// embedding and the final norm's bias, which together make every decoding
// step prefer `favouredByte` as text and the timestamp `favouredTimestamp`
// (in 20 ms steps) when a timestamp is due.
struct GgmlWhisperModelSpec {
    int state = 8;
    int heads = 2;
    int audioLayers = 1;
    int textLayers = 1;
    int textContext = 64;
    char favouredByte = 'A';
    int favouredTimestamp = 50;
};

// False when the file could not be written.
bool writeGgmlWhisperModel(const QString &path, const GgmlWhisperModelSpec &spec = {});

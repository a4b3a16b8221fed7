#pragma once

#include <QString>

#include <optional>

// One recognised stretch of speech, as every engine returns it. No invariant
// of its own: the transcription job repairs reversed times and empty texts.
struct LocalSegment {
    double start = 0;
    double end = 0;
    QString text;
    std::optional<QString> language;
    bool operator==(const LocalSegment &) const = default;
};

#pragma once

#include "services/LocalizedMessage.h"

#include <QList>
#include <QString>

#include <optional>

// Detects the hallucination loop of speech recognition: a segment in which
// the engine repeats one phrase over and over compresses far better than
// speech does. Pure; any thread.
namespace RecognitionSanityCheck {

struct Segment {
    double start = 0;
    double end = 0;
    QString text;
};

// The message for the first looping segment, or nothing when all pass. The
// message points to TesselWhisper only when it is installed.
std::optional<LocalizedMessage> check(const QList<Segment> &segments, bool tesselWhisperInstalled);
// The same, asking whether TesselWhisper is installed (reads the XDG
// applications folders).
std::optional<LocalizedMessage> check(const QList<Segment> &segments);

// Whole minutes and seconds, "%02d:%02d"; minutes are not wrapped at 60.
QString clockText(double seconds);

} // namespace RecognitionSanityCheck

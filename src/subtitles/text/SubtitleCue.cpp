#include "subtitles/text/SubtitleCue.h"

#include <QtGlobal>

#include <atomic>

namespace {

// A cue's identifier only has to tell it from every other cue of this run:
// lists, the selection, find matches and issue maps hold them in memory,
// and nothing writes them out or compares them with another run's (files,
// translation services and caches go by texts and positions). A counter
// gives that at the cost of an addition, where a random identifier read
// the system's random source for every cue of a load. The version field
// says 8 (custom), so none can equal a random (version 4) identifier made
// elsewhere. Any thread: workers make cues too.
QUuid nextCueID()
{
    static std::atomic<quint64> made{0};
    const quint64 n = made.fetch_add(1, std::memory_order_relaxed) + 1;
    return QUuid(uint(n >> 32), 0, 0x8000, 0x80, 0, 0, 0, uchar(n >> 24), uchar(n >> 16), uchar(n >> 8), uchar(n));
}

// -0.0 == 0.0, so both must hash alike for hashing to agree with equality.
double hashableTime(double seconds) noexcept
{
    return seconds == 0 ? 0.0 : seconds;
}

} // namespace

SubtitleCue SubtitleCue::make(double start, double end, QString text,
                              std::optional<QString> translatedText, bool isMarked)
{
    return SubtitleCue{nextCueID(), start, end, std::move(text),
                       std::move(translatedText), isMarked};
}

size_t qHash(const SubtitleCue &cue, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, cue.id);
    seed = combine(seed, hashableTime(cue.start));
    seed = combine(seed, hashableTime(cue.end));
    seed = combine(seed, cue.text);
    seed = combine(seed, cue.translatedText.has_value());
    if (cue.translatedText)
        seed = combine(seed, *cue.translatedText);
    seed = combine(seed, cue.isMarked);
    return seed;
}

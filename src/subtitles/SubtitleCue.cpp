/*
 * Builds cues under fresh ids and hashes them over id, times, text, translation and mark, chaining
 * each field into the running seed.
 */
#include "subtitles/SubtitleCue.h"

#include <QtGlobal>

namespace {

// -0.0 == 0.0, so both must hash alike for hashing to agree with equality.
double hashableTime(double seconds) noexcept
{
    return seconds == 0 ? 0.0 : seconds;
}

} // namespace

SubtitleCue SubtitleCue::make(double start, double end, QString text,
                              std::optional<QString> translatedText, bool isMarked)
{
    return SubtitleCue{QUuid::createUuid(), start, end, std::move(text),
                       std::move(translatedText), isMarked};
}

size_t qHash(const SubtitleCue &cue, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, cue.id);
    seed = combine(seed, hashableTime(cue.start));
    seed = combine(seed, hashableTime(cue.end));
    seed = combine(seed, cue.text);
    // Presence is hashed before content, so a cue without a translation and one whose translation
    // is an empty string feed different input to the hash.
    seed = combine(seed, cue.translatedText.has_value());
    if (cue.translatedText)
        seed = combine(seed, *cue.translatedText);
    seed = combine(seed, cue.isMarked);
    return seed;
}

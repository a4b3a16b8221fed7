/*
 * Decides by codec name whether a subtitle track is text, and hashes tracks so that equal ones get
 * equal hashes.
 */
#include "media/SubtitleTrackInfo.h"

#include "media/HashCombine.h"

const QSet<QString> &SubtitleTrackInfo::textCodecNames()
{
    static const QSet<QString> names{
        QStringLiteral("subrip"), QStringLiteral("srt"),      QStringLiteral("ass"),
        QStringLiteral("ssa"),    QStringLiteral("mov_text"), QStringLiteral("webvtt"),
        QStringLiteral("text")};
    return names;
}

bool SubtitleTrackInfo::isTextBased() const
{
    // A track without a raw codec name counts as not text-based.
    return rawCodec && textCodecNames().contains(rawCodec->toLower());
}

size_t qHash(const SubtitleTrackInfo &track, size_t seed) noexcept
{
    using mediahash::combine;
    // Covers the same fields operator== compares; hashing one it ignored would break lookups.
    seed = combine(seed, track.id);
    seed = combine(seed, track.language);
    seed = combine(seed, track.codec);
    seed = combine(seed, track.rawCodec);
    seed = combine(seed, track.isDefault);
    return combine(seed, track.isForced);
}

/*
 * Applies the panel's track choices to one file's audio tracks and truncates typed numbers.
 * Nothing is kept between calls, and a choice that matches no track gives an empty result for the
 * plans to interpret.
 */
#include "convert/ConvertPlanInputs.h"

#include <cmath>
#include <limits>

QList<AudioTrackInfo> ConvertRemuxAudioSelection::apply(const QList<AudioTrackInfo> &tracks) const
{
    switch (kind) {
    case Kind::all:
        return tracks;
    case Kind::defaultOnly: {
        // If several tracks are flagged as default, the first one wins.
        for (const AudioTrackInfo &track : tracks)
            if (track.isDefault)
                return {track};
        if (tracks.isEmpty())
            return {};
        return {tracks.first()};
    }
    case Kind::none:
        return {};
    case Kind::excluding: {
        QList<AudioTrackInfo> kept;
        // Excluded ids that match no track have no effect.
        for (const AudioTrackInfo &track : tracks)
            if (!excluded.contains(track.id))
                kept << track;
        return kept;
    }
    }
    return tracks;
}

std::optional<AudioTrackInfo> ConvertAudioTrackPick::resolve(const QList<AudioTrackInfo> &tracks) const
{
    switch (kind) {
    case Kind::ordinal:
        // Positions count from 1: with three tracks, 3 takes tracks.at(2), while 0 and 4 give
        // nothing.
        if (value >= 1 && value <= tracks.size())
            return tracks.at(value - 1);
        return std::nullopt;
    case Kind::explicitIndex:
        for (const AudioTrackInfo &track : tracks)
            if (track.id == value)
                return track;
        return std::nullopt;
    case Kind::defaultTrack:
        for (const AudioTrackInfo &track : tracks)
            if (track.isDefault)
                return track;
        if (tracks.isEmpty())
            return std::nullopt;
        return tracks.first();
    }
    return std::nullopt;
}

qint64 wholeNumberPart(double value)
{
    // NaN fails both comparisons below and would reach the integer cast, which is undefined for
    // it.
    if (std::isnan(value))
        return 0;
    // 2^62 is exactly representable and far beyond any meaningful setting.
    constexpr double limit = 4611686018427387904.0;
    if (value >= limit)
        return qint64(limit);
    if (value <= -limit)
        return -qint64(limit);
    // Rounds toward zero: 2.9 gives 2 and -2.9 gives -2.
    return qint64(std::trunc(value));
}

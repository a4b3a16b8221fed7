#pragma once

#include "media/AudioTrackInfo.h"

#include <QList>
#include <QSet>

#include <optional>

// What the convert panel's settings give the per-file plans.

// Which audio tracks a remux keeps.
struct ConvertRemuxAudioSelection {
    enum class Kind { all, defaultOnly, none, excluding };
    Kind kind = Kind::all;
    QSet<qint64> excluded; // stream indices, for `excluding`

    static ConvertRemuxAudioSelection all() { return {Kind::all, {}}; }
    static ConvertRemuxAudioSelection defaultOnly() { return {Kind::defaultOnly, {}}; }
    static ConvertRemuxAudioSelection none() { return {Kind::none, {}}; }
    static ConvertRemuxAudioSelection excluding(QSet<qint64> indices) { return {Kind::excluding, std::move(indices)}; }

    // The kept tracks, in track order.
    QList<AudioTrackInfo> apply(const QList<AudioTrackInfo> &tracks) const;

    bool operator==(const ConvertRemuxAudioSelection &) const = default;
};

// Which audio track an extraction takes.
struct ConvertAudioTrackPick {
    enum class Kind { defaultTrack, ordinal, explicitIndex };
    Kind kind = Kind::defaultTrack;
    qint64 value = 0; // 1-based position for `ordinal`, stream index for `explicitIndex`

    static ConvertAudioTrackPick defaultTrack() { return {Kind::defaultTrack, 0}; }
    static ConvertAudioTrackPick ordinal(qint64 n) { return {Kind::ordinal, n}; }
    static ConvertAudioTrackPick explicitIndex(qint64 index) { return {Kind::explicitIndex, index}; }

    std::optional<AudioTrackInfo> resolve(const QList<AudioTrackInfo> &tracks) const;

    bool operator==(const ConvertAudioTrackPick &) const = default;
};

// How a re-encode sets its size.
struct ConvertReencodeTarget {
    enum class Kind { ratio, cap, manualKbps };
    Kind kind = Kind::ratio;
    qint64 percent = 0;  // ratio
    double capMB = 0;    // cap, fractions kept
    qint64 kbps = 0;     // manual video bitrate

    static ConvertReencodeTarget ratio(qint64 percent) { return {Kind::ratio, percent, 0, 0}; }
    static ConvertReencodeTarget cap(double megabytes) { return {Kind::cap, 0, megabytes, 0}; }
    static ConvertReencodeTarget manual(qint64 kbps) { return {Kind::manualKbps, 0, 0, kbps}; }

    bool operator==(const ConvertReencodeTarget &) const = default;
};

// The whole-number part of a typed number. A value too large for the
// integers is clamped first and a non-number gives 0, so no typed value can
// break the truncation.
qint64 wholeNumberPart(double value);

#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// One stretch of a source, in seconds.
struct PlayerTimeRange {
    double start = 0;
    double end = 0;
    bool operator==(const PlayerTimeRange &) const = default;
};

// What the player shows: a whole file, or (with kept ranges) those ranges of
// one file played back to back.
struct PlayerItem {
    QUrl url;
    QList<PlayerTimeRange> keptRanges; // empty: the whole file

    bool isComposition() const { return !keptRanges.isEmpty(); }
    bool operator==(const PlayerItem &) const = default;
};

// One audio track of the current item as the player lists it.
struct PlayerAudioTrack {
    qint64 id = 0;        // the player's own track id
    QString name;         // title, else the language's name, else empty
    bool isSelected = false;
    bool isDefault = false;
    bool operator==(const PlayerAudioTrack &) const = default;
};

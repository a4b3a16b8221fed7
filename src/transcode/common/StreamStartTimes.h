#pragma once

#include <QHash>
#include <QString>

// Where each picture and sound stream of a file begins, in seconds after
// the file's own start (the time a player shows as 0): a recording whose
// camera started late has its first picture a second after its first
// sound. The streams are read in-process far enough for libavformat to
// know their first timestamps; blocking, worker threads only.
namespace StreamStartTimes {

// Stream index to seconds (never negative), for the picture and sound
// streams whose start the file tells; empty when it cannot be read.
QHash<int, double> read(const QString &absolutePath);

} // namespace StreamStartTimes

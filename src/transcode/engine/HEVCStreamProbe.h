#pragma once

#include <QList>
#include <QString>

#include <optional>

// The input indices of a file's HEVC video streams, read in-process with
// FFmpeg's own demuxers (what ffprobe would report, without the cost of
// starting a second program before every remux). Nothing when the file
// cannot be opened. Only local files are read: no other protocol may be
// opened on the file's behalf.
std::optional<QList<int>> inProcessHEVCStreamIndices(const QString &absolutePath);

// For each video stream of the file in file order (cover art included),
// whether it is HEVC: what a run that maps every video stream first needs
// to tag its outputs. Nothing when the file cannot be opened.
std::optional<QList<bool>> inProcessVideoStreamsAreHEVC(const QString &absolutePath);

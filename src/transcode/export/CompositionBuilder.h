#pragma once

#include "transcode/export/EditComposition.h"
#include "transcode/export/EditExportPlan.h"

#include <QList>
#include <QUrl>

#include <functional>

// Lays a cut's kept ranges out as one timeline of the source. Holds no
// state; any thread, any number at once.
namespace CompositionBuilder {

// Reads the tracks of the file at an absolute path; throws what
// SourceTracks::load throws.
using TrackLoader = std::function<SourceTracks(const QString &absolutePath)>;

// The ranges are taken in the order given (neither sorted nor merged); a
// range whose end is not after its start on the 1/600 s grid is skipped.
// Throws CompositionBuildError::emptyResult for an empty list (before the
// file is read) or when every range was skipped, sourceUnreadable when the
// file has neither picture nor sound, and whatever `loadTracks` throws.
EditComposition buildComposition(const QUrl &sourceURL, const QList<EditExportPlan::Range> &keptRanges,
                                 bool isMuted, double volume, const TrackLoader &loadTracks);

// A time in seconds on the 1/600 s grid, rounded to the nearest tick
// (halves away from zero).
qint64 ticks(double seconds);

} // namespace CompositionBuilder

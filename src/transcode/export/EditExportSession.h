#pragma once

#include "media/MediaCompatibility.h"
#include "transcode/export/EditExportEnvironment.h"
#include "transcode/export/EditExportPlan.h"
#include "transcode/common/TranscodeResult.h"

#include <QFuture>
#include <QString>
#include <QUrl>

#include <exception>

// The one entry point through which a cut becomes a new file. The kept
// ranges are laid out as a composition and written by one ffmpeg run:
// without a burn plan as a plain cut (H.264 and AAC at the source's own
// bitrates), with one through the burn renderer and the reader/writer
// exporter (the plan's bitrates); neither route falls back to the other.
// Either way the picture comes out upright at its display size and at the
// source's exact frame rate.
namespace EditExportSession {

// Blocking (worker threads only). Throws, before anything is written:
// TranscodeError::unsupported when the destination is the source,
// TranscodeError::binaryMissing, CompositionBuildError or the probe's
// TranscodeError, SubtitleBurnError; and from the run itself
// TranscodeError::exportFailed. Whatever stood at the destination is only
// ever replaced by a complete export.
void runExportEditPlan(const QUrl &sourceURL, const QUrl &destinationURL, const EditExportPlan &plan,
                       bool optimizeForStreaming, const EditExportHandleCallback &onHandle,
                       const EditExportProgressCallback &onProgress,
                       const EditExportEnvironment &environment = EditExportEnvironment::application());

// The same on the exports' own worker threads; the future rethrows the error.
QFuture<void> exportEditPlan(const QUrl &sourceURL, const QUrl &destinationURL, const EditExportPlan &plan,
                             bool optimizeForStreaming, EditExportHandleCallback onHandle,
                             EditExportProgressCallback onProgress,
                             EditExportEnvironment environment = EditExportEnvironment::application());

// The export in the conversion queue's form (the queue's default
// QueueManager::Services::exportEditPlan):
// the engine's own errors come back as a failed result, the others
// (composition, burn renderer) are rethrown by the future.
QFuture<TranscodeResult> exportEditPlanForQueue(const MediaCompatibility::Source &source, const QUrl &destination,
                                                const EditExportPlan &plan, bool optimizeForStreaming,
                                                EditExportHandleCallback onHandle,
                                                EditExportProgressCallback onProgress);

// The user-facing text of an error the export threw, kept to be written in
// the interface language when it is shown.
LocalizedMessage errorMessage(const std::exception_ptr &error);

} // namespace EditExportSession

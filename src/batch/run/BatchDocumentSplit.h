#pragma once

#include "batch/common/BatchRunTask.h"
#include "subtitles/BackgroundSplit.h"
#include "subtitles/SubtitleState.h"

#include <QObject>
#include <QPointer>

#include <memory>

// A run's documents cut large material into cues on the worker, as the
// subtitle panel's do, so the window goes on answering while a long
// subtitle is split; the run waits for the cues without blocking.
namespace BatchDocumentSplit {

// From now on the document splits large material on the worker.
inline void useWorker(SubtitleState &document)
{
    document.setBackgroundSplitThreshold(BackgroundSplit::largeMaterial);
}

// Resumes once the document's cues are made: at once when none are being
// made.
inline BatchAwait<bool> cuesMade(SubtitleState &document)
{
    QPointer<SubtitleState> watched(&document);
    return BatchAwait<bool>([watched](BatchAwait<bool>::Deliver deliver) {
        if (!watched || !watched->isSplitting()) {
            deliver(true);
            return;
        }
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(watched, &SubtitleState::isSplittingChanged, watched,
                                       [watched, deliver, connection] {
                                           if (watched && watched->isSplitting())
                                               return;
                                           QObject::disconnect(*connection);
                                           deliver(true);
                                       });
    });
}

} // namespace BatchDocumentSplit

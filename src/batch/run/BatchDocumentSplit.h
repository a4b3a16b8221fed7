#pragma once

#include "batch/common/BatchRunTask.h"
#include "subtitles/document/BackgroundSplit.h"
#include "subtitles/document/SubtitleSplit.h"
#include "subtitles/document/SubtitleState.h"

#include <QObject>
#include <QPointer>

#include <memory>

// A run's documents cut large material into cues on the worker, as the
// subtitle panel's do, so the window goes on answering while a long
// subtitle is split; the run waits for the cues without blocking.
namespace BatchDocumentSplit {

// From now on the document's split cuts large material on the worker.
inline void useWorker(SubtitleSplit &split)
{
    split.setBackgroundSplitThreshold(BackgroundSplit::largeMaterial);
}

// Resumes once the split's cues are made: at once when none are being
// made.
inline BatchAwait<bool> cuesMade(SubtitleSplit &split)
{
    QPointer<SubtitleSplit> watched(&split);
    return BatchAwait<bool>([watched](BatchAwait<bool>::Deliver deliver) {
        if (!watched || !watched->isSplitting()) {
            deliver(true);
            return;
        }
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(watched, &SubtitleSplit::isSplittingChanged, watched,
                                       [watched, deliver, connection] {
                                           if (watched && watched->isSplitting())
                                               return;
                                           QObject::disconnect(*connection);
                                           deliver(true);
                                       });
    });
}

// A cue that ends before it starts is in no output of a run (it shows for
// no frame): the run's document keeps none, so none is sent to translation
// or counted, as the check before the run leaves them out.
inline void dropEndsBeforeStart(SubtitleState &document)
{
    QList<SubtitleCue> cues = document.cues();
    if (cues.removeIf([](const SubtitleCue &cue) { return cue.end < cue.start; }) > 0)
        document.setCues(cues);
}

} // namespace BatchDocumentSplit

#pragma once

#include "subtitles/text/SubtitleCue.h"

#include <QList>
#include <QString>

// What the time shift reads and writes of the document whose cues it moves:
// the cues, a retimed list to keep, and one undo step of the list before.
class RetimableCues {
public:
    virtual ~RetimableCues() = default;

    // Document order.
    virtual const QList<SubtitleCue> &cues() const = 0;
    // The whole list replaced as one change, for cues some of whose starts
    // were made anew: they are kept in start order. No undo step of its own.
    virtual void storeRetimedCues(QList<SubtitleCue> cues) = 0;
    // One undo step named `actionName` that brings back `before`, the list
    // as it was; the rest of the document stays as it is now.
    virtual void registerCuesUndo(QList<SubtitleCue> before, const QString &actionName) = 0;
};

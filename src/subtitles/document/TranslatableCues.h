#pragma once

#include "subtitles/text/SubtitleCue.h"

#include <QList>
#include <QString>
#include <QUuid>

// What a translation run reads and writes of the document it runs on: the
// cues, and one undo step for what it wrote.
class TranslatableCues {
public:
    virtual ~TranslatableCues() = default;

    // Document order.
    virtual const QList<SubtitleCue> &cues() const = 0;
    // Position of the first cue with the identifier, or -1.
    virtual qsizetype indexOfCue(const QUuid &id) const = 0;
    // The whole list replaced as one change, with no undo step of its own.
    virtual void setCues(const QList<SubtitleCue> &cues) = 0;
    // One undo step named `actionName` that brings back `before`, the list
    // as it was; the rest of the document stays as it is now.
    virtual void registerCuesUndo(QList<SubtitleCue> before, const QString &actionName) = 0;
};

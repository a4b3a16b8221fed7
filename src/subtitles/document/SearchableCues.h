#pragma once

#include "subtitles/text/SubtitleCue.h"

#include <QList>
#include <QString>
#include <QUuid>

// What find and replace reads and writes of the document it searches: the
// cues, one cue rewritten where it stands or the whole list at once, and the
// undo step of a replacement.
class SearchableCues {
public:
    virtual ~SearchableCues() = default;

    // Document order.
    virtual const QList<SubtitleCue> &cues() const = 0;
    // Position of the first cue with the identifier, or -1.
    virtual qsizetype indexOfCue(const QUuid &id) const = 0;
    // One cue replaced where it stands: the list keeps its length and every
    // other cue, and those who show the cues hear of that cue alone.
    virtual void replaceCue(qsizetype index, const SubtitleCue &cue) = 0;
    // The whole list replaced as one change, with no undo step of its own.
    virtual void setCues(const QList<SubtitleCue> &cues) = 0;
    // One undo step named `actionName` that brings back `before`, the list
    // as it was; the rest of the document stays as it is now.
    virtual void registerCuesUndo(QList<SubtitleCue> before, const QString &actionName) = 0;
};

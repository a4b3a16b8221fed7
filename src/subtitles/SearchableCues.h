#pragma once

#include "subtitles/SubtitleCue.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <any>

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

    // The document as one undo step would bring it back, taken before the
    // replacement; find and replace holds it without reading it.
    virtual std::any saveUndoStep() const = 0;
    // One undo step named `actionName` that brings back `before`.
    virtual void registerUndoStep(std::any before, const QString &actionName) = 0;
};

#pragma once

#include "subtitles/text/SubtitleCue.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <any>

// What the split reads and writes of the document it cuts cues for: the
// cues and how often they changed, what its commands did to them, and the
// undo steps of what it made.
class SplittableCues {
public:
    virtual ~SplittableCues() = default;

    // Document order.
    virtual const QList<SubtitleCue> &cues() const = 0;
    // Position of the first cue with the identifier, or -1.
    virtual qsizetype indexOfCue(const QUuid &id) const = 0;
    // Counts every replacement of the list or of one cue in it: cues made
    // from the list are dropped when it changed meanwhile.
    virtual quint64 cuesRevision() const = 0;
    // The whole list replaced as one change, with no undo step of its own.
    virtual void setCues(const QList<SubtitleCue> &cues) = 0;
    // The same, for cues some of whose starts were made anew: they are kept
    // in start order.
    virtual void storeRetimedCues(QList<SubtitleCue> cues) = 0;
    // Tells those who keep identifiers of cues (the cue list's selection)
    // that these cues were taken out, or that the whole list was made again.
    virtual void announceCuesRemoved(const QSet<QUuid> &ids) = 0;
    virtual void announceCuesRemade() = 0;

    // The document as one undo step would bring it back, taken before an
    // edit whose cues arrive later; the split holds it without reading it.
    virtual std::any saveUndoStep() const = 0;
    // One undo step named `actionName` that brings back `before`.
    virtual void registerUndoStep(std::any before, const QString &actionName) = 0;
};

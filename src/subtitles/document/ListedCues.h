#pragma once

#include "subtitles/text/SubtitleCue.h"

#include <QList>
#include <QSet>
#include <QUuid>

// What the cue list's view reads of the document it shows: the cues, where
// a cue stands, which cues have timing or length problems, and a count that
// tells one state of the list from the next.
class ListedCues {
public:
    virtual ~ListedCues() = default;

    // Document order.
    virtual const QList<SubtitleCue> &cues() const = 0;
    // Position of the first cue with the identifier, or -1.
    virtual qsizetype indexOfCue(const QUuid &id) const = 0;
    // Grows with every replacement of the list or of one cue in it, so that
    // what was worked out from the cues can tell whether it still holds.
    virtual quint64 cuesRevision() const = 0;
    // The cues with at least one timing or length problem.
    virtual QSet<QUuid> cueIDsWithIssues() const = 0;
};

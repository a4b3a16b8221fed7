#pragma once

#include "subtitles/document/CueToolOpening.h"
#include "subtitles/document/TimeShiftTarget.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <optional>

class RetimableCues;

// The time shift of a document: which cues each range covers, where they
// start, what a shift would really move by and how many cues it would push
// past the video's end, and the shift itself. It keeps nothing of its own:
// it reads and writes the cues through the document's RetimableCues side
// and is handed the cue list's selection it works from, which it never
// changes. The document never calls into it; it only passes on that its
// cues changed.
//
// Confined to the main thread, like the document.
class CueTimeShift : public QObject {
    Q_OBJECT

public:
    explicit CueTimeShift(RetimableCues &document, QObject *parent = nullptr);

    // Positions of the covered cues, ascending. `selected` is the cue
    // list's selection: the selected target's cues, and the current cue (the
    // first selected one in document order) the others start from.
    QList<qsizetype> cueIndices(TimeShiftTarget target, const QSet<QUuid> &selected) const;
    // The range the time-shift sheet opens on: every cue with nothing
    // selected, the current cue and those after it with one row selected,
    // the selected rows with several.
    static TimeShiftTarget openingTimeShiftTarget(CueToolOpening opening);
    // Where the covered cues start now; nothing when the target covers none.
    std::optional<double> earliestStart(TimeShiftTarget target, const QSet<QUuid> &selected) const;
    // The offset a shift by `offset` really moves by (no covered start goes
    // below 0), and the one that makes the range start at `start`.
    std::optional<double> effectiveShiftOffset(TimeShiftTarget target, const QSet<QUuid> &selected,
                                               double offset) const;
    std::optional<double> offsetToStartAt(TimeShiftTarget target, const QSet<QUuid> &selected,
                                          double start) const;
    // How many covered cues a shift by `offset` would leave starting at or
    // after `end` (the video's end), where nobody sees them.
    int cuesShiftedPast(TimeShiftTarget target, const QSet<QUuid> &selected, double offset, double end) const;
    // Both return the number of cues moved; 0 when nothing was done. No
    // covered start goes below 0. Undoable as one step.
    int shiftTimes(TimeShiftTarget target, const QSet<QUuid> &selected, double offset);
    int shiftTimesToStartAt(TimeShiftTarget target, const QSet<QUuid> &selected, double start);

Q_SIGNALS:
    // The document's cues changed (a new list, or one cue where it stands):
    // what each range covers and where it starts may differ now.
    void cuesChanged();

private:
    RetimableCues &document_;
};

#pragma once

#include "transcode/export/EditExportPlan.h"
#include "workspace/CutTimeMap.h"
#include "workspace/EditSegment.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QUuid>

#include <optional>

class QUndoStack;

// The cut of one media file, recorded without touching the file: which
// stretches of the source are kept, how loud the kept sound is and whether
// it is muted. The cut timeline drives every edit; the export turns the
// model into an EditExportPlan for the conversion queue.
//
// An observable model confined to the main thread. A setter given the value
// it already holds notifies nobody. The editing operations change
// `segments` and notify on every such change, even when a boundary lands
// where it was. None reports failure: an operation whose precondition does
// not hold changes nothing and records no undo step.
class EditState final : public QObject {
    Q_OBJECT
public:
    // The editable state an undo step brings back. The playhead and the
    // source's duration are not part of it.
    struct UndoSnapshot {
        QList<EditSegment> segments;
        std::optional<QUuid> selectedSegmentID;
        bool isMuted = false;
        double volume = 1.0;
        bool rippleDeleteEnabled = true;
        // The segments ripple deletes took out of the list, in the order
        // they went.
        QList<EditSegment> rippleRemoved;
        bool operator==(const UndoSnapshot &) const = default;
    };

    // Splits closer than this to a segment's edge are refused.
    static constexpr double splitMargin = 0.05;
    // A moved boundary keeps at least this much of each neighbour.
    static constexpr double minimumSegmentLength = 0.1;
    // With ripple delete off, a moved boundary snaps to the playhead or a
    // segment edge within this distance.
    static constexpr double snapDistance = 0.4;

    // One kept segment over [0, duration]; none when duration <= 0.
    explicit EditState(double duration, QObject *parent = nullptr);
    ~EditState() override;

    double sourceDuration() const { return sourceDuration_; }

    const QList<EditSegment> &segments() const { return segments_; }
    bool rippleDeleteEnabled() const { return rippleDeleteEnabled_; }
    void setRippleDeleteEnabled(bool value);
    bool isMuted() const { return isMuted_; }
    void setMuted(bool value);
    // Gain of the source's sound; the panel offers 0 to 1.5.
    double volume() const { return volume_; }
    void setVolume(double value);
    // May name a segment that is no longer in the list.
    const std::optional<QUuid> &selectedSegmentID() const { return selectedSegmentID_; }
    void setSelectedSegmentID(const std::optional<QUuid> &id);
    // Source seconds the player stands at; boundary snapping reads it.
    double playheadTime() const { return playheadTime_; }
    void setPlayheadTime(double seconds);

    // The model's own history, shared with no window and no other model.
    QUndoStack *undoManager() const { return undoManager_; }

    // --- editing ------------------------------------------------------------
    // Cuts the first segment (kept or not) whose interior, margins excluded,
    // holds `time`; the right half becomes the selection. Undoable.
    void splitSegment(double time);
    // Removes the selected kept segment (ripple delete on) or marks it not
    // kept, then clears the selection. Undoable.
    void deleteSelectedSegment();
    // Moves the joint between segment i and i + 1, clamped and, with ripple
    // delete off, snapped. Where a ripple delete left a gap between the two,
    // the joint never reaches into it: a proposal before the left edge trims
    // the left segment, one after it trims the right segment by as much, so
    // the removed range stays out. Inside a boundary move (below) the
    // proposal counts from the edges at its start; otherwise the call is a
    // move of its own and one undo step.
    void moveBoundary(int index, double proposedTime);
    // A drag of one split point: every moveBoundary until the end is one
    // undo step, recorded at the end when the list changed. Beginning the
    // move already open does nothing; another edit, an undo or a redo ends
    // it.
    void beginBoundaryMove(int index);
    void endBoundaryMove();
    bool isMovingBoundary() const { return boundaryMove_.has_value(); }
    // Joins segment i and i + 1 when both are kept or both are not. Undoable.
    void mergeAtBoundary(int index);
    // Back to the untouched file. Undoable, also when nothing changed.
    void restoreAll();

    UndoSnapshot captureSnapshot() const;
    // Writes the segments, then the selection, mute, volume and ripple switch.
    void apply(const UndoSnapshot &snapshot);

    // --- derived values -----------------------------------------------------
    QList<EditSegment> keptSegments() const;
    // The segments deleted: those left in place as not kept, and those a
    // ripple delete took out whose stretch no segment of the list covers
    // again (a merge or a boundary move across the gap brings it back).
    int deletedSegmentCount() const;
    // Seconds the output lasts.
    double keptDuration() const;
    // Whether the cut differs from the untouched file: split, removed
    // segments, a list that no longer covers the whole file, mute or a
    // volume other than exactly 1.
    bool hasEdits() const;
    // The kept ranges in list order with the volume and mute; no subtitles.
    EditExportPlan makeExportPlan() const;
    // Source seconds ↔ seconds of the output (the kept ranges end to end).
    CutTimeMap outputTimeMap() const;

    // --- what the cut would lose ---------------------------------------------
    // A cut is kept only in memory; an export (a queued one too) holds it
    // in a file. `exportID` names the export (a queue job) and `plan` is
    // what it was given; `setExportHeld` takes it back while the file is not
    // there (the job failed, was cancelled or dropped) and gives it back
    // when the job is queued again.
    void noteExported(const QUuid &exportID, const EditExportPlan &plan);
    void setExportHeld(const QUuid &exportID, bool held);
    // What throwing the cut away now would lose: nothing (no edit, or the
    // very cut an export holds), edits never exported, or edits made after
    // the last export.
    enum class DiscardLoss { nothing, notExported, changedSinceExport };
    DiscardLoss discardLoss() const;

Q_SIGNALS:
    void segmentsChanged();
    void rippleDeleteEnabledChanged();
    void mutedChanged();
    void volumeChanged();
    void selectedSegmentIDChanged();
    void playheadTimeChanged();

private:
    void setSegments(QList<EditSegment> segments);
    // Runs `change` as one undo step under `actionName` (already looked up).
    template <typename Change>
    void recordStep(const QString &actionName, Change change);
    QList<EditSegment> untouchedSegments() const;
    void placeBoundary(int index, double proposedTime, const EditSegment &leftAtStart,
                       const EditSegment &rightAtStart);

    struct BoundaryMove {
        int index = 0;
        UndoSnapshot before;
    };

    const double sourceDuration_;
    QList<EditSegment> segments_;
    bool rippleDeleteEnabled_ = true;
    bool isMuted_ = false;
    double volume_ = 1.0;
    std::optional<QUuid> selectedSegmentID_;
    QList<EditSegment> rippleRemoved_;
    // The plans exports were given, by export, without their subtitles.
    struct ExportRecord {
        EditExportPlan plan;
        bool held = true;
    };
    QHash<QUuid, ExportRecord> exports_;
    double playheadTime_ = 0;
    QUndoStack *undoManager_ = nullptr;
    std::optional<BoundaryMove> boundaryMove_;
};

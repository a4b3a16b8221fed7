#pragma once

#include "transcode/export/EditExportPlan.h"

#include <QList>

// Converts between seconds of the source and seconds of a cut's output,
// the kept ranges played one after another. A plain value, any thread.
class CutTimeMap {
public:
    using Range = EditExportPlan::Range;

    CutTimeMap() = default;
    // Ranges in play order; empty ones (end not after start) are skipped.
    explicit CutTimeMap(const QList<Range> &keptRanges);

    const QList<Range> &ranges() const { return ranges_; }
    bool isEmpty() const { return ranges_.isEmpty(); }
    double outputDuration() const { return outputDuration_; }

    // Where a source time plays in the output. A time in no kept range
    // lands where the next kept range (in play order, by source time)
    // begins; after every range, at the output's end. Nothing kept: 0.
    double outputTime(double sourceTime) const;
    // The source time playing at an output time, clamped to the output. At
    // the joint of two ranges, the start of the later one; at the very end,
    // the end of the last. Nothing kept: 0.
    double sourceTime(double outputTime) const;

private:
    QList<Range> ranges_;
    QList<double> offsets_; // output time at which each range begins
    double outputDuration_ = 0;
};

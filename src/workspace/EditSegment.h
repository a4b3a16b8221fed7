#pragma once

#include <QHashFunctions>
#include <QUuid>

// One stretch of a cut list, in seconds of the source. A removed stretch
// (`isKept` false) stays on the timeline; only kept ones reach the output.
struct EditSegment {
    QUuid id;
    double start = 0;
    double end = 0;
    bool isKept = true;

    bool operator==(const EditSegment &) const = default;
};

inline size_t qHash(const EditSegment &segment, size_t seed = 0)
{
    return qHashMulti(seed, segment.id, segment.start, segment.end, segment.isKept);
}

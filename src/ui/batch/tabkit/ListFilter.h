#pragma once

#include "batch/common/BatchSubtitleTypes.h"

#include <QString>

#include <array>

// The filter of the batch list (and of the batch queue window): which items
// a row is shown for, by stage or by picture orientation. Widget-free.
struct ListFilter {
    enum Value { all, missing, hasSubtitle, translated, done, failed, landscape, portrait };

    static constexpr std::array<Value, 8> cases{all,  missing, hasSubtitle, translated,
                                                done, failed,  landscape,   portrait};

    // The Chinese label, which is also the filter's identity.
    static QString rawValue(Value filter);
    // The label looked up in the interface language.
    static QString title(Value filter);
    // A square picture counts as landscape; an unknown size passes neither
    // orientation; items being worked on pass only `all` and the orientations.
    static bool matches(Value filter, const BatchSubtitleItem &item);
};

#pragma once

#include "batch/common/BatchSubtitleTypes.h"

#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <initializer_list>

// How many items of the list are in each stage, among all of them and
// among the ticked ones; every item counts, a shared relative path too.
// Built once from the list and then moved along item by item, so a count
// costs nothing however long the list is.
class BatchStageTally {
public:
    using Kind = BatchSubtitleStage::Kind;

    static BatchStageTally of(const QList<BatchSubtitleItem> &items, const QSet<QString> &selected);

    int count(std::initializer_list<Kind> kinds) const;
    int selectedCount(std::initializer_list<Kind> kinds) const;
    // One item went from one stage to another.
    void move(Kind from, Kind to, bool selected);

private:
    static constexpr int kindCount = int(Kind::failed) + 1;
    std::array<int, kindCount> all_{};
    std::array<int, kindCount> selected_{};
};

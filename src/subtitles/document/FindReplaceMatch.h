#pragma once

#include <QHashFunctions>
#include <QUuid>

// One searched field of one cue that holds the query at least once.
struct FindReplaceMatch {
    QUuid cueID;
    // In the translation rather than the original text.
    bool inTranslated = false;
    friend bool operator==(const FindReplaceMatch &, const FindReplaceMatch &) = default;
    friend size_t qHash(const FindReplaceMatch &match, size_t seed = 0) noexcept
    {
        return qHashMulti(seed, match.cueID, match.inTranslated);
    }
};

// What a list of matches stands for: the matched fields (one per field of a
// cue, however often it holds the query), the occurrences of the query in
// them, and the cues they belong to.
struct FindReplaceTally {
    int fields = 0;
    int occurrences = 0;
    int cues = 0;
    friend bool operator==(const FindReplaceTally &, const FindReplaceTally &) = default;
};

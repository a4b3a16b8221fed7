#pragma once

#include "subtitles/text/CueCharacters.h"

#include <QList>

#include <atomic>

// The length pass of the sentence splitter: a text over the limit is cut
// into the fewest pieces that keep the limit, of lengths as near equal as
// the text allows. Cuts fall at spaces (the space is dropped); only a run
// without spaces longer than the limit is cut between two characters. A
// piece's length counts the characters it shows once trimmed.
//
// Time and memory grow in proportion to the text, whatever its shape.
namespace EvenLengthCut {

// The pieces of [from, to) of `characters`, in order; [from, to) itself
// when it keeps the limit. Nothing when `stop` is set while it works.
QList<CueCharacters::Piece> cut(const CueCharacters &characters, qsizetype from, qsizetype to, int limit,
                                const std::atomic_bool *stop = nullptr);

} // namespace EvenLengthCut

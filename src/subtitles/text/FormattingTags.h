#pragma once

#include "subtitles/text/TimedText.h"

#include <QStringList>

// The formatting tags of subtitle text that style what stands between an
// opening tag and its closing one: "<i>", "<b>", "<u>", "<s>" and
// "<font …>". A player shows each cue alone, so a cue cut into pieces keeps
// its look only when every piece opens again what is open where it starts
// and closes what it opened. Other tags, and styling override blocks
// ("{\an8}"), are left where they stand. Pure functions; any thread.
namespace FormattingTags {

// The pieces of one text cut in order, each balanced: the tags open where a
// piece starts are opened again at its start (after the override blocks it
// opens with), and the tags still open where it ends are closed at its end,
// innermost first. An opening tag that ends a piece moves to the start of
// the next one, a closing tag that starts a piece to the end of the one
// before, so no piece opens or closes a tag around nothing. The last piece
// ends as the text did: a tag the text never closed stays unclosed there.
// Pieces without tags come back unchanged.
QStringList balanced(const QStringList &pieces);
// The same for the texts of the pieces of one cue.
void balance(TimedTexts &pieces);

} // namespace FormattingTags

#pragma once

#include "subtitles/text/SRTParseError.h"
#include "subtitles/text/TimedText.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <optional>

// SRT text, the one exchange format for subtitles. The reader is lenient:
// a block it cannot read is skipped and counted, and only a text without any
// usable block is an error. The writer always gives the same canonical form.
// Pure functions; any thread.
namespace SRTCodec {

// What a text gave: the cues, and how much of it gave none. A reader of
// text the user handed in has only this to go on, and says what the count
// says: there is no way to the cues that leaves it behind.
struct Reading {
    // Sorted by start (stable).
    TimedTexts cues;
    // Blocks (runs of lines between blank lines) that gave no cue and could
    // not be added to one: a block whose time line does not read, lines before
    // the first cue, lines after a block that was not read, and a cue number
    // without a time line after it.
    qsizetype skippedBlocks = 0;
    // Cues among `cues` that end before they start. They are read as they
    // stand, for the user to mend; nothing made from them shows them.
    qsizetype endsBeforeStart = 0;
};

// Blocks are separated by any number of lines with nothing on them that
// shows (white space, a byte order mark, a zero-width space, NUL...). A
// time line with both times written to the fraction ("00:00:01,000")
// starts a new block even without a blank line before it, together with
// the cue number right above it; a looser one there ("09:00:00 -->
// 17:00:00") is a line of text, as for every other reader. A block's time
// line is its first line when that holds "-->", else its second; a number
// line above it is not read, a line of text there goes on the text of the
// cue before (or, before the first cue, is counted). The end time is read
// up to its last digit, so what a writer puts after it is left out. A block
// without a time line continues the text of the cue before it, unless it
// is a cue number alone: that is the number of the time line after it, or,
// without one there, skipped. Times are decimal digits only; characters
// that show as nothing before a time line are passed over.
// A time before zero reads as 0, however its writer put the minus signs.
// Throws SRTParseError::empty() when no cue comes out.
[[nodiscard]] Reading read(const QString &text);

// One block per cue, numbered from 1; the cue at a position in
// `markedIndices` gets "00" appended to its number. Never writes a block a
// reader would split wrongly: lines with nothing that shows inside a text are
// left out, and a cue with nothing that shows is not written at all (the
// numbers stay consecutive), nor one that ends before it starts: no reader
// shows it, and muxers refuse a track that holds one. NUL characters are
// left out: ffmpeg's reader would end the file there. A text line that is itself a whole time line
// cannot be told from one in SRT; every reader starts a cue there.
QString serialize(const TimedTexts &cues, const QSet<int> &markedIndices = {});
// The same, but a cue that ends before it starts is written as it stands:
// for cues copied to be pasted back, where the reader counts it again.
QString serializeForCopy(const TimedTexts &cues, const QSet<int> &markedIndices = {});
// The same text as UTF-8, the encoding of SRT files, without holding the
// whole text a second time on the way.
QByteArray serializeUtf8(const TimedTexts &cues, const QSet<int> &markedIndices = {});

// "HH:MM:SS,mmm", hours unbounded; negative and NaN times write as zero.
QString formatTimestamp(double seconds);
// "H:M:S" in decimal digits with "," or "." before the fraction, a sign
// before it at most; nothing when it does not read.
std::optional<double> parseTimestamp(const QString &text);

} // namespace SRTCodec

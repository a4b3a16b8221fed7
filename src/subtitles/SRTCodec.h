#pragma once

#include "subtitles/SRTParseError.h"
#include "subtitles/TimedText.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <optional>

// SRT text, the one exchange format for subtitles. The reader is lenient:
// a block it cannot read is skipped silently, and only a text without any
// usable block is an error. The writer always gives the same canonical form.
// Pure functions; any thread.
namespace SRTCodec {

// The cues sorted by start (stable); a time before zero reads as 0, however
// its writer put the minus signs.
// Throws SRTParseError::empty() when no block survives.
TimedTexts parse(const QString &text);

// One block per cue, numbered from 1; the cue at a position in
// `markedIndices` gets "00" appended to its number. Never writes a block a
// reader would split wrongly: empty lines inside a text are left out, and a
// cue with nothing but white space is not written at all (the numbers stay
// consecutive).
QString serialize(const TimedTexts &cues, const QSet<int> &markedIndices = {});
// The same text as UTF-8, the encoding of SRT files, without holding the
// whole text a second time on the way.
QByteArray serializeUtf8(const TimedTexts &cues, const QSet<int> &markedIndices = {});

// "HH:MM:SS,mmm", hours unbounded; negative and NaN times write as zero.
QString formatTimestamp(double seconds);
// "H:M:S" with "," or "." before the fraction; nothing when it does not read.
std::optional<double> parseTimestamp(const QString &text);

} // namespace SRTCodec

#pragma once

#include "subtitles/text/TimedText.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <cmath>

// SRT files with the small faults hand-edited and machine-joined files
// carry, each beside what every reader of SRT text in the program must make
// of it. Shared by the tests of each way a file reaches a reader (import,
// paste, the batch, a video's own track), so every way is held to one table.
namespace hostilesrt {

struct Fixture {
    const char *name;
    QByteArray bytes;
    // Sorted by start, as the reader gives them.
    TimedTexts cues;
    // Blocks that gave no cue and joined none.
    qsizetype skipped = 0;
    // Cues whose end lies before their start.
    qsizetype endsBeforeStart = 0;
    // ffmpeg's own reader finds the same cues (texts compared line by line,
    // without blank lines and the spaces at either end of a line). Where it
    // does not, `refereeDiffers` says why ours is the one to keep.
    const char *refereeDiffers = nullptr;
};

// A text as a viewer sees it: line by line, without the spaces at either
// end of a line and without lines that show nothing. ffmpeg trims the
// former and keeps the latter; neither changes what is shown.
inline QString shownLines(const QString &text)
{
    QStringList kept;
    for (const QString &line : text.split(u'\n')) {
        QString shown = line;
        shown.remove(QChar(0x200B));
        shown.remove(QChar(0xFEFF));
        shown = shown.trimmed();
        if (!shown.isEmpty())
            kept << shown;
    }
    return kept.join(u'\n');
}

inline TimedTexts shown(const TimedTexts &cues)
{
    TimedTexts result;
    for (const TimedText &cue : cues)
        result.append({std::round(cue.start * 1000) / 1000, std::round(cue.end * 1000) / 1000, shownLines(cue.text)});
    return result;
}

// The bytes of a literal that holds NUL characters.
template <qsizetype N>
QByteArray bytesOf(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

inline QList<Fixture> fixtures()
{
    using namespace Qt::StringLiterals;
    return {
        {"a time line without milliseconds inside a text stays text",
         "1\n00:00:01,000 --> 00:00:02,000\nOpen\n09:00:00 --> 17:00:00\nweekdays\n\n"
         "2\n00:00:03,000 --> 00:00:04,000\nsee\n3\n0:0:5 --> 0:0:6\nlater\n\n"
         "4\n00:00:07,000 --> 00:00:08,000\nend\n"_ba,
         {{1.0, 2.0, u"Open\n09:00:00 --> 17:00:00\nweekdays"_s},
          {3.0, 4.0, u"see\n3\n0:0:5 --> 0:0:6\nlater"_s},
          {7.0, 8.0, u"end"_s}}},
        {"a full time line inside a text starts a cue, with its number",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n2\n00:00:03,000 --> 00:00:04,000\nB\n"
         "00:00:05.000 --> 00:00:06.000\nC\n"_ba,
         {{1.0, 2.0, u"A"_s}, {3.0, 4.0, u"B"_s}, {5.0, 6.0, u"C"_s}}},
        {"a non-digit in a time drops that block and counts it",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:0x,000 --> 00:00:04,000\nhex\n\n"
         "3\n1e1:00:05,000 --> 00:00:06,000\nexponent\n\n4\n00:00:07,0x0 --> 00:00:08,000\nmillis\n\n"
         "5\n00:00:0\xef\xbc\x99,000 --> 00:00:10,000\nwide digit\n\n"
         "6\n00:00:11,000 --> 00:00:12,000\nB\n"_ba,
         {{1.0, 2.0, u"A"_s}, {11.0, 12.0, u"B"_s}},
         4, 0, "ffmpeg keeps a block whose time does not read as lines of the cue before it, time line and all"},
        {"a text line after an empty line above a time line without number goes on the cue before",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n\nsecond line of A\n00:00:03,000 --> 00:00:04,000\nB\n"
         "\xe2\x80\x8b\nsecond line of B\n00:00:05,000 --> 00:00:06,000\nC\n"_ba,
         {{1.0, 2.0, u"A\nsecond line of A"_s}, {3.0, 4.0, u"B\nsecond line of B"_s}, {5.0, 6.0, u"C"_s}}},
        {"a text line after a line of spaces above a time line without number goes on the cue before",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n \nsecond line of A\n00:00:03,000 --> 00:00:04,000\nB\n"_ba,
         {{1.0, 2.0, u"A\nsecond line of A"_s}, {3.0, 4.0, u"B"_s}},
         0, 0, "ffmpeg takes the line after a line of spaces for a cue number and drops it"},
        {"a byte order mark glued to a time line",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n\xef\xbb\xbf" "00:00:03,000 --> 00:00:04,000\nB\n\n"
         "\xef\xbb\xbf" "00:00:05,000 --> 00:00:06,000\nC\n\n3\n00:00:07,000 --> 00:00:08,000\nD\n"_ba,
         {{1.0, 2.0, u"A"_s}, {3.0, 4.0, u"B"_s}, {5.0, 6.0, u"C"_s}, {7.0, 8.0, u"D"_s}},
         0, 0, "ffmpeg reads no time line after a byte order mark, and the cue after it merges with the one before"},
        {"NUL characters are no text",
         bytesOf("1\n00:00:01,000 --> 00:00:02,000\nA\n\0\n2\n00:00:03,000 --> 00:00:04,000\nB\0B\n\n"
                 "3\n00:00:05,000 --> 00:00:06,000\nC\n"),
         {{1.0, 2.0, u"A"_s}, {3.0, 4.0, u"BB"_s}, {5.0, 6.0, u"C"_s}},
         0, 0, "ffmpeg's reader ends the file at the first NUL"},
        {"carriage returns and line feeds",
         "1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n09:00:00 --> 17:00:00\r\n\r\n"
         "lost\r\n00:00:03,000 --> 00:00:04,000\r\nB\r\n"_ba,
         {{1.0, 2.0, u"A\n09:00:00 --> 17:00:00\nlost"_s}, {3.0, 4.0, u"B"_s}}},
        {"carriage returns alone",
         "1\r00:00:01,000 --> 00:00:02,000\rA\r09:00:00 --> 17:00:00\r\r"
         "lost\r00:00:03,000 --> 00:00:04,000\rB\r"_ba,
         {{1.0, 2.0, u"A\n09:00:00 --> 17:00:00\nlost"_s}, {3.0, 4.0, u"B"_s}}},
        {"padded numbers, trailing spaces, extra empty lines, a point, no final line feed",
         "001\n00:00:01,000 --> 00:00:02,000   \nA  \n\n\n\n002  \n00:00:03.000 --> 00:00:04.000\nB\n\n\n"
         "0003\n00:00:05,000 --> 00:00:06,000\nC"_ba,
         {{1.0, 2.0, u"A  "_s}, {3.0, 4.0, u"B"_s}, {5.0, 6.0, u"C"_s}}},
        {"hours past 99",
         "1\n100:00:01,000 --> 100:00:02,000\nA\n\n2\n1000:00:03,000 --> 1000:00:04,500\nB\n"_ba,
         {{360001.0, 360002.0, u"A"_s}, {3600003.0, 3600004.5, u"B"_s}}},
        {"an end before its start is read as it stands and counted",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:05,000 --> 00:00:03,000\nbackwards\n\n"
         "3\n00:00:06,000 --> 00:00:07,000\nC\n"_ba,
         {{1.0, 2.0, u"A"_s}, {5.0, 3.0, u"backwards"_s}, {6.0, 7.0, u"C"_s}},
         0, 1, "ffmpeg gives a cue that ends before it starts an end past a thousand hours"},
    };
}

} // namespace hostilesrt

/*
 * Pins down how SRT text becomes timed cues and how cues become SRT text again, with loose and
 * broken input as the main concern. Literal tables give the expected cues and the number of blocks
 * that came to nothing. Where ffmpeg is installed, its own SRT reader gives a second opinion by
 * way of its WebVTT output. Round trips feed the writer's text back to the reader, so a fault on
 * either side shows as a lost or changed cue. Timestamp code is held to the shared helpers on
 * fixed edge values and on random ones from fixed seeds.
 */
#include "subtitles/text/SRTCodec.h"

#include "services/ProcessRunner.h"
#include "services/TimeFormatting.h"

#include "HostileSRTFixtures.h"
#include "TestSupport.h"
#include "TimedTextPrinting.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

// One row of the reading table. The last member has a default, so a row that gives no count
// expects that nothing was skipped.
struct ParseCase {
    const char *name;
    QString input;
    TimedTexts expected;
    // Blocks that gave no cue and joined none.
    qsizetype skipped = 0;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ParseCase. Without it a failing row would be printed as raw bytes instead of by its name.
void PrintTo(const ParseCase &c, std::ostream *os) { *os << c.name; }

class SRTParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SRTParseTable, ReadsAsSpecified)
{
    const ParseCase &c = GetParam();
    const SRTCodec::Reading reading = SRTCodec::read(c.input);
    EXPECT_EQ(reading.cues, c.expected);
    // The count is checked beside the cues because a block that is dropped leaves no other trace:
    // the cue list of a row with one bad block looks the same as that of a row without it.
    EXPECT_EQ(reading.skippedBlocks, c.skipped);
}

// A good block put behind the faulty ones. It shows that the reader finds its way again after a
// fault, and it gives rows without another cue something to read, since a text with no usable cue
// throws. Its start at 9 seconds keeps it last when the cues are sorted.
const QString kValid = QStringLiteral("9\n00:00:09,000 --> 00:00:10,000\nok");
// What kValid reads as. The two must be changed together, and the start must stay later than that
// of the other cues in the rows that use it.
const TimedText kValidCue{9.0, 10.0, QStringLiteral("ok")};

// Worked values: "1:2:3,4" is 3600 + 120 + 3 + 0.4 = 3723.4, and "00:01:30,958unnecessary text"
// keeps 90.958. A readable time line without text gives no cue but is not counted as skipped,
// while an unreadable time line is counted, and so is a later block of loose text that has no cue
// to join: "later" in place of an end time followed by "more of A" makes 2. A minus sign clamps a
// time to zero, but only where the rest is a time.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, SRTParseTable,
    ::testing::Values(
        ParseCase{"crlf", u"1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n\r\n"_qs,
                  {{1.0, 2.0, u"Hello"_qs}}},
        ParseCase{"lone carriage returns end lines and blocks",
                  u"1\r00:00:01,000 --> 00:00:02,000\rA\rB\r\r2\r00:00:03,000 --> 00:00:04,000\rC"_qs,
                  {{1.0, 2.0, u"A\nB"_qs}, {3.0, 4.0, u"C"_qs}}},
        ParseCase{"no number line", u"00:00:01,000 --> 00:00:02,000\nHi"_qs, {{1.0, 2.0, u"Hi"_qs}}},
        ParseCase{"a line of text above the first time line is counted",
                  u"cue seven\n00:00:01,000 --> 00:00:02,000\nHi"_qs, {{1.0, 2.0, u"Hi"_qs}}, 1},
        ParseCase{"dot, comma and short fractions",
                  u"1\n00:00:01.5 --> 00:00:02,25\nX"_qs, {{1.5, 2.25, u"X"_qs}}},
        ParseCase{"unpadded pieces", u"1\n1:2:3,4 --> 1:2:5\nX"_qs, {{3723.4, 3725.0, u"X"_qs}}},
        ParseCase{"position coordinates after the end time are ignored",
                  u"1\n00:00:01,000 --> 00:00:02,000 X1:100 X2:200 Y1:10 Y2:20\nA\n\n"
                  "2\n00:00:03,000 --> 00:00:04,000\tX1:1\nB\n\n"_qs + kValid,
                  {{1.0, 2.0, u"A"_qs}, {3.0, 4.0, u"B"_qs}, kValidCue}},
        ParseCase{"text glued to the end time is left out",
                  u"1\n00:00:01,000 --> 00:01:30,958unnecessary text\nA\n\n"
                  "2\n00:01:31,000 --> 00:01:32.5px\nB\n\n3\n00:01:33,000 --> 00:01:34,x\nC"_qs,
                  {{1.0, 90.958, u"A"_qs}, {91.0, 92.5, u"B"_qs}, {93.0, 94.0, u"C"_qs}}},
        ParseCase{"words after the end time do not make a time",
                  u"1\n00:00:01,000 --> x 00:00:02,000\nA\n\n"_qs + kValid, {kValidCue}, 1},
        ParseCase{"two pieces a side", u"1\n00:01,000 --> 00:02,000\nA\n\n"_qs + kValid, {kValidCue}, 1},
        ParseCase{"two arrows",
                  u"1\n00:00:01,000 --> 00:00:02,000 --> 00:00:03,000\nA\n\n"_qs + kValid, {kValidCue}, 1},
        ParseCase{"second line without arrow", u"1\nhello\nA\n\n"_qs + kValid, {kValidCue}, 1},
        ParseCase{"number line alone", u"1\n\n"_qs + kValid, {kValidCue}, 1},
        ParseCase{"text after a block that does not read goes with it",
                  u"1\n00:00:01,000 --> later\nA\n\nmore of A\n\n"_qs + kValid, {kValidCue}, 2},
        ParseCase{"block without text", u"1\n00:00:01,000 --> 00:00:02,000\n\n"_qs + kValid, {kValidCue}},
        ParseCase{"text lines keep their spaces",
                  u"1\n00:00:01,000 --> 00:00:02,000\n  Hello  \n\tWorld"_qs,
                  {{1.0, 2.0, u"  Hello  \n\tWorld"_qs}}},
        ParseCase{"blank text lines are dropped",
                  u"1\n00:00:01,000 --> 00:00:02,000\nA\n \t \u3000\nB"_qs, {{1.0, 2.0, u"A\nB"_qs}}},
        ParseCase{"a line of spaces, a tab or a no-break space ends a block",
                  u"1\n00:00:01,000 --> 00:00:02,000\nA\n \n2\n00:00:03,000 --> 00:00:04,000\nB\n\t\n"
                  "3\n00:00:05,000 --> 00:00:06,000\nC\n\u00A0\n4\n00:00:07,000 --> 00:00:08,000\nD\n \u3000\f\n"_qs
                      + kValid,
                  {{1.0, 2.0, u"A"_qs}, {3.0, 4.0, u"B"_qs}, {5.0, 6.0, u"C"_qs}, {7.0, 8.0, u"D"_qs},
                   kValidCue}},
        ParseCase{"any number of empty lines separate blocks",
                  u"1\n00:00:01,000 --> 00:00:02,000\nA\n\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n\n\n\n"
                  "3\n00:00:05,000 --> 00:00:06,000\nC\n\n\n\n\n\n\n"_qs + kValid,
                  {{1.0, 2.0, u"A"_qs}, {3.0, 4.0, u"B"_qs}, {5.0, 6.0, u"C"_qs}, kValidCue}},
        ParseCase{"lines after an empty line stay with their cue",
                  u"1\n00:00:01,000 --> 00:00:02,000\nA\n\nB\n \n  C  \n\n"
                  "2\n00:00:03,000 --> 00:00:04,000\n\nafter the time line\n\n7 up\n\n"_qs + kValid,
                  {{1.0, 2.0, u"A\nB\n  C  "_qs}, {3.0, 4.0, u"after the time line\n7 up"_qs}, kValidCue}},
        ParseCase{"a number alone belongs to the time line after it",
                  u"1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n\n00:00:03,000 --> 00:00:04,000\nB\n\n"
                  "7\n\n"_qs + kValid + u"\n\n10"_qs,
                  {{1.0, 2.0, u"A"_qs}, {3.0, 4.0, u"B"_qs}, kValidCue}, 2},
        ParseCase{"text before the first cue is counted",
                  u"Title\nby someone\n\n42\n\n"_qs + kValid, {kValidCue}, 2},
        ParseCase{"three line feeds before a block without number line",
                  u"1\n00:00:01,000 --> 00:00:02,000\nA\n\n\n00:00:03,000 --> 00:00:04,000\nB"_qs,
                  {{1.0, 2.0, u"A"_qs}, {3.0, 4.0, u"B"_qs}}},
        ParseCase{"sorted by start, ties in text order",
                  u"1\n00:00:05,000 --> 00:00:06,000\nlate\n\n2\n00:00:01,000 --> 00:00:09,000\nfirst\n\n"
                  "3\n00:00:01,000 --> 00:00:02,000\nsecond"_qs,
                  {{1.0, 9.0, u"first"_qs}, {1.0, 2.0, u"second"_qs}, {5.0, 6.0, u"late"_qs}}},
        ParseCase{"end before start and overlaps stand",
                  u"1\n00:00:05,000 --> 00:00:01,000\nback\n\n2\n00:00:00,500 --> 00:00:07,000\nwide"_qs,
                  {{0.5, 7.0, u"wide"_qs}, {5.0, 1.0, u"back"_qs}}},
        ParseCase{"surrounding white space", u" \n\t\n1\n00:00:01,000 --> 00:00:02,000\nA\n\n\n  "_qs,
                  {{1.0, 2.0, u"A"_qs}}},
        ParseCase{"a negative time reads as zero, its sign never dropped",
                  u"1\n-00:00:01,000 --> 00:00:02,000\nA\n\n2\n-0:30:00 --> -00:00:00,500\nB\n\n"
                  "3\n00:-00:01,000 --> 00:00:02,000\nsign inside\n\n"_qs + kValid,
                  {{0.0, 2.0, u"A"_qs}, {0.0, 0.0, u"B"_qs}, {0.0, 2.0, u"sign inside"_qs}, kValidCue}},
        ParseCase{"minus signs where a writer's arithmetic left them keep the cue at zero",
                  u"1\n00:-01:00 --> 00:00:02,000\nA\n\n2\n--00:00:01,000 --> 00:00:03,000\nB\n\n"
                  "3\n\u221200:00:01,000 --> 00:00:04,000\nC\n\n4\n00:00:00,-500 --> 00:00:05,000\nD\n\n"
                  "5\n00:00:06,000 --> 00:\u221201:\u221201\nE\n\n"_qs + kValid,
                  {{0.0, 2.0, u"A"_qs}, {0.0, 3.0, u"B"_qs}, {0.0, 4.0, u"C"_qs}, {0.0, 5.0, u"D"_qs},
                   {6.0, 0.0, u"E"_qs}, kValidCue}},
        ParseCase{"a sign does not make a time of what is none",
                  u"1\n-aa:00:00 --> 00:00:02,000\nA\n\n2\n00:00:01- --> 00:00:02,000\nB\n\n"
                  "3\n00:0-1:00 --> 00:00:02,000\nC\n\n4\n\u2212 --> 00:00:02,000\nD\n\n"_qs + kValid,
                  {kValidCue}, 4},
        ParseCase{"a time line after text starts a cue, with the number above it",
                  u"1\n00:00:01,000 --> 00:00:02,000\nA\n2\n00:00:03,000 --> 00:00:04,000\nB\n"
                  "3\n00:00:05,000 --> 00:00:06,000\nC"_qs,
                  {{1.0, 2.0, u"A"_qs}, {3.0, 4.0, u"B"_qs}, {5.0, 6.0, u"C"_qs}}},
        ParseCase{"a time line without a number after text starts a cue",
                  u"1\n00:00:01,000 --> 00:00:02,000\nA\n00:00:03,000 --> 00:00:04,000\nB"_qs,
                  {{1.0, 2.0, u"A"_qs}, {3.0, 4.0, u"B"_qs}}},
        ParseCase{"lines without blank ones between them, ended by carriage returns",
                  u"1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\nB\r\n"_qs,
                  {{1.0, 2.0, u"A"_qs}, {3.0, 4.0, u"B"_qs}}},
        ParseCase{"text that looks like a number stays text unless a time line follows it",
                  u"1\n00:00:01,000 --> 00:00:02,000\nA\n42\n\n2\n00:00:03,000 --> 00:00:04,000\n2\n7 up\n"
                  "3\n00:00:05,000 --> 00:00:06,000\nC\n99\n00:00:07,000 --> 00:00:08,000\nD\n7 up\n"
                  "00:00:09,000 --> 00:00:10,000\nE"_qs,
                  {{1.0, 2.0, u"A\n42"_qs}, {3.0, 4.0, u"2\n7 up"_qs}, {5.0, 6.0, u"C"_qs},
                   {7.0, 8.0, u"D\n7 up"_qs}, {9.0, 10.0, u"E"_qs}}},
        ParseCase{"an arrow in a text that is no whole time line stays text",
                  u"1\n00:00:01,000 --> 00:00:02,000\nsee 1 --> 2\n00:01 --> 00:02\n2\n0:0:3 --> later\nB"_qs,
                  {{1.0, 2.0, u"see 1 --> 2\n00:01 --> 00:02\n2\n0:0:3 --> later\nB"_qs}}},
        ParseCase{"a line of invisible characters ends a block",
                  u"1\n00:00:01,000 --> 00:00:02,000\nA\n\u200B\n2\n00:00:03,000 --> 00:00:04,000\nB\n\uFEFF\n"
                  "3\n00:00:05,000 --> 00:00:06,000\nC\n \u2060\u200D\t\nstill C\n\u200E\n"_qs + kValid,
                  {{1.0, 2.0, u"A"_qs}, {3.0, 4.0, u"B"_qs}, {5.0, 6.0, u"C\nstill C"_qs}, kValidCue}},
        ParseCase{"a byte order mark glued to a cue number",
                  u"1\n00:00:01,000 --> 00:00:02,000\nA\n\uFEFF2\n00:00:03,000 --> 00:00:04,000\nB"_qs,
                  {{1.0, 2.0, u"A"_qs}, {3.0, 4.0, u"B"_qs}}},
        ParseCase{"a first line with an arrow above a time line is no number line",
                  u"1 --> 2\n00:00:01,000 --> 00:00:02,000\nA\n\nsee 3 --> 4\n00:00:03,000 --> 00:00:04,000\nB"_qs,
                  {{1.0, 2.0, u"A\nsee 3 --> 4"_qs}, {3.0, 4.0, u"B"_qs}}, 1},
        ParseCase{"a time line right after a time line leaves the first without text",
                  u"1\n00:00:01,000 --> 00:00:02,000\n00:00:03,000 --> 00:00:04,000\nB"_qs,
                  {{3.0, 4.0, u"B"_qs}}},
        ParseCase{"times that cannot be written are rejected",
                  u"1\ninf:0:0 --> 0:0:1\nA\n\n2\n0:0:1 --> 0:0:nan\nB\n\n3\n0:0:1e300 --> 0:0:2\nC\n\n"_qs
                      + kValid,
                  {kValidCue}, 3}));

// Fifty cues written one after the other without a blank line between
// them, as some programs write them.
QString unseparatedCues(const QString &lineEnd)
{
    QString text;
    // Cue i runs from 2i to 2i + 1.5 seconds, so the last one, i = 49, is number 50 and runs from
    // 98 to 99.5. The half second between cues keeps them in order and free of overlaps, which
    // leaves the missing blank lines as the one difficulty.
    for (int i = 0; i < 50; ++i)
        text += QString::number(i + 1) + lineEnd + formatSRTTimestamp(i * 2.0) + u" --> "_qs
            + formatSRTTimestamp(i * 2.0 + 1.5) + lineEnd + u"Line %1 of fifty"_qs.arg(i + 1) + lineEnd;
    return text;
}

// "MM:SS.mmm" or "H:MM:SS.mmm", as ffmpeg's WebVTT writer puts them.
double webVTTSeconds(const QString &text)
{
    // Folding from the left, base 60, serves two fields and three alike: "1:02:03.500" goes 1,
    // then 62, then 62 * 60 + 3.5 = 3723.5, and "02:03.500" gives 123.5.
    const QStringList fields = text.split(u':');
    double seconds = 0;
    for (const QString &field : fields)
        seconds = seconds * 60 + field.toDouble();
    // Rounding to whole milliseconds removes the small error the multiplications may leave, so
    // that the value can be compared with the one our reader computes in its own way.
    return std::round(seconds * 1000) / 1000;
}

// The cues ffmpeg's own SRT reader finds in a file, as its WebVTT writer
// puts them out, read here without the reader under test: every cue is a
// timing line and its text lines, cues apart by one empty line.
TimedTexts refereeCues(const QString &path)
{
    // Both callers test testsupport::haveFFmpeg() and skip first; the path is dereferenced here
    // without a test of its own, so a new caller has to do the same.
    const std::optional<QString> ffmpeg = ProcessRunner::ffmpegPath();
    // -nostdin keeps ffmpeg from waiting on or eating the test's input, the log level leaves only
    // errors on standard error, and the final "-" sends the WebVTT text to standard output, where
    // it can be taken without a second file.
    const ProcessResult refereed = ProcessRunner::run(
        *ffmpeg, {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                  QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("webvtt"),
                  QStringLiteral("-")});
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot stand
    // in a function that returns cues.
    EXPECT_EQ(refereed.exitCode, 0) << refereed.standardError.toStdString();
    const QString output = QString::fromUtf8(refereed.standardOutput);
    TimedTexts cues;
    const QStringList blocks = output.split(u"\n\n"_qs, Qt::SkipEmptyParts);
    // Starts at 1 because block 0 is the WEBVTT header and holds no cue.
    for (qsizetype i = 1; i < blocks.size(); ++i) {
        QStringList lines = blocks[i].split(u'\n');
        // takeFirst removes the timing line from the list, so what is left in lines is the cue's
        // text and can be joined as it stands.
        const QStringList times = lines.takeFirst().split(u" --> "_qs);
        EXPECT_EQ(times.size(), 2) << blocks[i].toStdString();
        // The failure is already recorded; going on would read times[1] outside the list.
        if (times.size() != 2)
            continue;
        // WebVTT may put cue settings behind the end time, apart by a space. Taking the first
        // section keeps "00:02.000" out of "00:02.000 align:left".
        cues.append({webVTTSeconds(times[0]), webVTTSeconds(times[1].section(u' ', 0, 0)), lines.join(u'\n')});
    }
    // The callers pass the other side of the comparison through the same function, so both lists
    // have taken the same form when they meet.
    return hostilesrt::shown(cues);
}

// ffmpeg's reader as referee on files written loosely by hand or by other
// programs: the cues it finds are the ones ours finds.
TEST(SRTCodecParse, FindsTheCuesFFmpegFinds)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    // A new entry must be a text in which no block comes to nothing, because the loop below
    // expects a skipped count of zero as well as ffmpeg's cues.
    const QString files[] = {
        unseparatedCues(u"\n"_qs),
        unseparatedCues(u"\r\n"_qs),
        u"1\n00:00:01,000 --> 00:00:02,000\nA\n42\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n"
        "3\n00:00:05,000 --> 00:00:06,000\n2\nseven up\n00:00:07,000 --> 00:00:08,000\nD\n"_qs,
        u"1\n00:00:01,000 --> 00:00:02,000\nA\n99\n00:00:03,000 --> 00:00:04,000\nB\n"_qs,
        u"1\n00:00:01,000 --> 00:00:02,000\nsee 1 --> 2\nB\n2\n00:00:03,000 --> 00:00:04,000\nC\n"_qs,
        u"1\n00:00:01,000 --> 00:00:02,000\nA\n \n2\n00:00:03,000 --> 00:00:04,000\nB\n\t\n"
        "3\n00:00:05,000 --> 00:00:06,000\nC\n\u00A0\n4\n00:00:07,000 --> 00:00:08,000\nD\n"_qs,
        u"1\n00:00:01,000 --> 00:00:02,000\nA\n\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n\n\n\n\n"
        "3\n00:00:05,000 --> 00:00:06,000\nC\n"_qs,
        u"1\n00:00:01,000 --> 00:01:30,958unnecessary text\nA\n\n2\n00:01:31,000 --> 00:01:32,000\nB\n"_qs,
        u"1\n00:00:01,000 --> 00:00:02,000\nfirst line\n\nsecond line\n\nthird line\n\n"
        "2\n00:00:03,000 --> 00:00:04,000\n\nafter the time line\n"_qs,
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        // One file name serves all the turns, so the file has to be written before refereeCues
        // runs, or ffmpeg would judge the text of the turn before.
        const QString path = dir.filePath(QStringLiteral("loose.srt"));
        testsupport::writeFile(path, file.toUtf8());
        // Our reader gets the string itself and ffmpeg the same text as UTF-8 bytes from disk, so
        // the decoding of files plays no part on our side.
        const SRTCodec::Reading reading = SRTCodec::read(file);
        EXPECT_EQ(hostilesrt::shown(reading.cues), refereeCues(path));
        EXPECT_EQ(reading.skippedBlocks, 0);
    }
}

// Files with small faults: each reads as its row says, and where ffmpeg
// finds cues, it finds the same ones.
TEST(SRTCodecParse, HostileFilesReadAsTheTableSays)
{
    for (const hostilesrt::Fixture &fixture : hostilesrt::fixtures()) {
        SCOPED_TRACE(fixture.name);
        const SRTCodec::Reading reading = SRTCodec::read(QString::fromUtf8(fixture.bytes));
        // The parsed cues are held against the row in full, including cues that end before they
        // start; only the written form further down leaves those out.
        EXPECT_EQ(reading.cues, fixture.cues);
        EXPECT_EQ(reading.skippedBlocks, fixture.skipped);
        EXPECT_EQ(reading.endsBeforeStart, fixture.endsBeforeStart);
        // What is read is written back whole, but for a cue that ends
        // before it starts: no writer puts one out.
        TimedTexts written;
        for (const TimedText &cue : fixture.cues)
            if (cue.end >= cue.start)
                written.append(cue);
        // Trailing white space of the last text lies at the end of the file, where reading drops
        // it, while a text in the middle keeps it. So only the last expected cue is trimmed, and
        // the test for an empty list is needed because last() must not be called on one.
        if (!written.isEmpty())
            written.last().text = written.last().text.trimmed();
        EXPECT_EQ(SRTCodec::read(SRTCodec::serialize(reading.cues)).cues, written);
    }
}

// SRTCodec is not called here: the subject is the table itself. Together with
// HostileFilesReadAsTheTableSays it ties our reader to ffmpeg, each of the two being held to the
// same rows.
TEST(SRTCodecParse, FFmpegFindsTheCuesTheHostileTableSays)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const hostilesrt::Fixture &fixture : hostilesrt::fixtures()) {
        // Rows that state a different reading on purpose are left out here but still bind our own
        // reader in the test above.
        if (fixture.refereeDiffers)
            continue;
        SCOPED_TRACE(fixture.name);
        const QString path = dir.filePath(QStringLiteral("hostile.srt"));
        testsupport::writeFile(path, fixture.bytes);
        EXPECT_EQ(refereeCues(path), hostilesrt::shown(fixture.cues));
    }
}

TEST(SRTCodecParse, ThrowsEmptyWhenNothingIsUsable)
{
    // The inputs fail at different stages, among them two blocks whose time lines do not read and
    // one good time line with nothing but spaces under it. All have to end in the same kind of
    // error and not in an empty list.
    const QString inputs[] = {u""_qs, u" \n\r\n\t "_qs, u"1\nnot a time\nA\n\n2\n00:00:01 --> x\nB"_qs,
                              u"1\n00:00:01,000 --> 00:00:02,000\n   "_qs};
    for (const QString &input : inputs) {
        try {
            // The cast drops the result on purpose, since only the exception matters. The next
            // line is reached only when nothing was thrown.
            static_cast<void>(SRTCodec::read(input));
            ADD_FAILURE() << "no error for " << input.toStdString();
        } catch (const SRTParseError &error) {
            EXPECT_EQ(error.kind(), SRTParseError::Kind::empty);
            EXPECT_EQ(error.localizedDescription(), u"文件里没有可用的字幕内容"_qs);
        }
    }
}

TEST(SRTParseError, MalformedNamesTheLine)
{
    // The line number given to the factory has to turn up both in the message and in line(), which
    // callers can use without taking the message apart.
    EXPECT_EQ(SRTParseError::malformed(12).localizedDescription(), u"第 12 行格式不对，不是标准 SRT"_qs);
    EXPECT_EQ(SRTParseError::malformed(12).line(), 12);
}

TEST(SRTCodecSerialize, WritesTheCanonicalForm)
{
    const TimedTexts cues{{1.0, 2.5, u"A"_qs}, {3.0, 4.0, u"B\nC"_qs}};
    // The second argument holds zero-based positions to mark, and a marked cue has its number
    // multiplied by 100: position 1 is cue 2, written as 200. Blocks are set apart by one empty
    // line, and the last ends in a single line feed.
    EXPECT_EQ(SRTCodec::serialize(cues, {1}),
              u"1\n00:00:01,000 --> 00:00:02,500\nA\n\n200\n00:00:03,000 --> 00:00:04,000\nB\nC\n"_qs);
    EXPECT_EQ(SRTCodec::serialize({}, {}), QString());
}

TEST(SRTCodecSerialize, MarkedNumbersAndPositionsOutsideTheList)
{
    TimedTexts cues;
    for (int i = 0; i < 10; ++i)
        cues.append({double(i), double(i) + 0.5, QString::number(i)});
    // Positions 2 and 9 give 300 and 1000. The list has ten cues, so 10 and -1 name none of them
    // and must pass without effect.
    const QString text = SRTCodec::serialize(cues, {2, 9, 10, -1});
    EXPECT_TRUE(text.startsWith(u"1\n"_qs));
    // The line feeds on both sides tie the match to a whole number line at the start of a block; a
    // bare "300" could also be found inside a longer number.
    EXPECT_TRUE(text.contains(u"\n\n300\n"_qs));
    EXPECT_TRUE(text.contains(u"\n\n1000\n"_qs));
    EXPECT_TRUE(text.contains(u"\n\n4\n"_qs));
}

// Blank cues and empty lines used to give blocks that read back wrongly: the
// cue after a blank one vanished, and an empty line cut a cue in two.
TEST(SRTCodecSerialize, NeverWritesABlockThatReadsBackWrongly)
{
    const TimedTexts cues{{1.0, 2.0, u"A"_qs},
                          {2.0, 3.0, u""_qs},
                          {3.0, 4.0, u"B"_qs},
                          {4.0, 5.0, u" \n\t"_qs},
                          {5.0, 6.0, u"C\n\nD\n  \nE"_qs},
                          {6.0, 7.0, u"F\r\rG\r\nH"_qs},
                          {7.0, 8.0, u"\nI\n"_qs},
                          {8.0, 9.0, u"\u200B"_qs},
                          {9.0, 10.0, u"J\n\uFEFF\nK"_qs}};
    // Marks go by position in the input, numbers by what is written. Three of the nine cues are
    // blank and vanish, so position 2, "B", becomes the second block and 200, and position 6, "I",
    // becomes the fifth and 500.
    const QString text = SRTCodec::serialize(cues, {2, 6});
    EXPECT_EQ(text,
              u"1\n00:00:01,000 --> 00:00:02,000\nA\n\n"
              "200\n00:00:03,000 --> 00:00:04,000\nB\n\n"
              "3\n00:00:05,000 --> 00:00:06,000\nC\nD\nE\n\n"
              "4\n00:00:06,000 --> 00:00:07,000\nF\nG\nH\n\n"
              "500\n00:00:07,000 --> 00:00:08,000\nI\n\n"
              "6\n00:00:09,000 --> 00:00:10,000\nJ\nK\n"_qs);
    // The text must read back as exactly the six cues it shows, with the inner empty lines gone
    // but each remaining line still with its own cue.
    const TimedTexts expected{{1.0, 2.0, u"A"_qs},
                              {3.0, 4.0, u"B"_qs},
                              {5.0, 6.0, u"C\nD\nE"_qs},
                              {6.0, 7.0, u"F\nG\nH"_qs},
                              {7.0, 8.0, u"I"_qs},
                              {9.0, 10.0, u"J\nK"_qs}};
    EXPECT_EQ(SRTCodec::read(text).cues, expected);
}

TEST(SRTCodecSerialize, Utf8BytesMatchTheText)
{
    const TimedTexts cues{{1.0, 2.0, u"中文 and English"_qs},
                          {2.0, 3.0, u" "_qs},
                          {3.0, 4.0, u"emoji 👨‍👩‍👧\n\nsecond"_qs},
                          {4.0, 5.0, QString(QChar(0xD800)) + u"lone surrogate"_qs}};
    // The two functions have to agree byte for byte, also for a lone surrogate, which has no UTF-8
    // form of its own and is replaced by toUtf8. The blank cue at position 1 shows that both count
    // marks by input position.
    EXPECT_EQ(SRTCodec::serializeUtf8(cues, {0, 2}), SRTCodec::serialize(cues, {0, 2}).toUtf8());
    EXPECT_TRUE(SRTCodec::serializeUtf8({}, {}).isEmpty());
}

TEST(SRTCodecSerialize, OnlyBlankCuesGiveAnEmptyText)
{
    // Marking a blank cue does not bring it back: no number line is left standing without a cue.
    EXPECT_EQ(SRTCodec::serialize({{1.0, 2.0, u"  "_qs}, {2.0, 3.0, u"\n"_qs}}, {0}), QString());
}

TEST(SRTCodecRoundTrip, KeepsTimesAndTextsExceptTrailingWhiteSpace)
{
    // The times take in a single millisecond, and 360000 seconds, which is 100 hours and needs
    // three digits. Two texts end in spaces: the middle one keeps them, the last loses them to the
    // end of the file.
    const TimedTexts cues{{0.001, 1.999, u"  leading spaces stay"_qs},
                          {3661.5, 3662.25, u"两行\nsecond line  "_qs},
                          {360000.0, 360001.0, u"last  "_qs}};
    const TimedTexts back = SRTCodec::read(SRTCodec::serialize(cues, {1})).cues;
    ASSERT_EQ(back.size(), 3);
    for (qsizetype i = 0; i < back.size(); ++i) {
        // The times went through text with three decimals, so they are compared as whole
        // milliseconds and not as doubles.
        EXPECT_EQ(std::llround(back[i].start * 1000), std::llround(cues[i].start * 1000));
        EXPECT_EQ(std::llround(back[i].end * 1000), std::llround(cues[i].end * 1000));
    }
    EXPECT_EQ(back[0].text, cues[0].text);
    EXPECT_EQ(back[1].text, cues[1].text);
    EXPECT_EQ(back[2].text, u"last"_qs);
}

TEST(SRTCodecRoundTrip, HundredThousandCuesAllComeBack)
{
    constexpr int count = 100'000;
    TimedTexts cues;
    cues.reserve(count);
    for (int i = 0; i < count; ++i) {
        // The odd 0 to 6 milliseconds vary the last digits without changing the order, as starts
        // stay about 2500 apart: i = 8 gives 20001. Ends lie 2000 to 2996 after the start, so some
        // cues overlap the next one, which the reader must let stand.
        const qint64 startMs = qint64(i) * 2'500 + (i % 7);
        // The character code runs from 0x4E00 to 0x9C1F and so stays clear of the surrogate range,
        // where a lone code unit would not survive encoding.
        cues.append({startMs / 1000.0, (startMs + 2'000 + i % 997) / 1000.0,
                     QStringLiteral("第%1句字幕，内容%2。\nLine %1 of the English track, take %3.")
                         .arg(i)
                         .arg(QChar(0x4E00 + i % 20'000))
                         .arg(i % 13)});
    }
    const TimedTexts back = SRTCodec::read(SRTCodec::serialize(cues, {})).cues;
    ASSERT_EQ(back.size(), count);
    for (int i = 0; i < count; ++i) {
        // ASSERT stops at the first cue that differs; with EXPECT one lost cue near the start
        // could report a failure for each of the cues after it.
        ASSERT_EQ(std::llround(back[i].start * 1000), std::llround(cues[i].start * 1000)) << i;
        ASSERT_EQ(std::llround(back[i].end * 1000), std::llround(cues[i].end * 1000)) << i;
        ASSERT_EQ(back[i].text, cues[i].text) << i;
    }
}

TEST(SRTCodecTimestamp, Formats)
{
    // Negative times and NaN are written as zero. 59.9995 is 59999.5 milliseconds and rounds up to
    // 60000, which has to carry into the minutes and not appear as 60 seconds. The hours grow past
    // two digits when needed.
    const std::pair<double, const char *> cases[] = {
        {-3, "00:00:00,000"},  {3661.5, "01:01:01,500"},
        {360000, "100:00:00,000"}, {1.25, "00:00:01,250"},
        {std::numeric_limits<double>::quiet_NaN(), "00:00:00,000"},
        {59.9995, "00:01:00,000"}};
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(SRTCodec::formatTimestamp(seconds), QString::fromLatin1(text)) << seconds;
}

TEST(SRTCodecTimestamp, Parses)
{
    // The sign in front covers the whole time, so "-0:30:00" is -1800. This function returns
    // negative values and turns down a sign inside, whereas read() makes both zero. Seconds above
    // 59 pass, as "0:0:75" shows, and a fraction may stand only in the last field.
    const std::pair<const char *, std::optional<double>> cases[] = {
        {"00:00:01,500", 1.5},   {"00:00:01.500", 1.5}, {"0:0:1,5", 1.5},
        {" \t00:00:01,000\t ", 1.0}, {"1:2:3,4", 3723.4}, {"0:0:75", 75.0},
        {"-1:00:00", -3600.0},   {"-00:00:01,000", -1.0}, {"-0:30:00", -1800.0},
        {"0:-30:00", std::nullopt}, {"0:0:+1", std::nullopt}, {"--0:0:1", std::nullopt},
        {"01:02", std::nullopt}, {"00:00:00:00", std::nullopt},
        {"aa:00:00", std::nullopt}, {"00::01", std::nullopt}, {"00:00:01x", std::nullopt},
        // Decimal digits only: a number reader's hexadecimal, exponents and
        // words make no time, nor a separator without digits around it.
        {"00:00:0x,000", std::nullopt}, {"0x1:00:00", std::nullopt}, {"00:00:0x1p3", std::nullopt},
        {"0:0:1e3", std::nullopt}, {"inf:0:0", std::nullopt}, {"0:0:nan", std::nullopt},
        {"1,5:0:0", std::nullopt}, {"1:2:.5", std::nullopt}, {"1:2:3.", std::nullopt},
        {"1:2:3,4,5", std::nullopt}, {"\xef\xbc\x91:0:0", std::nullopt}, {"+0:0:1", 1.0}};
    for (const auto &[text, seconds] : cases)
        EXPECT_EQ(SRTCodec::parseTimestamp(QString::fromUtf8(text)), seconds) << text;
}

// The writer formats timestamps without allocating; its text must be the
// shared one, formatSRTTimestamp's, for every time.
TEST(SRTCodecTimestamp, WriterAgreesWithTheSharedFormat)
{
    // The fixed seed repeats the same times on each run, so a failure can be looked into again.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> hours(0, 200 * 3600.0);
    std::uniform_int_distribution<qint64> milliseconds(0, 360'000'000);
    // Besides rounding at half a millisecond, the list straddles about 9.22e15 seconds, where the
    // count of milliseconds passes 9223372036854775807, the largest signed 64-bit integer. A
    // writer that converts before it checks the range would go wrong there.
    QList<double> times{0.0, -0.0, -1.0, -1e-9, 0.0005, 0.0004999999, 1.0005, 59.9995, 3599.9995,
                        360000.0, 1e15, 9.2e15, 9.3e15, 1e300,
                        std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(),
                        std::nextafter(9223372036854775.808, 0.0), 9223372036854775.808};
    for (int i = 0; i < 5000; ++i) {
        times.append(hours(random));
        // Exactly between two milliseconds, and one step to either side.
        const double half = (milliseconds(random) + 0.5) / 1000.0;
        times.append(half);
        times.append(std::nextafter(half, 0.0));
        times.append(std::nextafter(half, 1e9));
    }
    for (double seconds : times) {
        const QString expected = formatSRTTimestamp(seconds);
        // Using one value as both start and end tests the timestamp twice and keeps a negative
        // time from making a cue that ends before it starts.
        ASSERT_EQ(SRTCodec::serialize({{seconds, seconds, u"x"_qs}}),
                  u"1\n"_qs + expected + u" --> "_qs + expected + u"\nx\n"_qs)
            << seconds;
    }
}

// The reader's shortcut for the usual timestamp shape must give exactly
// what the shared timestamp reader gives for decimal digits, bit for bit.
TEST(SRTCodecTimestamp, ShortcutAgreesWithTheSharedReader)
{
    std::mt19937_64 random(20240501);
    auto digits = [&](int count) {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QChar(u'0' + int(random() % 10));
        return text;
    };
    QStringList inputs{u"00:00:00,000"_qs, u"99:59:59.999"_qs, u"0:0:0"_qs, u"\u30001:2:3"_qs,
                       u"123456789:0:0"_qs, u"1234567890:0:0"_qs, u"0:0:123456789012345"_qs,
                       u"0:0:1234567890123456"_qs, u"0:0:1.23456789012345"_qs, u"-1:2:3,5"_qs};
    for (int i = 0; i < 20000; ++i) {
        // Up to 16 digits before and after the separator reach past the usual two and three, so
        // both the shapes a shortcut can take and those it has to hand on should come up.
        const int wholeDigits = 1 + int(random() % 16);
        const int fractionDigits = int(random() % 17);
        QString text = digits(1 + int(random() % 4)) + u':' + digits(1 + int(random() % 3)) + u':'
            + digits(wholeDigits);
        // With no fraction digits the separator is left out too, because a separator without
        // digits behind it makes no time.
        if (fractionDigits > 0)
            text += (random() % 2 ? u',' : u'.') + digits(fractionDigits);
        if (random() % 8 == 0)
            text = u" \t"_qs + text + u"  "_qs;
        inputs.append(text);
    }
    for (const QString &input : inputs) {
        const std::optional<double> expected = parseSRTTimestamp(input);
        const std::optional<double> actual = SRTCodec::parseTimestamp(input);
        // Has to be fatal: the comparison below dereferences both values when the expected one is
        // there.
        ASSERT_EQ(actual.has_value(), expected.has_value()) << input.toStdString();
        if (expected) {
            // Comparing the bytes is stricter than ==, which holds 0.0 and -0.0 equal.
            ASSERT_EQ(std::memcmp(&*actual, &*expected, sizeof(double)), 0) << input.toStdString();
        }
    }
}

} // namespace

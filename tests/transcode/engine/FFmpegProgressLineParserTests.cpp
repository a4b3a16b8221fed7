/*
 * Feeds key=value progress lines, the form ffmpeg prints with -progress, to a parser and checks
 * which snapshots come out. A snapshot appears only at a progress= line and carries the position
 * in seconds and an optional speed. Inside one parser the position lasts from block to block and
 * the speed does not, so tests of carry-over share a parser, while the table of values takes a
 * fresh one per row. The last test changes the process-wide numeric locale and has to put it back.
 */
#include "transcode/engine/FFmpegProgressLineParser.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include <optional>
#include <vector>

namespace {

using Snapshot = FFmpegProgressLineParser::Snapshot;

// Feeds the lines to one parser and collects every snapshot.
std::vector<Snapshot> feed(FFmpegProgressLineParser &parser, const QStringList &lines)
{
    std::vector<Snapshot> snapshots;
    for (const QString &line : lines) {
        if (auto snapshot = parser.parseProgressLine(line))
            snapshots.push_back(*snapshot);
    }
    return snapshots;
}

// A new parser per call, so no position leaks in from an earlier row.
std::vector<Snapshot> feed(const QStringList &lines)
{
    FFmpegProgressLineParser parser;
    return feed(parser, lines);
}

TEST(FFmpegProgressLineParser, OneSnapshotPerBlockAndSpeedIsClearedAfterEach)
{
    FFmpegProgressLineParser parser;
    EXPECT_EQ(feed(parser, {"frame=12", "out_time_us=2500000", "speed=1.25x", "progress=continue"}),
              (std::vector<Snapshot>{{2.5, 1.25}}));
    // Without a speed line the 1.25 of the block before must not reappear.
    EXPECT_EQ(feed(parser, {"out_time_us=5000000", "progress=continue"}),
              (std::vector<Snapshot>{{5.0, std::nullopt}}));
    // A block without a time line repeats the last position.
    EXPECT_EQ(feed(parser, {"speed=2x", "progress=end"}), (std::vector<Snapshot>{{5.0, 2.0}}));
}

TEST(FFmpegProgressLineParser, UnparsableValuesClearWhatTheyStandFor)
{
    FFmpegProgressLineParser parser;
    feed(parser, {"out_time_us=9000000", "progress=continue"});
    // N/A resets the position to 0 instead of keeping the 9.0 s set above.
    EXPECT_EQ(feed(parser, {"out_time_us=N/A", "speed=N/A", "progress=continue"}),
              (std::vector<Snapshot>{{0.0, std::nullopt}}));
}

TEST(FFmpegProgressLineParser, ValuesAndKeys)
{
    struct Case {
        QStringList lines;
        std::optional<Snapshot> expected;
    };
    // Microseconds become seconds, so 100 gives 0.0001. Blanks and an x on either side of the
    // speed are dropped, but letters after the digits, as in 12abc, void the whole number.
    const std::vector<Case> cases{
        {{"speed= 2.0x ", "progress=continue"}, Snapshot{0, 2.0}},
        {{"speed=x2x", "progress=continue"}, Snapshot{0, 2.0}},
        {{"speed=\t3.5x\t", "progress=continue"}, Snapshot{0, 3.5}},
        {{"out_time_us= 100", "progress=continue"}, Snapshot{0.0001, std::nullopt}},
        {{"out_time_us=1e6", "progress=continue"}, Snapshot{1.0, std::nullopt}},
        {{"out_time_us=-500000", "progress=continue"}, Snapshot{-0.5, std::nullopt}},
        {{"out_time_us=12abc", "progress=continue"}, Snapshot{0, std::nullopt}},
        // Keys are neither trimmed nor case-folded.
        {{" out_time_us=100", "progress=continue"}, Snapshot{0, std::nullopt}},
        {{"OUT_TIME_US=100", "progress=continue"}, Snapshot{0, std::nullopt}},
        {{"out_time_us =100", "progress=continue"}, Snapshot{0, std::nullopt}},
        // The value keeps any further "=".
        {{"speed=1=2", "progress=continue"}, Snapshot{0, std::nullopt}},
        {{"progress=anything"}, Snapshot{0, std::nullopt}},
        {{"no equals sign", ""}, std::nullopt},
        {{"out_time_us=3000000"}, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::vector<Snapshot> snapshots = feed(c.lines);
        SCOPED_TRACE(c.lines.join(QStringLiteral(" | ")).toStdString());
        if (!c.expected) {
            EXPECT_TRUE(snapshots.empty());
            continue;
        }
        ASSERT_EQ(snapshots.size(), 1u);
        EXPECT_DOUBLE_EQ(snapshots[0].seconds, c.expected->seconds);
        EXPECT_EQ(snapshots[0].speedFactor, c.expected->speedFactor);
    }
}

TEST(FFmpegProgressLineParser, LinesWithoutEqualsChangeNothing)
{
    FFmpegProgressLineParser parser;
    // No progress= line yet, so both values stay pending and must still be there in the final
    // snapshot.
    feed(parser, {"out_time_us=4000000", "speed=1.5x"});
    EXPECT_FALSE(parser.parseProgressLine(QString()).has_value());
    EXPECT_FALSE(parser.parseProgressLine(QStringLiteral("garbage")).has_value());
    EXPECT_EQ(parser.parseProgressLine(QStringLiteral("progress=continue")), (Snapshot{4.0, 1.5}));
}

TEST(FFmpegProgressLineParser, NumbersReadInTheCLocaleWhateverTheProcessLocale)
{
    const char *previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because a later setlocale call may overwrite the text behind the pointer.
    const std::string saved = previous ? previous : "C";
    // A locale with a decimal comma, when the machine has one.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
        EXPECT_EQ(FFmpegProgressLineParser::parseNumber(QStringLiteral("1.5")), 1.5);
        EXPECT_FALSE(FFmpegProgressLineParser::parseNumber(QStringLiteral("1,5")).has_value());
    }
    // Restored before the last check, which therefore also runs on machines with neither comma
    // locale.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(FFmpegProgressLineParser::parseNumber(QStringLiteral("1.5")), 1.5);
}

} // namespace

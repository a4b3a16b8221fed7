/*
 * These tests pin down how seconds become clock, length and SRT texts, how clock and SRT texts
 * become seconds again, and how a picture size gets its label. Most of the work is in tables: the
 * format tests loop over value and text pairs, while the parser tests hand theirs to one shared
 * helper. The last test repeats a few conversions while the process uses a decimal comma, because
 * C number functions follow LC_NUMERIC. That setting belongs to the whole process, so a guard
 * object changes it and puts it back.
 */
#include "ServicesTestSandbox.h"

#include "services/TimeFormatting.h"

#include "services/ProcessRunner.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <string>

#include <stdlib.h>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

struct FormatCase {
    double seconds;
    const char *expected;
};

// An empty expected value means the parser must refuse the text, which is different from parsing
// it as 0.
struct ParseCase {
    QString text;
    std::optional<double> expected;
};

// Takes the parser as a plain function pointer, so both parsers share one loop. A wrongly accepted
// text is reported and the loop goes on, but a wrongly refused one leaves this helper and skips
// the remaining cases.
void expectParses(std::optional<double> (*parse)(const QString &), const QList<ParseCase> &cases)
{
    for (const ParseCase &c : cases) {
        const std::optional<double> actual = parse(c.text);
        if (!c.expected) {
            EXPECT_FALSE(actual.has_value()) << '"' << c.text.toStdString() << "\" gave " << actual.value_or(0);
        } else {
            ASSERT_TRUE(actual.has_value()) << '"' << c.text.toStdString() << '"';
            EXPECT_DOUBLE_EQ(*actual, *c.expected) << '"' << c.text.toStdString() << '"';
        }
    }
}

// Switches LC_NUMERIC to German (decimal comma) for the lifetime of the
// guard: an installed German locale, or one compiled into a scratch folder
// with localedef when only the locale sources are there.
class CommaDecimalLocale {
public:
    // Tries the installed locales first and runs localedef only when none fits. Each early return
    // after that leaves active_ false, which the test turns into a skip instead of a failure.
    CommaDecimalLocale()
    {
        // Passing nullptr only queries the name. It is copied into a string because a later
        // setlocale call may overwrite the returned storage.
        previous_ = std::setlocale(LC_NUMERIC, nullptr);
        if (trySetLocale())
            return;
        const auto localedef = ProcessRunner::toolPath(QStringLiteral("localedef"));
        if (!localedef || !scratch_.isValid())
            return;
        try {
            // The output folder is named de_DE.UTF-8, the first name trySetLocale() tries, and
            // LOCPATH is then pointed at its parent so that the C library finds it there.
            const ProcessResult result = ProcessRunner::run(
                *localedef, {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                             scratch_.filePath(QStringLiteral("de_DE.UTF-8"))});
            if (result.exitCode != 0)
                return;
        } catch (const ProcessLaunchError &) {
            return;
        }
        ::setenv("LOCPATH", QFile::encodeName(scratch_.path()).constData(), 1);
        // The result can be ignored because trySetLocale() records it in active_.
        trySetLocale();
    }
    // The body runs before scratch_ is destroyed, so the old locale is back in force before the
    // compiled one is deleted from disk.
    ~CommaDecimalLocale()
    {
        std::setlocale(LC_NUMERIC, previous_.c_str());
        ::unsetenv("LOCPATH");
    }
    bool active() const { return active_; }

private:
    // The first name that loads decides the outcome. Its decimal point is checked as well, since a
    // locale that loads without a comma would prove nothing.
    bool trySetLocale()
    {
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8"}) {
            if (std::setlocale(LC_NUMERIC, name)) {
                active_ = std::localeconv()->decimal_point == std::string(",");
                return active_;
            }
        }
        return false;
    }

    QTemporaryDir scratch_;
    std::string previous_;
    bool active_ = false;
};

} // namespace

TEST(TimeFormatting, FormatDuration)
{
    // Whole seconds round half up before they are split into fields, so 59.5 carries to "01:00"
    // and 3599.5 gains an hour field. The sign is tested before rounding: -0.4 is refused, while
    // -0.0 counts as zero.
    const QList<FormatCase> cases{
        {notANumber, "--:--"},       {infinity, "--:--"},        {-1, "--:--"},         {-0.4, "--:--"},
        {-0.0, "00:00"},      {0, "00:00"},          {0.49, "00:00"},       {0.5, "00:01"},
        {59.5, "01:00"},      {59.9995, "01:00"},    {3599.4, "59:59"},     {3599.5, "1:00:00"},
        {3600, "1:00:00"},    {86399, "23:59:59"},   {360000, "100:00:00"}, {1e300, "--:--"},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(formatDuration(c.seconds), QString::fromUtf8(c.expected)) << c.seconds;
}

// Lengths in words, to a tenth of a second, rounded once so that no part
// reads 60.
TEST(TimeFormatting, FormatLength)
{
    // 59.96 rounds to 60.0 and therefore reads "1 分". Trailing zero parts are dropped (3720), but
    // a zero minute stays when seconds follow it (3600.5).
    const QList<FormatCase> cases{
        {notANumber, "—"},   {infinity, "—"},         {-0.1, "—"},            {0, "0 秒"},
        {8, "8 秒"},         {11.667, "11.7 秒"},     {0.04, "0 秒"},         {59.94, "59.9 秒"},
        {59.96, "1 分"},     {65.25, "1 分 5.3 秒"},  {600, "10 分"},         {3599.96, "1 小时"},
        {3723, "1 小时 2 分 3 秒"}, {3720, "1 小时 2 分"}, {3600.5, "1 小时 0 分 0.5 秒"}, {1e300, "—"},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(formatLength(c.seconds), QString::fromUtf8(c.expected)) << c.seconds;
}

TEST(TimeFormatting, ResolutionLabelUsesTheShorterSide)
{
    struct Case {
        qint64 width;
        qint64 height;
        const char *expected;
    };
    // The rows sit on the edges between labels: a shorter side of 599 keeps its own number, 600
    // and 799 give "720p", 800 gives "1080p", 1200 and 1499 give "1440p", and 1600 gives "4K".
    // Turning the picture on its side changes nothing, and a zero side gives a dash.
    const QList<Case> cases{
        {0, 1080, "—"},       {1920, 0, "—"},         {1920, 1080, "1080p"}, {1080, 1920, "1080p"},
        {640, 480, "480p"},   {1280, 599, "599p"},    {1280, 600, "720p"},   {1280, 799, "720p"},
        {1280, 800, "1080p"}, {1920, 1200, "1440p"},  {2560, 1440, "1440p"}, {3840, 1499, "1440p"},
        {3840, 2160, "4K"},   {2560, 1600, "4K"},     {1, 1, "1p"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolutionLabel(c.width, c.height), QString::fromUtf8(c.expected)) << c.width << "x" << c.height;
}

TEST(TimeFormatting, ParseClockText)
{
    // Fields after the first may exceed 59, so "1:75" is 60 + 75 = 135. A fraction is accepted in
    // the last field but not in an earlier one. Outer spaces, tabs and the ideographic space are
    // trimmed, yet a trailing line break is refused.
    expectParses(parseClockText, {
        {QString(), std::nullopt},
        {QStringLiteral("   "), std::nullopt},
        {QStringLiteral("90"), 90},
        {QStringLiteral(" 1:30 "), 90},
        {QStringLiteral("\t1:30\u3000"), 90},
        {QStringLiteral("1:02:03"), 3723},
        {QStringLiteral("1:30.5"), 90.5},
        {QStringLiteral("1.5:30"), std::nullopt},
        {QStringLiteral("1:2:3:4"), std::nullopt},
        {QStringLiteral("-5"), std::nullopt},
        {QStringLiteral("1:-5"), std::nullopt},
        {QStringLiteral(":30"), std::nullopt},
        {QStringLiteral("1::2"), std::nullopt},
        {QStringLiteral("1: 30"), std::nullopt},
        {QStringLiteral("1:30x"), std::nullopt},
        {QStringLiteral("1:75"), 135},
        {QStringLiteral("inf"), std::nullopt},
        {QStringLiteral("nan"), std::nullopt},
        {QStringLiteral("1:30\n"), std::nullopt},
        {QStringLiteral("1e1"), 10},
        {QStringLiteral("1,5"), std::nullopt},
    });
}

TEST(TimeFormatting, FormatClockMilliseconds)
{
    // Rounding to milliseconds comes before the split into fields: 59.9995 becomes 60000 ms and so
    // "01:00.000", never a seconds field of 60.
    const QList<FormatCase> cases{
        {notANumber, "--:--.---"},         {infinity, "--:--.---"},           {-0.001, "--:--.---"},
        {-0.0, "00:00.000"},        {0, "00:00.000"},             {0.0005, "00:00.001"},
        {5.25, "00:05.250"},        {90.5, "01:30.500"},          {59.9995, "01:00.000"},
        {3599.9995, "1:00:00.000"}, {3600, "1:00:00.000"},        {45296.789, "12:34:56.789"},
        {1e300, "--:--.---"},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(formatClockMilliseconds(c.seconds), QString::fromUtf8(c.expected)) << c.seconds;
}

TEST(TimeFormatting, FormatSRTTimestamp)
{
    // Here unusable input gives the zero timestamp, not a dashed placeholder, so the result keeps
    // the SRT shape. Hours are always written with at least two digits and may grow to three.
    const QList<FormatCase> cases{
        {-5, "00:00:00,000"},       {notANumber, "00:00:00,000"},        {1.5, "00:00:01,500"},
        {59.9995, "00:01:00,000"},  {3600, "01:00:00,000"},       {360000, "100:00:00,000"},
        {3723.004, "01:02:03,004"}, {infinity, "00:00:00,000"},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(formatSRTTimestamp(c.seconds), QString::fromUtf8(c.expected)) << c.seconds;
}

TEST(TimeFormatting, ParseSRTTimestamp)
{
    // A minus sign is accepted only at the very start and applies to the whole value, which is why
    // "-00:00:01,000" is -1 although its hour field is zero. All three fields are required, and
    // the hours may be fractional: 0.5 * 3600 = 1800.
    expectParses(parseSRTTimestamp, {
        {QStringLiteral("00:01:02,500"), 62.5},
        {QStringLiteral("00:01:02.500"), 62.5},
        {QStringLiteral(" 00:00:01,000 "), 1},
        {QStringLiteral("01:02"), std::nullopt},
        {QStringLiteral("00:00:00:00"), std::nullopt},
        {QStringLiteral("aa:00:00"), std::nullopt},
        {QStringLiteral("0:0:75"), 75},
        {QStringLiteral("-1:00:00"), -3600},
        {QStringLiteral("-00:00:01,000"), -1},
        {QStringLiteral("00:-01:00"), std::nullopt},
        {QStringLiteral("0.5:00:00"), 1800},
        {QStringLiteral("00: 00:01"), std::nullopt},
        {QStringLiteral("00:00:01,000\n"), std::nullopt},
        {QString(), std::nullopt},
    });
}

TEST(TimeFormatting, ParsingIgnoresTheUserNumericLocale)
{
    CommaDecimalLocale locale;
    if (!locale.active())
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // Without the comma locale strtod would stop at the comma and return 0.
    ASSERT_EQ(std::strtod("0,5", nullptr), 0.5); // the locale really is in force
    EXPECT_EQ(parseClockText(QStringLiteral("1:30.5")), 90.5);
    // The comma must stay refused here even though the C library would now accept it.
    EXPECT_EQ(parseClockText(QStringLiteral("1:30,5")), std::nullopt);
    EXPECT_EQ(parseSRTTimestamp(QStringLiteral("00:01:02,500")), 62.5);
    EXPECT_EQ(formatSRTTimestamp(1.5), QStringLiteral("00:00:01,500"));
    EXPECT_EQ(formatClockMilliseconds(5.25), QStringLiteral("00:05.250"));
}

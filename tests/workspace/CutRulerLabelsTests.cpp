/*
 * Compares the six labels made for a table of durations with exact expected text. The table spans
 * fractions of a second to hours, plus zero, NaN and a negative length, which all give six zero
 * labels.
 */
#include "workspace/CutRulerLabels.h"

#include <gtest/gtest.h>

#include <limits>

// Six evenly spaced times, each right to the precision shown and distinct
// from its neighbours.
TEST(CutRulerLabels, RightAndDistinctAtEveryLength)
{
    // At 600.5 s the step is 120.1 s, so whole seconds suffice and the end rounds up to 10:01.
    const struct {
        double duration;
        QStringList expected;
    } cases[] = {
        {6, {"00:00.0", "00:01.2", "00:02.4", "00:03.6", "00:04.8", "00:06.0"}},
        {6.016, {"00:00.0", "00:01.2", "00:02.4", "00:03.6", "00:04.8", "00:06.0"}},
        {10, {"00:00", "00:02", "00:04", "00:06", "00:08", "00:10"}},
        {0.3, {"00:00.00", "00:00.06", "00:00.12", "00:00.18", "00:00.24", "00:00.30"}},
        {600.5, {"00:00", "02:00", "04:00", "06:00", "08:00", "10:01"}},
        {7200, {"00:00", "24:00", "48:00", "1:12:00", "1:36:00", "2:00:00"}},
        {0, {"00:00", "00:00", "00:00", "00:00", "00:00", "00:00"}},
        {std::numeric_limits<double>::quiet_NaN(), {"00:00", "00:00", "00:00", "00:00", "00:00", "00:00"}},
        {-3, {"00:00", "00:00", "00:00", "00:00", "00:00", "00:00"}},
    };
    for (const auto &sample : cases) {
        SCOPED_TRACE(sample.duration);
        EXPECT_EQ(cutRulerLabels(sample.duration), sample.expected);
    }
}

/*
 * Checks the fixed sizes of the two subtitle table densities and the arithmetic that fits column
 * widths into the available space. The density tests look up metrics, titles and raw names and
 * compare them with literal values. The width tests start from a default or hand-built record,
 * optionally widen it with withRoomFor, and then pass it through fitted, whose results follow from
 * the sums that requiredWidth reports. PrintTo makes a failed width comparison readable.
 */
#include "app/SubtitleColumnWidths.h"
#include "app/SubtitleLayoutDensity.h"

#include <gtest/gtest.h>

#include <ostream>

// Found by argument lookup, so it lives beside the type's namespace.
void PrintTo(const SubtitleColumnWidths &w, std::ostream *os)
{
    *os << "{time " << w.time << ", count " << w.charCount << ", cps " << w.charsPerSecond << ", action "
        << w.action << (w.showsMetaColumns ? ", meta}" : ", no meta}");
}

namespace {

using subtitlelayoutdensity::metrics;

// One expected size per density. The member pointer lets a single loop read the same field from
// both metrics records; it accepts only double fields, so flags and the optional width are checked
// separately.
struct SizeRow {
    const char *name;
    double SubtitleLayoutMetrics::*field;
    double compact;
    double roomy;
};

TEST(SubtitleLayout, BothDensitiesCarryTheirFixedSizes)
{
    using M = SubtitleLayoutMetrics;
    const SizeRow rows[] = {
        {"rowBodyFont", &M::rowBodyFont, 12, 13.5},
        {"rowTranslatedFont", &M::rowTranslatedFont, 11.5, 12.5},
        {"rowMetaFont", &M::rowMetaFont, 10.5, 11.5},
        {"headerFont", &M::headerFont, 10.5, 11.5},
        {"rowVerticalPadding", &M::rowVerticalPadding, 6, 9},
        {"rowHorizontalPadding", &M::rowHorizontalPadding, 10, 14},
        {"rowMetaTopPadding", &M::rowMetaTopPadding, 6, 8},
        {"rowSelectionTopPadding", &M::rowSelectionTopPadding, 6, 7},
        {"rowTextSpacing", &M::rowTextSpacing, 4, 5},
        {"alternateRowOpacity", &M::alternateRowOpacity, 0.03, 0.045},
        {"selectedRowBorderOpacity", &M::selectedRowBorderOpacity, 0.9, 0.9},
        {"controlLabelFont", &M::controlLabelFont, 11.5, 12.5},
        {"controlValueFont", &M::controlValueFont, 11.5, 12.5},
        {"hintFont", &M::hintFont, 10.5, 11},
        {"toggleLabelFont", &M::toggleLabelFont, 12, 12.5},
        {"controlInnerSpacing (larger when compact)", &M::controlInnerSpacing, 14, 6},
        {"controlGroupSpacing", &M::controlGroupSpacing, 14, 18},
        {"commandFont", &M::commandFont, 11.5, 12.5},
        {"commandIconFont", &M::commandIconFont, 10.5, 11.5},
        {"commandIconSpacing", &M::commandIconSpacing, 5, 6},
        {"commandHorizontalPadding", &M::commandHorizontalPadding, 8, 10},
        {"commandVerticalPadding", &M::commandVerticalPadding, 5, 6},
        {"parameterFont", &M::parameterFont, 11.5, 12.5},
        {"parameterHeight", &M::parameterHeight, 22, 26},
        {"parameterRadius", &M::parameterRadius, 6, 6},
        {"parameterHorizontalPadding", &M::parameterHorizontalPadding, 10, 12},
        {"groupGutterWidth", &M::groupGutterWidth, 34, 40},
        {"groupVerticalPadding", &M::groupVerticalPadding, 8, 10},
        {"groupItemSpacing", &M::groupItemSpacing, 8, 10},
        {"groupLineSpacing", &M::groupLineSpacing, 6, 8},
        {"controlDividerHeight", &M::controlDividerHeight, 16, 20},
        {"panelPadding", &M::panelPadding, 12, 14},
    };
    const M compact = metrics(SubtitleLayoutDensity::compact);
    const M roomy = metrics(SubtitleLayoutDensity::roomy);
    for (const SizeRow &row : rows) {
        // Adds the field name to a failure, since the expectations below are shared by all rows.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(compact.*row.field, row.compact);
        EXPECT_EQ(roomy.*row.field, row.roomy);
    }
    EXPECT_TRUE(compact.usesRowSeparatorLine);
    EXPECT_TRUE(roomy.usesRowSeparatorLine);
    EXPECT_TRUE(compact.showsPanelBorder);
    EXPECT_FALSE(roomy.showsPanelBorder);
    // This width is optional: compact has a value, while roomy has none at all, which is different
    // from a width of 0.
    EXPECT_EQ(compact.punctuationLabelWidth, 44.0);
    EXPECT_EQ(roomy.punctuationLabelWidth, std::nullopt);
}

TEST(SubtitleLayout, MetricsCompareEveryFieldAndTheOptionalWidth)
{
    const SubtitleLayoutMetrics roomy = metrics(SubtitleLayoutDensity::roomy);
    EXPECT_EQ(roomy, metrics(SubtitleLayoutDensity::roomy));
    EXPECT_NE(roomy, metrics(SubtitleLayoutDensity::compact));

    // Each copy differs from its comparison partner in a single field, so the inequality can come
    // only from that field.
    SubtitleLayoutMetrics labelled = roomy;
    labelled.punctuationLabelWidth = 44;
    EXPECT_NE(labelled, roomy) << "a present width differs from an absent one";
    SubtitleLayoutMetrics wider = labelled;
    // Both widths are present here, so 44 against 45 shows that the values are compared and not
    // just their presence.
    wider.punctuationLabelWidth = 45;
    EXPECT_NE(wider, labelled);
    SubtitleLayoutMetrics flagged = roomy;
    flagged.showsPanelBorder = true;
    EXPECT_NE(flagged, roomy);
}

TEST(SubtitleLayout, DensitiesHaveTheirTitlesAndStoredNames)
{
    using subtitlelayoutdensity::rawValue;
    using subtitlelayoutdensity::title;
    EXPECT_EQ(title(SubtitleLayoutDensity::compact), u"紧凑"_qs);
    EXPECT_EQ(title(SubtitleLayoutDensity::roomy), u"舒展"_qs);
    // The raw names are separate from the displayed titles, so a title can be reworded without
    // changing them.
    EXPECT_EQ(rawValue(SubtitleLayoutDensity::compact), u"compact"_qs);
    EXPECT_EQ(rawValue(SubtitleLayoutDensity::roomy), u"roomy"_qs);
    EXPECT_EQ(subtitlelayoutdensity::allDensities.front(), SubtitleLayoutDensity::compact);
}

// Builds a record from the four column widths and the statistics flag; the number box keeps its
// default width.
SubtitleColumnWidths widths(double time, double charCount, double charsPerSecond, double action, bool meta)
{
    SubtitleColumnWidths w;
    w.time = time;
    w.charCount = charCount;
    w.charsPerSecond = charsPerSecond;
    w.action = action;
    w.showsMetaColumns = meta;
    return w;
}

TEST(SubtitleLayout, RequiredWidthCountsTheFixedCells)
{
    // The default columns add up to 132 + 72 + 72 + 160 = 436, and the remaining 307 are fixed
    // cells. Without statistics the fixed part is 265 and both statistics columns drop out of the
    // sum.
    EXPECT_EQ(SubtitleColumnWidths{}.requiredWidth(), 743);
    EXPECT_EQ(widths(132, 72, 72, 160, false).requiredWidth(), 557) << "132 + 160 + 265";
    // All four columns at their floors: 312 + 307. This is the narrowest default layout that still
    // shows statistics.
    EXPECT_EQ(widths(72, 60, 60, 120, true).requiredWidth(), 619);
}

TEST(SubtitleLayout, FittingShrinksColumnsInTurnAndThenHidesTheStatistics)
{
    struct Case {
        double available;
        SubtitleColumnWidths expected;
    };
    // The expected records carry the whole rule: shrink in turn down to the floors, and if that is
    // not enough, start again from the original widths without statistics. Hidden statistics
    // columns keep their stored 72. An available width of zero or less returns the record
    // unchanged.
    const Case cases[] = {
        {800, widths(132, 72, 72, 160, true)},
        // Overflow 43: cps takes 12, count 12, actions the last 19.
        {700, widths(132, 60, 60, 141, true)},
        // Shrinking everything still needs 619: the unshrunk record without
        // statistics (557) fits.
        {600, widths(132, 72, 72, 160, false)},
        // Without statistics, actions and time at their floors still need 457.
        {400, widths(72, 72, 72, 120, false)},
        {0, widths(132, 72, 72, 160, true)},
        {-30, widths(132, 72, 72, 160, true)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.available);
        EXPECT_EQ(SubtitleColumnWidths{}.fitted(c.available), c.expected);
    }
    // A record already without statistics stays without them and shrinks
    // actions before time.
    EXPECT_EQ(widths(200, 90, 90, 200, false).fitted(500), widths(115, 90, 90, 120, false));
}

// A table of many cues or of long times widens its number box and its time
// column to their texts; fitting then keeps the time column at its text
// and takes the room from the other columns, the stored widths unchanged.
TEST(SubtitleLayout, TheNumberAndTimesKeepTheRoomTheirTextsNeed)
{
    const SubtitleColumnWidths stored;
    // Texts narrower than the defaults change nothing that is drawn.
    const SubtitleColumnWidths narrow = stored.withRoomFor(20, 60);
    // The text widths act as minimums, so 20 and 60 leave the defaults of 32 and 132 in place.
    EXPECT_EQ(narrow.number, 32);
    EXPECT_EQ(narrow.time, 132);
    EXPECT_EQ(narrow.fitted(700).time, 132);
    // A text of 60 does not lower the usual floor of 72 for the time column.
    EXPECT_EQ(narrow.fitted(400).time, 72);

    const SubtitleColumnWidths wide = stored.withRoomFor(45.2, 190.4);
    // Fractional text widths are rounded up, 45.2 to 46 and 190.4 to 191, so the text is not cut
    // short.
    EXPECT_EQ(wide.number, 46);
    EXPECT_EQ(wide.time, 191);
    // The total is 816. At 700, shrinking the statistics and actions frees only 64, leaving 752,
    // so the statistics are hidden; the rest then needs 630.
    EXPECT_EQ(wide.requiredWidth(), 743 + (46 - 32) + (191 - 132));
    // The statistics and actions give way; the times never go below their text.
    const SubtitleColumnWidths fitted = wide.fitted(700);
    EXPECT_EQ(fitted.time, 191);
    EXPECT_EQ(fitted.number, 46);
    EXPECT_FALSE(fitted.showsMetaColumns);
    // Even when the columns cannot fit, the text width remains the floor for time.
    EXPECT_EQ(wide.fitted(300).time, 191);
    // A stored width wider than the text stays.
    EXPECT_EQ(widths(240, 72, 72, 160, true).withRoomFor(0, 190.4).time, 240);
    // Nothing of it is stored.
    EXPECT_EQ(stored, SubtitleColumnWidths{});
}

} // namespace

#pragma once

#include "app/ControlMetrics.h"

#include <optional>

// The sizes, opacities and switches the subtitle editor's density-following
// views take their layout from. A pure value: both densities have one fixed
// record, so views derive it afresh whenever they draw and never keep it.
// Sizes are in points (device-independent pixels here). The command and
// parameter sizes are the widget kit's, so the editor hands this record to
// the kit's controls as it is.
struct SubtitleLayoutMetrics : ControlMetrics {
    // Cue rows: the original text, the translation line, and the monospaced
    // cells (number, times, counts).
    double rowBodyFont = 0;
    double rowTranslatedFont = 0;
    double rowMetaFont = 0;
    // Column titles (semibold); header dividers are headerFont + 8 tall and
    // the resize handles headerFont + 12.
    double headerFont = 0;
    // Padding of the header band and of every row; the column fitting takes
    // twice rowHorizontalPadding off the list width.
    double rowVerticalPadding = 0;
    double rowHorizontalPadding = 0;
    // Lines the monospaced cells up with the first text line.
    double rowMetaTopPadding = 0;
    double rowSelectionTopPadding = 0;
    // Gap between a row's original line and its translation.
    double rowTextSpacing = 0;
    bool usesRowSeparatorLine = false;
    double alternateRowOpacity = 0;
    double selectedRowBorderOpacity = 0;

    double controlLabelFont = 0;
    double controlValueFont = 0;
    double hintFont = 0;
    double toggleLabelFont = 0;
    // The one size that is larger in the compact density.
    double controlInnerSpacing = 0;
    double controlGroupSpacing = 0;

    double groupGutterWidth = 0;
    double groupVerticalPadding = 0;
    double groupItemSpacing = 0;
    double groupLineSpacing = 0;
    double controlDividerHeight = 0;
    // Absent: the punctuation label takes its natural width.
    std::optional<double> punctuationLabelWidth;
    // The subtitle panel pads its content by this; the command bar its
    // groups by this minus 2.
    double panelPadding = 0;
    // Only the compact panel draws an outline around its content.
    bool showsPanelBorder = false;

    // Field by field; two absent label widths are equal.
    bool operator==(const SubtitleLayoutMetrics &) const = default;
};

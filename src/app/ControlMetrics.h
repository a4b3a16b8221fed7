#pragma once

// The sizes the widget kit's parameter controls (dropdown, segmented control,
// stepper) and its command buttons take. A pure value in points
// (device-independent pixels here); each layout density of a view hands the
// kit its own record, and the controls keep a copy.
struct ControlMetrics {
    double commandFont = 0;
    // A command's symbol; its menu chevron is 0.72 of it.
    double commandIconFont = 0;
    double commandIconSpacing = 0;
    double commandHorizontalPadding = 0;
    double commandVerticalPadding = 0;

    double parameterFont = 0;
    double parameterHeight = 0;
    double parameterRadius = 0;
    // A parameter control's inner spacing is this minus 2.
    double parameterHorizontalPadding = 0;

    bool operator==(const ControlMetrics &) const = default;
};

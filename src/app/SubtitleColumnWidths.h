#pragma once

#include <QString>

class SettingsStore;

// Column widths of the subtitle cue table, in points. The four widths are
// stored as doubles; whether the meta columns (character count and
// characters per second) show is not stored.
struct SubtitleColumnWidths {
    static constexpr double defaultTime = 132;
    static constexpr double defaultCharCount = 72;
    static constexpr double defaultCharsPerSecond = 72;
    static constexpr double defaultAction = 160;
    // What separates neighbouring cells, in the header and the rows alike: a
    // gap of 10, a 1-point divider and another 10.
    static constexpr double cellSeparation = 21;

    // The bounds of loaded and dragged widths; the lowest ones are also the
    // floors of fitting.
    static constexpr double minTime = 72;
    static constexpr double maxTime = 260;
    static constexpr double minMeta = 60; // charCount and charsPerSecond
    static constexpr double maxMeta = 180;
    static constexpr double minAction = 120;
    static constexpr double maxAction = 216;

    inline static const QString timeKey = QStringLiteral("subtitle.columnWidth.time");
    inline static const QString charCountKey = QStringLiteral("subtitle.columnWidth.charCount");
    inline static const QString charsPerSecondKey = QStringLiteral("subtitle.columnWidth.charsPerSecond");
    inline static const QString actionKey = QStringLiteral("subtitle.columnWidth.action");

    double time = defaultTime;
    double charCount = defaultCharCount;
    double charsPerSecond = defaultCharsPerSecond;
    double action = defaultAction;
    bool showsMetaColumns = true;
    // Unstored, set for drawing by withRoomFor: the number box, and the least
    // width fitting may leave the time column.
    double number = defaultNumber;
    double timeFloor = minTime;

    static constexpr double defaultNumber = 32;

    // Each stored width clamped to its bounds; an absent one takes its default.
    static SubtitleColumnWidths load(const SettingsStore &defaults);
    // Writes the four widths; the meta-column flag stays unstored.
    void save(SettingsStore &defaults) const;

    // The copy whose number box and time column hold the widest number and
    // times the table shows (`numberWidth`, `timesWidth`): each widens to
    // its text, and fitting never takes the time column below it. The stored
    // width comes back once the texts are narrower again.
    SubtitleColumnWidths withRoomFor(double numberWidth, double timesWidth) const;

    // What the table's fixed parts need: the columns, the number box, the
    // gaps and dividers between cells and the text column's least width.
    double requiredWidth() const;
    // The copy to draw with at `available` points: columns shrink towards
    // their floors (the statistics pair first, then actions, then time), and
    // when that is not enough the statistics columns are hidden instead.
    // Nothing is fitted while `available` is 0 or less (not measured yet);
    // a result may still be too wide when nothing narrower is allowed.
    SubtitleColumnWidths fitted(double available) const;

    bool operator==(const SubtitleColumnWidths &) const = default;
};

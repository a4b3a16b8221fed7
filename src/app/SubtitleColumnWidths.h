#pragma once

#include <QString>

class SettingsStore;

// Column widths of the subtitle cue table, in points. The four widths are
// stored as doubles; whether the meta columns show is not stored.
struct SubtitleColumnWidths {
    static constexpr double defaultTime = 132;
    static constexpr double defaultCharCount = 72;
    static constexpr double defaultCharsPerSecond = 72;
    static constexpr double defaultAction = 160;

    inline static const QString timeKey = QStringLiteral("subtitle.columnWidth.time");
    inline static const QString charCountKey = QStringLiteral("subtitle.columnWidth.charCount");
    inline static const QString charsPerSecondKey = QStringLiteral("subtitle.columnWidth.charsPerSecond");
    inline static const QString actionKey = QStringLiteral("subtitle.columnWidth.action");

    double time = defaultTime;
    double charCount = defaultCharCount;
    double charsPerSecond = defaultCharsPerSecond;
    double action = defaultAction;
    bool showsMetaColumns = true;

    // Each stored width clamped to its range (time 72–260, charCount and
    // charsPerSecond 60–180, action 120–216); an absent one takes its default.
    static SubtitleColumnWidths load(const SettingsStore &defaults);
    // Writes the four widths; the meta-column flag stays unstored.
    void save(SettingsStore &defaults) const;

    bool operator==(const SubtitleColumnWidths &) const = default;
};

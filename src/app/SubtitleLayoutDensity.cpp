/*
 * Supplies the two sets of subtitle layout measures and the texts that name them. loadSaved()
 * picks the density from the settings store, and metrics() turns it into the sizes to draw with.
 * Nothing here writes the setting; the text to store under settingsKey comes from rawValue().
 */
#include "app/SubtitleLayoutDensity.h"

#include "services/Localization.h"
#include "services/SettingsStore.h"

namespace subtitlelayoutdensity {

namespace {

// Assigns the same fields as roomyMetrics(). A new field needs a value in both, or one density
// would be left with whatever the type starts with.
SubtitleLayoutMetrics compactMetrics()
{
    SubtitleLayoutMetrics m;
    m.rowBodyFont = 12;
    m.rowTranslatedFont = 11.5;
    m.rowMetaFont = 10.5;
    m.headerFont = 10.5;
    m.rowVerticalPadding = 6;
    m.rowHorizontalPadding = 10;
    m.rowMetaTopPadding = 6;
    m.rowSelectionTopPadding = 6;
    m.rowTextSpacing = 4;
    m.usesRowSeparatorLine = true;
    m.alternateRowOpacity = 0.03;
    m.selectedRowBorderOpacity = 0.9;
    m.controlLabelFont = 11.5;
    m.controlValueFont = 11.5;
    m.hintFont = 10.5;
    m.toggleLabelFont = 12;
    // Equal to the group spacing here, while roomy uses 6 within a group and 18 between groups. It
    // is the one number that is larger in compact than in roomy.
    m.controlInnerSpacing = 14;
    m.controlGroupSpacing = 14;
    m.commandFont = 11.5;
    m.commandIconFont = 10.5;
    m.commandIconSpacing = 5;
    m.commandHorizontalPadding = 8;
    m.commandVerticalPadding = 5;
    m.parameterFont = 11.5;
    m.parameterHeight = 22;
    m.parameterRadius = 6;
    m.parameterHorizontalPadding = 10;
    m.groupGutterWidth = 34;
    m.groupVerticalPadding = 8;
    m.groupItemSpacing = 8;
    m.groupLineSpacing = 6;
    m.controlDividerHeight = 16;
    m.punctuationLabelWidth = 44;
    m.panelPadding = 12;
    m.showsPanelBorder = true;
    return m;
}

SubtitleLayoutMetrics roomyMetrics()
{
    SubtitleLayoutMetrics m;
    m.rowBodyFont = 13.5;
    m.rowTranslatedFont = 12.5;
    m.rowMetaFont = 11.5;
    m.headerFont = 11.5;
    m.rowVerticalPadding = 9;
    m.rowHorizontalPadding = 14;
    m.rowMetaTopPadding = 8;
    m.rowSelectionTopPadding = 7;
    m.rowTextSpacing = 5;
    m.usesRowSeparatorLine = true;
    m.alternateRowOpacity = 0.045;
    m.selectedRowBorderOpacity = 0.9;
    m.controlLabelFont = 12.5;
    m.controlValueFont = 12.5;
    m.hintFont = 11;
    m.toggleLabelFont = 12.5;
    m.controlInnerSpacing = 6;
    m.controlGroupSpacing = 18;
    m.commandFont = 12.5;
    m.commandIconFont = 11.5;
    m.commandIconSpacing = 6;
    m.commandHorizontalPadding = 10;
    m.commandVerticalPadding = 6;
    m.parameterFont = 12.5;
    m.parameterHeight = 26;
    // The corner radius, the separator line and the selected row's border opacity are the same in
    // both densities.
    m.parameterRadius = 6;
    m.parameterHorizontalPadding = 12;
    m.groupGutterWidth = 40;
    m.groupVerticalPadding = 10;
    m.groupItemSpacing = 10;
    m.groupLineSpacing = 8;
    m.controlDividerHeight = 20;
    // No width at all, which differs from 0: code that reads it must handle the empty case, while
    // compact gives 44.
    m.punctuationLabelWidth = std::nullopt;
    m.panelPadding = 14;
    m.showsPanelBorder = false;
    return m;
}

} // namespace

// Tests only for compact, as title() and metrics() do, so a third density would pass for roomy in
// all three until each is extended.
QString rawValue(SubtitleLayoutDensity density)
{
    return density == SubtitleLayoutDensity::compact ? QStringLiteral("compact") : QStringLiteral("roomy");
}

QString title(SubtitleLayoutDensity density)
{
    return density == SubtitleLayoutDensity::compact ? localized("紧凑") : localized("舒展");
}

SubtitleLayoutMetrics metrics(SubtitleLayoutDensity density)
{
    // Each set is built once, on the first call, and callers get a copy they may change freely.
    static const SubtitleLayoutMetrics compact = compactMetrics();
    static const SubtitleLayoutMetrics roomy = roomyMetrics();
    return density == SubtitleLayoutDensity::compact ? compact : roomy;
}

SubtitleLayoutDensity loadSaved(const SettingsStore &defaults)
{
    const std::optional<QString> stored = defaults.stringValue(settingsKey);
    // Roomy is the default: an absent, unknown or differently cased text such as "Compact" gives
    // it. The literal must match the one in rawValue(), or a saved compact choice would be lost on
    // loading.
    return stored && *stored == QLatin1String("compact") ? SubtitleLayoutDensity::compact
                                                         : SubtitleLayoutDensity::roomy;
}

} // namespace subtitlelayoutdensity

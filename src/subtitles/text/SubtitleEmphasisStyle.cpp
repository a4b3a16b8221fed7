/*
 * Gives each burned-in subtitle style its stored label, its display texts and the colours, shadow
 * or band it is drawn with. Label lookups in both directions share one constant table, while
 * switches choose the description and the look.
 */
#include "subtitles/text/SubtitleEmphasisStyle.h"

#include "services/Localization.h"
#include "services/EnumTable.h"

namespace {

// Documents and batch settings store these strings, so rewording one would leave saved values
// unmatched.
const auto table = enumTable<SubtitleEmphasisStyle>({
    {SubtitleEmphasisStyle::whiteShadow, "白字黑影"},
    {SubtitleEmphasisStyle::yellowShadow, "黄字黑影"},
    {SubtitleEmphasisStyle::whiteTranslucent, "白字半透底"},
});

} // namespace

QString rawValue(SubtitleEmphasisStyle style)
{
    return table.rawValue(style);
}

std::optional<SubtitleEmphasisStyle> subtitleEmphasisStyleFromRawValue(const QString &raw)
{
    return table.fromRawValue(raw);
}

QString title(SubtitleEmphasisStyle style)
{
    return table.title(style);
}

QString detail(SubtitleEmphasisStyle style)
{
    switch (style) {
    case SubtitleEmphasisStyle::whiteShadow:
        return localized("白字配黑色阴影——默认效果，不改这个开关就是这个样子。");
    case SubtitleEmphasisStyle::yellowShadow:
        return localized("同样的黑色阴影，字换成暖黄。画面本身偏白（雪景、白墙、录屏）时比白字清楚。");
    case SubtitleEmphasisStyle::whiteTranslucent:
        return localized("白字垫一层半透明黑底，不带阴影。画面花、明暗交错时最保险。");
    }
    // Reached only by a value outside the enumerators; it gets an empty text.
    return {};
}

SubtitleEmphasisLook look(SubtitleEmphasisStyle style)
{
    // With y pointing up, -1 puts the shadow one unit below the characters.
    const SubtitleEmphasisLook::Shadow blackShadow{QColor::fromRgbF(0, 0, 0, 0.85f), 3.0,
                                                   QPointF(0, -1)};
    switch (style) {
    case SubtitleEmphasisStyle::whiteShadow:
        return {Qt::white, blackShadow, std::nullopt};
    case SubtitleEmphasisStyle::yellowShadow:
        return {QColor::fromRgbF(1.0f, 0.93f, 0.45f, 1.0f), blackShadow, std::nullopt};
    case SubtitleEmphasisStyle::whiteTranslucent:
        // At alpha 0.45 the band lets 55% of the picture through.
        return {Qt::white, std::nullopt, QColor::fromRgbF(0, 0, 0, 0.45f)};
    }
    // A value outside the enumerators looks like whiteShadow.
    return {Qt::white, blackShadow, std::nullopt};
}

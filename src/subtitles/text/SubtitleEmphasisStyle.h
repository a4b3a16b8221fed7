#pragma once

#include <QColor>
#include <QPointF>
#include <QString>

#include <array>
#include <optional>

// The look of burned-in subtitles. The raw value, stored in documents and
// batch settings, is the Chinese title. How each style is drawn belongs to
// the burn renderer.
enum class SubtitleEmphasisStyle { whiteShadow, yellowShadow, whiteTranslucent };

inline constexpr std::array<SubtitleEmphasisStyle, 3> allSubtitleEmphasisStyles{
    SubtitleEmphasisStyle::whiteShadow, SubtitleEmphasisStyle::yellowShadow,
    SubtitleEmphasisStyle::whiteTranslucent};

QString rawValue(SubtitleEmphasisStyle style);
std::optional<SubtitleEmphasisStyle> subtitleEmphasisStyleFromRawValue(const QString &rawValue);
QString title(SubtitleEmphasisStyle style);
QString detail(SubtitleEmphasisStyle style);

// How a style separates the text from the picture.
struct SubtitleEmphasisLook {
    struct Shadow {
        QColor color;
        double blurRadius = 0;
        // In the drawing's own coordinates, y pointing up.
        QPointF offset;
    };
    QColor textColor;
    std::optional<Shadow> shadow;
    // A band drawn behind the characters.
    std::optional<QColor> background;
};

SubtitleEmphasisLook look(SubtitleEmphasisStyle style);

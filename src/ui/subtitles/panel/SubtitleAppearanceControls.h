#pragma once

#include "app/SubtitleLayoutMetrics.h"

#include <QList>
#include <QString>

class QWidget;
class SubtitleBurnStyle;
class SubtitleState;

// The appearance section of the subtitle panel's command strip, on the
// document's burn style: which lines the picture shows (the document's own
// choice), the two punctuation switches, and the subtitle's distance from
// the bottom edge and its size (the burn style's). Every control reads its
// value and writes it only when it differs from the one held, so an
// unchanged value notifies nobody; each follows changes made elsewhere (the
// preview's drag, the style popover).
namespace SubtitleAppearanceControls {

// The slider steps: thousandths of the picture height, tenths of a point.
constexpr int positionScale = 1000;
constexpr int fontSizeScale = 10;
constexpr double minimumPosition = 0.02;
constexpr double maximumPosition = 0.5;
constexpr double minimumFontSize = 12;
constexpr double maximumFontSize = 60;

// "离底边 4%": the whole percent of the height. The product is rounded to
// nine decimals first, so a position such as 0.29, whose product is
// 28.999… in binary, still reads 29.
QString positionValueText(double verticalPosition);
// The integer part of the size, as a decimal number of the interface's locale.
QString fontSizeValueText(double fontSize);

// The four items of the group, in their order.
QList<QWidget *> make(SubtitleState &document, SubtitleBurnStyle &burnStyle, const SubtitleLayoutMetrics &metrics,
                      bool roomy);

} // namespace SubtitleAppearanceControls

#pragma once

#include "subtitles/text/SubtitleEmphasisStyle.h"
#include "subtitles/text/SubtitleFontChoice.h"
#include "subtitles/text/TimedText.h"
#include "transcode/export/EditComposition.h"
#include "transcode/export/EditExportPlan.h"
#include "transcode/burn/SubtitleVideoComposition.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

// The one place that decides how burned-in subtitles look and where they
// sit. Burn exports and every live preview draw cues through it, so a
// preview shows what the burned video will. Drawing needs a
// QGuiApplication; any thread.
namespace SubtitleBurnRenderer {

// Cues in source time onto the timeline of a cut: each cue is clipped to
// every kept range it overlaps and shifted by that range's place in the
// cut; a range whose end is not after its start is skipped. The result is
// sorted by start, cues of equal start in the order they were made.
TimedTexts remapCues(const TimedTexts &cues, const QList<EditExportPlan::Range> &keptRanges);

// The output size: the display size, or scaled down to `targetHeight`
// with both sides even and at least 2 (never enlarged).
QSize renderSize(QSize displaySize, std::optional<double> targetHeight);

// Pixels to the em for a stored font size on a picture `renderHeight` high:
// max(fontSize × renderHeight ÷ (2780 ÷ 7), minimum); the minimum also
// when the product is not a number.
double pointSize(double fontSize, double renderHeight, double minimum = 1);

// Where cues sit on a picture of a given size (y pointing down).
struct CueGeometry {
    double pointSize = 1;
    double textWidth = 0;   // 0.9 × width; the text block is centred
    double layerX = 0;      // 0.05 × width
    double bottom = 0;      // the text's bottom edge: height × (1 − verticalPosition)
    double margin = 0;      // 0.8 × pointSize of clear space above the text
};
CueGeometry cueGeometry(QSizeF pictureSize, double fontSize, double verticalPosition, double minimumPointSize = 1);

// The height the text takes when laid out `textWidth` wide, centred,
// breaking at word boundaries (anywhere inside a word too long for a line)
// and at its own line feeds.
// A cue's text as drawn: its <i>, <b>, <u> tags (any case, nested) become
// styled runs, its {\…} override blocks are left out; other text, angle
// brackets included, stays as written. The cue itself keeps its text.
struct StyledRun {
    qsizetype start = 0;
    qsizetype length = 0;
    bool italic = false;
    bool bold = false;
    bool underline = false;
    bool operator==(const StyledRun &) const = default;
};
struct StyledText {
    QString text;
    QList<StyledRun> runs;
};
StyledText styledText(const QString &text);

double textHeight(const QString &text, const QFont &font, double textWidth);

// The bitmap of one cue: ⌊textWidth⌋ × ⌊⌈T⌉ + margin⌋ pixels (T the text
// height), transparent, the text in its lowest T rows in the style's
// colour, with the style's shadow or translucent band.
QImage renderCue(const QString &text, const QFont &font, SubtitleEmphasisStyle emphasis, double textWidth,
                 double margin);

// The part of that bitmap that can hold visible pixels (`bounds`, as
// cueInkBounds gives it), drawn alone: pixel for pixel what renderCue
// draws there, without drawing or clearing the rest.
struct CueInk {
    QImage image;
    QRect bounds;
};
CueInk renderCueInk(const QString &text, const QFont &font, SubtitleEmphasisStyle emphasis, double textWidth,
                    double margin);

// The part of that bitmap that can hold visible pixels: the text's lines
// (and band), widened by the shadow's reach. Found from the layout alone,
// without drawing.
QRect cueInkBounds(const QString &text, const QFont &font, SubtitleEmphasisStyle emphasis, double textWidth,
                   double margin);

// Draws cue texts over a picture of `pictureSize` exactly as a burn at that
// size places them (later texts on top): for live previews. Burns use the
// minimum of 1; a small preview keeps its text legible with a larger one.
void paintCues(QPainter &painter, QSizeF pictureSize, const QStringList &texts, SubtitleFontChoice fontChoice,
               SubtitleEmphasisStyle emphasis, double fontSize, double verticalPosition,
               double minimumPointSize = 1);

// The rendering of a cut's picture with the cues (already on the cut's
// timeline). Throws SubtitleBurnError::noVideoTrack when the composition
// has no picture. Cues without duration or text, and every cue of a
// composition without duration, get no layer.
SubtitleVideoComposition makeVideoComposition(const EditComposition &composition, const TimedTexts &cues,
                                              std::optional<double> targetHeight, SubtitleFontChoice fontChoice,
                                              SubtitleEmphasisStyle emphasis, double fontSize,
                                              double verticalPosition);

} // namespace SubtitleBurnRenderer

#include "transcode/burn/SubtitleBurnRenderer.h"

#include "transcode/export/CompositionFilterGraph.h"
#include "transcode/burn/SubtitleBurnError.h"
#include "transcode/burn/SubtitleFontResolver.h"
#include "subtitles/text/TextUnits.h"

#include <QPaintDevice>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace SubtitleBurnRenderer {

namespace {

// Cue bitmaps are 72 dots per inch, so a font's point size is its size in
// pixels and a cue measures the same on every device.
constexpr int dotsPerMeterAt72Dpi = 2835;

QImage canvas(QSize size)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(dotsPerMeterAt72Dpi);
    image.setDotsPerMeterY(dotsPerMeterAt72Dpi);
    image.fill(Qt::transparent);
    return image;
}

QString layoutText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// Sets a cue's text on a layout: the look of its <i>, <b> and <u> tags as
// formats, the tags and any {\…} override block left out.
void setCueText(QTextLayout &layout, const QString &text)
{
    const SubtitleBurnRenderer::StyledText styled = SubtitleBurnRenderer::styledText(layoutText(text));
    layout.setText(styled.text);
    QList<QTextLayout::FormatRange> formats;
    for (const SubtitleBurnRenderer::StyledRun &run : styled.runs) {
        QTextLayout::FormatRange range;
        range.start = int(run.start);
        range.length = int(run.length);
        if (run.italic)
            range.format.setFontItalic(true);
        if (run.bold)
            range.format.setFontWeight(QFont::Bold);
        if (run.underline)
            range.format.setFontUnderline(true);
        formats << range;
    }
    layout.setFormats(formats);
}

// Lays the text out in lines `textWidth` wide; returns the total height.
double layOut(QTextLayout &layout, double textWidth)
{
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(textWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// out[x] = Σ weights[k] × rows[k][x] over the `taps` rows, for `count`
// values, eight at a time in registers. Each value adds its rounded
// products in the order of the taps, exactly as one at a time would.
void weightedSum(float *__restrict out, const float *const *rows, const float *weights, int taps, int count)
{
    using Floats = float __attribute__((vector_size(16)));
    auto load = [](const float *from) {
        Floats value;
        std::memcpy(&value, from, sizeof value);
        return value;
    };
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        Floats low{};
        Floats high{};
        for (int k = 0; k < taps; ++k) {
            low += weights[k] * load(rows[k] + x);
            high += weights[k] * load(rows[k] + x + 4);
        }
        std::memcpy(out + x, &low, sizeof low);
        std::memcpy(out + x + 4, &high, sizeof high);
    }
    for (; x < count; ++x) {
        float sum = 0;
        for (int k = 0; k < taps; ++k)
            sum += weights[k] * rows[k][x];
        out[x] = sum;
    }
}

// A Gaussian blur of an image's alpha, the result black with that alpha
// scaled by `opacity` (premultiplied), as a drop shadow is drawn. A tap
// outside the image would add an exact zero, so leaving it out gives the
// same sums: the result does not depend on where the image was cut from a
// larger one. The work buffers stay with the thread: fresh ones cost more
// in page faults than the blur itself.
void blurIntoShadow(QImage &image, double sigma, double opacity)
{
    const int width = image.width();
    const int height = image.height();
    const int radius = std::max(1, int(std::ceil(3 * sigma)));
    const int taps = 2 * radius + 1;
    std::vector<float> kernel(static_cast<size_t>(taps));
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        kernel[size_t(i + radius)] = float(std::exp(-(i * i) / (2 * sigma * sigma)));
        sum += kernel[size_t(i + radius)];
    }
    for (float &weight : kernel)
        weight /= sum;

    thread_local std::vector<float> padded;
    thread_local std::vector<float> across;
    thread_local std::vector<float> down;
    thread_local std::vector<const float *> rows;
    padded.assign(size_t(width + 2 * radius), 0.0f);
    across.resize(size_t(width) * size_t(height));
    down.resize(size_t(width));
    rows.resize(size_t(taps));
    for (int y = 0; y < height; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            padded[size_t(radius + x)] = float(qAlpha(line[x]));
        for (int k = 0; k < taps; ++k)
            rows[size_t(k)] = padded.data() + k;
        weightedSum(across.data() + size_t(y) * size_t(width), rows.data(), kernel.data(), taps, width);
    }
    for (int y = 0; y < height; ++y) {
        const int first = std::max(0, y - radius);
        const int last = std::min(height - 1, y + radius);
        for (int sy = first; sy <= last; ++sy)
            rows[size_t(sy - first)] = across.data() + size_t(sy) * size_t(width);
        weightedSum(down.data(), rows.data(), kernel.data() + (first - (y - radius)), last - first + 1, width);
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The sums are never negative: adding a half and cutting the
            // fraction rounds as lround does, without the call.
            const int a = std::min(int(double(down[size_t(x)]) * opacity + 0.5), 255);
            line[x] = qRgba(0, 0, 0, a);
        }
    }
}

// The rectangle the laid-out lines cover, at `origin`.
QRectF linesRect(const QTextLayout &layout, QPointF origin)
{
    QRectF rect;
    for (int i = 0; i < layout.lineCount(); ++i)
        rect = rect.united(layout.lineAt(i).naturalTextRect());
    return rect.translated(origin);
}

// Turns glyph coverage (premultiplied, any colour) into `color` at that
// coverage, as a pen of that colour would have filled the glyphs.
void tint(QImage &image, const QColor &color)
{
    const QRgb pen = color.rgba();
    QRgb tinted[256];
    for (int coverage = 0; coverage < 256; ++coverage) {
        const int product = coverage * qAlpha(pen) + 128;
        tinted[coverage] = qPremultiply(qRgba(qRed(pen), qGreen(pen), qBlue(pen), (product + (product >> 8)) >> 8));
    }
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = tinted[qAlpha(line[x])];
    }
}

void fillLineBackgrounds(QPainter &painter, const QTextLayout &layout, QPointF origin, const QColor &color)
{
    for (int i = 0; i < layout.lineCount(); ++i)
        painter.fillRect(layout.lineAt(i).naturalTextRect().translated(origin), color);
}

// How far past its glyphs a style can leave ink: the shadow's blur and
// offset, and a little for glyphs that overhang their line box.
int inkReach(const SubtitleEmphasisLook &style)
{
    constexpr int overhang = 2;
    if (!style.shadow)
        return overhang;
    const int blur = int(std::ceil(3 * style.shadow->blurRadius / 2));
    const int offset = int(std::ceil(std::max(std::abs(style.shadow->offset.x()), std::abs(style.shadow->offset.y()))));
    return overhang + blur + offset;
}

double clampedTime(double seconds, double duration)
{
    if (std::isnan(seconds) || seconds < 0)
        return 0;
    return std::min(seconds, duration);
}

} // namespace

TimedTexts remapCues(const TimedTexts &cues, const QList<EditExportPlan::Range> &keptRanges)
{
    TimedTexts remapped;
    double offset = 0;
    for (const EditExportPlan::Range &range : keptRanges) {
        const double length = range.end - range.start;
        if (!(length > 0))
            continue;
        for (const TimedText &cue : cues) {
            const double start = std::max(cue.start, range.start);
            const double end = std::min(cue.end, range.end);
            if (end > start)
                remapped.append({start - range.start + offset, end - range.start + offset, cue.text});
        }
        offset += length;
    }
    std::stable_sort(remapped.begin(), remapped.end(),
                     [](const TimedText &a, const TimedText &b) { return a.start < b.start; });
    return remapped;
}

QSize renderSize(QSize displaySize, std::optional<double> targetHeight)
{
    if (targetHeight && *targetHeight > 0 && displaySize.height() > *targetHeight) {
        const double scale = *targetHeight / displaySize.height();
        auto side = [scale](int length) { return std::max(2 * int(std::round(length * scale / 2)), 2); };
        return {side(displaySize.width()), side(displaySize.height())};
    }
    return displaySize;
}

double pointSize(double fontSize, double renderHeight, double minimum)
{
    const double size = fontSize * renderHeight / (2780.0 / 7.0);
    // Also a size that is not a number.
    return size >= minimum ? size : minimum;
}

CueGeometry cueGeometry(QSizeF pictureSize, double fontSize, double verticalPosition, double minimumPointSize)
{
    CueGeometry geometry;
    geometry.pointSize = pointSize(fontSize, pictureSize.height(), minimumPointSize);
    geometry.textWidth = 0.9 * pictureSize.width();
    geometry.layerX = 0.05 * pictureSize.width();
    geometry.bottom = pictureSize.height() - verticalPosition * pictureSize.height();
    geometry.margin = 0.8 * geometry.pointSize;
    return geometry;
}

StyledText styledText(const QString &text)
{
    StyledText result;
    result.text.reserve(text.size());
    int italic = 0;
    int bold = 0;
    int underline = 0;
    const auto flush = [&](qsizetype from) {
        const qsizetype length = result.text.size() - from;
        if (length > 0 && (italic > 0 || bold > 0 || underline > 0))
            result.runs.append({from, length, italic > 0, bold > 0, underline > 0});
    };
    qsizetype runStart = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        const QChar c = text.at(at);
        if (const qsizetype block = TextUnits::overrideBlockLength(text, at)) {
            at += block;
            // The words around a dropped block read as they would without
            // it: no doubled space, no space left at a line's start or end.
            const bool lineStart = result.text.isEmpty() || result.text.back() == u'\n';
            const bool afterSpace = !result.text.isEmpty() && result.text.back() == u' ';
            if (lineStart || afterSpace) {
                while (at < text.size() && text.at(at) == u' ')
                    ++at;
            }
            const bool lineEnd = at == text.size() || text.at(at) == u'\n';
            // A space inside a run already recorded stays: the run counts it.
            if (lineEnd && afterSpace && result.text.size() - 1 >= runStart)
                result.text.chop(1);
            continue;
        }
        if (c == u'<') {
            const qsizetype close = text.indexOf(u'>', at);
            if (close > at && close - at <= 3) {
                const QString tag = text.mid(at + 1, close - at - 1).toLower();
                int *counter = nullptr;
                bool opening = true;
                QString name = tag;
                if (name.startsWith(u'/')) {
                    opening = false;
                    name = name.mid(1);
                }
                if (name == u"i")
                    counter = &italic;
                else if (name == u"b")
                    counter = &bold;
                else if (name == u"u")
                    counter = &underline;
                if (counter) {
                    flush(runStart);
                    *counter = opening ? *counter + 1 : std::max(0, *counter - 1);
                    runStart = result.text.size();
                    at = close + 1;
                    continue;
                }
            }
        }
        result.text += c;
        ++at;
    }
    flush(runStart);
    return result;
}

double textHeight(const QString &text, const QFont &font, double textWidth)
{
    const QImage device = canvas(QSize(1, 1));
    QTextLayout layout(QString(), font, &device);
    setCueText(layout, text);
    return layOut(layout, textWidth);
}

namespace {

// Draws a cue's bitmap (laid out in `layout`, the text `height` high, the
// bitmap `size`) into `image`, which holds the part of the bitmap from
// `offset` on. Drawing is only ever moved by whole pixels, so every part
// comes out exactly as in the whole bitmap.
void drawCue(QImage &image, QPoint offset, QTextLayout &layout, double height, QSize size,
             SubtitleEmphasisStyle emphasis)
{
    // The text fills the lowest `height` rows; the margin stays clear above it.
    const QPointF origin(0, size.height() - height);
    const QPointF shift(-offset);
    const SubtitleEmphasisLook style = look(emphasis);

    if (!style.shadow) {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        if (style.background)
            fillLineBackgrounds(painter, layout, origin + shift, *style.background);
        painter.setPen(style.textColor);
        layout.draw(&painter, origin + shift);
        return;
    }

    // The glyphs are filled once, only around the text, where the shadow
    // can leave ink: their coverage is blurred into the shadow and tinted
    // into the text. Large glyphs are filled as outlines, which costs far
    // more than the blur or the tint.
    const int reach = inkReach(style);
    const QRect area = linesRect(layout, origin).toAlignedRect().adjusted(-reach, -reach, reach, reach);
    QImage coverage = canvas(area.size());
    {
        QPainter painter(&coverage);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.setPen(Qt::black);
        layout.draw(&painter, origin - QPointF(area.topLeft()));
    }
    QImage shadow = coverage.copy();
    // Blur radius as a shadow's spread: a standard deviation of half of it.
    blurIntoShadow(shadow, style.shadow->blurRadius / 2, style.shadow->color.alphaF());
    tint(coverage, style.textColor);

    QPainter painter(&image);
    // The offset's y points up; the image's points down.
    painter.drawImage(QPointF(area.topLeft()) + QPointF(style.shadow->offset.x(), -style.shadow->offset.y()) + shift,
                      shadow);
    if (style.background)
        fillLineBackgrounds(painter, layout, origin + shift, *style.background);
    painter.drawImage(QPointF(area.topLeft()) + shift, coverage);
}

// A cue's text laid out for drawing: the layout, the text's height and
// the size of the cue's bitmap.
struct LaidOutCue {
    QImage device = canvas(QSize(1, 1));
    QTextLayout layout;
    double height = 0;
    QSize size;

    LaidOutCue(const QString &text, const QFont &font, double textWidth, double margin)
        : layout(QString(), font, &device)
    {
        setCueText(layout, text);
        height = layOut(layout, textWidth);
        size = QSize(int(std::floor(textWidth)), int(std::floor(std::ceil(height) + margin)));
    }

    // The part of the bitmap that can hold visible pixels.
    QRect ink(SubtitleEmphasisStyle emphasis) const
    {
        const int reach = inkReach(look(emphasis));
        const QRect lines = linesRect(layout, QPointF(0, size.height() - height)).toAlignedRect();
        if (lines.isEmpty())
            return {};
        return lines.adjusted(-reach, -reach, reach, reach).intersected(QRect(QPoint(0, 0), size));
    }
};

} // namespace

QImage renderCue(const QString &text, const QFont &font, SubtitleEmphasisStyle emphasis, double textWidth,
                 double margin)
{
    LaidOutCue cue(text, font, textWidth, margin);
    QImage image = canvas(cue.size);
    drawCue(image, QPoint(0, 0), cue.layout, cue.height, cue.size, emphasis);
    return image;
}

CueInk renderCueInk(const QString &text, const QFont &font, SubtitleEmphasisStyle emphasis, double textWidth,
                    double margin)
{
    LaidOutCue cue(text, font, textWidth, margin);
    CueInk ink;
    ink.bounds = cue.ink(emphasis);
    if (ink.bounds.isEmpty())
        return {};
    ink.image = canvas(ink.bounds.size());
    drawCue(ink.image, ink.bounds.topLeft(), cue.layout, cue.height, cue.size, emphasis);
    return ink;
}

QRect cueInkBounds(const QString &text, const QFont &font, SubtitleEmphasisStyle emphasis, double textWidth,
                   double margin)
{
    return LaidOutCue(text, font, textWidth, margin).ink(emphasis);
}

void paintCues(QPainter &painter, QSizeF pictureSize, const QStringList &texts, SubtitleFontChoice fontChoice,
               SubtitleEmphasisStyle emphasis, double fontSize, double verticalPosition, double minimumPointSize)
{
    // Drawn at the device's own pixels, so a high-density screen gets sharp text.
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const CueGeometry geometry =
        cueGeometry(pictureSize * ratio, fontSize, verticalPosition, minimumPointSize * ratio);
    const QFont font = SubtitleFont::font(fontChoice, geometry.pointSize, SubtitleFont::needsKoreanGlyphs(texts));
    for (const QString &text : texts) {
        if (text.isEmpty())
            continue;
        QImage image = renderCue(text, font, emphasis, geometry.textWidth, geometry.margin);
        const QPointF topLeft(geometry.layerX / ratio, (geometry.bottom - image.height()) / ratio);
        image.setDevicePixelRatio(ratio);
        painter.drawImage(topLeft, image);
    }
}

SubtitleVideoComposition makeVideoComposition(const EditComposition &composition, const TimedTexts &cues,
                                              std::optional<double> targetHeight, SubtitleFontChoice fontChoice,
                                              SubtitleEmphasisStyle emphasis, double fontSize,
                                              double verticalPosition)
{
    if (!composition.video)
        throw SubtitleBurnError::noVideoTrack();

    SubtitleVideoComposition result;
    result.renderSize =
        CompositionFilterGraph::encodableSize(renderSize(composition.video->displaySize(), targetHeight));
    result.frameRate = composition.video->frameRate.value_or(FrameRate{30, 1});
    const CueGeometry geometry = cueGeometry(QSizeF(result.renderSize), fontSize, verticalPosition);
    QStringList texts;
    for (const TimedText &cue : cues)
        texts.append(cue.text);
    result.font = SubtitleFont::font(fontChoice, geometry.pointSize, SubtitleFont::needsKoreanGlyphs(texts));
    result.emphasis = emphasis;
    result.textWidth = geometry.textWidth;
    result.margin = geometry.margin;

    const double duration = composition.duration();
    if (!(duration > 0))
        return result;
    const int width = int(std::floor(geometry.textWidth));
    const int left = int(std::lround(geometry.layerX));
    for (const TimedText &cue : cues) {
        if (!(cue.end > cue.start) || cue.text.isEmpty())
            continue;
        const double start = clampedTime(cue.start, duration);
        const double end = clampedTime(cue.end, duration);
        if (!(end > start))
            continue; // wholly after the end: never on screen
        const double text = textHeight(cue.text, result.font, geometry.textWidth);
        const int height = int(std::floor(std::ceil(text) + geometry.margin));
        const int top = int(std::lround(geometry.bottom)) - height;
        result.layers.append({cue.text, QRect(left, top, width, height), start, end});
    }
    return result;
}

} // namespace SubtitleBurnRenderer

QImage SubtitleVideoComposition::layerImage(qsizetype index) const
{
    return SubtitleBurnRenderer::renderCue(layers.at(index).text, font, emphasis, textWidth, margin);
}

/*
 * Paints one cue onto a copy of a video frame, or of a grey board when the source has no frame,
 * and builds the text key by which a caller can tell whether a new picture is needed. The board
 * comes from a per-orientation cache that is filled on demand, and the cue goes through
 * SubtitleBurnRenderer. When no canvas or painter can be had, the unpainted base is returned, so a
 * picture may come back without its cue.
 */
#include "batch/style/BatchLivePreviewPicture.h"

#include "batch/common/BatchOptions.h"
#include "transcode/burn/SubtitleBurnRenderer.h"

#include <QColor>
#include <QPainter>

#include <array>

namespace BatchLivePreviewPicture {

namespace {

QSize boardSize(VideoOrientation orientation)
{
    return orientation == VideoOrientation::portrait ? QSize(270, 480) : QSize(854, 480);
}

QImage drawBoard(VideoOrientation orientation)
{
    const QSize size = boardSize(orientation);
    QImage board(size, QImage::Format_ARGB32_Premultiplied);
    if (board.isNull())
        return {};
    board.fill(QColor::fromRgbF(0.29f, 0.30f, 0.32f));
    QPainter painter(&board);
    if (!painter.isActive())
        return {};
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.06f), 1));
    // Faint rules every 80 pixels, counted from the bottom edge.
    for (const int fromBottom : {80, 160, 240, 320, 400}) {
        // On the 480-pixel height, 80 from the bottom gives y = 399.5, the middle of pixel row
        // 399, so the one-pixel line sits on one row instead of between two.
        const double y = size.height() - fromBottom - 0.5;
        painter.drawLine(QPointF(0, y), QPointF(size.width(), y));
    }
    painter.end();
    return board;
}

} // namespace

QString renderKey(const Inputs &inputs)
{
    QStringList parts;
    if (const std::optional<Source> &source = inputs.source) {
        parts << rawValue(source->orientation) << source->sourceName.value_or(QStringLiteral("-")) << source->cueText;
        // The image itself, not only whether there is one: another video's
        // frame under the same name and cue must show.
        parts << (source->frame.isNull() ? QStringLiteral("noframe")
                                         : QStringLiteral("frame:%1").arg(source->frame.cacheKey()));
    } else {
        // Four placeholders for the four source parts, so the layout, font and emphasis keep their
        // places in the key.
        parts << QStringLiteral("-") << QStringLiteral("-") << QStringLiteral("-") << QStringLiteral("noframe");
    }
    parts << QString::asprintf("%.1f", inputs.layout.fontSize) << QString::asprintf("%.4f", inputs.layout.verticalPosition)
          << rawValue(inputs.fontChoice) << rawValue(inputs.emphasis);
    return parts.join(QLatin1Char('|'));
}

QImage render(const Inputs &inputs)
{
    if (!inputs.source)
        return {};
    const QImage base = inputs.source->frame.isNull() ? placeholderBoard(inputs.source->orientation)
                                                      : inputs.source->frame;
    if (base.isNull() || base.width() <= 0 || base.height() <= 0)
        return base;
    // A base already in this format comes back as a shared copy; the first change to the canvas
    // detaches it, which keeps the cached board and the source's frame unpainted.
    QImage canvas = base.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return base;
    // Pixels for pixels: the burn's placement at the frame's own size.
    canvas.setDevicePixelRatio(1);
    QPainter painter(&canvas);
    if (!painter.isActive())
        return base;
    SubtitleBurnRenderer::paintCues(painter, QSizeF(canvas.size()), {inputs.source->cueText}, inputs.fontChoice,
                                    inputs.emphasis, inputs.layout.fontSize, inputs.layout.verticalPosition);
    painter.end();
    return canvas;
}

QImage placeholderBoard(VideoOrientation orientation)
{
    static std::array<QImage, 2> boards;
    QImage &board = boards[orientation == VideoOrientation::portrait ? 1 : 0];
    if (board.isNull())
        board = drawBoard(orientation);
    return board;
}

} // namespace BatchLivePreviewPicture

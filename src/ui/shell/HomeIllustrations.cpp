/*
 * Draws the three home card pictures with plain painter calls, reading the theme's colours at each
 * call so that a repaint follows the current palette. Each picture measures its fonts, works out
 * its height to centre itself in the given space, and then moves a running x or y from one element
 * to the next. The height sums at the top of a function and the steps taken further down must
 * therefore agree, or the picture drifts off centre. Painter state is saved on entry and restored
 * at the end, so the caller's pen, brush and font survive.
 */
#include "ui/shell/HomeIllustrations.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "ui/widgets/SymbolIcon.h"
#include "ui/widgets/ViewStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using viewstyle::systemFont;
using viewstyle::fillRounded;

// Half the shorter side as radius makes the short ends full half circles, whichever way the shape
// lies.
void fillCapsule(QPainter &painter, const QRectF &rect, const QColor &color)
{
    fillRounded(painter, rect, std::min(rect.width(), rect.height()) / 2, color);
}

qreal textWidth(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

// The label is centred across the sheet, with its line box ending 10 above the bottom edge, clear
// of the rounded corners. The painter's font and pen stay changed afterwards.
void drawFileGlyph(QPainter &painter, const QRectF &rect, const QString &label, const QColor &fill, const QColor &text)
{
    painter.fillPath(HomeIllustrations::foldedCorner(rect), fill);
    QFont font = systemFont(12, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    painter.setFont(font);
    painter.setPen(text);
    const qreal height = QFontMetricsF(font).height();
    painter.drawText(QRectF(rect.left(), rect.bottom() - 10 - height, rect.width(), height), Qt::AlignCenter, label);
}

} // namespace

namespace HomeIllustrations {

// Runs clockwise from just right of the top-left corner. For a sheet 60 by 76 the fold is 18, so
// the slanted edge goes from 42 along the top to 18 down the right side. The other corners are
// quadratic curves whose control point is the square corner itself.
QPainterPath foldedCorner(const QRectF &rect)
{
    const qreal fold = 0.3 * rect.width();
    const qreal r = 7;
    QPainterPath path;
    path.moveTo(rect.left() + r, rect.top());
    path.lineTo(rect.right() - fold, rect.top());
    path.lineTo(rect.right(), rect.top() + fold);
    path.lineTo(rect.right(), rect.bottom() - r);
    path.quadTo(QPointF(rect.right(), rect.bottom()), QPointF(rect.right() - r, rect.bottom()));
    path.lineTo(rect.left() + r, rect.bottom());
    path.quadTo(QPointF(rect.left(), rect.bottom()), QPointF(rect.left(), rect.bottom() - r));
    path.lineTo(rect.left(), rect.top() + r);
    path.quadTo(QPointF(rect.left(), rect.top()), QPointF(rect.left() + r, rect.top()));
    path.closeSubpath();
    return path;
}

// The 12 taken off pays for three gaps of 4, and the rest is split into 3 + 4 + 3 + 2 = 12 shares.
// A width of 372 gives u = 30 and blocks of 90, 120, 90 and 60, which fill 360 and leave 12 for
// the gaps. At 12 or less the blocks are all 0 wide.
QList<qreal> cueBlockWidths(qreal width)
{
    const qreal u = std::max<qreal>(0, (width - 12) / 12);
    return {3 * u, 4 * u, 3 * u, 2 * u};
}

void drawConvert(QPainter &painter, const QRectF &space)
{
    const ThemePalette &palette = ThemePalette::current();
    painter.save();
    const qreal fileRowHeight = 76;
    // Two bar rows of 14 with a gap of 9 between them, 37 in all.
    const qreal barsHeight = 2 * 14 + 9;
    const QFont chipFont = systemFont(10.5);
    const qreal chipHeight = QFontMetricsF(chipFont).height() + 8;
    const qreal total = fileRowHeight + 26 + barsHeight + 26 + chipHeight;
    // Centred while it fits; in a space that is too low it starts at the top and runs over the
    // bottom edge instead of the top one.
    qreal y = space.top() + std::max<qreal>(0, (space.height() - total) / 2);

    // MOV → MP4
    const qreal rowWidth = 60 + 16 + 18 + 16 + 60;
    qreal x = space.center().x() - rowWidth / 2;
    drawFileGlyph(painter, QRectF(x, y, 60, 76), QStringLiteral("MOV"), palette.control, palette.textSecondary);
    x += 60 + 16;
    // The arrow is 18 high beside sheets of 76, so it sits 29 below their top. The device's pixel
    // ratio is passed along so the symbol is rendered for the screen's real resolution.
    painter.drawPixmap(QPointF(x, y + (76 - 18) / 2.0),
                       SymbolIcon::pixmap(QStringLiteral("arrow.right"), palette.success, 18, painter.device()->devicePixelRatioF()));
    x += 18 + 16;
    drawFileGlyph(painter, QRectF(x, y, 60, 76), QStringLiteral("MP4"), palette.success, QColor(0x05, 0x2E, 0x12));
    y += fileRowHeight + 26;

    // the sizes before and after
    const QFont labelFont = systemFont(11);
    struct Bar {
        QString label;
        QColor color;
        qreal fraction;
    };
    const Bar bars[] = {{localized("原片"), palette.controlActive, 1.0}, {localized("压缩"), palette.success, 0.36}};
    // The labels' column is 34 wide, or as wide as the longer label.
    qreal labelWidth = 34;
    // Translated labels can be wider than 34. Rounding up keeps a fraction of a pixel from cutting
    // the last letter.
    for (const Bar &bar : bars)
        labelWidth = std::max(labelWidth, std::ceil(textWidth(labelFont, bar.label)));
    for (const Bar &bar : bars) {
        painter.setFont(labelFont);
        painter.setPen(palette.textTertiary);
        painter.drawText(QRectF(space.left(), y, labelWidth, 14), Qt::AlignLeft | Qt::AlignVCenter, bar.label);
        // Both bars are measured against the same region, so their lengths compare truthfully.
        // With a space 300 wide and labels of 34 the region is 256, and the second bar is 0.36 of
        // it, about 92.
        const qreal regionWidth = std::max<qreal>(0, space.width() - labelWidth - 10);
        fillCapsule(painter, QRectF(space.left() + labelWidth + 10, y + 4, regionWidth * bar.fraction, 6), bar.color);
        y += 14 + 9;
    }
    // The loop left a gap of 9 under the last bar too; taking it off makes the distance to the
    // next section exactly 26, as the total assumes.
    y += 26 - 9;

    // what else the workspace does
    const QStringList chips = {localized("无损封装"), QStringLiteral("H.265"), localized("监听文件夹")};
    // One gap of 6 fewer than there are chips, plus 16 of padding for each chip. The drawing loop
    // below must use the same numbers for the row to stay centred.
    qreal chipsWidth = 6 * (chips.size() - 1);
    for (const QString &chip : chips)
        chipsWidth += textWidth(chipFont, chip) + 16;
    x = space.center().x() - chipsWidth / 2;
    painter.setFont(chipFont);
    for (const QString &chip : chips) {
        const QRectF capsule(x, y, textWidth(chipFont, chip) + 16, chipHeight);
        fillCapsule(painter, capsule, palette.field);
        painter.setPen(palette.textSecondary);
        painter.drawText(capsule, Qt::AlignCenter, chip);
        x += capsule.width() + 6;
    }
    painter.restore();
}

void drawSubtitle(QPainter &painter, const QRectF &space)
{
    static constexpr std::array<int, 36> waveformHeights = {6,  10, 16, 22, 14, 8,  12, 20, 26, 18, 10, 6,
                                                            9,  15, 24, 30, 22, 13, 9,  16, 26, 20, 12, 7,
                                                            12, 19, 25, 16, 9,  6,  11, 17, 23, 15, 8,  5};
    const ThemePalette &palette = ThemePalette::current();
    painter.save();
    // Waveform 32, gap 7, cue row 16: 55 in all. The frame gets what is left after that and a gap
    // of 12.
    const qreal timelineHeight = 32 + 7 + 16;
    const qreal frameSpace = std::max<qreal>(0, space.height() - timelineHeight - 12);
    qreal frameWidth = space.width();
    qreal frameHeight = frameWidth * 9 / 16;
    // Keeps 16:9 by fitting to the width first and then to the height. In a space of 320 by 200
    // the width asks for 180 but only 133 is free, so the frame becomes about 236 by 133.
    if (frameHeight > frameSpace) {
        frameHeight = frameSpace;
        frameWidth = frameHeight * 16 / 9;
    }
    const qreal top = space.top() + (space.height() - frameHeight - 12 - timelineHeight) / 2;
    const QRectF frame(space.center().x() - frameWidth / 2, top, frameWidth, frameHeight);
    const qreal w = frame.width();
    const qreal h = frame.height();

    // the video frame
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(frame, 9, 9);
    // The two large ellipses reach past the frame, and this clip cuts them to its rounded outline.
    // The inner save and restore drop the clip again before the waveform is drawn.
    painter.setClipPath(clip);
    painter.fillRect(frame, QColor(0x2B, 0x3A, 0x56));
    painter.setPen(Qt::NoPen);
    auto ellipse = [&](const QColor &color, qreal ew, qreal eh, qreal cx, qreal cy) {
        painter.setBrush(color);
        painter.drawEllipse(QPointF(frame.left() + cx, frame.top() + cy), ew / 2, eh / 2);
    };
    ellipse(QColor(0xF2, 0xB4, 0x6B), 28, 28, 0.78 * w, 0.24 * h);
    // Its centre lies below the frame at 1.08 of the height. With half its height being 0.375,
    // only the cap from about 0.7 downward shows, which reads as a hill.
    ellipse(QColor(0x1E, 0x2B, 0x42), 0.8 * w, 0.75 * h, 0.2 * w, 1.08 * h);
    ellipse(QColor(0x17, 0x21, 0x3A), 0.95 * w, 0.8 * h, 0.88 * w, 1.12 * h);
    const QFont chinese = systemFont(13, QFont::DemiBold);
    const QFont english = systemFont(10.5, QFont::Medium);
    const qreal chineseHeight = QFontMetricsF(chinese).height();
    const qreal englishHeight = QFontMetricsF(english).height();
    // The two subtitle lines are stacked from the bottom up, so they stay 10 above the frame's
    // edge whatever heights the fonts have.
    const qreal englishTop = frame.bottom() - 10 - englishHeight;
    const qreal chineseTop = englishTop - 2 - chineseHeight;
    // Draws the text twice: first a translucent black copy one unit lower, then the coloured one
    // over it. The other order would lay the shadow over the letters.
    auto line = [&](const QFont &font, const QString &text, qreal lineTop, qreal lineHeight, const QColor &color) {
        painter.setFont(font);
        QColor shadow(Qt::black);
        shadow.setAlphaF(0.7);
        painter.setPen(shadow);
        painter.drawText(QRectF(frame.left(), lineTop + 1, w, lineHeight), Qt::AlignCenter, text);
        painter.setPen(color);
        painter.drawText(QRectF(frame.left(), lineTop, w, lineHeight), Qt::AlignCenter, text);
    };
    line(chinese, QStringLiteral("我们明天早上出发。"), chineseTop, chineseHeight, Qt::white);
    line(english, QStringLiteral("We leave tomorrow morning."), englishTop, englishHeight, QColor(0xFF, 0xD6, 0x0A));
    painter.restore();

    // the waveform with the playhead
    const qreal waveTop = frame.bottom() + 12;
    // 36 bars have 35 gaps of 2 between them. A space 358 wide leaves 288, or 8 for each bar. The
    // count here, in the loop and in the height table must change together.
    const qreal barWidth = std::max<qreal>(0, (space.width() - 2 * 35) / 36);
    for (int i = 0; i < 36; ++i) {
        const qreal barHeight = waveformHeights[size_t(i)];
        const QRectF bar(space.left() + i * (barWidth + 2), waveTop + (32 - barHeight) / 2, barWidth, barHeight);
        fillRounded(painter, bar, 1.5, i >= 13 && i <= 22 ? palette.warning : palette.controlActive);
    }
    // The playhead is 2 wide and centred on 52 % of the width, which falls within the highlighted
    // bars. It is 38 high, so it stands out 3 above and 3 below the waveform.
    fillCapsule(painter, QRectF(space.left() + 0.52 * space.width() - 1, waveTop - 3, 2, 38), palette.textPrimary);

    // the cues
    const qreal cueTop = waveTop + 32 + 7;
    qreal x = space.left();
    const QList<qreal> widths = cueBlockWidths(space.width());
    for (int i = 0; i < widths.size(); ++i) {
        const QRectF block(x, cueTop, widths[i], 16);
        if (i == 1) {
            QColor fill = palette.warning;
            fill.setAlphaF(0.32);
            fillRounded(painter, block, 4, fill);
            QPainterPath outline;
            // The outline is pulled in by half its width, and its radius shrinks by as much, so
            // the stroke stays inside the block and follows its corners.
            outline.addRoundedRect(block.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
            painter.setPen(QPen(palette.warning, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(outline);
        } else {
            fillRounded(painter, block, 4, palette.control);
        }
        x += widths[i] + 4;
    }
    painter.restore();
}

void drawBatch(QPainter &painter, const QRectF &space)
{
    const ThemePalette &palette = ThemePalette::current();
    struct Row {
        QString name;
        QColor thumb;
        qreal progress;
        QColor tint;
        QString status;
        bool isDone;
        bool isActive;
        bool isWaiting;
    };
    // The flags choose the drawing: a done row shows a check mark instead of its status text,
    // hence the empty string; the active row gets an outline; the waiting row is faded.
    const Row rows[] = {
        {localized("京都 第 1 天.mp4"), QColor(0x3B, 0x4A, 0x63), 1.0, palette.success, QString(), true, false, false},
        {localized("京都 第 2 天.mp4"), QColor(0x5A, 0x46, 0x36), 0.64, palette.accent, localized("压制"), false, true, false},
        {localized("奈良 第 3 天.mp4"), QColor(0x2F, 0x52, 0x45), 0.28, palette.accentBright, localized("翻译"), false, false, false},
        {localized("大阪 第 4 天.mp4"), QColor(0x4A, 0x3B, 0x5C), 0.0, palette.control, localized("等待"), false, false, true},
    };
    painter.save();
    const qreal dpr = painter.device()->devicePixelRatioF();
    const QFont headerFont = systemFont(11.5, QFont::DemiBold);
    const QFont stepsFont = systemFont(10.5);
    const QFont nameFont = systemFont(11.5);
    const qreal headerHeight = QFontMetricsF(headerFont).height() + 2;
    const qreal rowHeight = 24 + 14;
    const qreal left = space.left() + 4;
    const qreal right = space.right() - 4;
    const QString folder = localized("旅行 Vlog");
    const QString steps = localized("识别 → 翻译 → 压制");
    // The steps follow the folder's name on its line while both fit, else
    // they take a line of their own under it.
    const bool stepsBelow = 16 + textWidth(headerFont, folder) + 12 + textWidth(stepsFont, steps) > right - left;
    const qreal stepsHeight = QFontMetricsF(stepsFont).height() + 2;
    // A row and its gap take 47. The last row needs no gap below it, so four gaps cover the one
    // under the header and the three between rows.
    const qreal total = headerHeight + (stepsBelow ? stepsHeight : 0) + 4 * (rowHeight + 9);
    qreal y = space.top() + std::max<qreal>(0, (space.height() - total) / 2);

    // header
    painter.drawPixmap(QPointF(left, y + (headerHeight - 2 - 12) / 2),
                       SymbolIcon::pixmap(QStringLiteral("folder"), palette.textSecondary, 12, dpr));
    painter.setFont(headerFont);
    painter.setPen(palette.textSecondary);
    painter.drawText(QRectF(left + 16, y, right - left - 16, headerHeight - 2), Qt::AlignLeft | Qt::AlignVCenter, folder);
    painter.setFont(stepsFont);
    painter.setPen(palette.textTertiary);
    // Both branches leave y at the first row's top, 9 below the last header line. Beside the
    // folder's name the steps share its line, aligned to the right.
    if (stepsBelow) {
        y += headerHeight;
        painter.drawText(QRectF(left + 16, y, right - left - 16, stepsHeight - 2), Qt::AlignLeft | Qt::AlignVCenter, steps);
        y += stepsHeight + 9;
    } else {
        painter.drawText(QRectF(left, y, right - left, headerHeight - 2), Qt::AlignRight | Qt::AlignVCenter, steps);
        y += headerHeight + 9;
    }

    for (const Row &row : rows) {
        painter.save();
        // The opacity fades whatever is drawn for this row, and the restore at the end of the loop
        // body keeps it from reaching the next one.
        if (row.isWaiting)
            painter.setOpacity(0.55);
        const QRectF box(space.left(), y, space.width(), rowHeight);
        fillRounded(painter, box, 9, palette.field);
        if (row.isActive) {
            QColor border = palette.accent;
            border.setAlphaF(0.55);
            QPainterPath outline;
            outline.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 8.5, 8.5);
            painter.setPen(QPen(border, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(outline);
        }
        // A row is 38 high, so 7 off each side leaves exactly the 24 of the thumbnail.
        const QRectF inner = box.adjusted(7, 7, -7, -7);
        fillRounded(painter, QRectF(inner.left(), inner.top(), 40, 24), 4, row.thumb);
        // status at the right end
        const QString &status = row.status;
        const QFont statusFont = systemFont(10.5, row.isWaiting ? QFont::Normal : QFont::DemiBold);
        const qreal statusWidth = row.isDone ? 14 : textWidth(statusFont, status);
        const qreal statusLeft = inner.right() - statusWidth;
        if (row.isDone) {
            painter.drawPixmap(QPointF(statusLeft, inner.center().y() - 7),
                               SymbolIcon::pixmap(QStringLiteral("checkmark.circle.fill"), palette.success, 14, dpr));
        } else {
            painter.setFont(statusFont);
            painter.setPen(row.isWaiting ? palette.textTertiary : row.tint);
            painter.drawText(QRectF(statusLeft, inner.top(), statusWidth + 1, inner.height()), Qt::AlignRight | Qt::AlignVCenter,
                             status);
        }
        const qreal columnLeft = inner.left() + 40 + 10;
        // The name and the bar take what lies between thumbnail and status, with 10 free on both
        // sides. In a space 300 wide starting at 0, a status 20 wide starts at 273 and the column
        // runs from 57 to 263. A long status thus shortens the name, which is then elided.
        const qreal columnWidth = std::max<qreal>(0, statusLeft - 10 - columnLeft);
        painter.setFont(nameFont);
        painter.setPen(palette.textPrimary);
        const QFontMetricsF nameMetrics(nameFont);
        const qreal nameHeight = nameMetrics.height();
        // Name, gap of 6 and bar of 3 are centred as one block against the thumbnail.
        const qreal columnTop = inner.center().y() - (nameHeight + 6 + 3) / 2;
        painter.drawText(QRectF(columnLeft, columnTop, columnWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         nameMetrics.elidedText(row.name, Qt::ElideRight, columnWidth));
        const QRectF track(columnLeft, columnTop + nameHeight + 6, columnWidth, 3);
        fillCapsule(painter, track, palette.control);
        // At zero progress only the empty track shows.
        if (row.progress > 0)
            fillCapsule(painter, QRectF(track.left(), track.top(), track.width() * row.progress, 3), row.tint);
        painter.restore();
        y += rowHeight + 9;
    }
    painter.restore();
}

} // namespace HomeIllustrations

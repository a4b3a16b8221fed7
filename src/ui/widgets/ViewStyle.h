#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPushButton>
#include <QRectF>
#include <QWidget>

// Small drawing and styling helpers every view shares: fonts at a point
// size and weight, translucent palette colours, rounded fills, dividers and
// plain colour settings on widgets.
namespace viewstyle {

// `base` at another point size and weight.
inline QFont sizedFont(QFont base, qreal points, QFont::Weight weight = QFont::Normal)
{
    base.setPointSizeF(points);
    base.setWeight(weight);
    return base;
}

// The application's font at a point size and weight.
inline QFont systemFont(qreal points, QFont::Weight weight = QFont::Normal)
{
    return sizedFont(QFont(), points, weight);
}

inline QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}

// "rgba(r, g, b, a)" with every part 0-255, for style sheets.
inline QString rgbaText(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

// A one-pixel line across its row in `color`; `indent` leaves that much of
// its left side empty. The colour is the line's own style sheet, so a
// parent's style sheet cannot paint over it.
inline QWidget *divider(const QColor &color, QWidget *parent = nullptr, int indent = 0)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(rgbaText(color)));
    if (indent <= 0)
        return line;
    auto *holder = new QWidget(parent);
    holder->setFixedHeight(1);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(indent, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(line);
    return holder;
}

inline void fillRounded(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

inline void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

inline void setBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The filled accent button of the empty states and the player's info row:
// white 12.5-point semibold text, 32 high, rounded, padded 18 on each side.
inline QPushButton *accentButton(const QString &text, const QColor &accent, QWidget *parent = nullptr)
{
    auto *button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(32);
    button->setFont(systemFont(12.5, QFont::DemiBold));
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 8px; padding: 0 18px; }")
            .arg(accent.name()));
    return button;
}

} // namespace viewstyle

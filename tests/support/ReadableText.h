#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <cmath>

// Reads how well text stands out where it is drawn, from pictures of the
// widgets as their windows show them.
namespace readabletext {

inline double relativeLuminance(const QColor &color)
{
    const auto channel = [](double value) {
        value /= 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.red()) + 0.7152 * channel(color.green()) + 0.0722 * channel(color.blue());
}

inline double contrast(const QColor &a, const QColor &b)
{
    const double first = relativeLuminance(a);
    const double second = relativeLuminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The commonest colour of `area`.
inline QColor background(const QImage &picture, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    QRgb commonest = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            commonest = it.key();
        }
    return QColor(commonest);
}

// How well text drawn in `area` stands out: the background is the area's
// commonest colour, the text its pixel farthest from it.
inline double textContrast(const QImage &picture, const QRect &area)
{
    const QColor behind = background(picture, area);
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrast(QColor(picture.pixel(x, y)), behind));
    return best;
}

// What the user sees of a widget: its window's picture, and where in it the
// widget lies.
inline QImage shownPicture(QWidget *widget, QRect *area)
{
    QWidget *window = widget->window();
    const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    *area = QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()).intersected(picture.rect());
    return picture;
}

} // namespace readabletext

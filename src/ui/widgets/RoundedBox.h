#pragma once

#include "app/ThemePalette.h"

#include <QColor>
#include <QWidget>

class QVBoxLayout;

// A rounded rectangle behind its content: the cards, preview boxes and
// editor frames of the tool sheets, the queue's rows and the sketches of
// the subtitle placeholder. The outline, when there is one, is drawn inside
// the edge so it never spills over a neighbour.
class RoundedBox : public QWidget {
public:
    using ColorRole = QColor ThemePalette::*;

    // Fixed colours; the fill stays inside the outline. The box comes with
    // its column.
    RoundedBox(qreal radius, const QColor &fill, const QColor &outline = {}, QWidget *parent = nullptr);
    // Colours of the palette in force, read at every paint so the box
    // follows a change of theme; the fill reaches the outer edge under the
    // outline. The box has no layout until it is given one or column() is
    // asked for.
    RoundedBox(qreal radius, ColorRole fill, ColorRole outline, QWidget *parent = nullptr);

    // A dashed outline (5 on, 4 off) instead of a solid one.
    void setDashedOutline(bool dashed);

    // The column of content, no margins, no spacing.
    QVBoxLayout *column();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal radius_;
    QColor fill_;
    QColor outline_;
    ColorRole fillRole_ = nullptr;
    ColorRole outlineRole_ = nullptr;
    bool dashed_ = false;
    QVBoxLayout *column_ = nullptr;
};

#pragma once

#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringList>

class QWidget;

// The texts a widget draws itself (painted cards, tables, strips), as its
// paint event hands them to the painter: where their ink lies and what the
// painter's clip left of it, in the widget's coordinates.
struct PaintedText {
    QString text;
    QFont font;
    QRectF ink;          // the glyphs' tight bounds
    QPainterPath clip;   // empty when nothing was clipped
    bool clipped = false;
};

// Paints `widget` alone (not its children) and records every text it draws.
QList<PaintedText> paintedTexts(QWidget &widget);

// What `widget` paints cut: a text its painter's clip or the widget's own
// bounds cut (a scrolling viewport may cut rows above and below), a text
// shortened with an ellipsis, and two different texts drawn over each other.
// One line per fault, as the label checks write them.
QStringList paintedTextFaults(QWidget &widget, bool scrollsVertically);

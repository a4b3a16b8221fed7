#pragma once

#include <QFont>
#include <QList>
#include <QString>

#include <functional>

class QColor;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class RoundedBox;

// Pieces the sheets share, in the theme's colours.
namespace SheetParts {

// A tool sheet's title: 15-point semibold.
QLabel *sheetTitle(const QString &text);

// A card of the tool sheets: a caption over a column of content on the field
// colour, rounded and outlined. Add the content to its column().
RoundedBox *card(const QString &caption);

// The platform's push button, except that it never turns itself into the
// dialog's default when it takes focus; a sheet names its default itself.
QPushButton *pushButton(const QString &title, const QString &objectName);

// The system's fixed-pitch font at `pointSize`.
QFont monospaced(qreal pointSize);

// A one-line monospaced field on the panel colour in a rounded outline, its
// text dimmed while disabled.
QLineEdit *roundedField(const QString &placeholder, const QString &objectName);

// Gives the labels of one column the same width: `width`, or the widest
// label's own width where the screen's fonts need more, so that no label
// is cut.
void alignColumn(const QList<QLabel *> &labels, int width);

// Keeps the sheet at `width` and as tall as its content is at that width.
void fitHeight(QWidget *sheet, int width);

// Plain text that wraps at the sheet's width.
QLabel *wrappedText(const QString &text, qreal pointSize, const QColor &color, const QString &objectName = {},
                    QFont::Weight weight = QFont::Normal);

// A sheet button that calls `action` when there is one.
QPushButton *actionButton(const QString &title, bool primary, const QString &objectName, std::function<void()> action);

// The symbol of how a job ended, at 16 points in its colour.
enum class Ending { succeeded, failed, cancelled };
QLabel *endingSymbol(Ending ending);

} // namespace SheetParts

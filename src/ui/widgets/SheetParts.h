#pragma once

#include <QFont>
#include <QList>
#include <QString>

#include <functional>

class QColor;
class QLabel;
class QLineEdit;
class QMessageBox;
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

// A sheet's push button in the theme's colours: a rounded control-coloured
// button, the dialog's default one filled with the accent. It never turns
// itself into the default when it takes focus; a sheet names its default
// itself.
QPushButton *pushButton(const QString &title, const QString &objectName);
// Gives a button made elsewhere (an alert's) the look of pushButton().
void themeButton(QPushButton *button);
// Gives every button of an alert that look, and the alert the theme's colours.
void themeAlert(QMessageBox &alert);

// The system's fixed-pitch font at `pointSize`.
QFont monospaced(qreal pointSize);

// A one-line monospaced field on the panel colour in a rounded outline, its
// text dimmed while disabled.
QLineEdit *roundedField(const QString &placeholder, const QString &objectName);
// The same field in the system font, for typed text.
QLineEdit *textField(const QString &placeholder, const QString &objectName);

// Gives the labels of one column the same width: `width`, or the widest
// label's own width where the screen's fonts need more, so that no label
// is cut.
void alignColumn(const QList<QLabel *> &labels, int width);

// Keeps the sheet at `width` (or wider, where a line of its content that
// cannot wrap needs more) and as tall as its content is at that width.
void fitHeight(QWidget *sheet, int width);
// The same, now and whenever the content changes later (a page that is
// rebuilt, a line that appears), so it is never squeezed into an old height.
void keepFitted(QWidget *sheet, int width);

// Draws a hairline round the sheet in the theme's border colour, so it
// stands apart from a pane of its own colour under it where no window
// manager frames it.
void outline(QWidget *sheet);

// Plain text that wraps at the sheet's width.
QLabel *wrappedText(const QString &text, qreal pointSize, const QColor &color, const QString &objectName = {},
                    QFont::Weight weight = QFont::Normal);

// Keeps room for `lines` lines of the label's text whether it says anything
// or not, so that a message appearing under a row of controls moves none of
// them. The label stays shown; an empty text is how it says nothing.
void reserveLines(QLabel *label, int lines);

// A sheet button that calls `action` when there is one.
QPushButton *actionButton(const QString &title, bool primary, const QString &objectName, std::function<void()> action);

// The symbol of how a job ended, at 16 points in its colour.
enum class Ending { succeeded, failed, cancelled };
QLabel *endingSymbol(Ending ending);

} // namespace SheetParts

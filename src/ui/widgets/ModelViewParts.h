#pragma once

#include <QFont>
#include <QString>

class QColor;
class QLabel;
class QProgressBar;
class QPushButton;
struct ThemePalette;

// The small pieces the model and transcription views are built from, drawn
// in the theme's colours. Texts are plain: model names and messages come
// from outside.
namespace ModelViewParts {

QLabel *text(const QString &text, qreal pointSize, const QColor &color, QFont::Weight weight = QFont::Normal);
// Changes a label made by text() in place: its text and colour.
void setText(QLabel *label, const QString &text, const QColor &color);
// Moves a bar made by progressBar() to `fraction` (0...1).
void setFraction(QProgressBar *bar, double fraction);
QLabel *symbol(const QString &name, const QColor &color, qreal pointSize);
// A determinate bar of `fraction` (0...1) tinted with the accent colour.
QProgressBar *progressBar(double fraction, const ThemePalette &theme);
// Borderless; the primary one filled with the accent colour at `opacity`.
QPushButton *button(const QString &title, const ThemePalette &theme, bool primary, double opacity = 1.0);
// A size on disk, in decimal multiples.
QString fileSize(qint64 bytes);

} // namespace ModelViewParts

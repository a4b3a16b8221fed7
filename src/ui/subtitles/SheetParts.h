#pragma once

#include <QFont>
#include <QString>

#include <functional>

class QColor;
class QLabel;
class QPushButton;
class QWidget;

// Pieces the transcription sheets share, in the theme's colours.
namespace SheetParts {

// Plain text that wraps at the sheet's width.
QLabel *wrappedText(const QString &text, qreal pointSize, const QColor &color, const QString &objectName = {},
                    QFont::Weight weight = QFont::Normal);

// A sheet button that calls `action` when there is one.
QPushButton *actionButton(const QString &title, bool primary, const QString &objectName, std::function<void()> action);

// The symbol of how a job ended, at 16 points in its colour.
enum class Ending { succeeded, failed, cancelled };
QLabel *endingSymbol(Ending ending);

} // namespace SheetParts

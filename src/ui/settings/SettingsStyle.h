#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

// The small building blocks of the settings window, coloured from the
// palette in force when they are made (the window is rebuilt on a theme
// change, so nothing here follows the palette later).
namespace settingsstyle {

QFont font(double pointSize, QFont::Weight weight = QFont::Normal);
// A label of one colour; `rich` for texts that went through markdownText.
QLabel *label(const QString &text, double pointSize, const QColor &color, bool wraps = true,
              QFont::Weight weight = QFont::Normal, bool rich = false);
QLabel *heading(const QString &text);
QLabel *note(const QString &text, bool markdown = false);
// A thin line in the palette's separator colour.
QWidget *divider();
// A push button with the section's smaller text.
QPushButton *smallButton(const QString &text);
// A segmented picker: one checkable button per title, `current` checked;
// `chosen` runs with the index of a newly checked segment.
QWidget *segmented(const QStringList &titles, int current, std::function<void(int)> chosen);

} // namespace settingsstyle

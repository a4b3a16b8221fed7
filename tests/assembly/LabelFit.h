#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Every text a window shows that its widget is too small for: labels,
// button, check and radio box texts, group titles and the shown combo item,
// each visible one measured against the room its widget gives it. A text
// shortened on purpose passes only in an ElidedLabel whose tooltip tells
// the whole text. One line per fault: "what: «text» needs W×H in w×h".
QStringList cutTexts(QWidget &window);

#pragma once

#include "services/LocalizedMessage.h"

#include <QString>
#include <QStringList>

#include <vector>

// Names or items one after another for display, with the list mark of the
// interface language between them: "a、b、c" in Chinese, "a, b, c" in
// English. Every list on screen is joined here.
QString listText(const QStringList &items);

// The same kept as a message, so the marks follow the language in force
// when it is shown. The items are messages of their own; the second form
// keeps outside text (file names) as it came.
LocalizedMessage listMessage(const std::vector<LocalizedMessage> &items);
LocalizedMessage listMessage(const QStringList &items);

// Messages one per line, empty ones left out; written when shown.
LocalizedMessage linesMessage(const std::vector<LocalizedMessage> &messages);

#pragma once

#include <QSet>
#include <QString>
#include <QUrl>

// The candidate when its path is neither reserved nor an existing file;
// else "base-2.ext", "base-3.ext", … in the same folder, the first free one.
// The caller reserves the answer before asking for the next file, so one
// batch never names two outputs alike.
QUrl uniqueOutputURL(const QUrl &candidate, const QSet<QString> &reserved);

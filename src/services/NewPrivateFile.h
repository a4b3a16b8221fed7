#pragma once

#include <QByteArray>
#include <QString>

// Creates `path` as a new file only its owner can read, never over a file
// that is there already nor through a link, and writes `contents` whole.
// A short write removes what it made, so a reader never meets half a record.
bool writeNewPrivateFile(const QString &path, const QByteArray &contents);

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The bytes of a regular file, opened without following a link planted in
// its place and without blocking on a pipe. Nothing when the file is
// missing, is not a regular file, or is larger than `maxSize` (no limit
// when negative).
std::optional<QByteArray> readPlainFile(const QString &path, qint64 maxSize = -1);

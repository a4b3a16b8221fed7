#pragma once

#include "TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

#include <cstring>

namespace testsupport {

// The home Trash of the freedesktop layout, under the data folder.
inline QString homeTrash()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("Trash"));
}

// What the Trash at `trash` holds for the item that stood at `original`,
// found through its information file as a file manager puts it back.
inline QByteArray trashedFrom(const QString &trash, const QString &original)
{
    const QString encoded = QString::fromUtf8(QUrl::toPercentEncoding(original, "/"));
    for (const QString &name : QDir(trash + QStringLiteral("/info")).entryList(QDir::Files)) {
        const QString info = QString::fromUtf8(readFile(trash + QStringLiteral("/info/") + name));
        if (info.startsWith(QStringLiteral("[Trash Info]\n")) && info.contains(QStringLiteral("\nPath=") + encoded + u'\n'))
            return readFile(trash + QStringLiteral("/files/") + name.chopped(int(strlen(".trashinfo"))));
    }
    return {};
}

// The same in the home Trash.
inline QByteArray trashedFrom(const QString &original) { return trashedFrom(homeTrash(), original); }

} // namespace testsupport

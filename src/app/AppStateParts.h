#pragma once

#include <QString>
#include <QUrl>

// What the files of the application model share.
namespace appstate {

// The file's path, or the URL's path for anything that is not a local file.
inline QString localPath(const QUrl &url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.path();
}

// The last component of the path ("/" for the root), as the file list and
// the alerts name a file or folder.
inline QString lastPathComponent(const QUrl &url)
{
    QString path = localPath(url);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path == QLatin1String("/") ? path : path.section(QLatin1Char('/'), -1);
}

} // namespace appstate

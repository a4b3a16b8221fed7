#pragma once

#include <QString>
#include <QUrl>

// What the files of the queue share.
namespace queuemanager {

// A job's file as its log lines name it.
inline QString pathText(const QUrl &url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

} // namespace queuemanager

#pragma once

#include <QDir>
#include <QDirIterator>
#include <QString>
#include <QStringList>

namespace layout {

// The program's own sources, the folder the rules read.
inline QString sourceRoot() { return QDir::cleanPath(QStringLiteral(KLEMVO_SOURCE_DIR) + u"/src"); }

// Every header and source below `root`, sorted, so that a rule's faults
// are listed in the same order on every machine.
inline QStringList sourceFilesUnder(const QString &root)
{
    QStringList files;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir::cleanPath(it.next()));
    files.sort();
    return files;
}

} // namespace layout

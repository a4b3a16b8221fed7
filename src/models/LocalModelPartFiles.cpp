#include "models/LocalModelPartFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace LocalModelPartFiles {

QString partFilePath(const QString &destination, LocalModelSource source)
{
    return destination + QLatin1Char('.') + sourceTag(source) + QStringLiteral(".part");
}

std::pair<std::optional<LocalModelSource>, qint64> resumeCandidate(const QString &destination, qint64 expectedSize,
                                                                   const QList<LocalModelSource> &sources)
{
    std::optional<LocalModelSource> best;
    qint64 bestSize = 0;
    for (LocalModelSource source : allSources()) {
        const QString part = partFilePath(destination, source);
        const std::optional<qint64> size = LocalModels::fileSize(part);
        if (!size)
            continue;
        if (*size > expectedSize || !sources.contains(source)) {
            QFile::remove(part);
            continue;
        }
        if (*size >= 1 && *size > bestSize) {
            best = source;
            bestSize = *size;
        }
    }
    for (LocalModelSource source : allSources()) {
        if (source != best)
            QFile::remove(partFilePath(destination, source));
    }
    return {best, best ? bestSize : 0};
}

std::optional<DownloadError> promotePartFile(const QString &partPath, const QString &destination, qint64 expectedSize)
{
    if (LocalModels::fileSize(partPath) != expectedSize) {
        QFile::remove(partPath);
        return DownloadError::model(LocalDownloadIssue::sizeMismatch(QFileInfo(destination).fileName()));
    }
    QFile::remove(destination);
    if (std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(destination).constData()) != 0)
        return DownloadError::fileSystem(errno, destination);
    for (LocalModelSource source : allSources())
        QFile::remove(partFilePath(destination, source));
    return std::nullopt;
}

} // namespace LocalModelPartFiles

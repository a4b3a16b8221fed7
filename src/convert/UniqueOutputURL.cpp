#include "convert/UniqueOutputURL.h"

#include "transcode/common/OutputLocations.h"

#include <QFileInfo>

namespace {

bool isTaken(const QString &path, const QSet<QString> &reserved)
{
    // A dangling link still holds the name.
    return reserved.contains(path) || QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

} // namespace

QUrl uniqueOutputURL(const QUrl &candidate, const QSet<QString> &reserved)
{
    const QString path = candidate.toLocalFile();
    if (!isTaken(path, reserved))
        return candidate;
    const QFileInfo info(path);
    const QString folder = info.path();
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix();
    for (qint64 n = 2;; ++n) {
        QString tail = QLatin1Char('-') + QString::number(n);
        if (!suffix.isEmpty())
            tail += QLatin1Char('.') + suffix;
        // A name at the limit gives up characters of its base for the number.
        const QString name = OutputLocations::fittedFileName(base, tail).value_or(base + tail);
        const QString next = folder + QLatin1Char('/') + name;
        if (!isTaken(next, reserved))
            return QUrl::fromLocalFile(next);
    }
}

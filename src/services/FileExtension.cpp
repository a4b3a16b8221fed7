/*
 * Strips the folders before seeking the last dot, so "a.d/file" has no extension.
 */
#include "services/FileExtension.h"

QString lowerExtension(const QString &pathOrName)
{
    const QString name = pathOrName.mid(pathOrName.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

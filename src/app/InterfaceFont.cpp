#include "app/InterfaceFont.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QStringList>

namespace {

// Whether `family` draws a curly quote narrower than an ideograph: a CJK
// face gives quotes a full cell, which in English leaves wide gaps beside
// the quoted words.
bool hasLatinQuotes(const QString &family)
{
    const QFontMetricsF metrics{QFont(family)};
    return metrics.horizontalAdvance(QChar(0x201C)) < 0.6 * metrics.horizontalAdvance(QChar(0x6587));
}

// The family English text starts with: the one the system's font resolves
// to when its punctuation is Latin, else the first common Latin face
// installed.
QString englishFamily(const QString &system)
{
    const QString resolved = QFontInfo(QFont(system)).family();
    if (hasLatinQuotes(resolved))
        return resolved;
    for (const char *candidate : {"Noto Sans", "DejaVu Sans", "Liberation Sans", "Cantarell"}) {
        const QString family = QString::fromLatin1(candidate);
        if (QFontDatabase::hasFamily(family) && hasLatinQuotes(family))
            return family;
    }
    return system;
}

} // namespace

void applyInterfaceFont(const QString &languageCode)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // The system's own family stays first so Latin text keeps its usual look;
    // the CJK family only answers for what the first one lacks.
    const QString system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    // A generic or CJK system family may answer Latin punctuation with its
    // full-width forms; English names a Latin face of its own first.
    const QString latin = languageCode == QStringLiteral("en") ? englishFamily(system) : system;
    const bool traditional = languageCode == QStringLiteral("zh-Hant");
    QStringList families{latin};
    families << (traditional ? QStringLiteral("Noto Sans CJK TC") : QStringLiteral("Noto Sans CJK SC"))
             << (traditional ? QStringLiteral("Noto Sans CJK SC") : QStringLiteral("Noto Sans CJK TC"));
    QFont font = QGuiApplication::font();
    font.setFamilies(families);
    QGuiApplication::setFont(font);
}

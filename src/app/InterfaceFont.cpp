#include "app/InterfaceFont.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

void applyInterfaceFont(const QString &languageCode)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // The system's own family stays first so Latin text keeps its usual look;
    // the CJK family only answers for what the first one lacks.
    const QString latin = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    const bool traditional = languageCode == QStringLiteral("zh-Hant");
    QStringList families{latin};
    families << (traditional ? QStringLiteral("Noto Sans CJK TC") : QStringLiteral("Noto Sans CJK SC"))
             << (traditional ? QStringLiteral("Noto Sans CJK SC") : QStringLiteral("Noto Sans CJK TC"));
    QFont font = QGuiApplication::font();
    font.setFamilies(families);
    QGuiApplication::setFont(font);
}

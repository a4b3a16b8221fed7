/*
 * Turns the stored interface-language choice into a translation-table code and installs the
 * matching tables. A choice is read with current(), resolved against the system's preferred
 * languages when it is `system`, and put into effect by apply(), which swaps the program's own
 * table and Qt's. setCurrent() only stores the choice; the texts change when apply() is called.
 * The installed tables and the applied code are file-level state without a lock.
 */
#include "services/AppLanguage.h"

#include "services/Localization.h"
#include "services/SettingsStore.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

const QString simplifiedChinese = QStringLiteral("zh-Hans");
const QString traditionalChinese = QStringLiteral("zh-Hant");
const QString english = QStringLiteral("en");

// Confined to the main thread, like apply().
QTranslator *installedTranslator = nullptr;
// Qt's own texts (file dialogs, standard buttons), from the system's Qt
// translations (Debian's qt6-translations-l10n).
QTranslator *installedQtTranslator = nullptr;

// Swaps the installed table for `next` (may fail to load: then none).
void replaceTranslator(QTranslator *&installed, std::unique_ptr<QTranslator> next, bool loaded)
{
    // The new table goes in before the old one comes out, so a lookup on
    // another thread always sees one complete table (or the source texts).
    QTranslator *previous = installed;
    // Cleared first, so a table that failed to load leaves none recorded. Ownership leaves `next`
    // only once the install succeeds; otherwise the unique_ptr deletes the table on return.
    installed = nullptr;
    if (loaded && QCoreApplication::installTranslator(next.get()))
        installed = next.release();
    if (previous) {
        QCoreApplication::removeTranslator(previous);
        delete previous;
    }
}

// Qt's catalogue for an interface language; English is Qt's own.
QString qtCatalogueName(const QString &code)
{
    if (code == QLatin1String("zh-Hans"))
        return QStringLiteral("qt_zh_CN");
    if (code == QLatin1String("zh-Hant"))
        return QStringLiteral("qt_zh_TW");
    return {};
}
// Must stay below simplifiedChinese: globals in one file are initialised from top to bottom, and
// this one copies it.
QString appliedLanguageCode = simplifiedChinese;

// The supported code a preferred-language tag asks for, or nothing.
QString supportedCode(const QString &tag)
{
    // QLocale fills in the script a tag leaves out: "zh-TW" gives Traditional and "zh-CN"
    // Simplified. A tag such as "fr-FR" falls through to the empty string.
    const QLocale locale(tag);
    if (locale.language() == QLocale::Chinese)
        return locale.script() == QLocale::TraditionalHanScript ? traditionalChinese : simplifiedChinese;
    if (locale.language() == QLocale::English)
        return english;
    return {};
}

} // namespace

QList<AppLanguage> AppLanguage::allCases()
{
    return {system, zhHans, zhHant, en};
}

std::optional<AppLanguage> AppLanguage::fromRawValue(const QString &rawValue)
{
    // Compares against rawValue(), so the stored spellings are kept in one place.
    for (AppLanguage language : allCases()) {
        if (language.rawValue() == rawValue)
            return language;
    }
    return std::nullopt;
}

QString AppLanguage::rawValue() const
{
    switch (value_) {
    case system:
        return QStringLiteral("system");
    case zhHans:
        return simplifiedChinese;
    case zhHant:
        return traditionalChinese;
    case en:
        return english;
    }
    return QStringLiteral("system");
}

QString AppLanguage::displayName() const
{
    switch (value_) {
    case system:
        return localized("跟随系统");
    case zhHans:
        return localized("简体中文");
    case zhHant:
        return localized("繁體中文");
    case en:
        return QStringLiteral("English");
    }
    return {};
}

QString AppLanguage::resolvedCode() const
{
    return resolvedCode(QLocale::system().uiLanguages());
}

QString AppLanguage::resolvedCode(const QStringList &preferredLanguages) const
{
    if (value_ != system)
        return rawValue();
    // The order of the user's list decides: "fr-FR", "en-US", "zh-CN" gives "en", because French
    // is passed over and English comes before Chinese.
    for (const QString &tag : preferredLanguages) {
        const QString code = supportedCode(tag);
        if (!code.isEmpty())
            return code;
    }
    return simplifiedChinese;
}

AppLanguage AppLanguage::current()
{
    return current(SettingsStore::standard());
}

AppLanguage AppLanguage::current(const SettingsStore &defaults)
{
    const std::optional<QString> stored = defaults.stringValue(QString::fromLatin1(settingsKey));
    if (!stored)
        return system;
    // An unknown stored value reads as `system` and is not rewritten in the store.
    return fromRawValue(*stored).value_or(system);
}

void AppLanguage::setCurrent(AppLanguage language)
{
    setCurrent(language, SettingsStore::standard());
}

void AppLanguage::setCurrent(AppLanguage language, SettingsStore &defaults)
{
    defaults.setString(QString::fromLatin1(settingsKey), language.rawValue());
}

void AppLanguage::apply(AppLanguage language)
{
    const QString code = language.resolvedCode();
    QString fileCode = code;
    // Table files are named with underscores: "zh-Hant" loads ":/i18n/klemvo_zh_Hant.qm".
    fileCode.replace(QLatin1Char('-'), QLatin1Char('_'));

    auto translator = std::make_unique<QTranslator>();
    const bool loaded = translator->load(QStringLiteral(":/i18n/klemvo_") + fileCode + QStringLiteral(".qm"));
    // Called even when nothing loaded, since that removes the previous language's table and brings
    // the source texts back.
    replaceTranslator(installedTranslator, std::move(translator), loaded);

    auto qtTranslator = std::make_unique<QTranslator>();
    const QString qtCatalogue = qtCatalogueName(code);
    // English has no catalogue name, so nothing is loaded and the false flag takes out a Chinese
    // Qt catalogue left from before.
    const bool qtLoaded = !qtCatalogue.isEmpty()
        && qtTranslator->load(qtCatalogue, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    replaceTranslator(installedQtTranslator, std::move(qtTranslator), qtLoaded);
    // Recorded whether or not a table was found, so appliedCode() tells which language was asked
    // for, not whether its table loaded.
    appliedLanguageCode = code;
}

QString AppLanguage::appliedCode()
{
    return appliedLanguageCode;
}

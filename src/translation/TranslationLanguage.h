#pragma once

#include "services/LocalizedMessage.h"
#include "translation/TranslationProviderID.h"

#include <QList>
#include <QString>

#include <optional>

// One row of the target-language table. A target language travels through
// the program by its display name; the codes are what DeepL and Baidu need.
struct TranslationLanguage {
    // "zh-Hans", "en", ...
    QString id;
    QString displayName;
    // Absent when the service cannot translate into the language.
    std::optional<QString> deeplCode;
    std::optional<QString> baiduCode;
    // The Simplified Chinese name looked up for showing; empty for the names
    // written in their own language.
    QString sourceName;

    // The 28 rows, Simplified Chinese first. Names in Chinese characters (and
    // "日本語") are looked up when the table is first built and keep that
    // interface language.
    static const QList<TranslationLanguage> &all();
    // The first row whose display name equals `name` ignoring letter case;
    // no trimming. A row's name as the interface language now writes it, or
    // its Simplified Chinese source, also finds the row. Decisions take the
    // row's id from here; they never compare names.
    static std::optional<TranslationLanguage> find(const QString &name);
    // How a stored display name is shown: a row's name in the interface
    // language in use now (the stored name keeps the language the table was
    // built in), any other name as it is.
    static QString shownName(const QString &displayName);
    // The same kept to be written in the interface language when shown.
    static LocalizedMessage shownNameMessage(const QString &displayName);
    // Whether a target-language display name names Korean: a table row by its
    // id, any other name by the words for Korean it contains.
    static bool isKorean(const QString &displayName);

    // Nothing when `provider` can translate into this language, otherwise
    // the note the pickers show ("DeepL 不支持").
    std::optional<QString> unsupportedNote(TranslationProviderID provider) const;

    friend bool operator==(const TranslationLanguage &, const TranslationLanguage &) = default;
};

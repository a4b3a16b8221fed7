#pragma once

#include "translation/TranslationProviderID.h"

#include <QList>
#include <QString>

// One row of the provider table. The sign-up page and the note that the
// sign-up sheet shows join this record with that sheet.
struct TranslationProviderInfo {
    TranslationProviderID id = TranslationProviderID::deepL;
    // Shown in pickers and messages; Chinese names are looked up once, when
    // the table is first built, and keep that interface language.
    QString displayName;

    // The nine rows in table order (Hy-MT2 comes before Baidu).
    static const QList<TranslationProviderInfo> &all();
    // Every provider has exactly one row.
    static const TranslationProviderInfo &info(TranslationProviderID provider);
};

#pragma once

#include "services/LocalizedMessage.h"
#include "translation/TranslationProviderID.h"

#include <QList>
#include <QString>
#include <QUrl>

// One row of the provider table.
struct TranslationProviderInfo {
    TranslationProviderID id = TranslationProviderID::deepL;
    // Shown in pickers and messages; Chinese names are looked up once, when
    // the table is first built, and keep that interface language.
    QString displayName;
    // Where a user signs up or gets a key.
    QUrl signupURL;
    // One line under the name in the sign-up sheet.
    QString note;

    // The nine rows in table order (Hy-MT2 comes before Baidu).
    static const QList<TranslationProviderInfo> &all();
    // The rows whose provider can translate (it has an adapter), in table
    // order; what the provider pickers list.
    static const QList<TranslationProviderInfo> &selectable();
    // Every provider has exactly one row.
    static const TranslationProviderInfo &info(TranslationProviderID provider);
    // The provider's name for a message that is written when shown.
    static LocalizedMessage nameMessage(TranslationProviderID provider);
};

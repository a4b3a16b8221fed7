#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The target languages of the offline Hy-MT2 model: language-table id to the
// model's own code, in the model's order. It also decides which targets the
// offline provider offers.
const QList<std::pair<QString, QString>> &hymt2LanguageMap();
// The model code of a language-table id, looked up exactly.
std::optional<QString> hymt2LanguageCode(const QString &languageID);

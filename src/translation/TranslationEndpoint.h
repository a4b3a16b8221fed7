#pragma once

#include "translation/TranslationError.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

// A request address built from configured or user-typed text. It must be a
// valid absolute URL, and it must be https, or http to this computer
// (127.0.0.0/8, ::1, localhost): a key sent over plain http to anywhere else
// would travel in clear.
std::variant<QUrl, TranslationError> translationEndpoint(const QString &text);

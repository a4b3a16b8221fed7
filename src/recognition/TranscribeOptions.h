#pragma once

#include "sibling/contract/TesselWhisperContract.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class LocalModelStore;

// The menu of a recognition run: the engine and model pairs that can be
// picked (and which are ready), the languages, and the fallback pair.
struct TranscribeOptions {
    QList<TesselWhisperContract::TranscribeModel> models;
    QStringList languages;
    QStringList senseVoiceLanguages;
    QString defaultEngine;
    QString defaultModel;

    bool operator==(const TranscribeOptions &) const = default;

    // The menu of the sibling application's capability reply; nothing when
    // the reply does not offer a choice of model.
    static std::optional<TranscribeOptions> fromResult(const TesselWhisperContract::Result &result);

    std::optional<TesselWhisperContract::TranscribeModel> model(const QString &engine, const QString &model) const;

    static QString displayName(const QString &engine, const QString &model);
    // "auto" is 自动检测; another code is named in the user's own locale
    // (not the interface language), or comes back unchanged when unknown.
    static QString languageName(const QString &code);
    static QString languageName(const QString &code, const QString &localeName);
};

// The menu of the on-device engines: the recognition models that can run on
// this computer, ready when complete on disk (read through the store, so
// views showing it follow its revision).
TranscribeOptions localTranscribeOptions(const LocalModelStore &store);
TranscribeOptions localTranscribeOptions();

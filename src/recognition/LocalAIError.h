#pragma once

#include "models/LocalModelCatalogue.h"

#include <QString>

// The failures of on-device recognition, each with its finished message.
struct LocalAIError {
    enum class Kind { modelMissing, modelUnavailable, audio, engine, busy, noAudio, noSpeech };
    Kind kind = Kind::engine;
    LocalModelID model = LocalModelID::whisperCppLargeV3Turbo; // modelMissing
    QString text;                                              // modelUnavailable, audio, engine

    static LocalAIError modelMissing(LocalModelID id);
    static LocalAIError modelUnavailable(const QString &message);
    static LocalAIError audio(const QString &detail);
    static LocalAIError engine(const QString &message);
    static LocalAIError of(Kind kind);

    QString errorDescription() const;
    bool operator==(const LocalAIError &) const = default;
};

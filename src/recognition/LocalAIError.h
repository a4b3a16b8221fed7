#pragma once

#include "models/LocalModelCatalogue.h"

#include "services/LocalizedMessage.h"

#include <QString>

// The failures of on-device recognition, each with its message kept to be
// written in the interface language when it is shown.
struct LocalAIError {
    enum class Kind { modelMissing, modelUnavailable, audio, engine, busy, noAudio, noSpeech };
    Kind kind = Kind::engine;
    LocalModelID model = LocalModelID::whisperCppLargeV3Turbo; // modelMissing
    LocalizedMessage text;                                     // modelUnavailable, audio, engine

    static LocalAIError modelMissing(LocalModelID id);
    static LocalAIError modelUnavailable(const LocalizedMessage &message);
    static LocalAIError audio(const LocalizedMessage &detail);
    static LocalAIError engine(const LocalizedMessage &message);
    static LocalAIError of(Kind kind);

    LocalizedMessage description() const;
    QString errorDescription() const { return description().text(); }
    bool operator==(const LocalAIError &) const = default;
};

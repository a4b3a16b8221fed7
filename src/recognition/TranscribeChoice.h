#pragma once

#include "recognition/TranscribeOptions.h"

#include <QString>

#include <optional>

class SettingsStore;

// The user's pick from a TranscribeOptions menu. Only the engine and model
// are remembered; a loaded choice always starts with automatic language.
struct TranscribeChoice {
    QString engine;
    QString model;
    QString language = QStringLiteral("auto");

    bool operator==(const TranscribeChoice &) const = default;

    // The stored pair when it is ready, else the first ready row, else the
    // stored pair when listed, else the options' default.
    static TranscribeChoice initial(const TranscribeOptions &options, SettingsStore &defaults);
    static TranscribeChoice initial(const TranscribeOptions &options);
    static std::optional<TranscribeChoice> load(SettingsStore &defaults);
    static std::optional<TranscribeChoice> load();
    void save(SettingsStore &defaults) const;
    void save() const;

    static constexpr const char *defaultsKey = "transcribeChoice.v1";
};

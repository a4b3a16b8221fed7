#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

// The job-folder contract shared with the sibling transcription application:
// the records both sides read and write, with the field names as JSON keys.
namespace TesselWhisperContract {

struct WordTiming {
    double start = 0;
    double end = 0;
    QString word;
    bool operator==(const WordTiming &) const = default;
};

struct Segment {
    double start = 0;
    double end = 0;
    QString text;
    std::optional<QString> language;
    std::optional<QString> speaker;
    std::optional<QList<WordTiming>> words;
    bool operator==(const Segment &) const = default;
};

// One pickable engine and model pair.
struct TranscribeModel {
    QString engine;
    QString model;
    bool ready = false;     // runs now, nothing to download
    bool available = false; // can run on that machine at all
    bool operator==(const TranscribeModel &) const = default;

    // Nothing when a field is missing or of another type.
    static std::optional<TranscribeModel> fromJson(const nlohmann::json &value);
};

// The capability fields of a job result.
struct Result {
    std::optional<bool> supportsJobOverrides;
    std::optional<QList<TranscribeModel>> transcribeModels;
    std::optional<QStringList> recognitionLanguages;
    std::optional<QStringList> senseVoiceLanguages;
    std::optional<QString> engine;
    std::optional<QString> model;

    // Absent or mistyped optional fields read as absent.
    static Result fromJson(const nlohmann::json &value);
};

} // namespace TesselWhisperContract

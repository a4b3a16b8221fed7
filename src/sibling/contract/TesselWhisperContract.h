#pragma once

#include "services/LocalizedMessage.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>

// The job-folder contract shared with the sibling transcription application:
// the records both sides read and write, with the field names as JSON keys.
// A record read from the sibling is taken only when every key has its JSON
// type; anything else reads as "not written yet".
namespace TesselWhisperContract {

inline constexpr int version = 1;

struct WordTiming {
    double start = 0;
    double end = 0;
    QString text;
    bool operator==(const WordTiming &) const = default;
    static std::optional<WordTiming> fromJson(const nlohmann::json &value);
};

// The transcript segment of every recognition path, not only the sibling's.
struct Segment {
    double start = 0;
    double end = 0;
    QString text;
    std::optional<QString> language;
    std::optional<QString> speaker;
    std::optional<QList<WordTiming>> words;
    bool operator==(const Segment &) const = default;
    static std::optional<Segment> fromJson(const nlohmann::json &value);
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

size_t qHash(const TranscribeModel &model, size_t seed = 0);

// What this side writes into request.json. Fields without a value are left
// out of the file, never written as null.
struct Request {
    int contractVersion = version;
    QString jobID;
    QString kind; // "capability", "transcribe" or "translate"
    std::optional<QString> audioPath;
    std::optional<double> audioDurationSeconds;
    std::optional<QString> languageHint;
    std::optional<bool> wantWordTimestamps;
    std::optional<QString> engine;
    std::optional<QString> model;
    std::optional<QStringList> texts;
    std::optional<QString> targetLanguage;
    std::optional<QString> translationEngine;
    QString clientBundleID = QStringLiteral("com.klemvo.klemvo");
    QString clientVersion;

    // Compact JSON.
    QByteArray encode() const;
};

struct Progress {
    int contractVersion = 0;
    QString jobID;
    QString phase;
    double fraction = 0;
    std::optional<QString> message;
    double updatedAt = 0; // seconds since 1970, the sibling's clock

    static std::optional<Progress> decode(const QByteArray &bytes);
};

struct Result {
    int contractVersion = version;
    QString jobID;
    QString status;
    std::optional<QList<Segment>> segments;
    std::optional<QString> language;
    std::optional<QList<std::optional<QString>>> translations;
    std::optional<QString> targetLanguage;
    std::optional<QString> errorCode;
    std::optional<QString> errorMessage;
    std::optional<QList<int>> supportedContractVersions;
    std::optional<QString> appVersion;
    std::optional<QString> engine;
    std::optional<QString> model;
    std::optional<bool> timestampsAllowed;
    std::optional<bool> supportsWordTimestamps;
    std::optional<bool> modelReady;
    std::optional<bool> supportsTranslateJob;
    std::optional<QStringList> translationEngines;
    std::optional<bool> hymt2Ready;
    std::optional<QStringList> hymt2Languages;
    std::optional<bool> supportsJobOverrides;
    std::optional<QList<TranscribeModel>> transcribeModels;
    std::optional<QStringList> recognitionLanguages;
    std::optional<QStringList> senseVoiceLanguages;

    static std::optional<Result> fromJson(const nlohmann::json &value);
    static std::optional<Result> decode(const QByteArray &bytes);

    // The user message of a failed transcription.
    LocalizedMessage failureMessage() const;
};

// Whether bytes that did not decode may still be a record on its way: a JSON
// text that simply stops before its value is closed, as a file read while
// it is being written does. A text that is whole but broken (an invalid
// escape such as a lone surrogate, a byte that is not UTF-8, trailing
// data) or a whole value that is not a record will never become readable.
bool mayBeUnfinished(const QByteArray &bytes);

} // namespace TesselWhisperContract

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// The thirteen remembered settings of the convert panel. The texts are the
// raw values of the convert options and are not checked here: only
// applying a preset to the panel interprets them.
struct ConvertPreset {
    QString mode = QStringLiteral("无损直通");
    QString container = QStringLiteral("mp4");
    QString audioPolicy = QStringLiteral("保留全部音轨");
    QString reencodeContainer = QStringLiteral("mp4");
    QString videoEncoder = QStringLiteral("h264");
    std::optional<int> reencodeTargetHeight;
    QString reencodeTargetMode = QStringLiteral("按比例压缩");
    double ratioPercent = 50;
    double capMB = 25;
    double manualKbps = 2500;
    QString audioPickChoice = QStringLiteral("默认音轨");
    int audioOrdinal = 1;
    QString audioFormat = QStringLiteral("原样提取");

    static const ConvertPreset &defaultPreset();

    bool operator==(const ConvertPreset &) const = default;

    // One JSON object with the thirteen keys; no "reencodeTargetHeight" when absent.
    nlohmann::json toJson() const;
    // Strict: every key but the height present with its exact JSON type
    // (the three numbers any JSON number, the ordinal and the height
    // integers); unknown keys are ignored. Nothing when any test fails.
    static std::optional<ConvertPreset> fromJson(const nlohmann::json &json);
};

// A preset with a name: one of the three built-ins or the user's own.
struct NamedConvertPreset {
    QString id; // "builtin.…", or an upper-case UUID without braces
    QString name;
    ConvertPreset preset;
    bool isBuiltIn = false;

    bool operator==(const NamedConvertPreset &) const = default;

    nlohmann::json toJson() const;
    static std::optional<NamedConvertPreset> fromJson(const nlohmann::json &json);
};

namespace ConvertPresetJson {
// Compact UTF-8 JSON.
QByteArray encode(const ConvertPreset &preset);
QByteArray encode(const QList<NamedConvertPreset> &presets);
// Nothing when the bytes are not JSON or any part of them does not read.
std::optional<ConvertPreset> decodePreset(const QByteArray &bytes);
std::optional<QList<NamedConvertPreset>> decodeList(const QByteArray &bytes);
} // namespace ConvertPresetJson

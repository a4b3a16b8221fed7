/*
 * Reads capability records from parsed JSON without throwing on missing or mistyped fields. The
 * helpers text(), flag() and texts() look up one key and check its type before converting it.
 * TranscribeModel::fromJson() needs all its fields, while Result::fromJson() fills in what it can
 * and leaves the rest empty.
 */
#include "sibling/TesselWhisperContract.h"

namespace TesselWhisperContract {

namespace {

std::optional<QString> text(const nlohmann::json &object, const char *key)
{
    const auto found = object.find(key);
    // The type test comes first because get() throws on a mismatch. A JSON null counts as absent
    // too.
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

std::optional<bool> flag(const nlohmann::json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_boolean())
        return std::nullopt;
    return found->get<bool>();
}

std::optional<QStringList> texts(const nlohmann::json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_array())
        return std::nullopt;
    QStringList list;
    for (const nlohmann::json &item : *found) {
        // One item that is not a string discards the whole list. An empty array still gives a list
        // that is present but empty.
        if (!item.is_string())
            return std::nullopt;
        list << QString::fromStdString(item.get<std::string>());
    }
    return list;
}

} // namespace

std::optional<TranscribeModel> TranscribeModel::fromJson(const nlohmann::json &value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto engine = text(value, "engine");
    const auto model = text(value, "model");
    const auto ready = flag(value, "ready");
    const auto available = flag(value, "available");
    if (!engine || !model || !ready || !available)
        return std::nullopt;
    return TranscribeModel{*engine, *model, *ready, *available};
}

Result Result::fromJson(const nlohmann::json &value)
{
    Result result;
    // Anything but an object yields a Result with no field set.
    if (!value.is_object())
        return result;
    result.supportsJobOverrides = flag(value, "supportsJobOverrides");
    if (const auto found = value.find("transcribeModels"); found != value.end() && found->is_array()) {
        QList<TranscribeModel> models;
        bool valid = true;
        // One malformed model leaves transcribeModels absent, so a caller never sees a silently
        // shortened list. The fields read after it are not affected.
        for (const nlohmann::json &item : *found) {
            const auto model = TranscribeModel::fromJson(item);
            if (!model) {
                valid = false;
                break;
            }
            models << *model;
        }
        if (valid)
            result.transcribeModels = models;
    }
    result.recognitionLanguages = texts(value, "recognitionLanguages");
    result.senseVoiceLanguages = texts(value, "senseVoiceLanguages");
    result.engine = text(value, "engine");
    result.model = text(value, "model");
    return result;
}

} // namespace TesselWhisperContract

/*
 * Turns the watch folder settings into a JSON record and back, and words the chosen action for
 * display. encoded() and decoded() mirror each other key by key through small helpers; a reader
 * that meets a wrong type, a number out of range or a missing key throws, which abandons the whole
 * document instead of yielding a half-filled one. load() and save() are where those exceptions
 * end: load() falls back to the defaults and save() writes nothing. A key added on one side
 * belongs on the other too, and reading it with required() makes records stored without it
 * unreadable.
 */
#include "watch/WatchFolderConfig.h"

#include "services/Localization.h"
#include "services/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>

using nlohmann::json;

const QString WatchFolderConfig::storageKey = QStringLiteral("com.klemvo.klemvo.watchFolder.v2");

namespace {

[[noreturn]] void unreadable(const char *what)
{
    throw std::runtime_error(what);
}

// A key holding null passes here and is refused by the typed reader that follows. The reference
// points into the document, which must outlive it.
const json &required(const json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end())
        unreadable("required key missing");
    return *it;
}

// Missing and null both read as absent.
const json *optional(const json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

bool readBool(const json &value)
{
    if (!value.is_boolean())
        unreadable("not a boolean");
    return value.get<bool>();
}

QString readString(const json &value)
{
    if (!value.is_string())
        unreadable("not a string");
    return QString::fromStdString(value.get<std::string>());
}

int readInt(const json &value)
{
    // An integer is never read from a number with a fraction part.
    if (value.is_number_unsigned()) {
        // Unsigned values come first because is_number_integer() is true for them too, and a huge
        // one would turn negative as std::int64_t. Here 3000000000 exceeds 2147483647 and is
        // refused.
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            unreadable("integer out of range");
        return static_cast<int>(value.get<std::uint64_t>());
    }
    if (!value.is_number_integer())
        unreadable("not an integer");
    const std::int64_t number = value.get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        unreadable("integer out of range");
    return static_cast<int>(number);
}

std::uint64_t readUInt64(const json &value)
{
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>();
    // A JSON value made from a signed number is not marked unsigned, so a non-negative one is
    // accepted here as well.
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0)
        return static_cast<std::uint64_t>(value.get<std::int64_t>());
    unreadable("not an unsigned integer");
}

double readDouble(const json &value)
{
    // Whole numbers pass too, so a limit stored as 500 reads as 500.0.
    if (!value.is_number())
        unreadable("not a number");
    return value.get<double>();
}

QStringList readStringList(const json &value)
{
    if (!value.is_array())
        unreadable("not an array");
    QStringList list;
    list.reserve(static_cast<qsizetype>(value.size()));
    // One element that is not a string makes the whole document unreadable; order and duplicates
    // are kept.
    for (const json &element : value)
        list.append(readString(element));
    return list;
}

// Standard Base64 with padding; anything else makes the document unreadable.
QByteArray readBase64(const json &value)
{
    // Characters outside Latin-1 become question marks, which the decoder below refuses.
    const QByteArray text = readString(value).toLatin1();
    // TWE= has four characters and passes; TWE without its padding has three and is refused.
    if (text.size() % 4 != 0)
        unreadable("bad Base64");
    auto result = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        unreadable("bad Base64");
    return *result;
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

json encodeSubdirectory(const WatchSubdirectory &folder)
{
    json object = {{"name", utf8(folder.name)}};
    // Left out rather than written as null when unknown; decodeSubdirectory() reads both the same
    // way.
    if (folder.inode)
        object["inode"] = *folder.inode;
    return object;
}

WatchSubdirectory decodeSubdirectory(const json &object)
{
    if (!object.is_object())
        unreadable("subfolder is not an object");
    WatchSubdirectory folder;
    folder.name = readString(required(object, "name"));
    if (const json *inode = optional(object, "inode"))
        folder.inode = readUInt64(*inode);
    return folder;
}

// The kind of action is the single key around its fields, for example
// {"compressRatio":{"container":"mp4","percent":50}}. A new kind needs a branch here, in summary()
// and in decodeAction().
json encodeAction(const WatchAction &action)
{
    return std::visit(
        [](const auto &payload) -> json {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, WatchAction::Remux>) {
                return {{"remux", {{"container", utf8(payload.container)}}}};
            } else if constexpr (std::is_same_v<T, WatchAction::CompressRatio>) {
                json fields = {{"percent", payload.percent}, {"container", utf8(payload.container)}};
                if (payload.targetHeight)
                    fields["targetHeight"] = *payload.targetHeight;
                return {{"compressRatio", fields}};
            } else {
                json fields = {{"limitMB", payload.limitMB}, {"container", utf8(payload.container)}};
                if (payload.targetHeight)
                    fields["targetHeight"] = *payload.targetHeight;
                return {{"compressCap", fields}};
            }
        },
        action.value);
}

std::optional<int> optionalInt(const json &object, const char *key)
{
    if (const json *value = optional(object, key))
        return readInt(*value);
    return std::nullopt;
}

// Exactly one known case key; unknown keys beside it are ignored.
WatchAction decodeAction(const json &object)
{
    if (!object.is_object())
        unreadable("preset is not an object");
    static const char *const cases[] = {"remux", "compressRatio", "compressCap"};
    const char *found = nullptr;
    for (const char *name : cases) {
        if (object.contains(name)) {
            // A preset with both remux and compressCap is ambiguous and refused, even when one of
            // them holds null, because contains() looks at the key only.
            if (found)
                unreadable("Invalid number of keys found, expected one.");
            found = name;
        }
    }
    if (!found)
        unreadable("Invalid number of keys found, expected one.");
    const json &fields = object.at(found);
    if (!fields.is_object())
        unreadable("preset payload is not an object");
    const QString name = QString::fromLatin1(found);
    if (name == QLatin1String("remux"))
        return WatchAction::remux(readString(required(fields, "container")));
    if (name == QLatin1String("compressRatio")) {
        return WatchAction::compressRatio(readInt(required(fields, "percent")),
                                          readString(required(fields, "container")),
                                          optionalInt(fields, "targetHeight"));
    }
    // Only compressCap is left, as found is one of the three names.
    return WatchAction::compressCap(readDouble(required(fields, "limitMB")),
                                    readString(required(fields, "container")), optionalInt(fields, "targetHeight"));
}

QString heightSuffix(const std::optional<int> &targetHeight)
{
    if (!targetHeight)
        return {};
    // A height of 720 gives " · 720p" with its leading space and dot; without a height the empty
    // text leaves no stray separator in the summary.
    return QStringLiteral(" \u00B7 %1p").arg(*targetHeight);
}

// Truncated toward zero; out-of-range values are clamped rather than
// undefined.
QString truncatedMegabytes(double limitMB)
{
    if (!std::isfinite(limitMB))
        return QStringLiteral("0");
    // 24.9 becomes 24 and -0.5 becomes 0. The bound 9.2e18 lies a little below the qint64 limit of
    // about 9.22e18, so the cast at the end stays in range; values past the bound show the limit
    // itself.
    const double truncated = std::trunc(limitMB);
    if (truncated >= 9.2e18)
        return QString::number(std::numeric_limits<qint64>::max());
    if (truncated <= -9.2e18)
        return QString::number(std::numeric_limits<qint64>::min());
    return QString::number(static_cast<qint64>(truncated));
}

} // namespace

// Each alternative has a container field. The reference points into this action, so it must not be
// used after the action is gone or given another value.
const QString &WatchAction::container() const
{
    return std::visit([](const auto &payload) -> const QString & { return payload.container; }, value);
}

QString WatchAction::summary() const
{
    // Upper-casing is locale-independent.
    return std::visit(
        [](const auto &payload) -> QString {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, WatchAction::Remux>) {
                return localizedFormat("无损直通 → %1$@", {payload.container.toUpper()});
            } else if constexpr (std::is_same_v<T, WatchAction::CompressRatio>) {
                // Percent 50, mp4 and height 720 fill the places with 50, MP4 and " · 720p".
                return localizedFormat("压缩到原始体积的 %1$@%% → %2$@%3$@",
                                       {QString::number(payload.percent), payload.container.toUpper(),
                                        heightSuffix(payload.targetHeight)});
            } else {
                return localizedFormat("压缩到不大于 %1$@ MB → %2$@%3$@",
                                       {truncatedMegabytes(payload.limitMB), payload.container.toUpper(),
                                        heightSuffix(payload.targetHeight)});
            }
        },
        value);
}

// Uses the same rounding as summary(), so a limit shown through either reads the same.
QString WatchAction::wholeMegabytesText(double limitMB)
{
    return truncatedMegabytes(limitMB);
}

WatchFolderConfig WatchFolderConfig::defaultConfig()
{
    WatchFolderConfig config;
    // The names are looked up now and saved as plain text, so a stored configuration keeps them
    // after a language change.
    config.inbox = {localized("待处理"), std::nullopt};
    config.processed = {localized("已处理"), std::nullopt};
    config.output = {localized("已压缩"), std::nullopt};
    config.preset = WatchAction::compressRatio(50, QStringLiteral("mp4"));
    return config;
}

QByteArray WatchFolderConfig::encoded() const
{
    // JSON has no NaN or infinity; such a limit is not written at all.
    if (const auto *cap = std::get_if<WatchAction::CompressCap>(&preset.value); cap && !std::isfinite(cap->limitMB))
        throw std::runtime_error("limit is not a finite number");
    // Both key lists are written even when empty, because decoded() requires them.
    json document = {
        {"isEnabled", isEnabled},
        {"inbox", encodeSubdirectory(inbox)},
        {"processed", encodeSubdirectory(processed)},
        {"output", encodeSubdirectory(output)},
        {"preset", encodeAction(preset)},
        {"moveSourceAfterSuccess", moveSourceAfterSuccess},
        {"processedKeys", json::array()},
        {"failedKeys", json::array()},
    };
    if (workspaceBookmark)
        document["workspaceBookmark"] = workspaceBookmark->toBase64().toStdString();
    if (workspaceDisplayPath)
        document["workspaceDisplayPath"] = utf8(*workspaceDisplayPath);
    if (workspaceVolumeUUID)
        document["workspaceVolumeUUID"] = utf8(*workspaceVolumeUUID);
    for (const QString &key : processedKeys)
        document["processedKeys"].push_back(utf8(key));
    for (const QString &key : failedKeys)
        document["failedKeys"].push_back(utf8(key));
    return QByteArray::fromStdString(document.dump());
}

WatchFolderConfig WatchFolderConfig::decoded(const QByteArray &text)
{
    // Both ends are passed, so parsing does not depend on a terminating zero. Malformed text
    // throws here.
    const json document = json::parse(text.constData(), text.constData() + text.size());
    if (!document.is_object())
        unreadable("not an object");
    // Filled locally and returned only at the end, so a throw halfway hands the caller nothing
    // half-read.
    WatchFolderConfig config;
    config.isEnabled = readBool(required(document, "isEnabled"));
    if (const json *value = optional(document, "workspaceBookmark"))
        config.workspaceBookmark = readBase64(*value);
    if (const json *value = optional(document, "workspaceDisplayPath"))
        config.workspaceDisplayPath = readString(*value);
    if (const json *value = optional(document, "workspaceVolumeUUID"))
        config.workspaceVolumeUUID = readString(*value);
    config.inbox = decodeSubdirectory(required(document, "inbox"));
    config.processed = decodeSubdirectory(required(document, "processed"));
    config.output = decodeSubdirectory(required(document, "output"));
    config.preset = decodeAction(required(document, "preset"));
    config.moveSourceAfterSuccess = readBool(required(document, "moveSourceAfterSuccess"));
    config.processedKeys = readStringList(required(document, "processedKeys"));
    config.failedKeys = readStringList(required(document, "failedKeys"));
    return config;
}

WatchFolderConfig WatchFolderConfig::load(const SettingsStore &defaults)
{
    const std::optional<QByteArray> data = defaults.dataValue(storageKey);
    if (!data)
        return defaultConfig();
    try {
        return decoded(*data);
    } catch (...) {
        // One bad field gives up all the stored ones. The record itself is not touched here and
        // stays until a save() replaces it.
        return defaultConfig();
    }
}

void WatchFolderConfig::save(SettingsStore &defaults) const
{
    QByteArray data;
    // Encoding finishes before the store is touched, so an infinite limit, for which encoded()
    // throws, cannot damage the last record.
    try {
        data = encoded();
    } catch (...) {
        return; // the stored record stays as it was
    }
    defaults.setData(storageKey, data);
}

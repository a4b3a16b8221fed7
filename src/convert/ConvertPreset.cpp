/*
 * Converts presets to JSON objects and back, and those objects to bytes for storage. Writing goes
 * from a preset through its toJson() to compact(); reading goes from parse() to a fromJson() that
 * tests each key it needs before using it. Bad input comes back as an empty optional, so callers
 * choose the fallback themselves. A preset is filled in a local variable and handed out only when
 * all its tests pass, so a half-read one never escapes. A named preset nests the plain one under
 * "preset" and relies on the same strict reader.
 */
#include "convert/ConvertPreset.h"

#include <limits>

namespace {

using json = nlohmann::json;

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// Leaves `out` untouched on failure. The type is tested before get(), which would throw on a
// mismatch.
bool readText(const json &object, const char *key, QString &out)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return false;
    out = QString::fromStdString(found->get<std::string>());
    return true;
}

// Takes integers as well as fractions, so 50 and 50.0 both read as the same double.
bool readNumber(const json &object, const char *key, double &out)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number())
        return false;
    out = found->get<double>();
    return true;
}

// Narrows to int without wrapping; the caller must already know that the value is a JSON integer.
// 2147483647 passes, while 2147483648 gives nothing.
std::optional<int> intOf(const json &value)
{
    // The parser stores non-negative integers as unsigned. They are compared as unsigned 64-bit
    // values, because a number above the signed range would turn negative in the branch below and
    // could slip through the limit test.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > std::uint64_t(std::numeric_limits<int>::max()))
            return std::nullopt;
        return int(number);
    }
    const auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}

bool readInteger(const json &object, const char *key, int &out)
{
    const auto found = object.find(key);
    // A number written with a fraction, such as 1.0, is a float to the JSON library and is refused
    // here.
    if (found == object.end() || !found->is_number_integer())
        return false;
    const std::optional<int> value = intOf(*found);
    if (!value)
        return false;
    out = *value;
    return true;
}

} // namespace

const ConvertPreset &ConvertPreset::defaultPreset()
{
    // Built on the first call from the member initialisers in the struct, then shared; the
    // reference stays valid until the program ends.
    static const ConvertPreset preset;
    return preset;
}

nlohmann::json ConvertPreset::toJson() const
{
    json object = {
        {"mode", utf8(mode)},
        {"container", utf8(container)},
        {"audioPolicy", utf8(audioPolicy)},
        {"reencodeContainer", utf8(reencodeContainer)},
        {"videoEncoder", utf8(videoEncoder)},
        {"reencodeTargetMode", utf8(reencodeTargetMode)},
        {"ratioPercent", ratioPercent},
        {"capMB", capMB},
        {"manualKbps", manualKbps},
        {"audioPickChoice", utf8(audioPickChoice)},
        {"audioOrdinal", audioOrdinal},
        {"audioFormat", utf8(audioFormat)},
    };
    // Left out rather than written as null, though fromJson() reads both as no height.
    if (reencodeTargetHeight)
        object["reencodeTargetHeight"] = *reencodeTargetHeight;
    return object;
}

std::optional<ConvertPreset> ConvertPreset::fromJson(const nlohmann::json &object)
{
    if (!object.is_object())
        return std::nullopt;
    ConvertPreset preset;
    // The chain stops at the first key that fails. The fields read so far then sit in a local
    // preset that is thrown away.
    const bool complete = readText(object, "mode", preset.mode) && readText(object, "container", preset.container)
                          && readText(object, "audioPolicy", preset.audioPolicy)
                          && readText(object, "reencodeContainer", preset.reencodeContainer)
                          && readText(object, "videoEncoder", preset.videoEncoder)
                          && readText(object, "reencodeTargetMode", preset.reencodeTargetMode)
                          && readNumber(object, "ratioPercent", preset.ratioPercent)
                          && readNumber(object, "capMB", preset.capMB)
                          && readNumber(object, "manualKbps", preset.manualKbps)
                          && readText(object, "audioPickChoice", preset.audioPickChoice)
                          && readInteger(object, "audioOrdinal", preset.audioOrdinal)
                          && readText(object, "audioFormat", preset.audioFormat);
    if (!complete)
        return std::nullopt;
    const auto height = object.find("reencodeTargetHeight");
    // Absent or null keeps the height empty. A value that is present but not an integer, or is
    // outside the int range, rejects the whole preset instead of being dropped quietly.
    if (height != object.end() && !height->is_null()) {
        if (!height->is_number_integer())
            return std::nullopt;
        preset.reencodeTargetHeight = intOf(*height);
        if (!preset.reencodeTargetHeight)
            return std::nullopt;
    }
    return preset;
}

nlohmann::json NamedConvertPreset::toJson() const
{
    return {{"id", utf8(id)}, {"name", utf8(name)}, {"preset", preset.toJson()}, {"isBuiltIn", isBuiltIn}};
}

std::optional<NamedConvertPreset> NamedConvertPreset::fromJson(const nlohmann::json &object)
{
    if (!object.is_object())
        return std::nullopt;
    NamedConvertPreset named;
    if (!readText(object, "id", named.id) || !readText(object, "name", named.name))
        return std::nullopt;
    const auto preset = object.find("preset");
    const auto builtIn = object.find("isBuiltIn");
    if (preset == object.end() || builtIn == object.end() || !builtIn->is_boolean())
        return std::nullopt;
    // `preset` need not be checked for being an object here, since ConvertPreset::fromJson() does
    // that first.
    std::optional<ConvertPreset> settings = ConvertPreset::fromJson(*preset);
    if (!settings)
        return std::nullopt;
    named.preset = *settings;
    named.isBuiltIn = builtIn->get<bool>();
    return named;
}

namespace ConvertPresetJson {
namespace {

QByteArray compact(const json &value)
{
    // Indent -1 puts everything on one line. The replace handler substitutes invalid UTF-8 with
    // the replacement character, where the default handler would throw.
    return QByteArray::fromStdString(value.dump(-1, ' ', false, json::error_handler_t::replace));
}

std::optional<json> parse(const QByteArray &bytes)
{
    // The final false turns exceptions off, so malformed text yields a discarded value that is
    // mapped to nothing below.
    json value = json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

} // namespace

QByteArray encode(const ConvertPreset &preset)
{
    return compact(preset.toJson());
}

QByteArray encode(const QList<NamedConvertPreset> &presets)
{
    // Starts as an explicit array so that an empty list is written as [] and not as null, which
    // decodeList() would refuse.
    json array = json::array();
    for (const NamedConvertPreset &preset : presets)
        array.push_back(preset.toJson());
    return compact(array);
}

std::optional<ConvertPreset> decodePreset(const QByteArray &bytes)
{
    const std::optional<json> value = parse(bytes);
    return value ? ConvertPreset::fromJson(*value) : std::nullopt;
}

std::optional<QList<NamedConvertPreset>> decodeList(const QByteArray &bytes)
{
    const std::optional<json> value = parse(bytes);
    if (!value || !value->is_array())
        return std::nullopt;
    QList<NamedConvertPreset> list;
    for (const json &entry : *value) {
        std::optional<NamedConvertPreset> preset = NamedConvertPreset::fromJson(entry);
        // One unreadable entry fails the whole list: with two good presets and one bad one the
        // caller gets nothing, not a list of two.
        if (!preset)
            return std::nullopt;
        list << *preset;
    }
    return list;
}

} // namespace ConvertPresetJson

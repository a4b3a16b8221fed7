/*
 * Turns ffprobe's JSON report into typed values and derives rotation, cover art, bit rates, length
 * and size from them. Decoding runs from the root down through streams to their tags, dispositions
 * and side data, then to the format section. Helpers are handed the path of the value they read,
 * so an error can name the exact spot. Figures that arrive as text stay text while decoding and
 * are parsed only when an accessor is called, so a malformed bit rate does not fail the report.
 */
#include "media/FFprobeOutput.h"

#include "media/DecodingError.h"
#include "media/NumberText.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

using nlohmann::json;

namespace {

// Does not return, so callers can use the value right after their check. A missing index in the
// first stream reads "ffprobe report: streams[0].index is not present".
[[noreturn]] void fail(const QString &path, const char *expected)
{
    throw DecodingError(QStringLiteral("ffprobe report: %1 is not %2").arg(path, QLatin1String(expected)));
}

// The value under `key`, or nullptr when missing or null.
const json *member(const json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return nullptr;
    // The pointer leads into the parsed tree and is valid only while that tree lives unchanged.
    return &*found;
}

qint64 integerValue(const json &value, const QString &path)
{
    // Both signed and unsigned numbers pass; 1920.0 is stored as a floating-point value and is
    // refused.
    if (!value.is_number_integer())
        fail(path, "an integer");
    // The parser stores non-negative integers as unsigned, so 9223372036854775808 passes the test
    // above but would not fit the signed result.
    if (value.is_number_unsigned()
        && value.get<json::number_unsigned_t>() > json::number_unsigned_t(std::numeric_limits<qint64>::max()))
        fail(path, "a 64-bit integer");
    return value.get<qint64>();
}

QString stringValue(const json &value, const QString &path)
{
    if (!value.is_string())
        fail(path, "a string");
    return QString::fromStdString(value.get_ref<const json::string_t &>());
}

// Absent and null give nothing, while a value of another type throws; the key is added to the path
// only for that message.
std::optional<QString> optionalString(const json &object, const char *key, const QString &path)
{
    const json *value = member(object, key);
    if (!value)
        return std::nullopt;
    return stringValue(*value, path + QLatin1Char('.') + QLatin1String(key));
}

std::optional<qint64> optionalInteger(const json &object, const char *key, const QString &path)
{
    const json *value = member(object, key);
    if (!value)
        return std::nullopt;
    return integerValue(*value, path + QLatin1Char('.') + QLatin1String(key));
}

FFprobeOutput::SideData decodeSideData(const json &value, const QString &path)
{
    // The entry itself must be an object or the whole report fails; leniency covers only the
    // fields read below.
    if (!value.is_object())
        fail(path, "an object");
    FFprobeOutput::SideData side;
    // A type that is not a string is left unset instead of raising an error, so rotation() passes
    // over this entry.
    if (const json *type = member(value, "side_data_type"); type && type->is_string())
        side.side_data_type = QString::fromStdString(type->get<std::string>());
    if (const json *rotation = member(value, "rotation")) {
        if (rotation->is_number())
            side.rotation = rotation->get<double>();
        else if (rotation->is_string())
            side.rotation = parseDecimalText(QString::fromStdString(rotation->get<std::string>()));
        // "1e999" reads as infinity; no picture is turned by that.
        if (side.rotation && !std::isfinite(*side.rotation))
            side.rotation.reset();
    }
    return side;
}

FFprobeOutput::Stream decodeStream(const json &value, const QString &path)
{
    if (!value.is_object())
        fail(path, "an object");
    FFprobeOutput::Stream stream;
    // The index is the one key a stream must have. It is looked up by hand because optionalInteger
    // would accept its absence.
    const json *index = member(value, "index");
    if (!index)
        fail(path + QStringLiteral(".index"), "present");
    stream.index = integerValue(*index, path + QStringLiteral(".index"));
    stream.codec_name = optionalString(value, "codec_name", path);
    stream.codec_type = optionalString(value, "codec_type", path);
    stream.width = optionalInteger(value, "width", path);
    stream.height = optionalInteger(value, "height", path);
    stream.channel_layout = optionalString(value, "channel_layout", path);
    stream.channels = optionalInteger(value, "channels", path);
    stream.sample_rate = optionalString(value, "sample_rate", path);
    stream.bit_rate = optionalString(value, "bit_rate", path);
    stream.r_frame_rate = optionalString(value, "r_frame_rate", path);
    stream.avg_frame_rate = optionalString(value, "avg_frame_rate", path);

    if (const json *tags = member(value, "tags")) {
        const QString tagsPath = path + QStringLiteral(".tags");
        if (!tags->is_object())
            fail(tagsPath, "an object");
        // An empty "tags" object gives a present but empty map, unlike a missing one. Entries go
        // straight to stringValue, so a null tag value fails the report although a null field
        // counts as absent.
        QMap<QString, QString> map;
        for (const auto &[key, entry] : tags->items()) {
            const QString name = QString::fromStdString(key);
            map.insert(name, stringValue(entry, tagsPath + QLatin1Char('.') + name));
        }
        stream.tags = map;
    }
    if (const json *disposition = member(value, "disposition")) {
        const QString dispositionPath = path + QStringLiteral(".disposition");
        if (!disposition->is_object())
            fail(dispositionPath, "an object");
        QMap<QString, qint64> map;
        // Like tags, but each entry has to be an integer; a JSON true or a string fails the
        // report.
        for (const auto &[key, entry] : disposition->items()) {
            const QString name = QString::fromStdString(key);
            map.insert(name, integerValue(entry, dispositionPath + QLatin1Char('.') + name));
        }
        stream.disposition = map;
    }
    if (const json *sideData = member(value, "side_data_list")) {
        const QString listPath = path + QStringLiteral(".side_data_list");
        if (!sideData->is_array())
            fail(listPath, "an array");
        QList<FFprobeOutput::SideData> list;
        // Counting by index puts the position in the error path, such as
        // "streams[1].side_data_list[0]".
        for (size_t i = 0; i < sideData->size(); ++i)
            list << decodeSideData((*sideData)[i], listPath + QStringLiteral("[%1]").arg(i));
        stream.side_data_list = list;
    }
    return stream;
}

// Absent and empty text both give nothing, and the parser is not asked about either.
std::optional<qint64> integerText(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return parseIntegerText(*text);
}

} // namespace

double FFprobeOutput::Stream::rotation() const
{
    if (side_data_list) {
        for (const SideData &side : *side_data_list) {
            if (side.side_data_type && *side.side_data_type == QLatin1String("Display Matrix")) {
                if (side.rotation)
                    return *side.rotation;
                // Only the first display matrix counts. If it carries no usable rotation, the
                // search goes on to the "rotate" tag, not to a later matrix.
                break;
            }
        }
    }
    // The key is matched case-sensitively, and a tag whose text does not parse as a number counts
    // as no rotation.
    if (tags && tags->contains(QStringLiteral("rotate")))
        return parseDecimalText(tags->value(QStringLiteral("rotate"))).value_or(0);
    return 0;
}

bool FFprobeOutput::Stream::isCoverArt() const
{
    // A missing disposition map or a missing key means an ordinary stream.
    return disposition && disposition->value(QStringLiteral("attached_pic"), 0) == 1;
}

std::optional<qint64> FFprobeOutput::Stream::statedBitRate() const
{
    return integerText(bit_rate);
}

std::optional<qint64> FFprobeOutput::Stream::taggedBitRate() const
{
    if (!tags)
        return std::nullopt;
    // QMap iterates in key order, so "BPS" is met before "BPS-eng". The first matching key
    // decides, even when its text gives no number. The hyphen in the prefix keeps out longer names
    // such as "BPSX".
    for (auto entry = tags->constBegin(); entry != tags->constEnd(); ++entry) {
        if (entry.key().compare(QLatin1String("BPS"), Qt::CaseInsensitive) == 0
            || entry.key().startsWith(QLatin1String("BPS-"), Qt::CaseInsensitive))
            return integerText(entry.value());
    }
    return std::nullopt;
}

std::optional<double> FFprobeOutput::Format::seconds() const
{
    // No range or finiteness test is made on the parsed number, so callers that compute with it
    // need their own.
    return duration ? parseDecimalText(*duration) : std::nullopt;
}

std::optional<qint64> FFprobeOutput::Format::bytes() const
{
    return integerText(size);
}

FFprobeOutput FFprobeOutput::decode(const QByteArray &bytes)
{
    json root;
    try {
        // The parser's own exceptions, which empty input raises too, are turned into DecodingError
        // so that callers have one type to handle.
        root = json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const json::exception &error) {
        throw DecodingError(QStringLiteral("ffprobe report is not JSON: %1").arg(QString::fromUtf8(error.what())));
    }
    if (!root.is_object())
        fail(QStringLiteral("the report"), "an object");

    FFprobeOutput output;
    const json *streams = member(root, "streams");
    if (!streams)
        fail(QStringLiteral("streams"), "present");
    if (!streams->is_array())
        fail(QStringLiteral("streams"), "an array");
    // Streams keep the report's order. An empty array is accepted, so a decoded report may hold no
    // streams.
    for (size_t i = 0; i < streams->size(); ++i)
        output.streams << decodeStream((*streams)[i], QStringLiteral("streams[%1]").arg(i));

    // The section is required but its fields are optional: "format": {} passes, while a missing or
    // null "format" throws.
    const json *format = member(root, "format");
    if (!format)
        fail(QStringLiteral("format"), "present");
    if (!format->is_object())
        fail(QStringLiteral("format"), "an object");
    const QString formatPath = QStringLiteral("format");
    output.format.format_name = optionalString(*format, "format_name", formatPath);
    output.format.duration = optionalString(*format, "duration", formatPath);
    output.format.size = optionalString(*format, "size", formatPath);
    output.format.bit_rate = optionalString(*format, "bit_rate", formatPath);
    return output;
}

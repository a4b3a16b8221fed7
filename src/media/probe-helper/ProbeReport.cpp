/*
 * Opens a local media file with the ffmpeg libraries and writes what they find as one JSON text.
 * probeFile checks the path, opens and analyses the file, then passes the context to reportOf,
 * which writes the streams and then the container through a single JsonWriter. Failures before the
 * report come back as an Outcome with ok false and a short reason. The writer only appends, so the
 * order of the calls is the order of the output, and each begin call needs its matching end.
 */
#include "ProbeReport.h"

#include "media/ListReadingDemuxers.h"
#include "media/MediaLength.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/display.h>
}

namespace ProbeReport {

namespace {

std::string errorText(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return buffer;
}

// Joined on the first call and kept for the life of the process, so later files reuse the same
// list.
const std::string &allowedDemuxers()
{
    static const std::string list = joinedAllowedDemuxers();
    return list;
}

// Invalid UTF-8 becomes U+FFFD, one per sequence the decoder rejects, as
// ffprobe's default string validation does; control characters stay.
std::string validated(const char *text)
{
    std::string out;
    const auto *p = reinterpret_cast<const uint8_t *>(text);
    const uint8_t *end = p + std::strlen(text);
    while (*p) {
        const uint8_t *start = p;
        int32_t code = 0;
        // The decoder moves p forward even when it rejects a sequence, so the loop always advances
        // and bad bytes cannot hold it in place.
        if (av_utf8_decode(&code, &p, end, 0) < 0)
            out += "\xEF\xBF\xBD";
        else
            out.append(reinterpret_cast<const char *>(start), size_t(p - start));
    }
    return out;
}

// Appends JSON piece by piece and places the commas itself. One flag is enough for nested levels:
// opening a level sets first_, and closing one clears it, because the parent then holds at least
// the element just closed. For example, integer a=1, beginArray b, endArray, integer c=2 inside an
// object gives {"a":1,"b":[],"c":2}. It does not check that begin and end calls match, or that
// keys are unique.
class JsonWriter {
public:
    std::string text;

    void beginObject(const char *key = nullptr)
    {
        separate();
        if (key)
            appendKey(key);
        text += '{';
        first_ = true;
    }
    void endObject()
    {
        text += '}';
        first_ = false;
    }
    void beginArray(const char *key)
    {
        separate();
        appendKey(key);
        text += '[';
        first_ = true;
    }
    void endArray()
    {
        text += ']';
        first_ = false;
    }
    void integer(const char *key, long long value)
    {
        separate();
        appendKey(key);
        text += std::to_string(value);
    }
    void string(const char *key, const char *value)
    {
        separate();
        appendKey(key);
        appendString(value);
    }
    void string(const char *key, const std::string &value) { string(key, value.c_str()); }

private:
    bool first_ = true;

    void separate()
    {
        if (!first_)
            text += ',';
        first_ = false;
    }
    void appendKey(const char *key)
    {
        appendString(key);
        text += ':';
    }
    void appendString(const char *value)
    {
        text += '"';
        for (const char *p = value; *p; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            switch (c) {
            case '"': text += "\\\""; break;
            case '\\': text += "\\\\"; break;
            case '\b': text += "\\b"; break;
            case '\f': text += "\\f"; break;
            case '\n': text += "\\n"; break;
            case '\r': text += "\\r"; break;
            case '\t': text += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    text += escaped;
                } else {
                    text += char(c);
                }
            }
        }
        text += '"';
    }
};

std::string rational(AVRational q)
{
    return std::to_string(q.num) + '/' + std::to_string(q.den);
}

// No "tags" key is written when there are none, so readers must accept its absence.
void writeTags(JsonWriter &json, const AVDictionary *tags)
{
    if (!tags || av_dict_count(tags) == 0)
        return;
    json.beginObject("tags");
    const AVDictionaryEntry *entry = nullptr;
    // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry, and passing the previous entry
    // back in moves on to the next, until null ends the loop.
    while ((entry = av_dict_get(tags, "", entry, AV_DICT_IGNORE_SUFFIX)))
        json.string(validated(entry->key).c_str(), validated(entry->value));
    json.endObject();
}

void writeDisposition(JsonWriter &json, int disposition)
{
    json.beginObject("disposition");
    // Stops at bit 30, since shifting 1 into the sign bit of an int has to be avoided. Bits
    // without a name are skipped; named ones are written as 1 or 0, so a flag that is not set
    // still appears.
    for (int bit = 0; bit < 31; ++bit) {
        if (const char *name = av_disposition_to_string(1 << bit))
            json.integer(name, (disposition & (1 << bit)) ? 1 : 0);
    }
    json.endObject();
}

void writeSideData(JsonWriter &json, const AVPacketSideData *sideData, int count)
{
    if (count <= 0)
        return;
    json.beginArray("side_data_list");
    for (int i = 0; i < count; ++i) {
        const AVPacketSideData &side = sideData[i];
        json.beginObject();
        const char *name = av_packet_side_data_name(side.type);
        json.string("side_data_type", name ? name : "unknown");
        // A display matrix is nine 32-bit integers, 36 bytes. A shorter block is still listed by
        // its type, but without a rotation, so nothing is read past its end.
        if (side.type == AV_PKT_DATA_DISPLAYMATRIX && side.size >= 9 * sizeof(int32_t)) {
            double rotation = av_display_rotation_get(reinterpret_cast<const int32_t *>(side.data));
            // The angle is NaN when the matrix cannot be turned into a rotation, and converting
            // NaN to an integer is undefined.
            if (std::isnan(rotation))
                rotation = 0;
            // ffprobe prints the angle as an integer, cut towards zero.
            json.integer("rotation", static_cast<long long>(rotation));
        }
        json.endObject();
    }
    json.endArray();
}

void writeStream(JsonWriter &json, const AVStream *stream)
{
    const AVCodecParameters *par = stream->codecpar;
    json.beginObject();
    json.integer("index", stream->index);
    // A codec id without a descriptor leaves "codec_name" out instead of failing the report.
    if (const AVCodecDescriptor *descriptor = avcodec_descriptor_get(par->codec_id))
        json.string("codec_name", descriptor->name);
    if (const char *type = av_get_media_type_string(par->codec_type))
        json.string("codec_type", type);

    switch (par->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
        json.integer("width", par->width);
        json.integer("height", par->height);
        break;
    case AVMEDIA_TYPE_AUDIO:
        json.string("sample_rate", std::to_string(par->sample_rate));
        json.integer("channels", par->ch_layout.nb_channels);
        // With an unspecified order only the number of channels is known, not their arrangement,
        // so "channels" stands alone.
        if (par->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC) {
            // The same 128 bytes ffprobe describes a layout into.
            char layout[128] = {};
            av_channel_layout_describe(&par->ch_layout, layout, sizeof layout);
            json.string("channel_layout", layout);
        }
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        // Zero means that no size is known, which is usual for text subtitles, so the field is
        // left out; video above writes its size even when it is zero.
        if (par->width)
            json.integer("width", par->width);
        if (par->height)
            json.integer("height", par->height);
        break;
    default:
        break;
    }

    json.string("r_frame_rate", rational(stream->r_frame_rate));
    json.string("avg_frame_rate", rational(stream->avg_frame_rate));
    if (par->bit_rate > 0)
        json.string("bit_rate", std::to_string(par->bit_rate));
    writeDisposition(json, stream->disposition);
    writeTags(json, stream->metadata);
#if LIBAVFORMAT_VERSION_MAJOR >= 61
    // From libavformat 61 on, the side data is read from the codec parameters; before that, from
    // the stream itself. Both branches have to stay in step.
    writeSideData(json, par->coded_side_data, par->nb_coded_side_data);
#else
    writeSideData(json, stream->side_data, stream->nb_side_data);
#endif
    json.endObject();
}

void writeFormat(JsonWriter &json, AVFormatContext *context)
{
    json.beginObject("format");
    json.string("format_name", context->iformat->name);
    // Seconds as ffprobe computes and prints them. Where ffprobe leaves the
    // length out (a container written to a pipe states none), it is
    // measured from the packets: a file whose length is unknown would be
    // taken for one of no length by everything that bounds or checks by it.
    double seconds = 0;
    // The stated duration counts in units of AV_TIME_BASE, a millionth of a second: 12500000 is
    // printed as 12.500000.
    if (context->duration != AV_NOPTS_VALUE)
        seconds = double(context->duration) * av_q2d(AV_TIME_BASE_Q);
    else
        seconds = MediaLength::measured(context);
    // A stated duration is written even when it is zero, while a measured one must be above zero,
    // so a failed measurement leaves the field out.
    if (context->duration != AV_NOPTS_VALUE || seconds > 0) {
        char text[64];
        std::snprintf(text, sizeof text, "%f", seconds);
        json.string("duration", text);
    }
    // Both a context without an I/O layer and a size that cannot be found give a negative number,
    // which leaves "size" out.
    const int64_t size = context->pb ? avio_size(context->pb) : -1;
    if (size >= 0)
        json.string("size", std::to_string(size));
    if (context->bit_rate > 0)
        json.string("bit_rate", std::to_string(context->bit_rate));
    json.endObject();
}

// Closes the input on every return path of probeFile. A failed open leaves the pointer null, which
// avformat_close_input accepts.
struct ContextCloser {
    AVFormatContext *context = nullptr;
    ~ContextCloser() { avformat_close_input(&context); }
};

} // namespace

std::string reportOf(AVFormatContext *context)
{
    JsonWriter json;
    json.beginObject();
    json.beginArray("streams");
    for (unsigned i = 0; i < context->nb_streams; ++i)
        writeStream(json, context->streams[i]);
    json.endArray();
    writeFormat(json, context);
    json.endObject();
    // A member of a local object is not moved on return by itself, so without std::move the whole
    // report would be copied.
    return std::move(json.text);
}

Outcome probeFile(std::string_view absolutePath)
{
    const std::string path(absolutePath);
    // A NUL inside the path would end the C string early, and a different, shorter path would be
    // opened than the one asked for.
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos)
        return {false, "not an absolute path"};
    // A FIFO or a device would block the open; the caller checked too, but
    // the file may have been swapped since.
    struct stat info {};
    // AVERROR turns errno into the negative code that av_strerror expects, so system and ffmpeg
    // failures get their text the same way.
    if (::stat(path.c_str(), &info) != 0)
        return {false, errorText(AVERROR(errno))};
    if (!S_ISREG(info.st_mode))
        return {false, "not a regular file"};

    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", allowedDemuxers().c_str(), 0);
    // ffprobe reads every program of a transport stream.
    av_dict_set(&options, "scan_all_pmts", "1", 0);
    ContextCloser input;
    // "file:" keeps a name such as "a:b.mkv" from being read as a protocol.
    const std::string location = "file:" + path;
    int status = avformat_open_input(&input.context, location.c_str(), nullptr, &options);
    // Opening takes out the options it recognised and leaves the rest in the dictionary, so it has
    // to be freed after success and failure alike.
    av_dict_free(&options);
    if (status < 0)
        return {false, errorText(status)};
    // Reads some packets to fill in what the header does not state, such as frame rates, so it
    // must come before the report.
    status = avformat_find_stream_info(input.context, nullptr);
    if (status < 0)
        return {false, errorText(status)};
    return {true, reportOf(input.context)};
}

} // namespace ProbeReport

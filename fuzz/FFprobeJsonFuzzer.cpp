// Feeds arbitrary bytes to the decoder of ffprobe's JSON report, which reads
// what a child process wrote about an outside file. It must either throw
// DecodingError or return a report whose every text is valid and whose
// numbers parse without crashing; nothing else may escape.
#include "media/DecodingError.h"
#include "media/FFprobeOutput.h"
#include "media/NumberText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

void touch(const std::optional<QString> &text)
{
    if (!text)
        return;
    // Every text must convert back and forth; the numbers in it must parse
    // or be refused, never crash.
    require(QString::fromUtf8(text->toUtf8()) == *text, "text survives UTF-8");
    (void)parseDecimalText(*text);
    (void)parseIntegerText(*text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    FFprobeOutput output;
    try {
        output = FFprobeOutput::decode(bytes);
    } catch (const DecodingError &error) {
        require(!error.reason().isEmpty(), "a refusal says why");
        return 0;
    }
    for (const FFprobeOutput::Stream &stream : output.streams) {
        touch(stream.codec_name);
        touch(stream.codec_type);
        touch(stream.channel_layout);
        touch(stream.bit_rate);
        touch(stream.r_frame_rate);
        if (stream.tags) {
            for (auto it = stream.tags->cbegin(); it != stream.tags->cend(); ++it)
                touch(it.value());
        }
        if (stream.side_data_list) {
            for (const FFprobeOutput::SideData &side : *stream.side_data_list) {
                touch(side.side_data_type);
                if (side.rotation)
                    require(std::isfinite(*side.rotation), "rotation finite");
            }
        }
    }
    touch(output.format.format_name);
    touch(output.format.duration);
    touch(output.format.size);
    touch(output.format.bit_rate);
    return 0;
}

#include "media/MediaLength.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

extern "C" {
#include <libavformat/avformat.h>
}

namespace MediaLength {

namespace {

// The last bytes read first: a long recording's end lies in its last
// clusters, and reading a whole file of hours would hold a probe up.
constexpr int64_t tailWindows[] = {int64_t(1) << 20, int64_t(16) << 20, int64_t(256) << 20};

bool isPictureOrSound(const AVStream *stream)
{
    const AVMediaType type = stream->codecpar->codec_type;
    if (type == AVMEDIA_TYPE_VIDEO)
        return !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
    return type == AVMEDIA_TYPE_AUDIO;
}

// The latest end, in seconds on the file's timeline, of the picture and
// sound packets read from here to the end of the file; nothing when none
// carries a time.
std::optional<double> latestPacketEnd(AVFormatContext *context)
{
    AVPacket *packet = av_packet_alloc();
    if (!packet)
        return std::nullopt;
    std::optional<double> latest;
    while (av_read_frame(context, packet) >= 0) {
        if (packet->stream_index >= 0 && unsigned(packet->stream_index) < context->nb_streams) {
            const AVStream *stream = context->streams[packet->stream_index];
            const int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (time != AV_NOPTS_VALUE && isPictureOrSound(stream)) {
                const double unit = av_q2d(stream->time_base);
                const double end = double(time) * unit + double(std::max<int64_t>(packet->duration, 0)) * unit;
                if (std::isfinite(end))
                    latest = std::max(latest.value_or(end), end);
            }
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return latest;
}

double fromOrigin(const AVFormatContext *context, std::optional<double> end)
{
    if (!end)
        return 0;
    const double origin = context->start_time != AV_NOPTS_VALUE ? double(context->start_time) / AV_TIME_BASE : 0.0;
    const double seconds = *end - (std::isfinite(origin) ? origin : 0.0);
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

} // namespace

double measured(AVFormatContext *context)
{
    if (!context)
        return 0;
    const int64_t size = context->pb ? avio_size(context->pb) : -1;
    const bool seeksBytes = size > 0 && context->pb && (context->pb->seekable & AVIO_SEEKABLE_NORMAL)
                            && !(context->iformat->flags & AVFMT_NO_BYTE_SEEK);
    if (seeksBytes) {
        for (const int64_t window : tailWindows) {
            if (window >= size)
                break;
            if (av_seek_frame(context, -1, size - window, AVSEEK_FLAG_BYTE) < 0)
                break;
            if (const std::optional<double> end = latestPacketEnd(context))
                return fromOrigin(context, end);
        }
        // From the first byte: a small file, or one whose demuxer found no
        // packet after a jump into its middle.
        if (size > tailWindows[0] && av_seek_frame(context, -1, 0, AVSEEK_FLAG_BYTE) < 0)
            return 0;
    }
    // Without a seek the packets the stream search read ahead come first.
    return fromOrigin(context, latestPacketEnd(context));
}

double of(AVFormatContext *context)
{
    if (!context)
        return 0;
    if (context->duration != AV_NOPTS_VALUE && context->duration > 0) {
        const double stated = double(context->duration) / AV_TIME_BASE;
        if (std::isfinite(stated))
            return stated;
    }
    return measured(context);
}

} // namespace MediaLength

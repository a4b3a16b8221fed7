/*
 * Reads a media file's streams and length in-process and compares them with what a run was meant
 * to write. Reading goes from cheap to costly: the MP4 header reader, then libavformat's view of
 * the header, and packets only when that leaves something open. expectedFrom builds the target
 * from the source's shape, the kept streams and the requested seconds; mismatch reads the output
 * and returns the first difference as a message. A duration of 0 means unknown and switches the
 * length check off.
 */
#include "transcode/OutputCheck.h"

#include "transcode/Mp4HeaderShape.h"

#include "media/OutsideMedia.h"
#include "services/Localization.h"
#include "services/TimeFormatting.h"


#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

namespace OutputCheck {

namespace {

// avformat_close_input wants the address of a pointer, which it sets to null; here that is the
// deleter's own copy.
struct InputCloser {
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};

// Stream durations count in time_base units: 900000 at 1/90000 is 10 s. A missing or non-positive
// value becomes 0, for unknown.
double streamSeconds(const AVStream *stream)
{
    if (stream->duration == AV_NOPTS_VALUE || stream->duration <= 0)
        return 0;
    return double(stream->duration) * av_q2d(stream->time_base);
}

} // namespace

std::optional<Shape> read(const QString &absolutePath)
{
    // The libav log level belongs to the whole process, so this also silences its other users
    // there; once is enough.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    if (!OutsideMedia::isRegularFile(absolutePath))
        return std::nullopt;
    // Nothing from this reader is not yet a failure: libavformat gets its turn below.
    if (std::optional<Shape> fromHeader = Mp4HeaderShape::read(absolutePath))
        return fromHeader;

    std::unique_ptr<AVFormatContext, InputCloser> context(OutsideMedia::openRestrictedInput(absolutePath));
    if (!context)
        return std::nullopt;
    // MP4 and MOV headers already count every track's samples and give its
    // length; reading packets to learn the same (decoding a few pictures)
    // cost a remux a tenth of its time. Other containers, or a track the
    // header leaves unclear, are read as before.
    // Matroska's header holds the length of the whole file but no sample
    // counts; with every track's kind and codec named there too, decoding
    // the first seconds (up to a sixth of a long remux's processor time)
    // would add nothing.
    const bool headerLength = context->duration != AV_NOPTS_VALUE && context->duration > 0;
    // AVFMTCTX_NOHEADER means streams may still turn up while packets are read, so the list at
    // this point can be incomplete.
    bool headerTells = context->nb_streams > 0 && !(context->ctx_flags & AVFMTCTX_NOHEADER);
    // One unclear picture or sound stream ends the loop and forces the full read. Other kinds are
    // skipped, as the shape does not use them.
    for (unsigned i = 0; i < context->nb_streams && headerTells; ++i) {
        const AVStream *stream = context->streams[i];
        const AVMediaType type = stream->codecpar->codec_type;
        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)
            continue;
        const bool counted = stream->nb_frames > 0 && streamSeconds(stream) > 0;
        const bool named = headerLength && stream->codecpar->codec_id != AV_CODEC_ID_NONE
                           && std::strcmp(context->iformat->name, "matroska,webm") == 0;
        headerTells = counted || named;
    }
    if (!headerTells && avformat_find_stream_info(context.get(), nullptr) < 0)
        return std::nullopt;

    Shape shape;
    double longestStream = 0;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream *stream = context->streams[i];
        const AVMediaType type = stream->codecpar->codec_type;
        // Cover art is a video stream too; counting it would let a song with a cover pass as
        // having a picture.
        if (type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            shape.hasVideo = true;
            shape.videoStreams << int(i);
            if (stream->codecpar->codec_id == AV_CODEC_ID_HEVC)
                shape.hevcVideoStreams << int(i);
            longestStream = std::max(longestStream, streamSeconds(stream));
        } else if (type == AVMEDIA_TYPE_AUDIO) {
            shape.hasAudio = true;
            shape.audioStreams << int(i);
            longestStream = std::max(longestStream, streamSeconds(stream));
        }
    }
    // The container's duration is in units of AV_TIME_BASE; without one, the longest picture or
    // sound stream stands in.
    if (context->duration != AV_NOPTS_VALUE && context->duration > 0)
        shape.duration = double(context->duration) / AV_TIME_BASE;
    else
        shape.duration = longestStream;
    if (!std::isfinite(shape.duration) || shape.duration < 0)
        shape.duration = 0;
    return shape;
}

// Without a source shape the expectation stays empty, and mismatch then checks only that the
// output can be read.
Shape expectedFrom(const std::optional<Shape> &source, const QList<int> &keptStreams, std::optional<double> seconds)
{
    Shape expected;
    if (!source)
        return expected;
    const auto kept = [&](const QList<int> &streams) {
        if (keptStreams.isEmpty())
            return !streams.isEmpty();
        // One kept stream of a kind is enough. Keeping 0 and 2 from a source with picture 0 and
        // sound 1 expects a picture but no sound.
        return std::any_of(keptStreams.begin(), keptStreams.end(),
                           [&](int index) { return streams.contains(index); });
    };
    expected.hasVideo = kept(source->videoStreams);
    expected.hasAudio = kept(source->audioStreams);
    expected.duration = source->duration;
    // A range cannot yield more than the source holds: 30 s asked of a 20 s source expects 20 s.
    // If the source's length is unknown, the request is taken as it is.
    if (seconds && *seconds > 0)
        expected.duration = source->duration > 0 ? std::min(*seconds, source->duration) : *seconds;
    return expected;
}

// The two limits meet at 6 s: a 3 s clip may miss by 0.12 s, a 60 s one by 1.2 s.
double tolerance(double expectedSeconds)
{
    // Three frames at 25 fps, or 2 %.
    return std::max(0.12, 0.02 * std::fabs(expectedSeconds));
}

QString missingVideoMessage()
{
    return localized("输出文件里没有画面");
}

std::optional<QString> mismatch(const Shape &expected, const QString &outputPath)
{
    const std::optional<Shape> written = read(outputPath);
    if (!written)
        return localized("输出文件无法读取");
    if (expected.hasVideo && !written->hasVideo)
        return missingVideoMessage();
    if (expected.hasAudio && !written->hasAudio)
        return localized("输出文件里没有声音");
    // Only a shortfall counts. With 100 s expected, 98 s still passes and 97.9 s does not.
    if (expected.duration > 0 && written->duration > 0
        && expected.duration - written->duration > tolerance(expected.duration)) {
        return localizedFormat("输出只有 %1$@，应为 %2$@：源文件可能不完整或读取中断",
                               {formatDuration(written->duration),
                                formatDuration(expected.duration)});
    }
    return std::nullopt;
}

} // namespace OutputCheck

/*
 * Opens a media file with libavformat, lists its video streams with an HEVC flag each, and reduces
 * that list to the form the caller wants. Both public functions run the same helper, which opens
 * the file anew on each call, and pass its nullopt on, so an unreadable file stays distinct from
 * one without HEVC.
 */
#include "transcode/engine/HEVCStreamProbe.h"

#include "media/OutsideMedia.h"


extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

#include <memory>
#include <mutex>

namespace {

struct VideoStream {
    int index = 0;
    bool isHEVC = false;
};

std::optional<QList<VideoStream>> videoStreams(const QString &absolutePath)
{
    // Must come before the open, so that a refused path is never opened here.
    if (OutsideMedia::refusal(absolutePath))
        return std::nullopt;
    OutsideMedia::OpenedInput context = OutsideMedia::openQuietInput(absolutePath);
    if (!context)
        return std::nullopt;

    // Container headers name the codecs of MP4, Matroska and the like; only
    // when a stream is still unknown is it worth reading packets.
    bool unknown = context->nb_streams == 0;
    // Streams of every type count, so one unidentified data track is enough to cause the packet
    // read.
    for (unsigned i = 0; i < context->nb_streams; ++i)
        unknown = unknown || context->streams[i]->codecpar->codec_id == AV_CODEC_ID_NONE;
    if (unknown && avformat_find_stream_info(context.get(), nullptr) < 0)
        return std::nullopt;

    QList<VideoStream> streams;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters *parameters = context->streams[i]->codecpar;
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO)
            streams.append({static_cast<int>(context->streams[i]->index), parameters->codec_id == AV_CODEC_ID_HEVC});
    }
    return streams;
}

} // namespace

std::optional<QList<int>> inProcessHEVCStreamIndices(const QString &absolutePath)
{
    const std::optional<QList<VideoStream>> streams = videoStreams(absolutePath);
    if (!streams)
        return std::nullopt;
    QList<int> indices;
    for (const VideoStream &stream : *streams)
        if (stream.isHEVC)
            indices.append(stream.index);
    return indices;
}

std::optional<QList<bool>> inProcessVideoStreamsAreHEVC(const QString &absolutePath)
{
    const std::optional<QList<VideoStream>> streams = videoStreams(absolutePath);
    if (!streams)
        return std::nullopt;
    QList<bool> hevc;
    // Positions count video streams only: audio 0, H.264 1, HEVC 2 gives [false, true], where the
    // index list gives [2].
    for (const VideoStream &stream : *streams)
        hevc.append(stream.isHEVC);
    return hevc;
}

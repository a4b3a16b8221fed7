#include "transcode/common/StreamStartTimes.h"

#include "media/OutsideMedia.h"

#include <cmath>
#include <memory>
#include <mutex>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace StreamStartTimes {

QHash<int, double> read(const QString &absolutePath)
{
    QHash<int, double> starts;
    if (!OutsideMedia::isRegularFile(absolutePath))
        return starts;
    OutsideMedia::OpenedInput context = OutsideMedia::openQuietInput(absolutePath);
    // The header alone leaves a Matroska track's first timestamp unknown;
    // the stream search reads the first packets of every stream.
    if (!context || avformat_find_stream_info(context.get(), nullptr) < 0)
        return starts;
    // ffmpeg counts an input's times from the file's start, as players do.
    const double fileStart =
        context->start_time != AV_NOPTS_VALUE ? double(context->start_time) / AV_TIME_BASE : 0.0;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream *stream = context->streams[i];
        const AVMediaType type = stream->codecpar->codec_type;
        if ((type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) || stream->start_time == AV_NOPTS_VALUE)
            continue;
        const double start = double(stream->start_time) * av_q2d(stream->time_base) - fileStart;
        if (std::isfinite(start))
            starts.insert(int(i), std::max(0.0, start));
    }
    return starts;
}

} // namespace StreamStartTimes

#include "media/LibavInput.h"
#include "media/MediaFrameworkError.h"
#include "media/MediaProbe.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

extern "C" {
#include <libswscale/swscale.h>
}

namespace MediaProbe {

namespace {

// Frames up to this far before the requested time are close enough.
constexpr double toleranceBefore = 1.0;

struct ScalerDeleter {
    void operator()(SwsContext *context) const { sws_freeContext(context); }
};

class FrameGrabber {
public:
    FrameGrabber(AVFormatContext *format, AVStream *stream, AVCodecContext *codec)
        : format_(format), stream_(stream), codec_(codec), packet_(av_packet_alloc()),
          frame_(av_frame_alloc()), kept_(av_frame_alloc())
    {
        if (!packet_ || !frame_ || !kept_)
            throw MediaFrameworkError(QStringLiteral("out of memory"));
    }

    // Decodes from the keyframe at or before `seconds` up to the first frame
    // no earlier than `seconds` − tolerance; at the end of the stream, the
    // last frame decoded. `fromStart` decodes from the first byte instead of
    // seeking: a stream whose only keyframe is at its start (a transport
    // stream cut without an index) gives no frame after a seek.
    const AVFrame *frameNear(double seconds, bool fromStart)
    {
        const int64_t origin = stream_->start_time == AV_NOPTS_VALUE ? 0 : stream_->start_time;
        const int64_t target = origin + av_rescale_q(int64_t(seconds * AV_TIME_BASE), AV_TIME_BASE_Q,
                                                     stream_->time_base);
        if (fromStart) {
            if (av_seek_frame(format_, -1, 0, AVSEEK_FLAG_BYTE) < 0)
                av_seek_frame(format_, stream_->index, origin, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
        } else if (av_seek_frame(format_, stream_->index, target, AVSEEK_FLAG_BACKWARD) < 0) {
            av_seek_frame(format_, stream_->index, origin, AVSEEK_FLAG_BACKWARD);
        }
        avcodec_flush_buffers(codec_);
        av_frame_unref(kept_.get());
        haveKept_ = false;

        const double earliest = seconds - toleranceBefore;
        bool draining = false;
        while (true) {
            if (!draining) {
                const int status = av_read_frame(format_, packet_.get());
                if (status < 0) {
                    draining = true;
                    avcodec_send_packet(codec_, nullptr);
                } else {
                    if (packet_->stream_index == stream_->index)
                        avcodec_send_packet(codec_, packet_.get());
                    av_packet_unref(packet_.get());
                }
            }
            while (true) {
                const int status = avcodec_receive_frame(codec_, frame_.get());
                if (status == AVERROR(EAGAIN))
                    break;
                if (status < 0) // end of stream, or a decoder error
                    return haveKept_ ? kept_.get() : nullptr;
                av_frame_unref(kept_.get());
                av_frame_move_ref(kept_.get(), frame_.get());
                haveKept_ = true;
                const int64_t pts = kept_->best_effort_timestamp;
                if (pts == AV_NOPTS_VALUE
                    || double(pts - origin) * av_q2d(stream_->time_base) >= earliest)
                    return kept_.get();
            }
        }
    }

private:
    AVFormatContext *format_;
    AVStream *stream_;
    AVCodecContext *codec_;
    libav::Packet packet_;
    libav::Frame frame_;
    libav::Frame kept_;
    bool haveKept_ = false;
};

QImage toImage(const AVFrame *frame, const AVStream *stream, double maxPixelSize)
{
    const libav::Transform t = libav::displayTransform(stream);
    double displayWidth = frame->width;
    const double displayHeight = frame->height;
    AVRational aspect = frame->sample_aspect_ratio;
    if (aspect.num <= 0 || aspect.den <= 0)
        aspect = stream->sample_aspect_ratio;
    if (aspect.num > 0 && aspect.den > 0)
        displayWidth *= av_q2d(aspect);

    const double uprightWidth = std::fabs(t.a * displayWidth + t.c * displayHeight);
    const double uprightHeight = std::fabs(t.b * displayWidth + t.d * displayHeight);
    double scale = 1.0;
    if (maxPixelSize > 0 && uprightWidth > 0 && uprightHeight > 0)
        scale = std::min({1.0, maxPixelSize / uprightWidth, maxPixelSize / uprightHeight});
    const int width = std::max(1, int(std::lround(displayWidth * scale)));
    const int height = std::max(1, int(std::lround(displayHeight * scale)));

    std::unique_ptr<SwsContext, ScalerDeleter> scaler(
        sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), width, height,
                       AV_PIX_FMT_RGB32, SWS_AREA, nullptr, nullptr, nullptr));
    if (!scaler)
        throw MediaFrameworkError(QStringLiteral("cannot convert the decoded frame"));
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        throw MediaFrameworkError(QStringLiteral("out of memory"));
    uint8_t *planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);

    // The display transform maps a stored point (x, y) to (a·x + c·y, b·x + d·y),
    // the same convention as QTransform(m11, m12, m21, m22).
    if (t.a != 1 || t.b != 0 || t.c != 0 || t.d != 1)
        image = image.transformed(QTransform(t.a, t.b, t.c, t.d, 0, 0), Qt::SmoothTransformation);
    return image;
}

} // namespace

QImage thumbnail(const QUrl &url, double position, double maxPixelSize)
{
    const libav::FormatContext format = libav::openInput(url);
    const double duration = libav::durationSeconds(format.get());
    double seconds = duration > 0 ? duration * position : 0;
    if (!(seconds >= 0.1))
        seconds = 0.1;

    AVStream *stream = libav::firstStream(format.get(), AVMEDIA_TYPE_VIDEO);
    if (!stream)
        throw MediaFrameworkError(QStringLiteral("no video stream"));
    const AVCodec *decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        throw MediaFrameworkError(QStringLiteral("no decoder for %1")
                                      .arg(QString::fromUtf8(avcodec_get_name(stream->codecpar->codec_id))));
    libav::CodecContext codec(avcodec_alloc_context3(decoder));
    if (!codec)
        throw MediaFrameworkError(QStringLiteral("out of memory"));
    int status = avcodec_parameters_to_context(codec.get(), stream->codecpar);
    if (status >= 0) {
        codec->pkt_timebase = stream->time_base;
        status = avcodec_open2(codec.get(), decoder, nullptr);
    }
    if (status < 0)
        throw MediaFrameworkError(QStringLiteral("cannot open the decoder: %1").arg(libav::errorText(status)));

    // Only the wanted stream is demuxed.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (format->streams[i] != stream)
            format->streams[i]->discard = AVDISCARD_ALL;
    }

    FrameGrabber grabber(format.get(), stream, codec.get());
    const AVFrame *frame = grabber.frameNear(seconds, false);
    if (!frame)
        frame = grabber.frameNear(seconds, true);
    if (!frame)
        throw MediaFrameworkError(QStringLiteral("no frame could be decoded"));
    return toImage(frame, stream, maxPixelSize);
}

} // namespace MediaProbe

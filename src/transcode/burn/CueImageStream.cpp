#include "transcode/burn/CueImageStream.h"

#include "services/UsableProcessors.h"
#include "transcode/burn/SubtitleBurnRenderer.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr AVRational microseconds{1, 1'000'000};

// Sizes of the planes of a packed yuva420p picture.
struct Planes {
    int width = 0;
    int height = 0;
    qsizetype luma() const { return qsizetype(width) * height; }
    qsizetype chroma() const { return qsizetype(width / 2) * (height / 2); }
    qsizetype total() const { return 2 * luma() + 2 * chroma(); }
};

// A picture with no cue: what ffmpeg made of a clear image (transparent
// black), so the colour under zero alpha stays as it was.
QByteArray clearPicture(Planes planes)
{
    QByteArray picture(planes.total(), Qt::Uninitialized);
    char *data = picture.data();
    std::memset(data, 16, size_t(planes.luma()));
    std::memset(data + planes.luma(), 128, size_t(2 * planes.chroma()));
    std::memset(data + planes.luma() + 2 * planes.chroma(), 0, size_t(planes.luma()));
    return picture;
}

// Converts `image` (straight ARGB) into `picture` with its top left corner
// at `at` (both even). False when the converter cannot be made. The
// converter may write past the end of a row, so it writes into padded rows
// of its own that are then copied into place.
bool convertInto(QByteArray &picture, Planes planes, const QImage &image, QPoint at)
{
    SwsContext *context = sws_getContext(image.width(), image.height(), AV_PIX_FMT_BGRA, image.width(),
                                         image.height(), AV_PIX_FMT_YUVA420P, SWS_BILINEAR, nullptr, nullptr,
                                         nullptr);
    if (!context)
        return false;
    constexpr int padding = 64;
    const int width = image.width();
    const int height = image.height();
    const int strides[4] = {width + padding, width / 2 + padding, width / 2 + padding, width + padding};
    const int rows[4] = {height, height / 2, height / 2, height};
    // Kept by the thread: fresh buffers would cost page faults every time.
    thread_local std::vector<uint8_t> scratch[4];
    uint8_t *converted[4] = {};
    for (int plane = 0; plane < 4; ++plane) {
        scratch[plane].resize(std::max(scratch[plane].size(), size_t(strides[plane]) * size_t(rows[plane] + 1)));
        converted[plane] = scratch[plane].data();
    }
    const uint8_t *const source[4] = {image.constBits(), nullptr, nullptr, nullptr};
    const int sourceStrides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(context, source, sourceStrides, 0, height, converted, strides);
    sws_freeContext(context);

    auto *base = reinterpret_cast<uint8_t *>(picture.data());
    const qsizetype offsets[4] = {0, planes.luma(), planes.luma() + planes.chroma(),
                                  planes.luma() + 2 * planes.chroma()};
    for (int plane = 0; plane < 4; ++plane) {
        const bool halved = plane == 1 || plane == 2;
        const int pictureStride = halved ? planes.width / 2 : planes.width;
        const int x = halved ? at.x() / 2 : at.x();
        const int y = halved ? at.y() / 2 : at.y();
        const int rowBytes = halved ? width / 2 : width;
        for (int row = 0; row < rows[plane]; ++row)
            std::memcpy(base + offsets[plane] + qsizetype(y + row) * pictureStride + x,
                        converted[plane] + qsizetype(row) * strides[plane], size_t(rowBytes));
    }
    return true;
}

struct FormatCloser {
    void operator()(AVFormatContext *context) const
    {
        if (!context)
            return;
        if (context->pb) {
            av_freep(&context->pb->buffer);
            avio_context_free(&context->pb);
        }
        avformat_free_context(context);
    }
};

int writeBlock(void *opaque, uint8_t *data, int size)
{
    const auto *sink = static_cast<const CueImageStream::Sink *>(opaque);
    return (*sink)(data, size) ? size : AVERROR(EPIPE);
}

} // namespace

CueImageStream::CueImageStream(SubtitleVideoComposition rendering, CueOverlaySequence sequence)
    : rendering_(std::move(rendering)), sequence_(std::move(sequence))
{
    const QList<CueOverlaySequence::Entry> &entries = sequence_.entries();
    for (const CueOverlaySequence::Entry &entry : entries)
        pictures_.append({entry.image, entry.startMicros, entry.endMicros - entry.startMicros});
    if (!entries.isEmpty())
        pictures_.append({entries.last().image, entries.last().endMicros, 1});
}

QByteArray CueImageStream::picture(qsizetype image) const
{
    return picture(image, [this](qsizetype layer) { return sequence_.layerInkImage(rendering_, layer); });
}

QByteArray CueImageStream::picture(qsizetype image, const CueOverlaySequence::LayerImage &layerImage) const
{
    const QRect band = sequence_.band();
    const Planes planes{band.width(), band.height()};
    QByteArray picture = clearPicture(planes);
    const QList<qsizetype> &layers = sequence_.images().at(image);
    // Only the part of the band these cues ink is drawn and converted; a
    // few clear pixels around it keep the converter's edges on transparent
    // pixels, and an even corner and sides keep the colour pairs aligned.
    QRect area;
    for (qsizetype layer : layers)
        area = area.united(sequence_.layerInk(layer));
    if (area.isEmpty())
        return picture;
    area = area.translated(-band.topLeft()).adjusted(-4, -4, 4, 4);
    area.setLeft(area.left() - area.left() % 2);
    area.setTop(area.top() - area.top() % 2);
    area.setWidth(area.width() + area.width() % 2);
    area.setHeight(area.height() + area.height() % 2);
    area = area.intersected(QRect(QPoint(0, 0), band.size()));
    if (area.isEmpty())
        return picture;
    const QImage drawn = sequence_.composeImage(image, area.translated(band.topLeft()), layerImage);
    if (!convertInto(picture, planes, drawn.convertToFormat(QImage::Format_ARGB32), area.topLeft()))
        return {};
    return picture;
}

bool CueImageStream::writeTo(const Sink &write, const std::atomic<bool> &stop) const
{
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });

    AVFormatContext *made = nullptr;
    if (avformat_alloc_output_context2(&made, nullptr, "nut", nullptr) < 0 || !made)
        return false;
    std::unique_ptr<AVFormatContext, FormatCloser> output(made);
    constexpr int blockSize = 1 << 16;
    auto *buffer = static_cast<uint8_t *>(av_malloc(blockSize));
    if (!buffer)
        return false;
    output->pb = avio_alloc_context(buffer, blockSize, 1, const_cast<Sink *>(&write), nullptr, &writeBlock, nullptr);
    if (!output->pb) {
        av_free(buffer);
        return false;
    }
    // A picture goes to the sink as it stands instead of being copied
    // through the buffer a block at a time; only the small packet headers
    // are gathered there.
    output->pb->direct = 1;
    AVStream *stream = avformat_new_stream(output.get(), nullptr);
    if (!stream)
        return false;
    const Planes planes{sequence_.band().width(), sequence_.band().height()};
    stream->time_base = microseconds;
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    stream->codecpar->codec_id = AV_CODEC_ID_RAWVIDEO;
    stream->codecpar->format = AV_PIX_FMT_YUVA420P;
    stream->codecpar->codec_tag = avcodec_pix_fmt_to_codec_tag(AV_PIX_FMT_YUVA420P);
    stream->codecpar->width = planes.width;
    stream->codecpar->height = planes.height;
    if (avformat_write_header(output.get(), nullptr) < 0)
        return false;

    // Pictures are made a batch at a time, in parallel, while ffmpeg reads
    // the ones before. A cue's ink is drawn once, for the first batch that
    // shows it, and kept until the last picture showing it has been made.
    QHash<qsizetype, qsizetype> lastUse;
    for (qsizetype i = 0; i < pictures_.size(); ++i)
        for (qsizetype layer : sequence_.images().at(pictures_.at(i).image))
            lastUse.insert(layer, i);
    QHash<qsizetype, QImage> inks;
    const QByteArray clear = clearPicture(planes);
    const qsizetype batch = std::max(4, 2 * UsableProcessors::count());
    AVPacket *packet = av_packet_alloc();
    if (!packet)
        return false;
    bool written = true;
    for (qsizetype first = 0; first < pictures_.size() && written && !stop; first += batch) {
        const qsizetype last = std::min(first + batch, pictures_.size());
        QList<qsizetype> images;
        QList<qsizetype> newLayers;
        for (qsizetype i = first; i < last; ++i) {
            const qsizetype image = pictures_.at(i).image;
            if (image == 0 || images.contains(image))
                continue;
            images << image;
            for (qsizetype layer : sequence_.images().at(image))
                if (!inks.contains(layer) && !newLayers.contains(layer))
                    newLayers << layer;
        }
        const QList<QImage> drawn = QtConcurrent::blockingMapped(
            newLayers, [this](qsizetype layer) { return sequence_.layerInkImage(rendering_, layer); });
        for (qsizetype i = 0; i < newLayers.size(); ++i)
            inks.insert(newLayers.at(i), drawn.at(i));
        const QList<QByteArray> made = QtConcurrent::blockingMapped(images, [&](qsizetype image) {
            return picture(image, [&](qsizetype layer) { return inks.value(layer); });
        });
        QHash<qsizetype, QByteArray> byImage;
        for (qsizetype i = 0; i < images.size(); ++i) {
            if (made.at(i).isEmpty())
                written = false;
            byImage.insert(images.at(i), made.at(i));
        }
        for (auto ink = inks.begin(); ink != inks.end();)
            ink = lastUse.value(ink.key()) < last ? inks.erase(ink) : std::next(ink);

        for (qsizetype i = first; i < last && written && !stop; ++i) {
            const Picture &shown = pictures_.at(i);
            const QByteArray data = shown.image == 0 ? clear : byImage.value(shown.image);
            packet->data = reinterpret_cast<uint8_t *>(const_cast<char *>(data.constData()));
            packet->size = int(data.size());
            packet->stream_index = stream->index;
            packet->pts = packet->dts = av_rescale_q(shown.startMicros, microseconds, stream->time_base);
            packet->duration = av_rescale_q(shown.durationMicros, microseconds, stream->time_base);
            packet->flags = AV_PKT_FLAG_KEY;
            written = av_write_frame(output.get(), packet) >= 0;
        }
    }
    written = written && !stop;
    av_packet_free(&packet);
    if (!written || av_write_trailer(output.get()) < 0)
        return false;
    avio_flush(output->pb);
    return output->pb->error >= 0;
}

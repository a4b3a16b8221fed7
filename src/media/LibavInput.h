#pragma once

// In-process access to a media file through FFmpeg's libraries, shared by
// the fallback probe and the platform thumbnail. Internal to the media area.

#include <QString>
#include <QUrl>

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace libav {

struct FormatContextDeleter {
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
struct CodecContextDeleter {
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};

using FormatContext = std::unique_ptr<AVFormatContext, FormatContextDeleter>;
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;

// The text of a libav error code.
QString errorText(int code);

// Opens the file and reads its stream information. Throws MediaFrameworkError.
FormatContext openInput(const QUrl &url);

// The first stream of `type` that is not an attached picture (cover art), or null.
AVStream *firstStream(AVFormatContext *context, AVMediaType type);

// The 2×2 part of a stream's display transform (a, b, c, d as a point maps
// to (a·x + c·y, b·x + d·y)); the identity when the stream has none.
struct Transform {
    double a = 1, b = 0, c = 0, d = 1;
};
Transform displayTransform(const AVStream *stream);

// The file's length in seconds: the container's, else measured from its
// packets (MediaLength), after which the context is at the end of the file;
// 0 when unknown.
double durationSeconds(AVFormatContext *context);

// The length of the file at `absolutePath` measured from its packets, for a
// report that left it out; 0 when the file cannot be read or tells none.
double measuredLength(const QString &absolutePath);

} // namespace libav

#include "media/CodecDisplayName.h"
#include "media/LibavInput.h"
#include "media/MediaFrameworkError.h"
#include "media/MediaProbe.h"
#include "media/TranscodeCapabilities.h"
#include "services/FileExtension.h"


#include <cmath>

namespace MediaProbe {

namespace {

constexpr quint32 code(const char (&text)[5])
{
    return quint32(quint8(text[0])) << 24 | quint32(quint8(text[1])) << 16
        | quint32(quint8(text[2])) << 8 | quint32(quint8(text[3]));
}

bool isProResCode(quint32 value)
{
    return value == code("apch") || value == code("apcn") || value == code("apcs")
        || value == code("apco") || value == code("ap4h") || value == code("ap4x");
}

// The media subtype code the system reports for a stream, when the codec
// has one; 0 otherwise.
quint32 subtypeCode(const AVCodecParameters *parameters)
{
    // libav stores container tags least significant byte first.
    const quint32 tag = parameters->codec_tag;
    const quint32 containerCode = (tag & 0xff) << 24 | (tag & 0xff00) << 8 | (tag >> 8 & 0xff00) | tag >> 24;
    switch (parameters->codec_id) {
    case AV_CODEC_ID_H264: return code("avc1");
    case AV_CODEC_ID_HEVC: return containerCode == code("hev1") ? code("hev1") : code("hvc1");
    case AV_CODEC_ID_AV1: return code("av01");
    case AV_CODEC_ID_VP9: return code("vp09");
    case AV_CODEC_ID_MPEG4: return code("mp4v");
    case AV_CODEC_ID_PRORES: return isProResCode(containerCode) ? containerCode : code("apcn");
    case AV_CODEC_ID_AAC: return code("mp4a");
    case AV_CODEC_ID_AC3: return code("ac-3");
    case AV_CODEC_ID_EAC3: return code("ec-3");
    case AV_CODEC_ID_MP3: return code(".mp3");
    default: break;
    }
    const AVCodecDescriptor *descriptor = avcodec_descriptor_get(parameters->codec_id);
    if (descriptor && descriptor->name && qstrncmp(descriptor->name, "pcm_", 4) == 0)
        return code("lpcm");
    return 0;
}

// The label of a stream's codec; nothing when it has no known codec.
std::optional<QString> codecLabel(const AVStream *stream)
{
    const AVCodecParameters *parameters = stream->codecpar;
    if (parameters->codec_id == AV_CODEC_ID_NONE)
        return std::nullopt;
    if (const quint32 subtype = subtypeCode(parameters))
        return codecDisplayNameForFourCC(fourCCText(subtype));
    return codecDisplayName(QString::fromUtf8(avcodec_get_name(parameters->codec_id)));
}

// Frames per second as the stream declares it, at single precision.
std::optional<double> nominalFrameRate(const AVStream *stream)
{
    AVRational rate = stream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        return std::nullopt;
    const float fps = float(av_q2d(rate));
    if (!(fps > 0))
        return std::nullopt;
    return double(fps);
}

} // namespace

MediaMetadata probeWithLibav(const QUrl &url)
{
    const libav::FormatContext context = libav::openInput(url);
    const AVStream *video = libav::firstStream(context.get(), AVMEDIA_TYPE_VIDEO);
    const AVStream *audio = libav::firstStream(context.get(), AVMEDIA_TYPE_AUDIO);

    MediaMetadata m;
    if (video) {
        const libav::Transform t = libav::displayTransform(video);
        const double w = video->codecpar->width;
        const double h = video->codecpar->height;
        m.width = qint64(std::round(std::fabs(t.a * w + t.c * h)));
        m.height = qint64(std::round(std::fabs(t.b * w + t.d * h)));
        m.videoCodec = codecLabel(video);
        m.frameRate = nominalFrameRate(video);
    }
    if (audio)
        m.audioCodec = codecLabel(audio);
    // Last: a length the container does not state is read from the packets.
    m.duration = libav::durationSeconds(context.get());
    m.fileSize = fileSize(url);
    const QString extension = lowerExtension(url.fileName());
    m.sourceFileExtension = extension;

    // Playable as it is: the same rule the ffprobe path applies, on what the
    // libraries found.
    m.isPlayable = isDirectlyPlayable(video != nullptr, audio != nullptr, extension, m.videoCodec);
    return m;
}

QString fourCCText(quint32 value)
{
    // Mac OS Roman, upper half (0x80–0xFF).
    static const char16_t macRoman[128] = {
        0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4,
        0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF,
        0x00F1, 0x00F3, 0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020,
        0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4,
        0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202,
        0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF, 0x00A1,
        0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3,
        0x00D5, 0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
        0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A,
        0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC,
        0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, 0x00AF,
        0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const quint8 byte = quint8(value >> shift);
        text += byte < 0x80 ? QChar(byte) : QChar(macRoman[byte - 0x80]);
    }
    return text;
}

} // namespace MediaProbe

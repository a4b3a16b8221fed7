#include "subtitles/text/RecognitionSanityCheck.h"

#include "services/Localization.h"
#include "services/TesselWhisperApp.h"

#include <vector>
#include <QByteArray>

#include <zlib.h>

#include <cmath>
#include <limits>

namespace {

// Shorter segments are ordinary; they cost a length check only.
constexpr qsizetype kMinimumBytes = 200;
// Speech compresses to well over a quarter of its size; a loop does not.
constexpr double kLoopRatio = 4.0;

// The size of the raw DEFLATE stream of `bytes`, or 0 when compression fails.
qsizetype compressedSize(const QByteArray &bytes)
{
    if (bytes.size() > std::numeric_limits<uInt>::max())
        return 0;
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return 0;
    QByteArray output(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(bytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    const int result = deflate(&stream, Z_FINISH);
    const qsizetype written = static_cast<qsizetype>(stream.total_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END ? written : 0;
}

} // namespace

namespace RecognitionSanityCheck {

std::optional<LocalizedMessage> check(const QList<Segment> &segments, bool tesselWhisperInstalled)
{
    for (const Segment &segment : segments) {
        const QByteArray bytes = segment.text.toUtf8();
        if (bytes.size() < kMinimumBytes)
            continue;
        const qsizetype compressed = compressedSize(bytes);
        if (compressed <= 0)
            continue;
        if (double(bytes.size()) / double(compressed) > kLoopRatio) {
            const std::vector<LocalizedMessage> times{verbatimMessage(clockText(segment.start)),
                                                      verbatimMessage(clockText(segment.end))};
            if (tesselWhisperInstalled) {
                return localizedMessageFormat(
                    "识别结果异常：%1$@–%2$@ 这一段是同一句话大段重复，是语音识别的「幻觉循环」（常见于识别语言判断错误、背景音乐或长时间静音）。结果没有写入，也没有拿去翻译。\n\n可以用 TesselWhisper 单独打开这个视频检查识别结果，或者自己准备一份同名 SRT 放在视频旁边，再重新导入。",
                    times);
            }
            return localizedMessageFormat(
                "识别结果异常：%1$@–%2$@ 这一段是同一句话大段重复，是语音识别的「幻觉循环」（常见于识别语言判断错误、背景音乐或长时间静音）。结果没有写入，也没有拿去翻译。\n\n可以自己准备一份同名 SRT 放在视频旁边，再重新导入。",
                times);
        }
    }
    return std::nullopt;
}

std::optional<LocalizedMessage> check(const QList<Segment> &segments)
{
    return check(segments, TesselWhisperApp::isInstalled());
}

QString clockText(double seconds)
{
    // Recognition never yields a time that is not finite or beyond 64 bits
    // of seconds; such a time is held at the nearest end rather than
    // overflowing.
    const double whole = std::floor(seconds);
    qint64 total = 0;
    if (whole >= 9.2e18)
        total = std::numeric_limits<qint64>::max();
    else if (whole > 0)
        total = static_cast<qint64>(whole);
    return QString::asprintf("%02lld:%02lld", static_cast<long long>(total / 60),
                             static_cast<long long>(total % 60));
}

} // namespace RecognitionSanityCheck

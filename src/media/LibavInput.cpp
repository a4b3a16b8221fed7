/*
 * Opens media files in-process through libavformat and reads stream choice, display transform and
 * length from the open context. openInput comes first: it silences the library's log, resolves the
 * path, checks for a refusal and only then opens the file and loads its stream information. The
 * other functions work on the context or stream obtained that way. Both length functions leave the
 * figure to MediaLength, but measuredLength opens a context of its own and turns the framework
 * error into 0.
 */
#include "media/LibavInput.h"

#include "media/MediaFrameworkError.h"
#include "media/MediaLength.h"
#include "media/MediaProbe.h"
#include "media/OutsideMedia.h"

#include <mutex>

extern "C" {
#include <libavutil/display.h>
}

namespace libav {

namespace {

void quietLibraryLogging()
{
    // The libraries' own console chatter would interleave with our log;
    // failures reach callers through MediaFrameworkError instead.
    static std::once_flag once;
    // The log level is global to the process, so setting it once covers later opens from other
    // threads too.
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

} // namespace

QString errorText(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    // The return value can be ignored because av_strerror writes a generic text even for a code it
    // does not know.
    av_strerror(code, buffer, sizeof buffer);
    return QString::fromUtf8(buffer);
}

FormatContext openInput(const QUrl &url)
{
    quietLibraryLogging();
    const std::optional<QString> path = MediaProbe::absoluteLocalPath(url);
    if (!path)
        throw MediaFrameworkError(QStringLiteral("not a local file: %1").arg(url.toString()));

    // This has to precede the open below, so that a refused file is not handed to the demuxers.
    if (const std::optional<LocalizedMessage> refused = OutsideMedia::refusal(*path))
        throw MediaFrameworkError::refused(*refused);

    int status = 0;
    AVFormatContext *raw = OutsideMedia::openRestrictedInput(*path, &status);
    if (!raw)
        throw MediaFrameworkError(QStringLiteral("cannot open %1: %2").arg(*path, errorText(status)));
    // From here the context is owned, so the throw below closes the file as well.
    FormatContext context(raw);
    status = avformat_find_stream_info(context.get(), nullptr);
    if (status < 0)
        throw MediaFrameworkError(QStringLiteral("cannot read streams of %1: %2").arg(*path, errorText(status)));
    return context;
}

AVStream *firstStream(AVFormatContext *context, AVMediaType type)
{
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVStream *stream = context->streams[i];
        // Cover art is stored as a video stream; without the disposition test a song with a cover
        // would seem to contain video.
        if (stream->codecpar->codec_type == type && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return stream;
    }
    return nullptr;
}

Transform displayTransform(const AVStream *stream)
{
    // The matrix holds nine 32-bit integers, 36 bytes; shorter side data is ignored. Where it is
    // kept depends on the library's major version, hence the two lookups.
    const int32_t *matrix = nullptr;
#if LIBAVFORMAT_VERSION_MAJOR >= 61
    const AVPacketSideData *side = av_packet_side_data_get(
        stream->codecpar->coded_side_data, stream->codecpar->nb_coded_side_data, AV_PKT_DATA_DISPLAYMATRIX);
    if (side && side->size >= 9 * sizeof(int32_t))
        matrix = reinterpret_cast<const int32_t *>(side->data);
#else
    size_t size = 0;
    const uint8_t *data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (data && size >= 9 * sizeof(int32_t))
        matrix = reinterpret_cast<const int32_t *>(data);
#endif
    if (!matrix)
        return {};
    // a, b, c, d are 16.16 fixed point.
    const auto fixed = [](int32_t value) { return double(value) / 65536.0; };
    // Rows have three entries, so c and d sit at 3 and 4, and index 2 is left out. The stored
    // values 0, 65536, -65536, 0 become a=0, b=1, c=-1, d=0, a quarter turn.
    Transform transform{fixed(matrix[0]), fixed(matrix[1]), fixed(matrix[3]), fixed(matrix[4])};
    // An all-zero matrix would collapse the picture to a point, so the identity is returned
    // instead.
    if (transform.a == 0 && transform.b == 0 && transform.c == 0 && transform.d == 0)
        return {};
    return transform;
}

double durationSeconds(AVFormatContext *context)
{
    return MediaLength::of(context);
}

double measuredLength(const QString &absolutePath)
{
    try {
        const FormatContext context = openInput(QUrl::fromLocalFile(absolutePath));
        return MediaLength::measured(context.get());
    } catch (const MediaFrameworkError &) {
        return 0;
    }
}

} // namespace libav

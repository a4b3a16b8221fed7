/*
 * Works out which video codecs the installed ffmpeg can decode and remembers the answer for the
 * process. decodableVideoCodecs asks the replaceable source, or runs ffmpeg and hands its listing
 * to videoCodecLabels; a failed run gives the fixed fallback set. One mutex guards both the source
 * and the remembered answer.
 */
#include "media/FFmpegDecoders.h"

#include "media/CodecDisplayName.h"
#include "services/ProcessRunner.h"

#include <QHash>
#include <QList>

#include <mutex>
#include <optional>

namespace FFmpegDecoders {
namespace {

// An unset answer means "not asked yet", which differs from an empty set: that one is a valid
// answer and is kept.
struct State {
    std::mutex mutex;
    Source source;
    std::optional<QSet<QString>> answer;
};

State &state()
{
    static State instance;
    return instance;
}

QSet<QString> askFFmpeg()
{
    const std::optional<QString> ffmpeg = ProcessRunner::ffmpegPath();
    if (!ffmpeg)
        return fallbackVideoCodecs();
    try {
        const ProcessResult result = ProcessRunner::run(
            *ffmpeg, {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-decoders")});
        const QSet<QString> labels = videoCodecLabels(result.standardOutput);
        // A listing counts only from a clean exit with at least one label, so a crash halfway
        // through cannot pass off a partial list as the full one.
        if (result.exitCode == 0 && !result.endedBySignal && !labels.isEmpty())
            return labels;
    } catch (const ProcessLaunchError &) {
    }
    return fallbackVideoCodecs();
}

// Wrapper decoders whose names are not the codec's.
QString codecOfDecoder(const QString &decoder)
{
    static const QHash<QString, QString> wrappers{
        {QStringLiteral("libdav1d"), QStringLiteral("av1")},
        {QStringLiteral("libaom-av1"), QStringLiteral("av1")},
        {QStringLiteral("libvpx-vp9"), QStringLiteral("vp9")},
        {QStringLiteral("libvpx"), QStringLiteral("vp8")},
        {QStringLiteral("libvpx-vp8"), QStringLiteral("vp8")},
        {QStringLiteral("libopenh264"), QStringLiteral("h264")},
        {QStringLiteral("libde265"), QStringLiteral("hevc")},
    };
    // Names outside the table pass through unchanged, as "h264" does.
    return wrappers.value(decoder, decoder);
}

// Works on the decoder's own name, so it has to run before codecOfDecoder: "h264_cuvid" is dropped
// here.
bool needsDevice(const QString &decoder)
{
    static const QList<QLatin1String> suffixes{
        QLatin1String("_cuvid"), QLatin1String("_qsv"),   QLatin1String("_v4l2m2m"), QLatin1String("_mediacodec"),
        QLatin1String("_mmal"),  QLatin1String("_rkmpp"), QLatin1String("_crystalhd"), QLatin1String("_vaapi"),
        QLatin1String("_vdpau"), QLatin1String("_videotoolbox"), QLatin1String("_amf"), QLatin1String("_ohcodec")};
    for (const QLatin1String &suffix : suffixes) {
        if (decoder.endsWith(suffix))
            return true;
    }
    return false;
}

} // namespace

QSet<QString> videoCodecLabels(const QByteArray &decodersOutput)
{
    QSet<QString> labels;
    bool listing = false;
    for (const QByteArray &raw : decodersOutput.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // The legend has lines such as "V..... = Video" that would pass the field test below, so
        // nothing is read before the dashes.
        if (!listing) {
            // The legend ends with a line of dashes.
            listing = line.startsWith(QLatin1String("------"));
            continue;
        }
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A video line looks like "V....D h264 …": six flag characters led by V, then the decoder
        // name.
        if (fields.size() < 2 || fields.at(0).size() != 6 || fields.at(0).at(0) != QLatin1Char('V'))
            continue;
        const QString &decoder = fields.at(1);
        if (needsDevice(decoder))
            continue;
        // Several decoders of one codec fold into one label: libdav1d and libaom-av1 both give
        // "AV1".
        labels.insert(codecDisplayName(codecOfDecoder(decoder)));
    }
    return labels;
}

QSet<QString> fallbackVideoCodecs()
{
    return {QStringLiteral("H.264"), QStringLiteral("HEVC"), QStringLiteral("MPEG-4"), QStringLiteral("ProRes")};
}

QSet<QString> decodableVideoCodecs()
{
    State &s = state();
    // Held while the source runs, so callers on other threads wait for one answer and do not start
    // ffmpeg again. A source must not call back into this function or setSource, as the mutex is
    // not recursive.
    std::lock_guard lock(s.mutex);
    if (!s.answer)
        s.answer = s.source ? s.source() : askFFmpeg();
    return *s.answer;
}

void setSource(Source source)
{
    State &s = state();
    // Source and answer change under one lock, so no caller gets the old answer once the new
    // source is in place.
    std::lock_guard lock(s.mutex);
    s.source = std::move(source);
    s.answer.reset();
}

} // namespace FFmpegDecoders

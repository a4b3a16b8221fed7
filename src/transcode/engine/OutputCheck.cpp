#include "transcode/engine/OutputCheck.h"

#include "transcode/engine/Mp4HeaderShape.h"
#include "transcode/common/StreamStartTimes.h"

#include "media/MediaLength.h"
#include "media/OutsideMedia.h"
#include "services/Localization.h"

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

double streamSeconds(const AVStream *stream)
{
    if (stream->duration == AV_NOPTS_VALUE || stream->duration <= 0)
        return 0;
    return double(stream->duration) * av_q2d(stream->time_base);
}

// "00:00:20.000000000", the end of a Matroska track as its muxer tags it
// (some muxers add a language to the key); nothing when absent or odd. A
// track the muxer wrote no frame into is tagged 0.
std::optional<double> taggedEnd(const AVStream *stream)
{
    const AVDictionaryEntry *entry = nullptr;
    while ((entry = av_dict_get(stream->metadata, "DURATION", entry, AV_DICT_IGNORE_SUFFIX))) {
        const QStringList parts = QString::fromUtf8(entry->value).split(QLatin1Char(':'));
        if (parts.size() != 3)
            continue;
        bool hoursOk = false;
        bool minutesOk = false;
        bool secondsOk = false;
        const double seconds = parts[0].toInt(&hoursOk) * 3600.0 + parts[1].toInt(&minutesOk) * 60.0
                               + parts[2].toDouble(&secondsOk);
        if (hoursOk && minutesOk && secondsOk && std::isfinite(seconds) && seconds >= 0)
            return seconds;
    }
    return std::nullopt;
}

// Where the stream lies on the file's timeline, when the file tells.
std::optional<Interval> streamTime(const AVFormatContext *context, const AVStream *stream)
{
    double start = 0;
    if (stream->start_time != AV_NOPTS_VALUE)
        start = double(stream->start_time) * av_q2d(stream->time_base);
    if (!std::isfinite(start))
        return std::nullopt;
    if (std::strcmp(context->iformat->name, "matroska,webm") == 0) {
        // The stream search gives every Matroska track the file's length;
        // only the tag knows the track's own.
        if (const std::optional<double> end = taggedEnd(stream); end && *end > start)
            return Interval{start, *end};
        return std::nullopt;
    }
    const double length = streamSeconds(stream);
    if (!(length > 0) || !std::isfinite(length))
        return std::nullopt;
    return Interval{start, start + length};
}

QString twoDigits(qint64 value)
{
    return QString::asprintf("%02lld", value);
}

} // namespace

QString lengthText(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return QStringLiteral("--:--.-");
    const qint64 tenths = std::llround(seconds * 10);
    const qint64 whole = tenths / 10;
    QString text = twoDigits((whole / 60) % 60) + QLatin1Char(':') + twoDigits(whole % 60) + QLatin1Char('.')
                   + QString::number(tenths % 10);
    if (whole >= 3600)
        text.prepend(QString::number(whole / 3600) + QLatin1Char(':'));
    return text;
}

std::optional<Shape> read(const QString &absolutePath)
{
    if (!OutsideMedia::isRegularFile(absolutePath))
        return std::nullopt;
    if (std::optional<Shape> fromHeader = Mp4HeaderShape::read(absolutePath))
        return fromHeader;

    OutsideMedia::OpenedInput context = OutsideMedia::openQuietInput(absolutePath);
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
    bool headerTells = context->nb_streams > 0 && !(context->ctx_flags & AVFMTCTX_NOHEADER);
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
    if (context->start_time != AV_NOPTS_VALUE && context->start_time > 0)
        shape.startTime = double(context->start_time) / AV_TIME_BASE;
    const bool matroska = std::strcmp(context->iformat->name, "matroska,webm") == 0;
    double longestStream = 0;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream *stream = context->streams[i];
        const AVMediaType type = stream->codecpar->codec_type;
        // Matroska declares a track whether or not a frame was written into
        // it (a cut that kept no picture); such a track holds nothing.
        if (const std::optional<double> end = matroska ? taggedEnd(stream) : std::nullopt; end && *end <= 0)
            continue;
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
        } else if (type != AVMEDIA_TYPE_SUBTITLE) {
            continue;
        }
        if (const std::optional<Interval> time = streamTime(context.get(), stream))
            shape.streamTimes.insert(int(i), *time);
    }
    if (context->duration != AV_NOPTS_VALUE && context->duration > 0)
        shape.duration = double(context->duration) / AV_TIME_BASE;
    else
        shape.duration = longestStream;
    // A container written to a pipe tells no length, nor do its tracks:
    // measured from the packets, so what is held to it is bounded.
    if (!(shape.duration > 0) && (shape.hasVideo || shape.hasAudio))
        shape.duration = MediaLength::measured(context.get());
    if (!std::isfinite(shape.duration) || shape.duration < 0)
        shape.duration = 0;
    return shape;
}

Shape expectedFrom(const std::optional<Shape> &source, const QList<int> &keptStreams, std::optional<Interval> trim)
{
    Shape expected;
    if (!source)
        return expected;
    const auto kept = [&](const QList<int> &streams) {
        if (keptStreams.isEmpty())
            return !streams.isEmpty();
        return std::any_of(keptStreams.begin(), keptStreams.end(),
                           [&](int index) { return streams.contains(index); });
    };
    expected.hasVideo = kept(source->videoStreams);
    expected.hasAudio = kept(source->audioStreams);

    // The output runs from the earliest kept picture or sound to the end
    // of the last kept stream; a stream whose own length is unknown is
    // taken to last as long as the file. (A subtitle's first cue says
    // nothing about where the output starts.)
    QList<int> streams = keptStreams;
    if (streams.isEmpty())
        streams = source->videoStreams + source->audioStreams + source->streamTimes.keys();
    std::optional<double> start;
    std::optional<double> end;
    for (int index : streams) {
        const bool media = source->videoStreams.contains(index) || source->audioStreams.contains(index);
        const auto time = source->streamTimes.constFind(index);
        if (time == source->streamTimes.constEnd()) {
            if (!media || !(source->duration > 0))
                continue;
            start = std::min(start.value_or(0.0), 0.0);
            end = std::max(end.value_or(0.0), source->duration);
            continue;
        }
        if (media)
            start = std::min(start.value_or(time->start), time->start);
        end = std::max(end.value_or(time->end), time->end);
    }
    if (!end) {
        // Nothing known of what is kept: the file's length, else the trim's.
        if (source->duration > 0) {
            start = 0;
            end = source->duration;
        } else if (trim) {
            start = trim->start;
            end = trim->end;
        } else {
            return expected;
        }
    }
    double from = start.value_or(0.0);
    double to = *end;
    if (trim && trim->end > trim->start) {
        from = std::max(from, trim->start);
        to = std::min(to, trim->end);
    }
    expected.duration = std::max(0.0, to - from);
    return expected;
}

double tolerance(double expectedSeconds)
{
    // Three frames at 25 fps, or 2 %.
    return std::max(0.12, 0.02 * std::fabs(expectedSeconds));
}

LocalizedMessage missingVideoMessage()
{
    return localizedMessage("输出文件里没有画面");
}

namespace {

std::optional<LocalizedMessage> writtenMismatch(const Shape &expected, const Shape &written, const QString &outputPath)
{
    if (expected.hasVideo && !written.hasVideo)
        return missingVideoMessage();
    if (expected.hasAudio && !written.hasAudio)
        return localizedMessage("输出文件里没有声音");
    if (expected.duration > 0 && written.duration > 0
        && expected.duration - written.duration > tolerance(expected.duration)) {
        return localizedMessageFormat("输出只有 %1$@，应为 %2$@：源文件可能不完整或读取中断",
                                      {verbatimMessage(lengthText(written.duration)),
                                       verbatimMessage(lengthText(expected.duration))});
    }
    // A transport stream tells only an estimate of where its sound ends (a
    // few frames early): a copy may run that much past it.
    if (expected.longestDuration && *expected.longestDuration > 0 && written.duration > 0
        && written.duration - *expected.longestDuration > std::max(1.0, tolerance(*expected.longestDuration))) {
        return localizedMessageFormat("输出长达 %1$@，应为 %2$@：有内容超出了源文件的长度",
                                      {verbatimMessage(lengthText(written.duration)),
                                       verbatimMessage(lengthText(*expected.longestDuration))});
    }
    if (expected.pictureStartAfterSound && !written.videoStreams.isEmpty() && !written.audioStreams.isEmpty()) {
        // The header gives no Matroska track's start, so the streams are read.
        const QHash<int, double> starts = StreamStartTimes::read(outputPath);
        const int picture = written.videoStreams.constFirst();
        const int sound = written.audioStreams.constFirst();
        if (starts.contains(picture) && starts.contains(sound)) {
            const double off =
                std::fabs(starts.value(picture) - starts.value(sound) - *expected.pictureStartAfterSound);
            if (off > syncTolerance)
                return localizedMessageFormat("输出文件的画面和声音不同步（相差 %1$@ 秒）",
                                              {verbatimMessage(QString::number(off, 'f', 2))});
        }
    }
    return std::nullopt;
}

} // namespace

LocalizedMessage uncheckedLengthNotice()
{
    return localizedMessage("读不出源文件或输出文件的时长，无法核对输出是否完整，请自行检查");
}

Verdict check(const Shape &expected, const QString &outputPath)
{
    Verdict verdict;
    const std::optional<Shape> written = read(outputPath);
    if (!written) {
        verdict.mismatch = localizedMessage("输出文件无法读取");
        return verdict;
    }
    verdict.mismatch = writtenMismatch(expected, *written, outputPath);
    verdict.lengthUnchecked = !verdict.mismatch && !(expected.duration > 0 && written->duration > 0);
    return verdict;
}

std::optional<LocalizedMessage> mismatch(const Shape &expected, const QString &outputPath)
{
    return check(expected, outputPath).mismatch;
}

} // namespace OutputCheck

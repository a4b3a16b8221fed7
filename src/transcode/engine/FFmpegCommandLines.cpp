// The command lines of the ffmpeg engine: pure functions of their inputs.
#include "transcode/engine/FFmpegTranscodeEngine.h"

#include "services/FileExtension.h"
#include "services/KlemvoLogger.h"
#include "services/Localization.h"
#include "transcode/engine/CompressionEstimator.h"
#include "transcode/engine/FFmpegProgressLineParser.h"
#include "transcode/common/OutputLocations.h"
#include "transcode/engine/StreamingOptimization.h"
#include "media/TranscodeCapabilities.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Used for input paths only; the builders below receive their output arguments ready-made.
QString file(const QString &path)
{
    return OutputLocations::ffmpegFileArgument(path);
}

// Progress goes to standard output as key=value lines, and the usual status line is switched off,
// which leaves standard error to ffmpeg's messages.
QStringList progressArguments()
{
    return {QStringLiteral("-progress"), QStringLiteral("pipe:1"), QStringLiteral("-nostats")};
}

// Every run starts the same way: overwrite without asking, never read the
// terminal.
QStringList openingArguments()
{
    return {QStringLiteral("-y"), QStringLiteral("-nostdin")};
}

// The pattern is stricter than toInt, which would also accept white space around the number.
// Digits too large for an int, such as 3000000000, pass the pattern but fail the conversion and
// give nothing.
std::optional<int> parseDecimalInteger(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(\A[+-]?[0-9]+\z)"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

// Splits a range into options that belong before "-i" and options for the output, as ffmpeg
// applies an option to the next file named. With "-seek_timestamp 1" the start is read as a
// timestamp of the file itself, not as an offset from its first one; "make_zero" then shifts the
// output to begin at zero.
FFmpegTranscodeEngine::TimeRangeArguments
FFmpegTranscodeEngine::timeRangeArguments(const std::optional<ConvertTimeRange> &timeRange)
{
    // Negated so that NaN bounds, like an empty or reversed range, give no arguments, and the run
    // then covers the whole file.
    if (!timeRange || !(timeRange->end - timeRange->start > 0))
        return {};
    // Rounded up to a whole microsecond, ffmpeg's own time unit: 1.0000004 becomes 1.000001, where
    // formatting alone would give 1.000000, a point before the one asked for.
    const double start = std::ceil(timeRange->start * 1'000'000.0) / 1'000'000.0;
    const double duration = timeRange->end - timeRange->start;
    // asprintf formats in the C locale: the decimal separator is a point.
    return {{QStringLiteral("-seek_timestamp"), QStringLiteral("1"), QStringLiteral("-ss"),
             QString::asprintf("%.6f", start)},
            {QStringLiteral("-t"), QString::asprintf("%.3f", duration), QStringLiteral("-avoid_negative_ts"),
             QStringLiteral("make_zero")}};
}

// Reads the lines that hevcProbeArguments asks for: "0,hevc" gives 0, while "1,h264" and lines
// with fewer than two fields are skipped.
QList<int> FFmpegTranscodeEngine::parseHEVCStreamIndices(const QString &ffprobeOutput)
{
    static const QRegularExpression lineBreaks(QStringLiteral("\r\n|[\n\r\v\f\u0085\u2028\u2029]"));
    QList<int> indices;
    const QStringList lines = ffprobeOutput.split(lineBreaks, Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        QStringList pieces;
        for (const QString &piece : line.split(QLatin1Char(','), Qt::SkipEmptyParts))
            pieces.append(FFmpegProgressLineParser::trimSpacesAndTabs(piece));
        if (pieces.size() < 2 || pieces.at(1).toLower() != u"hevc")
            continue;
        if (const std::optional<int> index = parseDecimalInteger(pieces.at(0)))
            indices.append(*index);
    }
    return indices;
}

// The probe reports input indices, but "-tag:N" counts output streams. Keeping streams [2, 0] with
// HEVC at input 0 gives position 1. An empty list keeps every stream in its order, so there index
// and position are the same.
QList<int> FFmpegTranscodeEngine::hvc1TagArguments(const QList<int> &hevcStreams, const QList<int> &streamIndices)
{
    QList<int> positions;
    if (streamIndices.isEmpty()) {
        positions = hevcStreams;
        std::sort(positions.begin(), positions.end());
        return positions;
    }
    for (qsizetype position = 0; position < streamIndices.size(); ++position) {
        if (hevcStreams.contains(streamIndices.at(position)))
            positions.append(int(position));
    }
    return positions;
}

LocalizedMessage FFmpegTranscodeEngine::failureMessage(const QString &standardError)
{
    if (const std::optional<LocalizedMessage> cause = knownFailureCause(standardError))
        return *cause;
    // No known cause: ffmpeg's last line that says something goes to the
    // log; a row shows only words in the interface's language.
    static const char *const noise[] = {"Conversion failed!", "Last message repeated", "Exiting normally"};
    const QStringList lines = standardError.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QString text = FFmpegProgressLineParser::trimSpacesAndTabs(*line);
        if (text.isEmpty())
            continue;
        bool isNoise = false;
        for (const char *phrase : noise)
            isNoise = isNoise || text.contains(QLatin1String(phrase));
        if (!isNoise) {
            KlemvoLogger::process().log(KlemvoLogger::Level::warn, QStringLiteral("ffmpeg: ") + text);
            return localizedMessage("转换失败：ffmpeg 报了错，原话已写入日志");
        }
    }
    // Reached when the error output holds nothing but blank lines and noise, so nothing has been
    // logged either.
    return localizedMessage("ffmpeg 执行失败");
}

std::optional<LocalizedMessage> FFmpegTranscodeEngine::knownFailureCause(const QString &standardError)
{
    // The cause in the interface's language, from what ffmpeg says
    // anywhere in its error output (the last line is often only
    // "Conversion failed!").
    struct Cause {
        const char *marker;
        LocalizedMessage message;
    };
    const Cause causes[] = {
        {"No space left on device", localizedMessage("磁盘空间不足")},
        {"Disk quota exceeded", localizedMessage("磁盘空间不足")},
        {"File name too long", localizedMessage("文件名太长")},
        {"Permission denied", localizedMessage("没有读取源文件或写入目标文件夹的权限")},
        {"Read-only file system", localizedMessage("没有读取源文件或写入目标文件夹的权限")},
        {"Could not find tag for codec", localizedMessage("所选封装格式不支持这种编码")},
        {"not currently supported in container", localizedMessage("所选封装格式不支持这种编码")},
        {"codec not currently supported", localizedMessage("所选封装格式不支持这种编码")},
        {"muxing is currently not supported", localizedMessage("所选封装格式不支持这种编码")},
        {"only supported in MP4", localizedMessage("所选封装格式不支持这种编码")},
        {"Invalid data found when processing input", localizedMessage("源文件无法读取或已损坏")},
        {"moov atom not found", localizedMessage("源文件无法读取或已损坏")},
        {"No such file or directory", localizedMessage("找不到源文件或目标文件夹")},
    };
    // The order of the table decides, not the order in the text: output with both "Invalid data
    // found when processing input" and "Permission denied" gives the message about permissions.
    for (const Cause &cause : causes) {
        if (standardError.contains(QLatin1String(cause.marker), Qt::CaseInsensitive))
            return cause.message;
    }
    return std::nullopt;
}

// "csv=p=0" drops the section name, so each line starts with the index, followed by the codec
// name, as parseHEVCStreamIndices expects.
QStringList FFmpegTranscodeEngine::hevcProbeArguments(const QString &sourcePath)
{
    return {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("v"),
            QStringLiteral("-show_entries"), QStringLiteral("stream=index,codec_name"), QStringLiteral("-of"),
            QStringLiteral("csv=p=0"), file(sourcePath)};
}

bool FFmpegTranscodeEngine::wantsFastStart(bool optimizeForStreaming, const QString &destinationPath)
{
    return optimizeForStreaming
           && streamingOptimizableExtensions().contains(lowerExtension(destinationPath));
}

// The builders below do not look at the container when they add tags; they tag whatever they are
// told to, so this question has to be settled before they are called.
bool FFmpegTranscodeEngine::wantsHEVCTags(const QString &destinationPath)
{
    return TranscodeCapabilities::mp4FamilyExtensions().contains(lowerExtension(destinationPath));
}

QStringList FFmpegTranscodeEngine::remuxArguments(const QString &sourcePath, const QStringList &output,
                                                  const QList<int> &streamIndices,
                                                  const std::optional<ConvertTimeRange> &timeRange,
                                                  const QList<int> &hevcTagPositions, bool fastStart,
                                                  const QList<OutputCodec> &rewritten)
{
    const TimeRangeArguments range = timeRangeArguments(timeRange);
    QStringList arguments = openingArguments();
    arguments += range.beforeInput;
    arguments << QStringLiteral("-i") << file(sourcePath);
    arguments += progressArguments();
    // Without any "-map", ffmpeg would pick at most one stream of each kind instead of keeping
    // them all.
    if (streamIndices.isEmpty()) {
        arguments << QStringLiteral("-map") << QStringLiteral("0");
    } else {
        for (int index : streamIndices)
            arguments << QStringLiteral("-map") << QStringLiteral("0:%1").arg(index);
    }
    arguments << QStringLiteral("-c") << QStringLiteral("copy");
    // When several options match a stream, ffmpeg takes the last one, so these have to follow the
    // general "-c copy". The position counts output streams, in the order of the maps above.
    for (const OutputCodec &stream : rewritten)
        arguments << QStringLiteral("-c:%1").arg(stream.position) << stream.codec;
    arguments += range.afterStreams;
    for (int position : hevcTagPositions)
        arguments << QStringLiteral("-tag:%1").arg(position) << QStringLiteral("hvc1");
    // Has ffmpeg move the index to the front of the finished file, so that playback can begin
    // before the whole file has arrived.
    if (fastStart)
        arguments << QStringLiteral("-movflags") << QStringLiteral("+faststart");
    // Output options count only for a file named after them, so the output arguments have to come
    // last.
    arguments += output;
    return arguments;
}

QStringList FFmpegTranscodeEngine::compressArguments(const QString &sourcePath, const QStringList &output,
                                                     int videoBitrateKbps, std::optional<int> targetHeight,
                                                     const VideoEncoderProfile &encoder, bool fastStart,
                                                     bool audioOnly, int audioTracks, bool hvc1Tag,
                                                     const QList<SubtitleStreamWriting::Kept> &subtitles)
{
    // The same floor as lowestVideoKbps in the estimator; if the two differed, a low target would
    // be encoded at another rate than the one its size was estimated from. A job at 100 runs at
    // 150.
    const qint64 k = std::max<qint64>(videoBitrateKbps, 150);
    QStringList arguments = openingArguments();
    // These are options of the input, so they have to stand before "-i".
    arguments += encoder.inputOptions;
    arguments << QStringLiteral("-i") << file(sourcePath);
    arguments += progressArguments();
    // The capital V leaves out attached pictures such as cover art, which "v" would take for
    // video. The question marks let a source without a picture or without sound pass instead of
    // failing the run.
    arguments << QStringLiteral("-map") << QStringLiteral("0:V:0?") << QStringLiteral("-map") << QStringLiteral("0:a?");
    for (const SubtitleStreamWriting::Kept &subtitle : subtitles)
        arguments << QStringLiteral("-map") << QStringLiteral("0:%1").arg(subtitle.index);
    arguments << QStringLiteral("-c:v") << encoder.encoderName;
    arguments += encoder.encoderOptions;
    arguments << QStringLiteral("-b:v") << QStringLiteral("%1k").arg(k);
    // At 2000 kbps the peak is 3000k and the buffer 4000k.
    arguments << QStringLiteral("-maxrate") << QStringLiteral("%1k").arg(3 * k / 2);
    arguments << QStringLiteral("-bufsize") << QStringLiteral("%1k").arg(2 * k);
    QStringList filters;
    // A width of -2 keeps the proportions and rounds to an even number, which encoders of 4:2:0
    // video need. Scaling stands first in the chain, so the upload filter receives the picture at
    // its final size.
    if (targetHeight)
        filters << QStringLiteral("scale=-2:%1").arg(*targetHeight);
    if (!encoder.uploadFilter.isEmpty())
        filters << encoder.uploadFilter;
    if (!filters.isEmpty())
        arguments << QStringLiteral("-vf") << filters.join(QLatin1Char(','));
    // Without a picture the job's bitrate is the sound's: the fixed 128k
    // would make a smaller audio file bigger. Every kept track takes its
    // share of one budget.
    const CompressionEstimator::Bitrates rates =
        CompressionEstimator::bitrates(videoBitrateKbps, !audioOnly, audioTracks);
    // The rate applies to each track: beside a picture, four tracks get 128 / 4 = 32k each, while
    // ten would get 12 and are raised to 16k.
    arguments << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a")
              << QStringLiteral("%1k").arg(rates.audioKbpsPerTrack);
    // Here the position counts subtitle streams only, so "-c:s:0" is the first one mapped above,
    // whatever number of picture and sound streams precede it.
    for (qsizetype position = 0; position < subtitles.size(); ++position)
        arguments << QStringLiteral("-c:s:%1").arg(position) << subtitles.at(position).codec;
    // The muxer's own choice for HEVC is "hev1", which many players of
    // MP4 and MOV files refuse; the one picture stream is the only "v".
    if (hvc1Tag && !audioOnly)
        arguments << QStringLiteral("-tag:v") << QStringLiteral("hvc1");
    if (fastStart)
        arguments << QStringLiteral("-movflags") << QStringLiteral("+faststart");
    arguments += output;
    return arguments;
}

QStringList FFmpegTranscodeEngine::audioExtractionArguments(const QString &sourcePath, const QStringList &output,
                                                            int audioStreamIndex, const AudioExportFormat &format)
{
    QStringList arguments = openingArguments();
    arguments << QStringLiteral("-i") << file(sourcePath);
    arguments += progressArguments();
    // The index counts streams of every kind, not only sound: 2 means the third stream of the
    // file.
    arguments << QStringLiteral("-map") << QStringLiteral("0:%1").arg(audioStreamIndex) << QStringLiteral("-vn");
    // The switch completes this option. A kind that appended no codec would make ffmpeg take the
    // first output argument as the codec's name.
    arguments << QStringLiteral("-c:a");
    switch (format.kind) {
    case AudioExportFormat::Kind::aac:
        arguments << QStringLiteral("aac") << QStringLiteral("-b:a") << QStringLiteral("%1k").arg(format.bitrateKbps);
        break;
    case AudioExportFormat::Kind::mp3:
        arguments << QStringLiteral("libmp3lame") << QStringLiteral("-b:a")
                  << QStringLiteral("%1k").arg(format.bitrateKbps);
        break;
    // The sound is not re-encoded, so bitrateKbps has no effect and the destination's format must
    // be able to hold the source's codec.
    case AudioExportFormat::Kind::passthrough:
        arguments << QStringLiteral("copy");
        break;
    case AudioExportFormat::Kind::wav:
        // Samples are written with 16 bits, so a source of greater depth loses precision here.
        arguments << QStringLiteral("pcm_s16le");
        break;
    case AudioExportFormat::Kind::flac:
        arguments << QStringLiteral("flac");
        break;
    case AudioExportFormat::Kind::alac:
        arguments << QStringLiteral("alac");
        break;
    }
    arguments += output;
    return arguments;
}

QStringList FFmpegTranscodeEngine::softSubtitleArguments(const QString &sourcePath, const QString &subtitlePath,
                                                         const QStringList &output, const QString &container,
                                                         bool fastStart, const QList<int> &hevcTagPositions)
{
    // Matroska can hold the text codec as it is, whereas MP4 and MOV need it converted to
    // mov_text. The container is compared without a dot.
    const QString subtitleCodec =
        container.toLower() == u"mkv" ? QStringLiteral("copy") : QStringLiteral("mov_text");
    QStringList arguments = openingArguments();
    arguments << QStringLiteral("-i") << file(sourcePath);
    arguments << QStringLiteral("-i") << file(subtitlePath);
    arguments += progressArguments();
    // Subtitle streams already in the source are not carried over. The map of the second input has
    // no question mark, so a subtitle file without a stream fails the run instead of giving a
    // video without subtitles.
    arguments << QStringLiteral("-map") << QStringLiteral("0:v?") << QStringLiteral("-map") << QStringLiteral("0:a?")
              << QStringLiteral("-map") << QStringLiteral("1");
    arguments << QStringLiteral("-c:v") << QStringLiteral("copy") << QStringLiteral("-c:a") << QStringLiteral("copy")
              << QStringLiteral("-c:s") << subtitleCodec;
    // Positions follow the maps above, with all video before all sound: a source with sound at 0
    // and HEVC at 1 needs position 0 here, not 1.
    for (int position : hevcTagPositions)
        arguments << QStringLiteral("-tag:%1").arg(position) << QStringLiteral("hvc1");
    if (fastStart)
        arguments << QStringLiteral("-movflags") << QStringLiteral("+faststart");
    arguments += output;
    return arguments;
}

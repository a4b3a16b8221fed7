#include "transcode/export/CompositionFilterGraph.h"

#include "transcode/common/OutputLocations.h"

#include <algorithm>
#include <cmath>

namespace CompositionFilterGraph {

namespace {

QString tickSeconds(qint64 ticks)
{
    return seconds(double(ticks) / EditComposition::timescale);
}

qint64 startTicks(double seconds)
{
    return std::isfinite(seconds) && seconds > 0 ? std::llround(seconds * EditComposition::timescale) : 0;
}

// Where one stream of the source has material, in ticks from the file's
// start, and where the material of the whole composition ends (the later
// of the two streams' ends, when both are known).
struct StreamSpan {
    qint64 startTicks = 0;
    std::optional<qint64> endTicks;
    std::optional<qint64> materialEndTicks;
};

std::optional<qint64> endTicks(const std::optional<double> &seconds)
{
    if (!seconds || !std::isfinite(*seconds) || *seconds <= 0)
        return std::nullopt;
    return std::llround(*seconds * EditComposition::timescale);
}

// Trimming restarts a range's timestamps at its first frame; where the
// stream starts inside the range (a picture that begins after the sound),
// that gap is put back in front of it, black or silent, so the stream
// stays at its source time instead of sliding onto the other one. A range
// wholly before the stream's start becomes all gap.
QString leadingGapFilter(const EditComposition::Segment &segment, qint64 streamStartTicks, bool audio)
{
    const qint64 length = segment.endTicks - segment.startTicks;
    const qint64 lead = std::clamp<qint64>(streamStartTicks - segment.startTicks, 0, length);
    if (lead < minimumLeadTicks && lead < length)
        return {};
    if (audio)
        return QStringLiteral(",adelay=delays=%1:all=1")
            .arg(QString::asprintf("%.3f", double(lead) * 1000 / EditComposition::timescale));
    return QStringLiteral(",tpad=start_duration=%1:color=black").arg(tickSeconds(lead));
}

// The same at the other end: where the stream ends inside the range while
// the other one goes on (a camera stopped before the microphone), black
// or silence fills the rest up to where the other ends, so a range wholly
// after the picture's end shows black over its sound, as one wholly
// before its start does. Nothing is added past the end of both.
QString trailingGapFilter(const EditComposition::Segment &segment, const StreamSpan &span, bool audio)
{
    if (!span.endTicks || !span.materialEndTicks)
        return {};
    const qint64 filledEnd = std::min(segment.endTicks, *span.materialEndTicks);
    const qint64 streamEnd = std::max(*span.endTicks, segment.startTicks);
    const qint64 gap = filledEnd - streamEnd;
    const bool wholeRange = *span.endTicks <= segment.startTicks;
    if (gap <= 0 || (gap < minimumLeadTicks && !wholeRange))
        return {};
    if (audio)
        return QStringLiteral(",apad=whole_dur=%1").arg(tickSeconds(filledEnd - segment.startTicks));
    return QStringLiteral(",tpad=stop_mode=add:stop_duration=%1:color=black").arg(tickSeconds(gap));
}

// One source stream of one run split into the run's segments: appends the
// chains and returns the label of each segment's output.
QStringList segmentChains(QStringList &chains, int input, int streamIndex, qint64 runStartTicks,
                          const StreamSpan &span, const QList<EditComposition::Segment> &segments, qsizetype first,
                          qsizetype count, bool audio)
{
    const QString kind = audio ? QStringLiteral("a") : QStringLiteral("v");
    const QString source = QStringLiteral("[%1:%2]").arg(input).arg(streamIndex);
    QStringList sources;
    if (count == 1) {
        sources << source;
    } else {
        QString split = source + (audio ? QStringLiteral("asplit=") : QStringLiteral("split=")) + QString::number(count);
        for (qsizetype i = 0; i < count; ++i) {
            const QString label = QStringLiteral("[i%1%2%3]").arg(input).arg(kind).arg(i);
            split += label;
            sources << label;
        }
        chains << split;
    }
    QStringList outputs;
    for (qsizetype i = 0; i < count; ++i) {
        const EditComposition::Segment &segment = segments.at(first + i);
        const QString label = QStringLiteral("[s%1%2]").arg(first + i).arg(kind);
        chains << sources.at(i)
                      + (audio ? QStringLiteral("atrim=start=%1:end=%2,asetpts=PTS-STARTPTS")
                               : QStringLiteral("trim=start=%1:end=%2,setpts=PTS-STARTPTS"))
                            .arg(tickSeconds(segment.startTicks - runStartTicks),
                                 tickSeconds(segment.endTicks - runStartTicks))
                      + leadingGapFilter(segment, span.startTicks, audio) + trailingGapFilter(segment, span, audio)
                      + label;
        outputs << label;
    }
    return outputs;
}

} // namespace

QSize encodableSize(QSize size)
{
    auto even = [](int length) { return std::max(length - length % 2, 2); };
    return {even(size.width()), even(size.height())};
}

QString seconds(double value)
{
    return QString::asprintf("%.6f", value);
}

QList<qsizetype> runStarts(const QList<EditComposition::Segment> &segments)
{
    QList<qsizetype> starts;
    int gapInputs = 0;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i == 0) {
            starts << i;
            continue;
        }
        const EditComposition::Segment &previous = segments.at(i - 1);
        const EditComposition::Segment &segment = segments.at(i);
        if (segment.startTicks < previous.endTicks) {
            starts << i;
        } else if (segment.startTicks - previous.endTicks > reopenGapTicks && gapInputs < maximumGapInputs) {
            ++gapInputs;
            starts << i;
        }
    }
    return starts;
}

bool seeksOntoAnyFrame(const EditComposition &composition)
{
    static const QStringList withoutIndex{QStringLiteral("mpegts"), QStringLiteral("mpeg"),
                                          QStringLiteral("mpegvideo"), QStringLiteral("flv"),
                                          QStringLiteral("asf"), QStringLiteral("ogg"),
                                          QStringLiteral("h264"), QStringLiteral("hevc")};
    const QStringList names = composition.sourceFormat.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return std::any_of(names.begin(), names.end(), [](const QString &name) { return withoutIndex.contains(name); });
}

bool keepsWholeSource(const EditComposition &composition)
{
    if (composition.segments.size() != 1 || !(composition.sourceDuration > 0))
        return false;
    const EditComposition::Segment &only = composition.segments.constFirst();
    const qint64 sourceEnd = std::llround(composition.sourceDuration * EditComposition::timescale);
    return only.startTicks <= 0 && only.endTicks >= sourceEnd - 1;
}

namespace {

// The picture's chain after the cut: scaling, the cue overlay, the final
// filters; appends to `chains` and returns the label that carries the
// result (`label` itself when nothing is done).
QString pictureChain(QStringList &chains, QStringList &inputArguments, QString label, int overlayInput,
                     const Options &options)
{
    auto chain = [&](const QString &inputs, const QString &filters, const QString &output) {
        chains << inputs + filters + output;
        label = output;
    };
    if (options.scaledSize)
        chain(label, QStringLiteral("scale=%1:%2").arg(options.scaledSize->width()).arg(options.scaledSize->height()),
              QStringLiteral("[vscaled]"));
    if (options.overlayStreamPath) {
        inputArguments << QStringLiteral("-f") << QStringLiteral("nut") << QStringLiteral("-i")
                       << OutputLocations::ffmpegFileArgument(*options.overlayStreamPath);
        // Only the picture may time the output: were the cue images to
        // time it too (as they do once the picture has ended, unless
        // they pass), an image that changes between the last picture and
        // the end of the timeline would add a frame of its own.
        chain(label + QStringLiteral("[%1:v:0]").arg(overlayInput),
              QStringLiteral("overlay=x=%1:y=%2:eof_action=pass")
                  .arg(options.overlayBand.x())
                  .arg(options.overlayBand.y()),
              QStringLiteral("[voverlay]"));
    }
    if (!options.finalVideoFilters.isEmpty())
        chain(label, options.finalVideoFilters.join(QLatin1Char(',')), QStringLiteral("[vout]"));
    return label;
}

QString soundChain(QStringList &chains, QString label, const EditComposition &composition)
{
    if (composition.audioVolume) {
        chains << label + QStringLiteral("volume=%1").arg(QString::number(*composition.audioVolume, 'g', 9))
                      + QStringLiteral("[aout]");
        label = QStringLiteral("[aout]");
    }
    return label;
}

// A label the graph made is mapped as it is; an input stream nothing
// filters ("[0:1]") is mapped without the graph ("0:1").
QStringList mapOf(const QString &label, const QString &untouched)
{
    if (label == untouched)
        return {QStringLiteral("-map"), label.mid(1, label.size() - 2)};
    return {QStringLiteral("-map"), label};
}

Graph buildWhole(const EditComposition &composition, const Options &options)
{
    Graph graph;
    QStringList chains;
    graph.inputArguments << QStringLiteral("-i") << OutputLocations::ffmpegFileArgument(composition.sourcePath);
    if (composition.video) {
        const QString input = QStringLiteral("[0:%1]").arg(composition.video->streamIndex);
        graph.mapArguments += mapOf(pictureChain(chains, graph.inputArguments, input, 1, options), input);
    }
    if (composition.audio) {
        const QString input = QStringLiteral("[0:%1]").arg(composition.audio->streamIndex);
        graph.mapArguments += mapOf(soundChain(chains, input, composition), input);
    }
    graph.filterGraph = chains.join(QLatin1Char(';'));
    return graph;
}

} // namespace

Graph build(const EditComposition &composition, const Options &options)
{
    if (keepsWholeSource(composition))
        return buildWhole(composition, options);

    Graph graph;
    QStringList chains;
    QStringList videoLabels;
    QStringList audioLabels;

    const qint64 videoStart = composition.video ? startTicks(composition.video->startTime) : 0;
    const qint64 audioStart = composition.audio ? startTicks(composition.audio->startTime) : 0;
    const qint64 latestStart = std::max(videoStart, audioStart);
    StreamSpan videoSpan{videoStart, composition.video ? endTicks(composition.video->endTime) : std::nullopt, {}};
    StreamSpan audioSpan{audioStart, composition.audio ? endTicks(composition.audio->endTime) : std::nullopt, {}};
    if (composition.video && composition.audio && videoSpan.endTicks && audioSpan.endTicks) {
        const qint64 materialEnd = std::max(*videoSpan.endTicks, *audioSpan.endTicks);
        videoSpan.materialEndTicks = materialEnd;
        audioSpan.materialEndTicks = materialEnd;
    }
    const qint64 preroll = seeksOntoAnyFrame(composition) ? seekPrerollTicks : 0;
    const QList<qsizetype> starts = runStarts(composition.segments);
    for (qsizetype run = 0; run < starts.size(); ++run) {
        const qsizetype first = starts.at(run);
        const qsizetype count = (run + 1 < starts.size() ? starts.at(run + 1) : composition.segments.size()) - first;
        const int input = int(run);
        // Seeking lands on the run's first picture exactly: ffmpeg decodes
        // from the keyframe before it and drops what precedes the position
        // (where the container knows its keyframes; elsewhere the seek goes
        // a pre-roll earlier). Before the later stream's first frame a seek
        // lands every stream on that frame and loses the other's material
        // before it (a transport stream's sound comes out late instead), so
        // such a run reads from the file's start.
        const qint64 seekTo = composition.segments.at(first).startTicks - preroll;
        const qint64 runStart = options.decodeFromStart || seekTo < latestStart ? 0 : std::max<qint64>(seekTo, 0);
        if (runStart > 0)
            graph.inputArguments << QStringLiteral("-ss") << tickSeconds(runStart);
        graph.inputArguments << QStringLiteral("-i") << OutputLocations::ffmpegFileArgument(composition.sourcePath);

        if (composition.video)
            videoLabels += segmentChains(chains, input, composition.video->streamIndex, runStart, videoSpan,
                                         composition.segments, first, count, false);
        if (composition.audio)
            audioLabels += segmentChains(chains, input, composition.audio->streamIndex, runStart, audioSpan,
                                         composition.segments, first, count, true);
    }

    const qsizetype segmentCount = composition.segments.size();
    QString concat;
    for (qsizetype i = 0; i < segmentCount; ++i) {
        if (composition.video)
            concat += videoLabels.at(i);
        if (composition.audio)
            concat += audioLabels.at(i);
    }
    concat += QStringLiteral("concat=n=%1:v=%2:a=%3")
                  .arg(segmentCount)
                  .arg(composition.video ? 1 : 0)
                  .arg(composition.audio ? 1 : 0);
    if (composition.video)
        concat += QStringLiteral("[vcut]");
    if (composition.audio)
        concat += QStringLiteral("[acut]");
    chains << concat;

    if (composition.video)
        graph.mapArguments << QStringLiteral("-map")
                           << pictureChain(chains, graph.inputArguments, QStringLiteral("[vcut]"), int(starts.size()),
                                           options);
    if (composition.audio)
        graph.mapArguments << QStringLiteral("-map") << soundChain(chains, QStringLiteral("[acut]"), composition);
    graph.filterGraph = chains.join(QLatin1Char(';'));
    return graph;
}

} // namespace CompositionFilterGraph

/*
 * Builds the five kinds of transcode operation and writes one as a line of log text. Each factory
 * function moves its arguments into the matching alternative of the variant held in value, without
 * checking them. logText() then visits that variant and formats the alternative it finds, using
 * the small helpers above it for numbers, lists and absent values.
 */
#include "transcode/common/TranscodeOperation.h"

#include "services/Overloaded.h"

namespace {

QString number(double value)
{
    return QString::number(value, 'g', 17);
}

// Indices 0 and 2 give "[0, 2]"; an empty list gives "[]".
QString integerList(const QList<int> &values)
{
    QStringList texts;
    for (int value : values)
        texts.append(QString::number(value));
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString optionalInteger(const std::optional<int> &value)
{
    return value ? QString::number(*value) : QStringLiteral("nil");
}

} // namespace

TranscodeOperation TranscodeOperation::remux(QString container, QList<int> streamIndices,
                                             std::optional<ConvertTimeRange> timeRange)
{
    // The inner braces choose the alternative and the outer ones build the operation around it;
    // the other factories do the same.
    return {Remux{std::move(container), std::move(streamIndices), timeRange}};
}

TranscodeOperation TranscodeOperation::compress(QString container, int videoBitrateKbps,
                                                std::optional<int> targetHeight, VideoEncoder videoEncoder,
                                                std::optional<qint64> largestOutputBytes)
{
    return {Compress{std::move(container), videoBitrateKbps, targetHeight, videoEncoder, largestOutputBytes}};
}

TranscodeOperation TranscodeOperation::audioExtract(int audioStreamIndex, AudioExportFormat format)
{
    return {AudioExtract{audioStreamIndex, format}};
}

TranscodeOperation TranscodeOperation::edit(EditExportPlan plan, QString container)
{
    return {Edit{std::move(plan), std::move(container)}};
}

TranscodeOperation TranscodeOperation::subtitle(SubtitleSoftPlan plan, QString container)
{
    return {Subtitle{std::move(plan), std::move(container)}};
}

QString TranscodeOperation::logText() const
{
    // std::visit needs a handler for every alternative and one common return type, so a new kind
    // of operation needs its own lambda here, returning a QString.
    return std::visit(
        Overloaded{
            [](const Remux &remux) {
                const QString range = remux.timeRange
                                          ? QStringLiteral("ConvertTimeRange(start: %1, end: %2, requestedStart: %3)")
                                                .arg(number(remux.timeRange->start), number(remux.timeRange->end),
                                                     number(remux.timeRange->requestedStart))
                                          : QStringLiteral("nil");
                // Passing all the texts in one arg() call fills the places in a single pass, so a
                // "%1" inside a container name is not taken for a place to fill. This is why the
                // numbers are turned into strings first.
                return QStringLiteral("remux(container: %1, streamIndices: %2, timeRange: %3)")
                    .arg(remux.container, integerList(remux.streamIndices), range);
            },
            [](const Compress &compress) {
                // The closing parenthesis is left off here, so that the optional size limit can
                // still be added inside it.
                QString text =
                    QStringLiteral("compress(container: %1, videoBitrateKbps: %2, targetHeight: %3, videoEncoder: %4")
                        .arg(compress.container, QString::number(compress.videoBitrateKbps),
                             optionalInteger(compress.targetHeight), VideoEncoders::rawValue(compress.videoEncoder));
                // Without a limit the field is left out altogether, while an absent target height
                // is written as "nil".
                if (compress.largestOutputBytes)
                    text += QStringLiteral(", largestOutputBytes: %1").arg(*compress.largestOutputBytes);
                // The explicit QString settles the return type, as "+" may give a string builder
                // type when Qt's fast concatenation is turned on.
                return QString(text + QLatin1Char(')'));
            },
            [](const AudioExtract &extract) {
                return QStringLiteral("audioExtract(audioStreamIndex: %1, format: %2)")
                    .arg(QString::number(extract.audioStreamIndex), extract.format.logText());
            },
            [](const Edit &edit) {
                QStringList ranges;
                // Kept ranges from 0 to 2.5 and from 4 to 6 come out as "0-2.5, 4-6".
                for (const EditExportPlan::Range &range : edit.plan.keptRanges)
                    ranges.append(QStringLiteral("%1-%2").arg(number(range.start), number(range.end)));
                return QStringLiteral("edit(plan: EditExportPlan(keptRanges: [%1], volume: %2, isMuted: %3, "
                                      "subtitleBurn: %4), container: %5)")
                    .arg(ranges.join(QStringLiteral(", ")), number(edit.plan.volume),
                         edit.plan.isMuted ? QStringLiteral("true") : QStringLiteral("false"),
                         edit.plan.subtitleBurn ? QStringLiteral("%1 cues").arg(edit.plan.subtitleBurn->cues.size())
                                                : QStringLiteral("nil"),
                         edit.container);
            },
            [](const Subtitle &subtitle) {
                // Here too the cues and the marked indices appear as counts: three cues with one
                // marked give "3 cues, 1 marked".
                return QStringLiteral("subtitle(plan: SubtitleSoftPlan(%1 cues, %2 marked), container: %3)")
                    .arg(QString::number(subtitle.plan.cues.size()),
                         QString::number(subtitle.plan.markedIndices.size()), subtitle.container);
            },
        },
        value);
}

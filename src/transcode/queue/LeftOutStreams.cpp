/*
 * Works out which source streams a job's output will lack and words that as a notice of up to two
 * lines. notice collects the losses for the operation at hand in a Left value, and words turns it
 * into text, one line for audio and one for subtitles.
 */
#include "transcode/queue/LeftOutStreams.h"

#include "media/TranscodeCapabilities.h"
#include "services/ListText.h"
#include "services/Localization.h"
#include "services/Overloaded.h"

namespace LeftOutStreams {

namespace {

struct Left {
    int audioTracks = 0;
    QStringList subtitleLabels;
};

LocalizedMessage words(const Left &left)
{
    std::vector<LocalizedMessage> lines;
    if (left.audioTracks > 0)
        lines.push_back(localizedMessageFormat("不保留 %1$@ 条音轨", {verbatimMessage(QString::number(left.audioTracks))}));
    if (!left.subtitleLabels.isEmpty()) {
        // The count covers every track while the list names each codec once: two subrip tracks and
        // one ass track give 3 and "subrip, ass".
        QStringList unique;
        for (const QString &label : left.subtitleLabels)
            if (!unique.contains(label))
                unique << label;
        lines.push_back(localizedMessageFormat("不保留 %1$@ 条字幕轨（%2$@）",
                                               {verbatimMessage(QString::number(left.subtitleLabels.size())),
                                                verbatimMessage(unique.join(QStringLiteral(", ")))}));
    }
    return linesMessage(lines);
}

QStringList allSubtitles(const MediaMetadata &metadata)
{
    QStringList labels;
    for (const SubtitleTrackInfo &track : metadata.subtitleTracks)
        labels << track.codec;
    return labels;
}

} // namespace

LocalizedMessage notice(const TranscodeOperation &operation, const std::optional<MediaMetadata> &metadata)
{
    if (!metadata)
        return {};
    // The visitor has no catch-all, so a new operation type does not compile until it is handled
    // here.
    const Left left = std::visit(
        Overloaded{
            [&](const TranscodeOperation::Remux &remux) {
                Left result;
                // An empty selection names no tracks to keep or leave, so nothing is reported for
                // it.
                if (remux.streamIndices.isEmpty())
                    return result;
                for (const AudioTrackInfo &track : metadata->audioTracks)
                    if (!remux.streamIndices.contains(int(track.id)))
                        ++result.audioTracks;
                // A subtitle track is lost when it was not selected or when the container cannot
                // hold its codec; either way it is counted once.
                for (const SubtitleTrackInfo &track : metadata->subtitleTracks)
                    if (!remux.streamIndices.contains(int(track.id))
                        || !TranscodeCapabilities::supportsSubtitleCodec(track.codec, remux.container))
                        result.subtitleLabels << track.codec;
                return result;
            },
            [&](const TranscodeOperation::Compress &compress) {
                Left result;
                for (const SubtitleTrackInfo &track : metadata->subtitleTracks)
                    if (!TranscodeCapabilities::supportsSubtitleCodec(track.codec, compress.container))
                        result.subtitleLabels << track.codec;
                return result;
            },
            [](const TranscodeOperation::AudioExtract &) { return Left{}; },
            [&](const TranscodeOperation::Edit &) { return Left{0, allSubtitles(*metadata)}; },
            [&](const TranscodeOperation::Subtitle &) { return Left{0, allSubtitles(*metadata)}; },
        },
        operation.value);
    // With nothing left out, the message is built from an empty list of lines.
    return words(left);
}

} // namespace LeftOutStreams

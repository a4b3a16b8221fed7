/*
 * Lists a file's subtitle streams, sorts them by whether a container can hold them, and words the
 * notice about those it can't. The label given to each stream on reading drives the rest: the
 * capability table is asked with it, and the notice shows it.
 */
#include "transcode/engine/SubtitleStreamWriting.h"

#include "media/CodecDisplayName.h"
#include "media/OutsideMedia.h"
#include "media/TranscodeCapabilities.h"
#include "services/Localization.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <memory>
#include <mutex>

namespace SubtitleStreamWriting {

// An empty list means the file has no subtitle streams; nothing means it couldn't be read.
std::optional<QList<Stream>> read(const QString &absolutePath)
{
    if (OutsideMedia::refusal(absolutePath))
        return std::nullopt;
    OutsideMedia::OpenedInput context = OutsideMedia::openQuietInput(absolutePath);
    if (!context)
        return std::nullopt;
    bool unknown = false;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters *parameters = context->streams[i]->codecpar;
        unknown = unknown || (parameters->codec_type == AVMEDIA_TYPE_SUBTITLE && parameters->codec_id == AV_CODEC_ID_NONE);
    }
    // Reading packets is slow, so it is done only when the header left a subtitle stream's codec
    // unnamed.
    if (unknown && avformat_find_stream_info(context.get(), nullptr) < 0)
        return std::nullopt;
    QList<Stream> streams;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters *parameters = context->streams[i]->codecpar;
        if (parameters->codec_type != AVMEDIA_TYPE_SUBTITLE)
            continue;
        streams.append({int(context->streams[i]->index),
                        codecDisplayName(QString::fromLatin1(avcodec_get_name(parameters->codec_id)))});
    }
    return streams;
}

// Both lists keep the source's order and its stream indices.
Decision decide(const QList<Stream> &streams, const QString &container)
{
    Decision decision;
    for (const Stream &stream : streams) {
        if (const std::optional<QString> codec = TranscodeCapabilities::subtitleWriting(stream.label, container))
            decision.kept.append({stream.index, *codec});
        else
            decision.dropped.append(stream);
    }
    return decision;
}

// The count covers every dropped track, while each label is named once: PGS, PGS and ASS read as 3
// tracks (PGS, ASS).
LocalizedMessage droppedNotice(const QStringList &droppedLabels, const QString &container)
{
    if (droppedLabels.isEmpty())
        return {};
    QStringList unique;
    for (const QString &label : droppedLabels)
        if (!unique.contains(label))
            unique << label;
    return localizedMessageFormat("%1$@ 条字幕轨（%2$@）%3$@ 装不下，没有写入",
                                  {verbatimMessage(QString::number(droppedLabels.size())),
                                   verbatimMessage(unique.join(QStringLiteral(", "))),
                                   verbatimMessage(container.toUpper())});
}

} // namespace SubtitleStreamWriting

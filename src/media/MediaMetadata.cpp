/*
 * Words a probe's findings as display text and hashes them; summaryText puts resolution and
 * duration before the pieces from detailParts, which can also be used alone.
 */
#include "media/MediaMetadata.h"

#include "media/HashCombine.h"
#include "media/MediaDisplayText.h"
#include "services/Localization.h"
#include "services/TimeFormatting.h"

namespace {
const QString separator = QStringLiteral(" · ");
}

QString MediaMetadata::resolutionText() const
{
    // The width alone decides whether there is a picture.
    if (width < 1)
        return QStringLiteral("—");
    return QString::number(width) + QStringLiteral("×") + QString::number(height);
}

QStringList MediaMetadata::detailParts() const
{
    QStringList parts{fileSizeText(fileSize)};

    QStringList codecs;
    if (videoCodec)
        codecs << *videoCodec;
    if (audioCodec)
        codecs << *audioCodec;
    // Without any known codec the part is left out, so no empty piece ends up between separators.
    if (!codecs.isEmpty())
        parts << codecs.join(QStringLiteral(" + "));

    // One audio track is not mentioned; subtitles count from the first.
    if (audioTracks.size() >= 2)
        parts << localizedFormat("%1$@ 条音轨", {QString::number(audioTracks.size())});
    if (!subtitleTracks.isEmpty())
        parts << localizedFormat("%1$@ 条字幕轨", {QString::number(subtitleTracks.size())});
    return parts;
}

QString MediaMetadata::summaryText() const
{
    QStringList parts{resolutionText(), formatDuration(duration)};
    parts += detailParts();
    return parts.join(separator);
}

size_t qHash(const MediaMetadata &m, size_t seed) noexcept
{
    using mediahash::combine;
    // Every field that operator== compares is mixed in. A new field may be left out, but nothing
    // may be added that comparison ignores, or equal values could hash differently.
    seed = combine(seed, m.width);
    seed = combine(seed, m.height);
    seed = combine(seed, m.duration);
    seed = combine(seed, m.fileSize);
    seed = combine(seed, m.videoCodec);
    seed = combine(seed, m.audioCodec);
    seed = combine(seed, m.isPlayable);
    seed = combine(seed, m.containerFormat);
    seed = combine(seed, m.sourceFileExtension);
    seed = combine(seed, m.videoStreamIndex);
    // Mixing in each list's length first marks where its tracks end, so neighbouring lists do not
    // run together.
    seed = combine(seed, m.audioTracks.size());
    for (const AudioTrackInfo &track : m.audioTracks)
        seed = combine(seed, track);
    seed = combine(seed, m.subtitleTracks.size());
    for (const SubtitleTrackInfo &track : m.subtitleTracks)
        seed = combine(seed, track);
    seed = combine(seed, m.frameRate);
    return combine(seed, m.videoBitrateKbps);
}

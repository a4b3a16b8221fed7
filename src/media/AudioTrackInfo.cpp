/*
 * Words an audio track for display and hashes it. The two texts leave out whatever the probe did
 * not supply, and the hash takes in the same fields as the defaulted comparison, so equal tracks
 * hash alike.
 */
#include "media/AudioTrackInfo.h"

#include "media/HashCombine.h"
#include "services/Localization.h"

#include <QStringList>

QString AudioTrackInfo::title() const
{
    const QString number = QString::number(id);
    if (language && !language->isEmpty() && *language != QLatin1String("und"))
        return localizedFormat("音轨 %1$@ · %2$@", {number, *language});
    return localizedFormat("音轨 %1$@", {number});
}

QString AudioTrackInfo::detailText() const
{
    QStringList parts{codec};
    if (channelLayout && !channelLayout->isEmpty())
        parts << *channelLayout;
    // Whole-number division drops the rest: 127999 bit/s reads "127 kbps".
    if (bitrate)
        parts << QString::number(*bitrate / 1000) + QStringLiteral(" kbps");
    return parts.join(QStringLiteral(" · "));
}

size_t qHash(const AudioTrackInfo &track, size_t seed) noexcept
{
    using mediahash::combine;
    // Each step feeds the next. A field added to the struct joins the comparison by itself but has
    // to be added here by hand.
    seed = combine(seed, track.id);
    seed = combine(seed, track.language);
    seed = combine(seed, track.codec);
    seed = combine(seed, track.channelLayout);
    seed = combine(seed, track.bitrate);
    return combine(seed, track.isDefault);
}

#pragma once

#include "media/RemuxCapability.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The fixed tables of what the ffmpeg engine reads, writes and can copy
// without re-encoding, and the decisions built on them. Every table is built
// once, on first use, and never changes, so all of this may be called from
// any thread. Codec names are the display labels the media probe reports,
// compared exactly (case-sensitive); container names are lower case.
namespace TranscodeCapabilities {

// Extensions (lower case, no dot) the engine accepts as input.
const QSet<QString> &readableExtensions();
// Containers the engine writes.
const QSet<QString> &writableContainers();

// Video / audio / subtitle codec labels that may be stream-copied, by container.
const QHash<QString, QSet<QString>> &remuxVideoCodecs();
const QHash<QString, QSet<QString>> &remuxAudioCodecs();
const QHash<QString, QSet<QString>> &remuxSubtitleCodecs();

// MP4-family destinations whose HEVC streams get the "hvc1" tag.
const QSet<QString> &mp4FamilyExtensions();

// True when the location's extension is one of `readable`. Looks at the name only.
bool canRead(const QSet<QString> &readable, const QUrl &url);

// First failing test gives the answer: the container is writable, the video
// codec fits it, then each audio codec in order fits it.
RemuxCapability remuxCapability(const QSet<QString> &writable,
                                const std::optional<QString> &videoCodec,
                                const QStringList &audioCodecs,
                                const QString &container);

// Whether a subtitle codec label may be copied into the container.
bool supportsSubtitleCodec(const QString &codec, const QString &container);

} // namespace TranscodeCapabilities

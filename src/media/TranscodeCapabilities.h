#pragma once

#include "media/RemuxCapability.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

struct MediaMetadata;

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

// Whether a subtitle stream of this codec label can go into the container:
// copied into Matroska, written as "mov_text" into MP4 and MOV when it is
// text.
bool supportsSubtitleCodec(const QString &codec, const QString &container);

// How such a stream is written there: "copy", "mov_text", or nothing when
// the container cannot hold it.
std::optional<QString> subtitleWriting(const QString &codec, const QString &container);

// The streams one output is to carry as they are, by codec label.
struct StreamCodecs {
    std::optional<QString> video;
    QStringList audio;
    QStringList subtitles;
    bool operator==(const StreamCodecs &) const = default;
};

// The source's picture, sound and subtitle streams.
StreamCodecs streamCodecs(const MediaMetadata &metadata);

// Whether `container` holds every one of `streams` as it is. Every path
// that writes streams it does not encode itself (a copy, an intermediate
// file, a soft track) asks this before choosing where they go.
bool holds(const QString &container, const StreamCodecs &streams);

// Where an output of `streams` is written: `preferred` when it holds them,
// else Matroska, which holds every stream this engine copies.
QString containerHolding(const QString &preferred, const StreamCodecs &streams);

// The containers of `offered` that hold `streams`, in their order.
QStringList containersHolding(const QStringList &offered, const StreamCodecs &streams);

} // namespace TranscodeCapabilities

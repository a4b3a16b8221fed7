#pragma once

#include "media/FFprobeOutput.h"
#include "media/MediaMetadata.h"

#include <QByteArray>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <exception>
#include <optional>

class ProbeHelperPool;

// Finding out what a media file holds. Stateless; every function may run on
// any thread, any number at once. They block (they run child processes or
// decode in-process): callers run them on worker threads of their own.
//
// Callers try probe() first and, when it throws, probeWithLibav() on the
// same URL unless fallbackMayFollow() says no. For thumbnails they try
// thumbnail() first and ffmpegThumbnail() when it throws.
namespace MediaProbe {

// Whether the in-process probe may be tried after the first probe failed
// so: not after a probe helper died or hung on the file, which would take
// Klemvo down with it; that failure's own reason is the one to show.
bool fallbackMayFollow(const std::exception_ptr &firstFailure);

// Extensions the system plays as they are (with decodable codecs).
const QSet<QString> &playableExtensions();

// Whether a file plays as it is: it has a stream, its extension is a
// playable one, and its video (if any) has a decodable codec. Both probes
// decide by this one rule.
bool isDirectlyPlayable(bool hasVideo, bool hasAudio, const QString &extension,
                        const std::optional<QString> &videoCodec);

// --- ffprobe probe -------------------------------------------------------

// Reads the file's report and maps it: from the shared probe helper when it
// is installed (probeWithHelper), else, or when no helper can start, from an
// ffprobe run of its own (probeWithFFprobe). Both give the same metadata.
MediaMetadata probe(const QUrl &url);

// The report from one of the pool's helpers. Throws
// TranscodeError::unsupported for files that are refused (not a regular
// file, a list of other files), TranscodeError::ffmpegFailed when the file
// has no report (the helper could not read it, died on it or ran out of
// time), ProcessLaunchError when no helper can start,
// DecodingError when the report is malformed.
MediaMetadata probeWithHelper(ProbeHelperPool &pool, const QUrl &url);

// Runs ffprobe on the file and maps its report. Throws
// TranscodeError::binaryMissing without ffprobe, ProcessLaunchError when it
// cannot start, TranscodeError::ffmpegFailed (its standard error) on a
// non-zero exit or empty output, DecodingError when the report is malformed.
MediaMetadata probeWithFFprobe(const QUrl &url);

// The file's length measured from its packets (the end of its last picture
// or sound packet), for a report that states none, as a container written to
// a pipe does; 0 when the file cannot be read or tells none. The probe
// helper's reports already hold it.
double measuredDuration(const QUrl &url);

// The seven ffprobe arguments for a file (absolute path last).
QStringList probeArguments(const QString &absolutePath);

// Maps a decoded report of the file at `url` into metadata.
MediaMetadata metadata(const FFprobeOutput &output, const QUrl &url);

// First video stream that is not cover art, or nothing.
std::optional<FFprobeOutput::Stream> primaryVideoStream(const FFprobeOutput &output);

// "30000/1001" → 29.97…, "25" → 25; nothing for 0/0, 1/0, /25, text.
std::optional<double> parseFrameRate(const QString &text);

// The file system's size in bytes; 0 when it cannot be read.
qint64 fileSize(const QUrl &url);

AudioTrackInfo audioTrack(const FFprobeOutput::Stream &stream);
SubtitleTrackInfo subtitleTrack(const FFprobeOutput::Stream &stream);

// --- in-process fallback probe and thumbnail (FFmpeg's libraries) --------

// Less than probe(): no track lists, container name, bit rate or stream
// index. Throws MediaFrameworkError.
MediaMetadata probeWithLibav(const QUrl &url);

// One frame near `position` × duration (never before 0.1 s), upright, fitted
// inside maxPixelSize × maxPixelSize. Throws MediaFrameworkError.
QImage thumbnail(const QUrl &url, double position, double maxPixelSize);

// The four characters of a media subtype code, most significant byte first;
// empty when they are not text.
QString fourCCText(quint32 code);

// --- ffmpeg thumbnail ----------------------------------------------------

// One JPEG frame decoded by the ffmpeg executable, for files the in-process
// path cannot decode. Never throws: every failure gives no image.
std::optional<QImage> ffmpegThumbnail(const QUrl &url, double position, double maxPixelSize);

// The 22 ffmpeg arguments for a frame at `seconds` of the file.
QStringList ffmpegThumbnailArguments(const QUrl &url, double seconds, double maxPixelSize);

// --- shared ---------------------------------------------------------------

// The absolute local path handed to the tools, or nothing for a URL that is
// not a local file. Absolute paths start with "/", so a file named "-x.mp4"
// is never read as an option.
std::optional<QString> absoluteLocalPath(const QUrl &url);

} // namespace MediaProbe

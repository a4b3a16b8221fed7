#pragma once

#include "media/MediaMetadata.h"
#include "services/DeferredControlHandle.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>

// The pieces of one proxy remux run: its ffmpeg command line, its progress
// reports and the handle through which callers steer it.
namespace PreviewProxyRemux {

// Audio codec labels that go into an MP4 proxy without re-encoding.
const QStringList &copyableAudioCodecs();

// The container the stand-in is written in: MP4 when it holds the copied
// picture and the sound as the copy writes it, else Matroska (VP8, Theora).
// "mp4" or "mkv".
QString container(const MediaMetadata &metadata);

// Stream copy of the video (hvc1-tagged for HEVC) and every audio track
// (re-encoded to AAC when one codec cannot be copied) into the container
// above. Paths go in as "file:" arguments, so no file name reads as an
// option or protocol.
QStringList ffmpegArguments(const QString &sourcePath, const MediaMetadata &metadata, const QString &outputPath);

// "<hash>.mp4" → "<hash>.part.mp4" beside it ("<hash>.part.mkv" for a
// Matroska one).
QString partialPath(const QString &outputPath);

// Whether a file name in the cache folder is a run's partial output.
bool isPartialName(const QString &fileName);

// Turns output times into at most one report per whole percent, and a log
// line on the first report and on each new tens band. One reading thread.
class ProgressReporter {
public:
    using Log = std::function<void(const QString &)>;
    ProgressReporter(double duration, QString sourceName, std::function<void(double)> onProgress, Log log);
    void report(double seconds);

private:
    double duration_;
    QString sourceName_;
    std::function<void(double)> onProgress_;
    Log log_;
    int lastPercent_ = -1;
};

} // namespace PreviewProxyRemux

#pragma once

#include "media/SubtitleTrackInfo.h"
#include "transcode/common/TranscodeResult.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Using a video's own text subtitle stream instead of recognising speech:
// choosing the best stream and extracting it to an SRT file.

// Trimmed and lower-cased; "und" and empty give nothing; "zho" becomes "chi".
std::optional<QString> normalizeSubtitleLanguage(const std::optional<QString> &language);

// The text stream to use: not forced first, then in the wanted language,
// then the default one; earlier streams win ties. Nothing when the video has
// no text subtitle stream.
std::optional<SubtitleTrackInfo> chooseEmbeddedSubtitleTrack(const QList<SubtitleTrackInfo> &tracks,
                                                             const std::optional<QString> &wantedLanguage);

// The explanation of a failed ffmpeg run: its last non-blank error line.
QString lastNonBlankStderrLine(const QString &standardError);

// The extracted file, or why there is none.
struct EmbeddedSubtitleExtraction {
    std::optional<QString> srtPath; // belongs to the caller, who removes it
    std::optional<TranscodeFailure> failure;
};

// Locates the application's ffmpeg; replaceable in tests.
using FFmpegLocator = std::function<std::optional<QString>()>;

// Extracts stream `streamIndex` of the video as SRT into a new file in the
// process's private temporary folder. Blocks: call it from a worker thread.
EmbeddedSubtitleExtraction extractEmbeddedSubtitleBlocking(const QUrl &video, qint64 streamIndex,
                                                           const FFmpegLocator &locateFFmpeg = {});

// The same on a worker thread; the future holds the outcome.
QFuture<EmbeddedSubtitleExtraction> extractEmbeddedSubtitle(const QUrl &video, qint64 streamIndex);

// The eleven arguments of the extraction run.
QStringList embeddedSubtitleExtractionArguments(const QString &videoPath, qint64 streamIndex,
                                                const QString &outputPath);

// True when some cue holds a letter or a number (judged on the first code
// point of each character).
bool hasReadableSubtitleText(const QString &srtText);

#pragma once

#include "media/MediaMetadata.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The texts of the strip that describes the selected file and, when a
// re-encode is planned, what the output will be. Pure functions on any
// thread; the widget that shows them lives with the views.
namespace MediaInfoBar {

// The three looks the user cycles with the button at the strip's end.
enum class DisplayState { simple, detailed, hidden };

QList<DisplayState> allDisplayStates();
// simple → detailed → hidden → simple.
DisplayState nextState(DisplayState state);
// The button's symbol: "info.circle.fill" while detailed, else "info.circle".
QString toggleSymbolName(DisplayState state);
// The button's tooltip, localized.
QString toggleHelpText(DisplayState state);

// What the strip reads of a planned re-encode's estimate.
struct OutputEstimate {
    qint64 targetVideoBitrateKbps = 0;
    qint64 estimatedOutputBytes = 0;
    std::optional<QString> riskMessage;
    // The codec the encode will write ("H.264", "HEVC").
    QString videoCodec = QStringLiteral("H.264");
};

// Extension → the demuxer name ffprobe reports for it.
const QHash<QString, QString> &containerAliases();

// Upper-case container label: "MP4" for an .mp4 probed as "mov,mp4,m4a,...".
QString containerName(const MediaMetadata &metadata);
// An even width for the height, keeping the aspect; 0 without a height.
qint64 scaledWidth(const MediaMetadata &metadata, qint64 targetHeight);
// The output's picture size: the source's unless the height changes.
QString targetResolutionText(const MediaMetadata &metadata, std::optional<qint64> targetHeight);
// The summary without an estimate.
QString plainSummary(const MediaMetadata &metadata);
// The one text of the simple state.
QString compactText(const MediaMetadata &metadata, const std::optional<OutputEstimate> &estimate,
                    std::optional<qint64> targetHeight);
// Share of the source saved, in whole percent (negative when the output is
// bigger); 0 for an empty source.
qint64 savedPercent(qint64 fileSize, qint64 outputBytes);

// The detailed state's columns and notes.
QStringList sourceLines(const MediaMetadata &metadata);
QStringList outputLines(const MediaMetadata &metadata, std::optional<qint64> targetHeight,
                        const OutputEstimate &estimate);
QString savingsLine(const MediaMetadata &metadata, const OutputEstimate &estimate);
std::optional<QString> changeNote(const MediaMetadata &metadata, const std::optional<OutputEstimate> &estimate,
                                  std::optional<qint64> targetHeight);
std::optional<QString> largeFileNote(const MediaMetadata &metadata, const std::optional<OutputEstimate> &estimate);

} // namespace MediaInfoBar

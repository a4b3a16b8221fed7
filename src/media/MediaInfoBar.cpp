/*
 * Composes the strip's texts from a file's metadata and, when a re-encode is planned, its
 * estimate. Whether an estimate is present steers the flow: compactText falls back to plainSummary
 * without one, changeNote speaks only with one and largeFileNote only without one. The detailed
 * state takes its columns from sourceLines and outputLines, with savingsLine for the difference.
 * The functions share the container, resolution and rounding helpers and keep no state between
 * calls, so they can be called in any order.
 */
#include "media/MediaInfoBar.h"

#include "media/MediaDisplayText.h"
#include "services/Localization.h"
#include "services/TimeFormatting.h"

#include <algorithm>
#include <cmath>

namespace MediaInfoBar {

namespace {

const QString separator = QStringLiteral(" · ");

QString decimal(qint64 value)
{
    return QString::number(value);
}

// Trims spaces and tabs but keeps line breaks, as the container names are
// split and cleaned.
QString trimSpaces(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // QChar::isSpace also accepts line breaks, so each of them is excluded by hand.
    auto isSpace = [](QChar c) {
        return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QChar(0x2028)
               && c != QChar(0x2029) && c != QChar(0x0085) && c != QChar(0x000B) && c != QChar(0x000C);
    };
    while (start < end && isSpace(text.at(start)))
        ++start;
    // Stopping at start leaves an empty string for text made only of spaces.
    while (end > start && isSpace(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// Ties move away from zero, so 2.5 gives 3 and -2.5 gives -3.
qint64 roundHalfAwayFromZero(double value)
{
    return static_cast<qint64>(std::round(value));
}

} // namespace

QList<DisplayState> allDisplayStates()
{
    return {DisplayState::simple, DisplayState::detailed, DisplayState::hidden};
}

DisplayState nextState(DisplayState state)
{
    // There is no default label, so compilers can warn when a new state is not handled here.
    switch (state) {
    case DisplayState::simple:
        return DisplayState::detailed;
    case DisplayState::detailed:
        return DisplayState::hidden;
    case DisplayState::hidden:
        break;
    }
    return DisplayState::simple;
}

QString toggleSymbolName(DisplayState state)
{
    return state == DisplayState::detailed ? QStringLiteral("info.circle.fill") : QStringLiteral("info.circle");
}

QString toggleHelpText(DisplayState state)
{
    // The tooltip names what the next click does, so it has to follow the order in nextState: in
    // the detailed state it offers to hide the strip.
    switch (state) {
    case DisplayState::simple:
        return localized("显示详细媒体信息");
    case DisplayState::detailed:
        return localized("隐藏媒体信息栏");
    case DisplayState::hidden:
        break;
    }
    return localized("显示媒体信息");
}

const QHash<QString, QString> &containerAliases()
{
    // Built once on first use; the returned reference stays valid for later calls.
    static const QHash<QString, QString> aliases{
        {QStringLiteral("mkv"), QStringLiteral("matroska")}, {QStringLiteral("m4v"), QStringLiteral("mp4")},
        {QStringLiteral("ts"), QStringLiteral("mpegts")},    {QStringLiteral("m2ts"), QStringLiteral("mpegts")},
        {QStringLiteral("mts"), QStringLiteral("mpegts")},
    };
    return aliases;
}

QString containerName(const MediaMetadata &metadata)
{
    const QString ext = metadata.sourceFileExtension.value_or(QString()).toLower();
    // Without a demuxer name the extension is the only hint left.
    if (!metadata.containerFormat || metadata.containerFormat->isEmpty())
        return ext.isEmpty() ? localized("未知容器") : ext.toUpper();

    QStringList names;
    for (const QString &entry : metadata.containerFormat->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = trimSpaces(entry);
        if (!name.isEmpty())
            names.append(name);
    }
    // Reached when the list holds nothing but commas and blanks, such as " , ".
    if (names.isEmpty())
        return ext.isEmpty() ? metadata.containerFormat->toUpper() : ext.toUpper();
    // A single name is used as it stands, whatever the extension: "mpegts" for a .ts file gives
    // "MPEGTS".
    if (names.size() == 1 || ext.isEmpty())
        return names.first().toUpper();
    // A demuxer that serves several formats lists them all, so the extension picks the one to
    // show: "mov,mp4,m4a" with mp4 gives "MP4".
    for (const QString &name : std::as_const(names)) {
        if (name.compare(ext, Qt::CaseInsensitive) == 0)
            return ext.toUpper();
    }
    // Some extensions differ from the demuxer's name for them: mkv is not in "matroska,webm", but
    // its alias matroska is, so the label is "MKV".
    const auto alias = containerAliases().constFind(ext);
    if (alias != containerAliases().constEnd()) {
        for (const QString &name : std::as_const(names)) {
            if (name.compare(*alias, Qt::CaseInsensitive) == 0)
                return ext.toUpper();
        }
    }
    // The extension fits none of the names, so the probed content wins: an .avi file probed as
    // "matroska,webm" is labelled "MATROSKA".
    return names.first().toUpper();
}

qint64 scaledWidth(const MediaMetadata &metadata, qint64 targetHeight)
{
    // Guards the division below.
    if (metadata.height <= 0)
        return 0;
    const double width = double(targetHeight) * (double(metadata.width) / double(metadata.height));
    // Rounding half the width and doubling it makes the result even: 1920×1080 at height 480 gives
    // 853.33, half is 426.67, rounded 427, so 854.
    return 2 * roundHalfAwayFromZero(width * 0.5);
}

QString targetResolutionText(const MediaMetadata &metadata, std::optional<qint64> targetHeight)
{
    // A target equal to the source height counts as no change, which keeps the exact source width,
    // even an odd one, instead of passing it through scaledWidth.
    if (!targetHeight || *targetHeight == metadata.height) {
        if (metadata.width < 1)
            return QStringLiteral("—");
        return decimal(metadata.width) + QStringLiteral("×") + decimal(metadata.height);
    }
    return decimal(scaledWidth(metadata, *targetHeight)) + QStringLiteral("×") + decimal(*targetHeight);
}

QString plainSummary(const MediaMetadata &metadata)
{
    QStringList codecs;
    if (metadata.videoCodec)
        codecs.append(*metadata.videoCodec);
    if (metadata.audioCodec)
        codecs.append(*metadata.audioCodec);

    QStringList parts{containerName(metadata),
                      codecs.isEmpty() ? localized("未知编码") : codecs.join(QStringLiteral(" + ")),
                      metadata.resolutionText(), formatDuration(metadata.duration), fileSizeText(metadata.fileSize)};
    // A lone audio track goes unmentioned, while a single subtitle track is already counted.
    if (metadata.audioTracks.size() >= 2)
        parts.append(localizedFormat("%1$@ 条音轨", {decimal(metadata.audioTracks.size())}));
    if (!metadata.subtitleTracks.isEmpty())
        parts.append(localizedFormat("%1$@ 条字幕轨", {decimal(metadata.subtitleTracks.size())}));
    return parts.join(separator);
}

qint64 savedPercent(qint64 fileSize, qint64 outputBytes)
{
    if (fileSize < 1)
        return 0;
    // 100 bytes reduced to 40 give 60; grown to 150 they give -50.
    return roundHalfAwayFromZero(double(fileSize - outputBytes) / double(fileSize) * 100.0);
}

QString compactText(const MediaMetadata &metadata, const std::optional<OutputEstimate> &estimate,
                    std::optional<qint64> targetHeight)
{
    if (!estimate)
        return plainSummary(metadata);

    QString text = containerName(metadata) + separator + metadata.videoCodec.value_or(localized("未知编码"))
                   + separator + metadata.resolutionText() + separator + fileSizeText(metadata.fileSize)
                   + QStringLiteral(" → ") + targetResolutionText(metadata, targetHeight) + QLatin1Char(' ') + estimate->videoCodec
                   + QStringLiteral(" · ≈")
                   + fileSizeText(estimate->estimatedOutputBytes);
    // The percentage is rounded before the test, so a tiny saving is left out along with a growing
    // file: 1000 bytes to 996 is 0.4 %, rounded to 0, and adds nothing, while 1000 to 994 rounds
    // to 1 and is shown.
    const qint64 percent = savedPercent(metadata.fileSize, estimate->estimatedOutputBytes);
    if (percent >= 1) {
        text += localizedFormat(" ↓%1$@%% · 预计节省 %2$@",
                                {decimal(percent), fileSizeText(metadata.fileSize - estimate->estimatedOutputBytes)});
    }
    return text;
}

QStringList sourceLines(const MediaMetadata &metadata)
{
    // The list has the same eight places for every file; an unknown value gets a placeholder
    // instead of being dropped, so a line's position tells what it means.
    return {
        containerName(metadata),
        metadata.videoCodec.value_or(localized("未知编码")),
        metadata.resolutionText(),
        metadata.frameRate ? QString::number(*metadata.frameRate, 'f', 2) + QStringLiteral(" fps")
                           : localized("未知帧率"),
        metadata.videoBitrateKbps ? bitrateText(*metadata.videoBitrateKbps) : localized("未知码率"),
        metadata.audioCodec.value_or(localized("未知音频编码")),
        formatDuration(metadata.duration),
        fileSizeText(metadata.fileSize),
    };
}

QStringList outputLines(const MediaMetadata &metadata, std::optional<qint64> targetHeight,
                        const OutputEstimate &estimate)
{
    // The audio line is a constant, not taken from the estimate.
    return {
        estimate.videoCodec,
        targetResolutionText(metadata, targetHeight),
        QStringLiteral("≈") + decimal(estimate.targetVideoBitrateKbps) + QStringLiteral(" kbps"),
        QStringLiteral("AAC 128 kbps"),
        QStringLiteral("≈") + fileSizeText(estimate.estimatedOutputBytes),
    };
}

QString savingsLine(const MediaMetadata &metadata, const OutputEstimate &estimate)
{
    // Negative when the output is estimated to be bigger than the source; the amount is then a
    // dash.
    const qint64 saved = metadata.fileSize - estimate.estimatedOutputBytes;
    const QString amount = saved >= 1 ? fileSizeText(saved) : QStringLiteral("—");
    // Unlike savedPercent, growth is clamped to 0 here: 100 bytes becoming 120 read as "—" and 0
    // %, where savedPercent would give -20.
    const qint64 percent = metadata.fileSize < 1
                               ? 0
                               : roundHalfAwayFromZero(double(std::max<qint64>(saved, 0)) / double(metadata.fileSize) * 100.0);
    return localizedFormat("预计节省 %1$@（%2$@%%）", {amount, decimal(percent)});
}

std::optional<QString> changeNote(const MediaMetadata &metadata, const std::optional<OutputEstimate> &estimate,
                                  std::optional<qint64> targetHeight)
{
    if (!estimate)
        return std::nullopt;
    // The estimate's own warning takes precedence, so a lowered resolution is not mentioned beside
    // it.
    if (estimate->riskMessage)
        return estimate->riskMessage;
    // Only a reduction is worth a note; an equal or greater target height yields none.
    if (targetHeight && *targetHeight < metadata.height)
        return localizedFormat("分辨率将降低（%1$@p → %2$@p）", {decimal(metadata.height), decimal(*targetHeight)});
    return std::nullopt;
}

std::optional<QString> largeFileNote(const MediaMetadata &metadata, const std::optional<OutputEstimate> &estimate)
{
    if (estimate)
        return std::nullopt;
    // One of the three limits is enough for a note: a height from 1440, 50 frames per second, or
    // 15000 kbps. An unknown frame rate or bitrate does not count as reaching its limit.
    const bool tall = metadata.height > 1439;
    const bool fast = metadata.frameRate && *metadata.frameRate >= 50;
    const bool dense = metadata.videoBitrateKbps && *metadata.videoBitrateKbps >= 15000;
    if (!tall && !fast && !dense)
        return std::nullopt;

    // Resolution and any known bitrate are listed even when they did not trigger the note, the
    // frame rate only when it did. A 1920×1080 file at 60 fps and 8000 kbps qualifies by frame
    // rate alone, yet all three appear.
    QStringList reasons{resolutionLabel(metadata.width, metadata.height)};
    if (fast)
        reasons.append(QString::number(*metadata.frameRate, 'f', 0) + QStringLiteral(" fps"));
    if (metadata.videoBitrateKbps)
        reasons.append(bitrateText(*metadata.videoBitrateKbps));
    return localized("文件较大的主要原因：") + reasons.join(separator);
}

} // namespace MediaInfoBar

/*
 * Supplies the labels, the container choices and the one setter that SubtitlePanelState does not
 * define in its header. Raw values and titles are made from the same literals: rawValue returns
 * them as they stand, while title passes them through localized() at each call, so a title can
 * follow the interface language. Container choice goes from the full list in containers() through
 * offeredContainers(), which narrows it by export kind and source.
 */
#include "ui/subtitles/state/SubtitlePanelState.h"

#include "media/TranscodeCapabilities.h"
#include "services/Localization.h"

QList<SubtitlePanelState::ExportResolution> SubtitlePanelState::allExportResolutions()
{
    return {ExportResolution::original, ExportResolution::p1080, ExportResolution::p720, ExportResolution::p480};
}

QString SubtitlePanelState::rawValue(ExportResolution resolution)
{
    switch (resolution) {
    case ExportResolution::original:
        return QStringLiteral("原始");
    case ExportResolution::p1080:
        return QStringLiteral("1080p");
    case ExportResolution::p720:
        return QStringLiteral("720p");
    case ExportResolution::p480:
        return QStringLiteral("480p");
    }
    // Reached only by a value outside the enum; the result is then a null string.
    return {};
}

QList<SubtitlePanelState::BitrateMode> SubtitlePanelState::allBitrateModes()
{
    return {BitrateMode::encoderDefault, BitrateMode::original, BitrateMode::custom};
}

QString SubtitlePanelState::rawValue(BitrateMode mode)
{
    switch (mode) {
    case BitrateMode::encoderDefault:
        return QStringLiteral("默认");
    case BitrateMode::original:
        return QStringLiteral("原始码率");
    case BitrateMode::custom:
        return QStringLiteral("自定义");
    }
    return {};
}

QString SubtitlePanelState::title(ExportResolution resolution)
{
    switch (resolution) {
    case ExportResolution::original:
        return localized("原始");
    case ExportResolution::p1080:
        return localized("1080p");
    case ExportResolution::p720:
        return localized("720p");
    case ExportResolution::p480:
        return localized("480p");
    }
    return {};
}

QString SubtitlePanelState::title(BitrateMode mode)
{
    switch (mode) {
    case BitrateMode::encoderDefault:
        return localized("默认");
    case BitrateMode::original:
        return localized("原始码率");
    case BitrateMode::custom:
        return localized("自定义");
    }
    return {};
}

const QStringList &SubtitlePanelState::containers()
{
    static const QStringList list{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("mkv")};
    return list;
}

QStringList SubtitlePanelState::offeredContainers(bool burn, const std::optional<MediaMetadata> &source)
{
    // Tested before the source, so a burn gets the same two containers even when the source is
    // unknown.
    if (burn)
        return {QStringLiteral("mp4"), QStringLiteral("mov")};
    if (!source)
        return containers();
    TranscodeCapabilities::StreamCodecs streams = TranscodeCapabilities::streamCodecs(*source);
    // The source's own subtitle tracks make way for the new one.
    streams.subtitles = {QStringLiteral("SRT")};
    QStringList offered = TranscodeCapabilities::containersHolding(containers(), streams);
    // An empty answer falls back to mkv, so the caller has at least one container to choose.
    return offered.isEmpty() ? QStringList{QStringLiteral("mkv")} : offered;
}

void SubtitlePanelState::setPendingTranslationClearAction(Action action)
{
    // Does not go through assign(): std::function has no equality between two functions. Clearing
    // the action with an empty one therefore notifies too.
    pendingTranslationClearAction_ = std::move(action);
    Q_EMIT changed();
}

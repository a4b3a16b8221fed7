#pragma once

#include "batch/common/BatchSubtitleTypes.h"

#include <QString>

#include <array>
#include <optional>

// The batch option enumerations' raw values (their Chinese labels, which is
// what settings code compares), titles and explanations, and the small
// texts and rules built on the batch values.

QString rawValue(BatchSubtitleSourcePreference value);
QString rawValue(BatchProcessingOrder value);
QString rawValue(BatchSplitTiming value);
QString rawValue(BatchOutputContainer value);
QString rawValue(BatchNamingStyle value);
QString rawValue(BatchOutputLocation value);
QString rawValue(BatchVideoQuality value);
QString rawValue(VideoOrientation value);

// Every case in order, for each option enumeration.
template <typename Option> struct BatchOptionCases;
template <> struct BatchOptionCases<BatchSubtitleSourcePreference> {
    static constexpr std::array all{BatchSubtitleSourcePreference::automatic,
                                    BatchSubtitleSourcePreference::preferEmbedded};
};
template <> struct BatchOptionCases<BatchProcessingOrder> {
    static constexpr std::array all{BatchProcessingOrder::listed, BatchProcessingOrder::durationAscending};
};
template <> struct BatchOptionCases<BatchSplitTiming> {
    static constexpr std::array all{BatchSplitTiming::beforeTranslation, BatchSplitTiming::afterTranslation};
};
template <> struct BatchOptionCases<BatchOutputContainer> {
    static constexpr std::array all{BatchOutputContainer::mp4, BatchOutputContainer::followSource};
};
template <> struct BatchOptionCases<BatchNamingStyle> {
    static constexpr std::array all{BatchNamingStyle::chineseSuffix, BatchNamingStyle::languageTag};
};
template <> struct BatchOptionCases<BatchOutputLocation> {
    static constexpr std::array all{BatchOutputLocation::subfolder, BatchOutputLocation::sourceFolder};
};
template <> struct BatchOptionCases<BatchVideoQuality> {
    static constexpr std::array all{BatchVideoQuality::high, BatchVideoQuality::balanced, BatchVideoQuality::small};
};
template <> struct BatchOptionCases<VideoOrientation> {
    static constexpr std::array all{VideoOrientation::landscape, VideoOrientation::portrait};
};

// The case whose raw value equals `raw` exactly; nothing otherwise.
template <typename Option> std::optional<Option> batchOptionFromRawValue(const QString &raw)
{
    for (Option option : BatchOptionCases<Option>::all) {
        if (rawValue(option) == raw)
            return option;
    }
    return std::nullopt;
}

// The raw value looked up in the interface language.
template <typename Option> QString batchOptionTitle(Option option);
// The title kept as a message, written in the language of the moment it is shown.
LocalizedMessage batchOptionTitleMessage(BatchOutputLocation option);

QString helpText(BatchSubtitleSourcePreference value);
QString helpText(BatchProcessingOrder value);
QString helpText(BatchSplitTiming value);
QString helpText(BatchVideoQuality value);

// The fixed video bitrate of a burn at this pixel height; nothing when the
// encoder chooses (high follows the source, balanced is the encoder default).
std::optional<int> fixedVideoKbps(BatchVideoQuality quality, qint64 pixelHeight);

// Whether a phase of a new plan takes an item in this stage; burnMembers,
// when given, limits the burn phase to those paths.
bool admits(BatchRunPhase phase, const BatchSubtitleStage &stage, const QString &relativePath,
            const std::optional<QSet<QString>> &burnMembers);

// "识别字幕", "翻译字幕" or "生成字幕文件", "压制视频".
QString phaseTitle(BatchRunPhase phase, bool translates);

// The text a list row shows for a stage, worded for the effective subtitle
// mode; a failure shows its own message.
QString genericStageLabel(const BatchSubtitleStage &stage, BilingualDisplayMode effectiveMode);

// "59 秒", "1 分 1 秒", "1 小时 1 分": whole seconds rounded half away from zero.
QString formatBatchDuration(double seconds);

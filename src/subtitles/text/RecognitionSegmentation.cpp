/*
 * Converts the choice between merging recognised segments and keeping them as delivered to a
 * settings string and back, and supplies its localized texts. Storing writes what rawValue gives
 * and loading searches for the choice with that same rawValue, so both directions share one
 * spelling.
 */
#include "subtitles/text/RecognitionSegmentation.h"

#include "services/Localization.h"
#include "services/SettingsStore.h"

QString rawValue(RecognitionSegmentation segmentation)
{
    // Any value but mergeSentences becomes "original"; a third choice without its own branch here
    // would be read back as original.
    return segmentation == RecognitionSegmentation::mergeSentences
        ? QStringLiteral("mergeSentences")
        : QStringLiteral("original");
}

std::optional<RecognitionSegmentation> recognitionSegmentationFromRawValue(const QString &raw)
{
    // The match is exact and case-sensitive: "Original" or an empty string finds no choice.
    for (RecognitionSegmentation segmentation : allRecognitionSegmentations) {
        if (rawValue(segmentation) == raw)
            return segmentation;
    }
    return std::nullopt;
}

QString title(RecognitionSegmentation segmentation)
{
    return segmentation == RecognitionSegmentation::mergeSentences ? localized("按句子合并")
                                                                   : localized("原样");
}

QString helpText(RecognitionSegmentation segmentation)
{
    if (segmentation == RecognitionSegmentation::mergeSentences)
        return localized("识别引擎把一句话切成几段时，按句末标点合成一条（最长 7 秒、最多 4 段）；识别结果里没有句末标点时保持原样。只影响之后生成的字幕。");
    return localized("识别引擎给出几段就是几条字幕：不加提示语、不合并、不切分，和常见桌面转写软件默认给出的结果一样。只影响之后生成的字幕。");
}

RecognitionSegmentation storedRecognitionSegmentation(const SettingsStore &defaults)
{
    const std::optional<QString> stored =
        defaults.stringValue(QString::fromLatin1(kRecognitionSegmentationKey));
    if (!stored)
        return RecognitionSegmentation::mergeSentences;
    // An unknown string is only replaced in the result; the settings keep it until the next store.
    return recognitionSegmentationFromRawValue(*stored).value_or(RecognitionSegmentation::mergeSentences);
}

void storeRecognitionSegmentation(SettingsStore &defaults, RecognitionSegmentation segmentation)
{
    defaults.setString(QString::fromLatin1(kRecognitionSegmentationKey), rawValue(segmentation));
}

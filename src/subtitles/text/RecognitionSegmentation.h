#pragma once

#include <QString>

#include <array>
#include <optional>

class SettingsStore;

// Whether recognised segments are merged into sentences or kept exactly as
// the engine delivered them.
enum class RecognitionSegmentation { mergeSentences, original };

inline constexpr std::array<RecognitionSegmentation, 2> allRecognitionSegmentations{
    RecognitionSegmentation::mergeSentences, RecognitionSegmentation::original};

// The settings key holding the raw value of the user's choice.
inline constexpr char kRecognitionSegmentationKey[] = "recognitionSegmentation.v1";

QString rawValue(RecognitionSegmentation segmentation);
std::optional<RecognitionSegmentation> recognitionSegmentationFromRawValue(const QString &rawValue);
QString title(RecognitionSegmentation segmentation);
QString helpText(RecognitionSegmentation segmentation);

// The stored choice; a missing or unknown value means mergeSentences.
RecognitionSegmentation storedRecognitionSegmentation(const SettingsStore &defaults);
void storeRecognitionSegmentation(SettingsStore &defaults, RecognitionSegmentation segmentation);

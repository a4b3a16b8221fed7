#pragma once

#include <QList>
#include <QString>

#include <optional>

// The closed choices of the convert workspace. Each is stored by its
// Simplified Chinese raw value (presets keep them), so the raw values are
// part of the stored format; only the titles follow the interface
// language. Building a case from a text accepts exactly a raw value.

// What the workspace does with the selected files.
enum class ConvertProcessingMode { remux, reencode, audioOnly };
// Which audio tracks a lossless remux keeps.
enum class ConvertAudioPolicyChoice { all, defaultOnly, none, custom };
// Which audio track an extraction takes.
enum class ConvertAudioPickChoice { defaultTrack, ordinal, explicitTrack };
// How a re-encode chooses its bitrate.
enum class ConvertReencodeTargetMode { ratio, cap, manualKbps };
// The format an extraction writes.
enum class ConvertAudioFormatOption { passthrough, mp3, aac, wav, flac, alac };

namespace ConvertOptions {

template <typename Choice>
const QList<Choice> &allCases();

template <typename Choice>
QString rawValue(Choice choice);

template <typename Choice>
std::optional<Choice> fromRawValue(const QString &raw);

// The raw value looked up in the interface language.
template <typename Choice>
QString title(Choice choice);

QString subtitle(ConvertProcessingMode mode);
QString help(ConvertProcessingMode mode);
QString help(ConvertAudioPolicyChoice choice);
QString help(ConvertAudioPickChoice choice);

// "mp3", "m4a", "wav", "flac"; none for passthrough (the source codec decides).
std::optional<QString> fileExtension(ConvertAudioFormatOption format);

} // namespace ConvertOptions

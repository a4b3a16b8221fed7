#pragma once

#include "batch/common/BatchSubtitleTypes.h"

#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

// The names every batch output is given. The list finds its own earlier
// work by these names, so they are pure functions of the item's path and
// the settings: the same settings always give the same names.
namespace BatchOutputNaming {

// The output folder's name in the interface language, inside the scanned
// or chosen folder.
QString outputFolderName();
// The output folder inside `base`: one already there under the name it has
// in any interface language (so a run finds the outputs it wrote under
// another language), else one named in this language.
QString outputFolderPath(const QString &base);
// Holds partial videos of interrupted burns, inside the output folder.
QString leftoverFolderName();

// Source extensions a follow-source output keeps: mp4, mov, m4v.
const QSet<QString> &followableContainers();

// The target-language row's id ("en", "zh-Hans"); else the name with only
// its letters, digits, "_" and "-"; else "translated".
QString languageTag(const QString &targetLanguageName);

// "_双语字幕", "-bilingual", ..., "_字幕烧录" or "-" + the language tag.
QString videoSuffix(BilingualDisplayMode mode, BatchNamingStyle namingStyle, const QString &languageTag);

// What follows the video's name and a dot in a subtitle file's name:
// "translated.srt", "bilingual-中-14.srt", "translated-长-20-译后.srt".
QString srtFileName(BilingualDisplayMode mode, SentenceSplitter::Tier tier, std::optional<int> maxCharsPerCue,
                    BatchSplitTiming splitTiming);

// The burned video's extension for a source name and the container choice.
QString outputExtension(const QString &sourceName, BatchOutputContainer container);

// An item's identity below a scanned folder: the path after the folder's
// path and a "/", trimmed of slashes; a file outside the folder gives its
// own name.
QString relativePath(const QUrl &file, const QUrl &folder);

// The hidden file a burn writes before it is complete:
// .../clip_字幕烧录.mp4 → .../.clip_字幕烧录.partial.mp4.
QUrl partialURL(const QUrl &finalURL);
// The bytes a partial's name has beyond its final name's: "." and ".partial".
constexpr qsizetype partialNameExtraBytes = 9;

} // namespace BatchOutputNaming

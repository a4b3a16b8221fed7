#pragma once

#include "services/LocalizedMessage.h"
#include "subtitles/text/LanguageIdentifier.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

// Simplified/Traditional conversion on the device. A translation run whose
// texts are Chinese and whose target is the other Chinese script needs no
// translation service: the characters are mapped locally, at once.
namespace ChineseScriptConversion {

// The user's choice for such a run: swap glyphs locally, or let the chosen
// provider rewrite the wording for the target region.
enum class Mode { glyphOnly, idiomatic };
inline constexpr std::array<Mode, 2> allModes{Mode::glyphOnly, Mode::idiomatic};

QString rawValue(Mode mode);
std::optional<Mode> modeFromRawValue(const QString &rawValue);
QString title(Mode mode);
QString helpText(Mode mode);

// The outcome of a local conversion.
enum class Direction { toSimplified, toTraditional };

QString title(Direction direction);
// The same kept to be written in the interface language when shown.
LocalizedMessage titleMessage(Direction direction);
// The ICU transform the direction applies: "Hant-Hans" or "Hans-Hant".
QString transformIdentifier(Direction direction);

// The direction when converting the texts (a document's original texts, in
// order) is all a translation into the language `targetLanguageID` (the id
// of a target-language row: "zh-Hans", "zh-Hant", "en", ...) needs; nothing
// when a real translation is needed. An id, never a shown name: names
// depend on the interface language.
std::optional<Direction> direction(const QStringList &texts, const QString &targetLanguageID);
std::optional<Direction> direction(const QStringList &texts, const QString &targetLanguageID,
                                   const LanguageIdentifier &identifier);
// The same decision for a run in `mode`. Glyphs only is the user's word
// that the Chinese writing changes on this computer and nothing goes to a
// service: for a Chinese target it is a local conversion whatever the texts
// hold (Chinese runs are converted, everything else stays as it is), and
// the texts are never asked.
std::optional<Direction> direction(const QStringList &texts, const QString &targetLanguageID, Mode mode);
std::optional<Direction> direction(const QStringList &texts, const QString &targetLanguageID, Mode mode,
                                   const LanguageIdentifier &identifier);
// The direction toward a target row ("zh-Hans", "zh-Hant"); nothing for
// every other target.
std::optional<Direction> targetDirection(const QString &targetLanguageID);
// Whether a run in `mode` toward `targetLanguageID` stays on this computer
// whatever the document holds: glyphs only toward a Chinese target.
bool isCharactersOnly(Mode mode, const QString &targetLanguageID);

// Nothing when the transform cannot be created or applied.
std::optional<QString> convert(const QString &text, Direction direction);

// The same for a cue's text, line by line: a line written in Japanese or
// Korean (it holds kana or Hangul) keeps its kanji or hanja as they are;
// every other line is converted (only its Han characters change).
std::optional<QString> convertChineseRuns(const QString &text, Direction direction);

// Whether the identifier names Chinese with a probability of at least 0.9.
bool isConfidentlyChinese(const QString &text);
bool isConfidentlyChinese(const QString &text, const LanguageIdentifier &identifier);

// Whether one character has a code point among the CJK Unified Ideographs,
// Extension A or the Compatibility Ideographs.
bool containsHanCharacter(QStringView character);

} // namespace ChineseScriptConversion

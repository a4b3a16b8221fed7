#pragma once

#include "services/LocalizedMessage.h"
#include "subtitles/text/LanguageIdentifier.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Text functions of translation: grouping cues into translation units and
// splitting a unit's translation back over its cues, a letter test for model
// output, and the check that a document is already in the target language.
// Lengths and positions are in user-perceived characters (grapheme
// clusters) unless a function says Unicode scalars. Pure; any thread.
namespace SubtitleGrouping {

// Consecutive ascending cue indices.
using Unit = QList<int>;

// The ICU pattern of a sentence end, verbatim.
extern const char16_t *const sentenceEndPattern;

bool endsSentence(const QString &text);
// Units of at most four cues, at most 320 characters when they hold more
// than one, ending after a cue that ends a sentence. A blank cue, or one
// holding a non-empty `standaloneMarker`, is a unit by itself.
QList<Unit> groupUnits(const QStringList &texts, const std::optional<QString> &standaloneMarker = std::nullopt);
// Trimmed pieces joined by one space, none beside a CJK character.
QString joinTexts(const QStringList &texts);
// One text per source, cut in proportion to the source lengths at nearby
// punctuation or spaces.
QStringList redistribute(const QString &translated, const QStringList &sources);
// The best cut position in [lowerBound, upperBound] near `target`.
int bestCut(const QStringList &characters, int target, int lowerBound, int upperBound);
QStringList splitEvenly(const QStringList &characters, int count);

// Digits or letters of the Latin, Cyrillic, Thai, kana, Han or Hangul
// ranges, by Unicode scalar.
bool hasLetterContent(const QString &text);
// Without bracketed, parenthesised, angled and braced parts, music signs,
// arrows, ellipses and dashes.
QString stripAnnotations(const QString &text);
// Unicode scalars that are letters or marks.
int letterCount(const QString &text);

enum class ScriptClass { cjk, latin, cyrillic, other };
ScriptClass scriptClass(const QString &languageCode);
bool isScriptDominant(const QString &text, const QString &languageCode);
bool matchesChineseVariant(const QString &text, const QString &languageCode);
bool isInLanguage(const QString &text, const QString &languageCode, const LanguageIdentifier &identifier);
QStringList chunksForLanguageCheck(const QStringList &texts);

// "源语言与目标语言相同（…），已跳过翻译" when the texts are already written in
// the target language (a display name of the language table); nothing
// otherwise, so the caller translates as usual.
std::optional<LocalizedMessage> sameLanguageNote(const QStringList &texts, const QString &targetLanguageName,
                                        const LanguageIdentifier &identifier = defaultLanguageIdentifier());

} // namespace SubtitleGrouping

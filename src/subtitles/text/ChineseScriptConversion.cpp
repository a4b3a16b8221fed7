/*
 * Decides whether a translation into Chinese is only a change of script, and makes that change
 * with ICU transliterators. The shorter direction() overloads fill in the idiomatic mode or the
 * default identifier and end in the four-argument one, which answers at once for glyphOnly and
 * otherwise puts the texts through a series of tests. The last of those tests and
 * convertChineseRuns both go through convert(), which takes its transform from a per-thread cache.
 * A failed conversion comes back as an empty optional, never as partly converted text.
 */
#include "subtitles/text/ChineseScriptConversion.h"

#include "services/Localization.h"
#include "subtitles/text/TextUnits.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <limits>
#include <memory>

namespace {

// A sample shorter than this says too little to decide on.
constexpr qsizetype kMinimumSampleCharacters = 20;
constexpr double kConfidentProbability = 0.9;
// At least this share of the letters must be Han characters.
constexpr double kMinimumHanShare = 0.5;
// A line with this many letters and no Han among them is foreign text.
constexpr qsizetype kForeignLineLetters = 8;
// More foreign lines than this share means the texts are mixed languages.
constexpr double kMaximumForeignShare = 0.1;

// Joins a leading surrogate pair into one code point; a lone surrogate comes back as it is, and an
// empty view gives 0.
char32_t firstCodePoint(QStringView character)
{
    if (character.size() >= 2 && character[0].isHighSurrogate() && character[1].isLowSurrogate())
        return QChar::surrogateToUcs4(character[0], character[1]);
    return character.isEmpty() ? 0 : character[0].unicode();
}

bool isLetter(QStringView character)
{
    // The Unicode Alphabetic property covers Han ideographs as well as Latin letters, so Han
    // characters are part of every letter count below; digits and punctuation are not.
    return !character.isEmpty() && u_isUAlphabetic(static_cast<UChar32>(firstCodePoint(character)));
}

bool isHanCodePoint(char32_t codePoint)
{
    return (codePoint >= 0x4E00 && codePoint <= 0x9FFF)
        || (codePoint >= 0x3400 && codePoint <= 0x4DBF)
        || (codePoint >= 0xF900 && codePoint <= 0xFAFF);
}

// The result holds views into `text`, not copies, so the text must outlive the list.
QList<QStringView> lettersOf(QStringView text)
{
    QList<QStringView> letters;
    for (QStringView character : TextUnits::characters(text)) {
        if (isLetter(character))
            letters.append(character);
    }
    return letters;
}

qsizetype hanCount(const QList<QStringView> &letters)
{
    qsizetype count = 0;
    for (QStringView letter : letters) {
        if (ChineseScriptConversion::containsHanCharacter(letter))
            ++count;
    }
    return count;
}

bool isKanaOrHangul(char32_t codePoint)
{
    return (codePoint >= 0x3040 && codePoint <= 0x30FF) // hiragana, katakana
        || (codePoint >= 0x31F0 && codePoint <= 0x31FF) // katakana extensions
        || (codePoint >= 0xFF66 && codePoint <= 0xFF9D) // half-width katakana
        || (codePoint >= 0x1100 && codePoint <= 0x11FF) // Hangul jamo
        || (codePoint >= 0x3130 && codePoint <= 0x318F) // compatibility jamo
        || (codePoint >= 0xAC00 && codePoint <= 0xD7AF); // Hangul syllables
}

// Kanji and hanja belong to the Japanese or Korean line they stand in.
bool isJapaneseOrKoreanLine(QStringView line)
{
    for (const char32_t codePoint : line.toUcs4()) {
        if (isKanaOrHangul(codePoint))
            return true;
    }
    return false;
}

bool isForeignLine(QStringView line)
{
    const QList<QStringView> letters = lettersOf(line);
    // The minimum length keeps short interjections and names from counting: "OK" has 2 letters and
    // passes, while "Good morning" has 11 and no Han, so it is foreign.
    return letters.size() >= kForeignLineLetters && hanCount(letters) == 0;
}

// Creating a transliterator compiles its rules, and one instance must not be
// used by two threads at once, so each thread keeps its own per direction.
icu::Transliterator *transliterator(ChineseScriptConversion::Direction direction)
{
    struct Cached {
        bool tried = false;
        std::unique_ptr<icu::Transliterator> instance;
    };
    thread_local Cached cache[2];
    Cached &entry = cache[direction == ChineseScriptConversion::Direction::toSimplified ? 0 : 1];
    // The flag is set before the attempt, so a transform that cannot be created is tried once per
    // thread and gives null from then on.
    if (!entry.tried) {
        entry.tried = true;
        const QString identifier = ChineseScriptConversion::transformIdentifier(direction);
        UErrorCode status = U_ZERO_ERROR;
        entry.instance.reset(icu::Transliterator::createInstance(
            icu::UnicodeString(reinterpret_cast<const UChar *>(identifier.utf16()), identifier.size()),
            UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            entry.instance.reset();
    }
    // The cache keeps ownership: callers must not delete the pointer or hand it to another thread.
    return entry.instance.get();
}

} // namespace

namespace ChineseScriptConversion {

QString rawValue(Mode mode)
{
    return mode == Mode::glyphOnly ? QStringLiteral("glyphOnly") : QStringLiteral("idiomatic");
}

std::optional<Mode> modeFromRawValue(const QString &raw)
{
    // Compares against rawValue() itself, so the two directions cannot drift apart; a string that
    // matches no mode gives nothing.
    for (Mode mode : allModes) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

QString title(Mode mode)
{
    return mode == Mode::glyphOnly ? localized("只转字形") : localized("地道用词");
}

QString helpText(Mode mode)
{
    if (mode == Mode::glyphOnly)
        return localized("只改字形、不改惯用语：简繁字形照着换，用词维持原样。本机瞬时完成，不花钱。");
    return localized("连惯用语一起改成目标地区的说法（转繁体就是台湾本土惯用词语），交给上面选中的翻译引擎重写，代价是慢（约 0.45 秒一条）。");
}

QString title(Direction direction)
{
    return titleMessage(direction).text();
}

LocalizedMessage titleMessage(Direction direction)
{
    return direction == Direction::toSimplified ? localizedMessage("繁体 → 简体（字符级转换）")
                                                : localizedMessage("简体 → 繁体（字符级转换）");
}

QString transformIdentifier(Direction direction)
{
    return direction == Direction::toSimplified ? QStringLiteral("Hant-Hans")
                                                : QStringLiteral("Hans-Hant");
}

std::optional<Direction> direction(const QStringList &texts, const QString &targetLanguageID)
{
    return direction(texts, targetLanguageID, defaultLanguageIdentifier());
}

std::optional<Direction> direction(const QStringList &texts, const QString &targetLanguageID,
                                   const LanguageIdentifier &identifier)
{
    // Without a mode the texts are examined, because idiomatic is the mode that does not return
    // early.
    return direction(texts, targetLanguageID, Mode::idiomatic, identifier);
}

std::optional<Direction> direction(const QStringList &texts, const QString &targetLanguageID, Mode mode)
{
    return direction(texts, targetLanguageID, mode, defaultLanguageIdentifier());
}

std::optional<Direction> targetDirection(const QString &targetLanguageID)
{
    // Only these exact ids match; "zh" or "zh-CN" counts as no Chinese target.
    if (targetLanguageID == u"zh-Hans")
        return Direction::toSimplified;
    if (targetLanguageID == u"zh-Hant")
        return Direction::toTraditional;
    return std::nullopt;
}

bool isCharactersOnly(Mode mode, const QString &targetLanguageID)
{
    return mode == Mode::glyphOnly && targetDirection(targetLanguageID).has_value();
}

std::optional<Direction> direction(const QStringList &texts, const QString &targetLanguageID, Mode mode,
                                   const LanguageIdentifier &identifier)
{
    const std::optional<Direction> target = targetDirection(targetLanguageID);
    if (!target)
        return std::nullopt;
    const Direction candidate = *target;

    // The user's choice decides, never the text: a document with little or
    // no Chinese in it still sends nothing anywhere.
    if (mode == Mode::glyphOnly)
        return candidate;

    // One entry per non-blank text, so a text with line breaks inside it still counts once in the
    // foreign share below.
    QStringList lines;
    for (const QString &text : texts) {
        const QStringView trimmed = TextUnits::trimmed(text);
        if (!trimmed.isEmpty())
            lines.append(trimmed.toString());
    }
    const QString sample = lines.join(u'\n');
    // Also ends the run when every text was blank, which keeps lines.size() above zero for the
    // division further down.
    if (TextUnits::characterCount(sample) < kMinimumSampleCharacters)
        return std::nullopt;
    if (!isConfidentlyChinese(sample, identifier))
        return std::nullopt;

    const QList<QStringView> letters = lettersOf(sample);
    if (letters.isEmpty())
        return std::nullopt;
    // Exactly half is enough: 15 Han among 30 letters give 0.5 and go on, 12 among 30 give 0.4 and
    // need a real translation.
    if (double(hanCount(letters)) / double(letters.size()) < kMinimumHanShare)
        return std::nullopt;

    qsizetype foreignLines = 0;
    for (const QString &line : lines) {
        if (isForeignLine(line))
            ++foreignLines;
    }
    // The whole sample can look Chinese while some lines are not. With 20 lines, 2 foreign ones
    // give 0.1 and are accepted; 3 give 0.15 and are not.
    if (double(foreignLines) / double(lines.size()) > kMaximumForeignShare)
        return std::nullopt;

    const std::optional<QString> converted = convert(sample, candidate);
    // A trial conversion that changes nothing means the sample has no characters to map toward the
    // target, as when it is already in that script, so a local conversion would achieve nothing.
    if (!converted || *converted == sample)
        return std::nullopt;
    return candidate;
}

std::optional<QString> convert(const QString &text, Direction direction)
{
    icu::Transliterator *transform = transliterator(direction);
    // ICU string lengths are int32_t, so the size is checked before it is narrowed below.
    if (!transform || text.size() > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    icu::UnicodeString buffer(reinterpret_cast<const UChar *>(text.utf16()),
                              static_cast<int32_t>(text.size()));
    // ICU marks a string bogus when it cannot allocate its storage; this is checked again after
    // the transform, which may grow the buffer.
    if (buffer.isBogus())
        return std::nullopt;
    transform->transliterate(buffer);
    if (buffer.isBogus())
        return std::nullopt;
    // Copies the characters out, since the buffer dies on return; the length is passed because
    // getBuffer() does not promise a terminator.
    return QString(reinterpret_cast<const QChar *>(buffer.getBuffer()), buffer.length());
}

std::optional<QString> convertChineseRuns(const QString &text, Direction direction)
{
    // Splitting keeps empty lines, so the join restores the same line breaks. Working by line lets
    // one Japanese line of a cue stay untouched while the Chinese line beside it is converted.
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        if (isJapaneseOrKoreanLine(line))
            continue;
        const std::optional<QString> converted = convert(line, direction);
        // One failed line drops the whole result, so the caller never gets a mix of converted and
        // unconverted lines.
        if (!converted)
            return std::nullopt;
        line = *converted;
    }
    return lines.join(u'\n');
}

bool isConfidentlyChinese(const QString &text)
{
    return isConfidentlyChinese(text, defaultLanguageIdentifier());
}

bool isConfidentlyChinese(const QString &text, const LanguageIdentifier &identifier)
{
    const std::optional<LanguageHypothesis> hypothesis = identifier.mostLikelyLanguage(text);
    // The probability must pass before the language counts: Chinese at 0.85 is refused, at 0.9 it
    // is accepted.
    if (!hypothesis || hypothesis->probability < kConfidentProbability)
        return false;
    return hypothesis->languageCode == u"zh-Hans" || hypothesis->languageCode == u"zh-Hant";
}

bool containsHanCharacter(QStringView character)
{
    // A character may hold several code points, such as an ideograph followed by a variation
    // selector; one Han code point among them is enough.
    for (char32_t codePoint : character.toUcs4()) {
        if (isHanCodePoint(codePoint))
            return true;
    }
    return false;
}

} // namespace ChineseScriptConversion

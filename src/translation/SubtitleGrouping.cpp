/*
 * Groups cues into units for translation, spreads a translated unit back over its cues, and
 * detects documents already in the target language. On the way out groupUnits uses endsSentence to
 * choose unit borders, and joinTexts makes one text of several pieces. On the way back
 * redistribute picks cuts with bestCut, or falls back to splitEvenly. sameLanguageNote strips
 * annotations and then runs isInLanguage on the whole text and on each chunk. The only shared
 * state is constant tables and patterns, built on first use.
 */
#include "translation/SubtitleGrouping.h"

#include "services/Localization.h"
#include "subtitles/text/ChineseScriptConversion.h"
#include "subtitles/text/TextUnits.h"
#include "translation/TranslationLanguage.h"

#include <QRegularExpression>
#include <QSet>

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace SubtitleGrouping {

// The lookbehinds reject a full stop after a capital letter, another full stop or a listed
// abbreviation, so "Mr." and "U.S." do not end a sentence. "Wait..." does not either, while
// "Wait…" does. Closing quotes and brackets may follow the mark.
const char16_t *const sentenceEndPattern =
    uR"((?:[。！？!?……]|(?<![A-Z])(?<!\.)(?<!\bMr)(?<!\bMrs)(?<!\bDr)(?<!\bSt)(?<!\bJr)(?<!\bvs)(?<!\bNo)(?<!\bFig)(?<!\betc)\.)['"”』」）)\]]*\s*$)";

namespace {

constexpr int largestJoinedLength = 320;
constexpr int mostCuesPerUnit = 4;

const icu::RegexPattern &sentenceEnd()
{
    // Compiled once and shared, as an ICU pattern is immutable; endsSentence makes its own matcher
    // for each call because matchers carry state.
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError;
        std::unique_ptr<icu::RegexPattern> compiled(
            icu::RegexPattern::compile(icu::UnicodeString(sentenceEndPattern), 0, parseError, status));
        if (U_FAILURE(status) || !compiled)
            std::abort();
        return compiled;
    }();
    return *pattern;
}

// Classifies a grapheme cluster by its first scalar, so combining marks after the base are
// ignored. Empty input gives 0, which lies outside the CJK ranges tested below.
char32_t firstScalar(QStringView character)
{
    if (character.isEmpty())
        return 0;
    const QChar first = character.front();
    if (first.isHighSurrogate() && character.size() > 1 && character.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(first, character.at(1));
    return first.unicode();
}

// The ranges take in CJK punctuation and full-width forms as well as letters, so no space is added
// beside "。" or "，".
bool isJoiningCJK(QStringView character)
{
    const char32_t c = firstScalar(character);
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF)
           || (c >= 0xFF00 && c <= 0xFFEF);
}

bool isWhite(QStringView character)
{
    return !character.isEmpty() && TextUnits::isWhiteSpaceOrNewline(firstScalar(character));
}

QStringList charactersOf(const QString &text)
{
    QStringList out;
    for (QStringView character : TextUnits::characters(text))
        out.append(character.toString());
    return out;
}

QString trimmedText(const QString &text)
{
    return TextUnits::trimmed(text).toString();
}

const QString &breakPunctuation()
{
    static const QString set = QStringLiteral(",.;:!?、，。；：！？…—-–\"'）)]】》」』");
    return set;
}

// Chinese function words that read badly when separated from their neighbours; bestCut lowers the
// score of a cut that touches one.
const QSet<QString> &weakBreakCharacters()
{
    static const QSet<QString> set = [] {
        QSet<QString> s;
        for (const QChar c : QStringLiteral("的了是在和与或而就都也被把对从向为以及又很更"))
            s.insert(QString(c));
        return s;
    }();
    return set;
}

bool isBreakPunctuation(const QString &character)
{
    // A cluster of more than one UTF-16 unit, such as a mark with a combining accent, does not
    // count as punctuation.
    return character.size() == 1 && breakPunctuation().contains(character.front());
}

// Each Unicode scalar of `text`, in order.
QList<char32_t> scalars(const QString &text)
{
    QList<char32_t> out;
    for (const char32_t c : text.toUcs4())
        out.append(c);
    return out;
}

bool isLetterScalar(char32_t c)
{
    // Marks count along with letters, so scripts that write vowels as combining signs are not
    // undercounted.
    return (U_GET_GC_MASK(UChar32(c)) & (U_GC_L_MASK | U_GC_M_MASK)) != 0;
}

// Expects a scalar that isLetterScalar accepted: the range C0-24F also contains the signs × and ÷,
// which would otherwise pass as Latin.
ScriptClass classOfLetter(char32_t c)
{
    if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF)
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0xAC00 && c <= 0xD7AF))
        return ScriptClass::cjk;
    if ((c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A) || (c >= 0xC0 && c <= 0x24F)
        || (c >= 0x1E00 && c <= 0x1EFF))
        return ScriptClass::latin;
    if (c >= 0x400 && c <= 0x4FF)
        return ScriptClass::cyrillic;
    return ScriptClass::other;
}

} // namespace

bool endsSentence(const QString &text)
{
    qsizetype end = text.size();
    // White_Space, line breaks included.
    while (end > 0) {
        const QChar last = text.at(end - 1);
        // A surrogate pair is tested and removed as one scalar, so the end never falls inside a
        // pair.
        if (last.isLowSurrogate() && end > 1 && text.at(end - 2).isHighSurrogate()) {
            if (!u_hasBinaryProperty(UChar32(QChar::surrogateToUcs4(text.at(end - 2), last)), UCHAR_WHITE_SPACE))
                break;
            end -= 2;
            continue;
        }
        if (!u_hasBinaryProperty(UChar32(last.unicode()), UCHAR_WHITE_SPACE))
            break;
        --end;
    }
    if (end == 0)
        return false;
    const icu::UnicodeString remainder(reinterpret_cast<const UChar *>(text.utf16()), int32_t(end));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(sentenceEnd().matcher(remainder, status));
    if (U_FAILURE(status) || !matcher)
        return false;
    const bool found = matcher->find(status);
    return U_SUCCESS(status) && found;
}

// Each index lands in exactly one unit, in order. With unpunctuated cues of 200, 100 and 50
// characters, the first two share a unit of 300; the third would make 350, over the limit of 320,
// so it opens the next unit.
QList<Unit> groupUnits(const QStringList &texts, const std::optional<QString> &standaloneMarker)
{
    QList<Unit> units;
    Unit open;
    int length = 0;
    auto close = [&] {
        if (!open.isEmpty())
            units.append(open);
        open.clear();
        length = 0;
    };
    for (int i = 0; i < texts.size(); ++i) {
        const QString &text = texts.at(i);
        const bool marked = standaloneMarker && !standaloneMarker->isEmpty() && text.contains(*standaloneMarker);
        if (TextUnits::trimmed(text).isEmpty() || marked) {
            // The open unit is closed first, so no unit spans a blank or marked cue and the
            // indices inside a unit stay consecutive.
            close();
            units.append(Unit{i});
            continue;
        }
        const int count = int(TextUnits::characterCount(text));
        // The limits are tested only against a unit that already has a cue, so a single cue longer
        // than the limit is kept whole.
        if (!open.isEmpty() && !(open.size() < mostCuesPerUnit && length + count <= largestJoinedLength))
            close();
        open.append(i);
        if (endsSentence(text))
            close();
        else
            length += count;
    }
    close();
    return units;
}

QString joinTexts(const QStringList &texts)
{
    QString result;
    for (const QString &text : texts) {
        const QString piece = trimmedText(text);
        if (piece.isEmpty())
            continue;
        if (!result.isEmpty()) {
            const QList<QStringView> resultCharacters = TextUnits::characters(result);
            const QList<QStringView> pieceCharacters = TextUnits::characters(piece);
            // One CJK side is enough to drop the space: "Hello" and "world" give "Hello world",
            // but "你好" and "world" give "你好world". Both lists are non-empty because empty pieces
            // were skipped.
            if (!isJoiningCJK(resultCharacters.last()) && !isJoiningCJK(pieceCharacters.first()))
                result += QLatin1Char(' ');
        }
        result += piece;
    }
    return result;
}

// Integer division spreads the remainder: 5 characters over 3 pieces give lengths 1, 2 and 2. With
// fewer characters than pieces some repeat instead of leaving a gap, so "ab" over 3 gives "a",
// "a", "b".
QStringList splitEvenly(const QStringList &characters, int count)
{
    if (count <= 0)
        return {};
    const qsizetype n = characters.size();
    // An empty translation still yields one visible text per cue.
    if (n == 0)
        return QStringList(count, QStringLiteral("\u2026"));
    QStringList pieces;
    for (int i = 0; i < count; ++i) {
        const qsizetype f = n * i / count;
        const qsizetype g = n * (i + 1) / count;
        QString piece = f < g ? characters.mid(f, g - f).join(QString())
                              : characters.at(std::min(n - 1, f));
        const QString trimmed = trimmedText(piece);
        pieces.append(trimmed.isEmpty() ? piece : trimmed);
    }
    return pieces;
}

// A cut at v falls between characters v-1 and v, so lowerBound must be at least 1 and upperBound
// below the size. Each step away from the target costs one point: punctuation 3 away scores 5, the
// same as a space right at the target.
int bestCut(const QStringList &characters, int target, int lowerBound, int upperBound)
{
    int best = lowerBound;
    int bestScore = 0;
    bool first = true;
    for (int v = lowerBound; v <= upperBound; ++v) {
        const QString &c = characters.at(v - 1);
        const QString &b = characters.at(v);
        const int d = std::abs(v - target);
        int score = 0;
        if (isBreakPunctuation(c))
            score = 8 - d;
        else if (isWhite(c) || isWhite(b))
            score = 5 - d;
        else if (!isJoiningCJK(c) && !isJoiningCJK(b))
            score = -12 - d;
        else
            score = -d;
        if (weakBreakCharacters().contains(c))
            score -= 3;
        if (weakBreakCharacters().contains(b))
            score -= 4;
        // The strict comparison keeps the earliest position among equal scores.
        if (first || score > bestScore) {
            best = v;
            bestScore = score;
            first = false;
        }
    }
    return best;
}

// Cuts follow the running share of the source lengths: for sources of 10 and 30 characters and a
// translation of 20, the target is 10 * 20 / 40 = 5, which bestCut may then shift to a better
// break.
QStringList redistribute(const QString &translated, const QStringList &sources)
{
    const int count = int(sources.size());
    if (count < 2)
        return {translated};
    const QStringList characters = charactersOf(translated);
    const int n = int(characters.size());
    if (n < count)
        return splitEvenly(characters, count);

    QList<int> weights;
    long long total = 0;
    for (const QString &source : sources) {
        // A weight of at least 1 keeps the total above zero and gives an empty source a share.
        const int weight = std::max<int>(1, int(TextUnits::characterCount(source)));
        weights.append(weight);
        total += weight;
    }
    QList<int> cuts;
    int lower = 1;
    long long running = 0;
    for (int k = 0; k < count - 1; ++k) {
        running += weights.at(k);
        const int target = int(std::round(double(running) * double(n) / double(total)));
        // Leaves at least one character for each later piece: with 10 characters and 3 sources the
        // first cut may be at most 8 and the second at most 9. Together with lower = cut + 1 this
        // keeps every piece non-empty.
        const int upper = n - (count - 1 - k);
        if (upper < lower)
            return splitEvenly(characters, count);
        const int cut = bestCut(characters, target, lower, upper);
        cuts.append(cut);
        lower = cut + 1;
    }
    QStringList pieces;
    int start = 0;
    cuts.append(n);
    for (const int cut : std::as_const(cuts)) {
        const QString piece = characters.mid(start, cut - start).join(QString());
        const QString trimmed = trimmedText(piece);
        // A piece of pure white space falls back to its first character, so the piece is not an
        // empty string.
        pieces.append(trimmed.isEmpty() ? characters.at(start) : trimmed);
        start = cut;
    }
    return pieces;
}

bool hasLetterContent(const QString &text)
{
    for (const char32_t c : scalars(text)) {
        if ((c >= 0x30 && c <= 0x39) || (c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A)
            || (c >= 0xC0 && c <= 0x24F) || (c >= 0x400 && c <= 0x4FF) || (c >= 0xE00 && c <= 0xE7F)
            || (c >= 0x3040 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF))
            return true;
    }
    return false;
}

QString stripAnnotations(const QString &text)
{
    // The negated classes also match line breaks, so an annotation may run over several lines,
    // while an opening bracket without its partner stays. The last hyphen in the final class is
    // literal.
    static const QList<QRegularExpression> patterns{
        QRegularExpression(QStringLiteral(R"(\[[^\]]*\])")),
        QRegularExpression(QStringLiteral(R"(\([^\)]*\))")),
        QRegularExpression(QStringLiteral("（[^）]*）")),
        QRegularExpression(QStringLiteral("<[^>]*>")),
        QRegularExpression(QStringLiteral(R"(\{[^\}]*\})")),
        QRegularExpression(QStringLiteral("[♪♫→…—–-]")),
    };
    QString stripped = text;
    for (const QRegularExpression &pattern : patterns)
        stripped.replace(pattern, QStringLiteral(" "));
    return trimmedText(stripped);
}

int letterCount(const QString &text)
{
    int count = 0;
    for (const char32_t c : scalars(text))
        count += isLetterScalar(c) ? 1 : 0;
    return count;
}

ScriptClass scriptClass(const QString &languageCode)
{
    if (languageCode == QStringLiteral("zh-Hans") || languageCode == QStringLiteral("zh-Hant")
        || languageCode == QStringLiteral("ja") || languageCode == QStringLiteral("ko"))
        return ScriptClass::cjk;
    if (languageCode == QStringLiteral("ru"))
        return ScriptClass::cyrillic;
    // Codes not listed above, such as "en", count as Latin; ScriptClass::other is not returned.
    return ScriptClass::latin;
}

// Needs at least 70% of the letters in the wanted script and at most 10% in each other one. For
// Chinese, 80 Han, 10 Latin and 10 Cyrillic letters pass, but 75 Han and 25 Latin fail.
bool isScriptDominant(const QString &text, const QString &languageCode)
{
    // Indexed by the enumerator values of ScriptClass, so the size and the loop below must grow
    // with that enum.
    int counts[4] = {0, 0, 0, 0};
    int total = 0;
    for (const char32_t c : scalars(text)) {
        if (!isLetterScalar(c))
            continue;
        ++counts[int(classOfLetter(c))];
        ++total;
    }
    // Text without letters belongs to no language here, and the return also prevents a division by
    // zero.
    if (total == 0)
        return false;
    const int wanted = int(scriptClass(languageCode));
    if (double(counts[wanted]) / total < 0.7)
        return false;
    for (int other = 0; other < 4; ++other) {
        if (other != wanted && double(counts[other]) / total > 0.1)
            return false;
    }
    return true;
}

bool matchesChineseVariant(const QString &text, const QString &languageCode)
{
    std::optional<ChineseScriptConversion::Direction> direction;
    if (languageCode == QStringLiteral("zh-Hans"))
        direction = ChineseScriptConversion::Direction::toSimplified;
    else if (languageCode == QStringLiteral("zh-Hant"))
        direction = ChineseScriptConversion::Direction::toTraditional;
    else
        return true;
    const std::optional<QString> converted = ChineseScriptConversion::convert(text, *direction);
    // Text is in the wanted variant when converting to it changes nothing, so text made only of
    // characters common to both matches either. A failed conversion counts as no match.
    return converted && *converted == text;
}

// All tests must agree, and the identifier runs only once the script test has passed. It must name
// exactly this language code with a probability of at least 0.9.
bool isInLanguage(const QString &text, const QString &languageCode, const LanguageIdentifier &identifier)
{
    if (!isScriptDominant(text, languageCode))
        return false;
    const std::optional<LanguageHypothesis> hypothesis = identifier.mostLikelyLanguage(text);
    if (!hypothesis || hypothesis->probability < 0.9 || hypothesis->languageCode != languageCode)
        return false;
    return matchesChineseVariant(text, languageCode);
}

QStringList chunksForLanguageCheck(const QStringList &texts)
{
    QStringList chunks;
    QStringList current;
    int total = 0;
    for (const QString &text : texts) {
        current.append(text);
        total += letterCount(text);
        if (total >= 60) {
            chunks.append(current.join(QLatin1Char('\n')));
            current.clear();
            total = 0;
        }
    }
    // A short remainder joins the last chunk, since few letters make identification unreliable.
    // Texts of 40, 30 and 20 letters give one chunk of 90: the first two reach 70 and close it,
    // then the last is added. Only a lone chunk can hold fewer than 60 letters.
    if (!current.isEmpty()) {
        const QString remainder = current.join(QLatin1Char('\n'));
        if (chunks.isEmpty())
            chunks.append(remainder);
        else
            chunks.last() += QLatin1Char('\n') + remainder;
    }
    return chunks;
}

std::optional<LocalizedMessage> sameLanguageNote(const QStringList &texts, const QString &targetLanguageName,
                                                 const LanguageIdentifier &identifier)
{
    const std::optional<TranslationLanguage> language = TranslationLanguage::find(targetLanguageName);
    if (!language)
        return std::nullopt;
    QStringList kept;
    for (const QString &text : texts) {
        const QString stripped = stripAnnotations(text);
        if (!stripped.isEmpty())
            kept.append(stripped);
    }
    const QString joined = kept.join(QLatin1Char('\n'));
    // Too few letters for a verdict, so no note is given and translation goes ahead.
    if (letterCount(joined) < 80)
        return std::nullopt;
    if (!isInLanguage(joined, language->id, identifier))
        return std::nullopt;
    // The joined text can pass while one passage is in another language, so a single failing chunk
    // is enough to withhold the note.
    for (const QString &chunk : chunksForLanguageCheck(kept)) {
        if (!isInLanguage(chunk, language->id, identifier))
            return std::nullopt;
    }
    return localizedMessageFormat("源语言与目标语言相同（%1$@），已跳过翻译",
                                  {TranslationLanguage::shownNameMessage(language->displayName)});
}

} // namespace SubtitleGrouping

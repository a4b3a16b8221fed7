/*
 * Splits, counts and trims text by the characters a reader perceives, and finds the markup that
 * players do not show. Plain ASCII is handled directly; other text goes through an ICU iterator
 * kept for each thread, with single code points as the fallback. The visible count first cuts out
 * markup and then counts what is left. Positions and lengths taken or returned for markup are in
 * UTF-16 code units, but the counts are in characters.
 */
#include "subtitles/text/TextUnits.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <memory>

namespace {

// Creating a break iterator loads rule data, so each thread keeps one.
icu::BreakIterator *characterIterator()
{
    // Runs once per thread. A failure is kept as null too, so that thread does not try again and
    // its callers use their fallback each time.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            made.reset();
        return made;
    }();
    return iterator.get();
}

// Hands each user-perceived character of `text` to `visit` as its start
// and end, by ICU's rules; false, with nothing handed over, when the rules
// are not to be had.
template <typename Visit>
bool walkCharacters(QStringView text, Visit visit)
{
    icu::BreakIterator *iterator = characterIterator();
    if (!iterator)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    UText source = UTEXT_INITIALIZER;
    // Opens the caller's UTF-16 in place, so the boundaries ICU reports are code unit offsets that
    // fit `text` directly.
    utext_openUChars(&source, reinterpret_cast<const UChar *>(text.utf16()), text.size(), &status);
    iterator->setText(&source, status);
    // Leaves before the first visit, so a caller's list or count is still untouched when it turns
    // to its fallback.
    if (U_FAILURE(status)) {
        utext_close(&source);
        return false;
    }
    // The first boundary is 0 and each later one ends a character, so every pair is a half-open
    // range that starts where the last one ended.
    int32_t previous = iterator->first();
    for (int32_t next = iterator->next(); next != icu::BreakIterator::DONE; next = iterator->next()) {
        visit(previous, next);
        previous = next;
    }
    // The iterator must not keep pointing at text the caller may free.
    iterator->setText(icu::UnicodeString());
    utext_close(&source);
    return true;
}

bool isPlainAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// ASCII text breaks between every two code units except inside "\r\n".
QList<QStringView> asciiCharacters(QStringView text)
{
    QList<QStringView> result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The length is tested before the next unit is read, so a "\r" at the very end stands
        // alone.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            result.append(text.mid(i, 2));
            ++i;
        } else {
            result.append(text.mid(i, 1));
        }
    }
    return result;
}

// Without ICU's rules (never expected) each code point stands alone.
QList<QStringView> codePointCharacters(QStringView text)
{
    QList<QStringView> result;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate without its partner counts as one unit, so malformed text still moves the
        // loop forward.
        const qsizetype length =
            (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        result.append(text.mid(i, length));
        i += length;
    }
    return result;
}

// Moves both ends inward while the predicate holds. Text made up wholly of such characters ends
// with begin equal to end and gives an empty view.
template <typename Predicate>
QStringView trimmedBy(QStringView text, Predicate keepsOut)
{
    // Every code point in both sets lies in the Basic Multilingual Plane.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && keepsOut(text[begin].unicode()))
        ++begin;
    while (end > begin && keepsOut(text[end - 1].unicode()))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

namespace TextUnits {

QList<QStringView> characters(QStringView text)
{
    if (text.isEmpty())
        return {};
    if (isPlainAscii(text))
        return asciiCharacters(text);
    QList<QStringView> result;
    result.reserve(text.size());
    // A failed walk has appended nothing, so the fallback's list replaces an empty one.
    if (!walkCharacters(text, [&](int32_t start, int32_t end) { result.append(text.mid(start, end - start)); }))
        return codePointCharacters(text);
    return result;
}

qsizetype characterCount(QStringView text)
{
    // Empty text passes as ASCII and counts 0. For "a\r\nb" the four code units lose one for the
    // pair and give 3.
    if (isPlainAscii(text)) {
        qsizetype count = text.size();
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] == u'\r' && text[i + 1] == u'\n')
                --count;
        }
        return count;
    }
    // Counted as the iterator goes, without holding a view per character.
    qsizetype count = 0;
    if (!walkCharacters(text, [&](int32_t, int32_t) { ++count; }))
        return characters(text).size();
    return count;
}

bool isWhiteSpaceOrNewline(char32_t codePoint)
{
    // Unicode files these as control characters, not separators, so the category test below would
    // miss them.
    if ((codePoint >= 0x09 && codePoint <= 0x0D) || codePoint == 0x85)
        return true;
    const int8_t category = u_charType(static_cast<UChar32>(codePoint));
    return category == U_SPACE_SEPARATOR || category == U_LINE_SEPARATOR
        || category == U_PARAGRAPH_SEPARATOR;
}

bool isSpaceOrTab(char32_t codePoint)
{
    return codePoint == 0x09 || u_charType(static_cast<UChar32>(codePoint)) == U_SPACE_SEPARATOR;
}

QStringView trimmed(QStringView text)
{
    return trimmedBy(text, [](char16_t c) { return isWhiteSpaceOrNewline(c); });
}

QStringView trimmedOfSpaces(QStringView text)
{
    return trimmedBy(text, [](char16_t c) { return isSpaceOrTab(c); });
}

bool isBlank(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i].unicode();
        // Most lines start with something printable.
        if (codePoint > 0x20 && codePoint < 0x7F)
            return false;
        // A pair is joined before the lookup because some invisible characters, such as the
        // supplementary variation selectors, lie beyond the Basic Multilingual Plane.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (!isWhiteSpaceOrNewline(codePoint)
            && !u_hasBinaryProperty(static_cast<UChar32>(codePoint), UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
            return false;
    }
    return true;
}

qsizetype overrideBlockLength(QStringView text, qsizetype at)
{
    if (at < 0 || at + 1 >= text.size() || text[at] != u'{' || text[at + 1] != u'\\')
        return 0;
    // The search starts after the backslash, so "{\}" has length 3. A block that is never closed
    // gives 0 and stays as visible text.
    const qsizetype close = text.indexOf(u'}', at + 2);
    return close < 0 ? 0 : close + 1 - at;
}

qsizetype formattingTagLength(QStringView text, qsizetype at)
{
    // The shortest tag, "<b>", takes three code units, so anything shorter is turned away before
    // its characters are read.
    if (at < 0 || at + 2 >= text.size() || text[at] != u'<')
        return 0;
    qsizetype name = at + 1;
    if (text[name] == u'/')
        ++name;
    // A letter must follow directly, which keeps "a < b" and "<3" as text.
    if (name >= text.size() || !((text[name] >= u'a' && text[name] <= u'z') || (text[name] >= u'A' && text[name] <= u'Z')))
        return 0;
    for (qsizetype i = name + 1; i < text.size(); ++i) {
        if (text[i] == u'>')
            return i + 1 - at;
        // In "<i<b>" the first "<" is plain text; the caller's scan goes on and finds the tag
        // "<b>" at offset 2.
        if (text[i] == u'<')
            return 0;
    }
    return 0;
}

qsizetype shownCharacterCount(QStringView text)
{
    // Collects the text between markup. In "<i>Hi</i>" the tags take 3 and 4 units, "Hi" is copied
    // when the second tag is met, and the count is 2.
    QString shown;
    qsizetype kept = 0;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype markup = overrideBlockLength(text, at);
        if (!markup)
            markup = formattingTagLength(text, at);
        if (markup) {
            shown += text.mid(kept, at - kept);
            at += markup;
            kept = at;
        } else {
            ++at;
        }
    }
    // Markup has a length above zero, so `kept` is still 0 only when none was found, and the text
    // can be counted without the copy.
    if (kept == 0)
        return characterCount(text);
    shown += text.mid(kept);
    // Counted after joining, not piece by piece, so a combining mark behind a tag still belongs to
    // the letter before the tag.
    return characterCount(shown);
}

} // namespace TextUnits

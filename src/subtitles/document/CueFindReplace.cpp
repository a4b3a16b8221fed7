// Find and replace over the original texts and translations of a document.
// The user's query and replacement are plain text: they go to ICU's regular
// expression engine escaped (or as a literal pattern), never as a pattern or
// a replacement template of their own.

#include "subtitles/document/CueFindReplace.h"

#include "services/Localization.h"
#include "subtitles/document/SearchableCues.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <any>
#include <memory>

namespace {

icu::UnicodeString toICU(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

QString fromICU(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// Every character with a meaning in ICU's pattern syntax gets a backslash;
// letters and digits never do (a backslash before them starts a class).
QString escapedPattern(const QString &query)
{
    static const QString special = QStringLiteral("\\^$.|?*+()[]{}-/#&~");
    QString escaped;
    escaped.reserve(query.size() * 2);
    for (QChar c : query) {
        if (special.contains(c))
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

// "$" and "\" would otherwise refer to capture groups and escapes.
QString escapedTemplate(const QString &replacement)
{
    QString escaped;
    escaped.reserve(replacement.size() * 2);
    for (QChar c : replacement) {
        if (c == u'\\' || c == u'$')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

// One compiled search for a query: a literal pattern, or the escaped query
// between word boundaries.
class LiteralSearch {
public:
    LiteralSearch(const QString &query, bool caseSensitive, bool wholeWord)
    {
        if (query.isEmpty())
            return;
        uint32_t flags = caseSensitive ? 0 : UREGEX_CASE_INSENSITIVE;
        QString pattern;
        if (wholeWord) {
            pattern = QStringLiteral("\\b") + escapedPattern(query) + QStringLiteral("\\b");
        } else {
            pattern = query;
            flags |= UREGEX_LITERAL;
        }
        UErrorCode status = U_ZERO_ERROR;
        auto matcher = std::make_unique<icu::RegexMatcher>(toICU(pattern), flags, status);
        // A pattern that does not compile matches nothing.
        if (U_SUCCESS(status))
            matcher_ = std::move(matcher);
    }

    bool matches(const QString &field)
    {
        if (!matcher_)
            return false;
        const icu::UnicodeString text = toICU(field);
        matcher_->reset(text);
        UErrorCode status = U_ZERO_ERROR;
        const bool found = matcher_->find(0, status);
        matcher_->reset(icu::UnicodeString());
        return U_SUCCESS(status) && found;
    }

    // How often the query occurs in the field, counted as a replacement
    // takes them: left to right, never overlapping.
    int count(const QString &field)
    {
        if (!matcher_)
            return 0;
        const icu::UnicodeString text = toICU(field);
        matcher_->reset(text);
        int found = 0;
        UErrorCode status = U_ZERO_ERROR;
        while (matcher_->find(status) && U_SUCCESS(status))
            ++found;
        matcher_->reset(icu::UnicodeString());
        return U_SUCCESS(status) ? found : 0;
    }

    // The field with every match replaced literally; the field unchanged
    // when the search cannot run.
    QString replacingAll(const QString &field, const QString &replacement)
    {
        if (!matcher_)
            return field;
        const icu::UnicodeString text = toICU(field);
        matcher_->reset(text);
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString result = matcher_->replaceAll(toICU(escapedTemplate(replacement)), status);
        matcher_->reset(icu::UnicodeString());
        return U_SUCCESS(status) ? fromICU(result) : field;
    }

private:
    std::unique_ptr<icu::RegexMatcher> matcher_;
};

// Rewrites the matched field of a cue; a match in a translation the cue no
// longer has writes nothing. An empty query leaves the field as it is.
void rewriteField(SubtitleCue &cue, bool inTranslated, bool emptyQuery, LiteralSearch &search,
                  const QString &replacement)
{
    if (emptyQuery)
        return;
    if (!inTranslated)
        cue.text = search.replacingAll(cue.text, replacement);
    else if (cue.translatedText)
        cue.translatedText = search.replacingAll(*cue.translatedText, replacement);
}

} // namespace

CueFindReplace::CueFindReplace(SearchableCues &document, QObject *parent)
    : QObject(parent), document_(document)
{
}

QList<FindReplaceMatch> CueFindReplace::findMatches(const QString &query, FindReplaceScope scope,
                                                    bool caseSensitive, bool wholeWord,
                                                    const std::optional<QSet<QUuid>> &within) const
{
    QList<FindReplaceMatch> matches;
    if (query.isEmpty())
        return matches;
    LiteralSearch search(query, caseSensitive, wholeWord);
    // One match per field, however often the query occurs in it.
    for (const SubtitleCue &cue : document_.cues()) {
        if (within && !within->contains(cue.id))
            continue;
        if (scope != FindReplaceScope::translated && search.matches(cue.text))
            matches.append(FindReplaceMatch{cue.id, false});
        if (scope != FindReplaceScope::original && cue.translatedText && search.matches(*cue.translatedText))
            matches.append(FindReplaceMatch{cue.id, true});
    }
    return matches;
}

void CueFindReplace::replaceMatch(const FindReplaceMatch &match, const QString &query,
                                  const QString &replacement, bool caseSensitive, bool wholeWord)
{
    // Recorded also when the cue is gone and nothing changes.
    const QString name = localized("替换");
    QList<SubtitleCue> before = document_.cues();
    const qsizetype index = document_.indexOfCue(match.cueID);
    if (index >= 0) {
        LiteralSearch search(query, caseSensitive, wholeWord);
        SubtitleCue cue = document_.cues()[index];
        rewriteField(cue, match.inTranslated, query.isEmpty(), search, replacement);
        // In place, so that the cue table redraws one row.
        document_.replaceCue(index, cue);
    }
    document_.registerCuesUndo(std::move(before), name);
}

FindReplaceTally CueFindReplace::tallyMatches(const QList<FindReplaceMatch> &matches, const QString &query,
                                              bool caseSensitive, bool wholeWord) const
{
    FindReplaceTally tally;
    if (query.isEmpty())
        return tally;
    LiteralSearch search(query, caseSensitive, wholeWord);
    QSet<QUuid> cues;
    for (const FindReplaceMatch &match : matches) {
        const qsizetype index = document_.indexOfCue(match.cueID);
        if (index < 0)
            continue;
        const SubtitleCue &cue = document_.cues()[index];
        if (match.inTranslated && !cue.translatedText)
            continue;
        const int occurrences = search.count(match.inTranslated ? *cue.translatedText : cue.text);
        if (occurrences == 0)
            continue;
        ++tally.fields;
        tally.occurrences += occurrences;
        cues.insert(cue.id);
    }
    tally.cues = int(cues.size());
    return tally;
}

int CueFindReplace::replaceAll(const QString &query, const QString &replacement, FindReplaceScope scope,
                               bool caseSensitive, bool wholeWord, const std::optional<QSet<QUuid>> &within)
{
    return replaceAllCounted(query, replacement, scope, caseSensitive, wholeWord, within).fields;
}

FindReplaceTally CueFindReplace::replaceAllCounted(const QString &query, const QString &replacement,
                                                   FindReplaceScope scope, bool caseSensitive, bool wholeWord,
                                                   const std::optional<QSet<QUuid>> &within)
{
    const QList<FindReplaceMatch> matches = findMatches(query, scope, caseSensitive, wholeWord, within);
    if (matches.isEmpty())
        return {};
    // Counted before the fields change: what was there is what was replaced.
    const FindReplaceTally tally = tallyMatches(matches, query, caseSensitive, wholeWord);
    const QString name = localized("全部替换");
    QList<SubtitleCue> before = document_.cues();
    LiteralSearch search(query, caseSensitive, wholeWord);
    QList<SubtitleCue> rewritten = document_.cues();
    // Each field gives at most one match, so none is rewritten twice.
    for (const FindReplaceMatch &match : matches) {
        const qsizetype found = document_.indexOfCue(match.cueID);
        if (found >= 0)
            rewriteField(rewritten[found], match.inTranslated, false, search, replacement);
    }
    document_.setCues(rewritten);
    document_.registerCuesUndo(std::move(before), name);
    return tally;
}

std::optional<qsizetype> CueFindReplace::cueNumber(const QUuid &id) const
{
    const qsizetype index = document_.indexOfCue(id);
    if (index < 0)
        return std::nullopt;
    return index + 1;
}

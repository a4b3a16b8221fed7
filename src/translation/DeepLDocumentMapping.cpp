/*
 * Turns the block texts of a translated subtitle document into one translation per cue.
 * assignTranslations drives the work: it cleans each block, groups cues into sentences by the
 * punctuation of the original text, joins the blocks of each group, moves stray closing
 * punctuation back to the group before, and cuts the joined text again in proportion to the
 * original cue lengths. Cut positions count grapheme clusters, while ICU reports UTF-16 offsets,
 * so wordBoundaries converts between the two. Nothing is kept between calls except constant
 * punctuation sets.
 */
#include "translation/DeepLDocumentMapping.h"

#include "subtitles/text/TextUnits.h"

#include <QSet>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace DeepLDocumentMapping {

namespace {

const QString &sentenceTerminators()
{
    static const QString set = QStringLiteral(".!?。！？…");
    return set;
}

const QString &closingPunctuation()
{
    static const QString set = QStringLiteral("。，、；：！？…”’）》」』.,;:!?)");
    return set;
}

// Matches clusters of exactly one UTF-16 unit. The size test also keeps front() from being called
// on an empty view, and a mark followed by a combining character does not match.
bool isIn(const QString &set, QStringView character)
{
    return character.size() == 1 && set.contains(character.front());
}

QString trimmed(const QString &text)
{
    return TextUnits::trimmed(text).toString();
}

QStringList charactersOf(const QString &text)
{
    QStringList out;
    for (QStringView character : TextUnits::characters(text))
        out.append(character.toString());
    return out;
}

bool isLetterOrNumber(char32_t c)
{
    return (U_GET_GC_MASK(UChar32(c)) & (U_GC_L_MASK | U_GC_ND_MASK | U_GC_NL_MASK | U_GC_NO_MASK)) != 0;
}

// A character that is a letter or number and whether it is ASCII; a CR LF
// pair counts as one ASCII character.
std::pair<bool, bool> letterOrNumberAndASCII(QStringView character)
{
    bool allASCII = true;
    bool letterOrNumber = false;
    const QList<uint> scalars = character.toUcs4();
    for (const uint c : scalars)
        allASCII = allASCII && c < 0x80;
    // A cluster of several scalars is never reported as a letter or number, so joinPieces adds no
    // space beside it.
    if (scalars.size() == 1)
        letterOrNumber = isLetterOrNumber(scalars.front());
    return {letterOrNumber, allASCII};
}

} // namespace

// One scalar inside the ranges is enough for the whole cluster. The ranges hold kana, Han
// ideographs and Hangul syllables but not CJK punctuation: 。 is U+3002, below 0x3040, so a space
// next to it is kept.
bool isCJK(QStringView character)
{
    for (const uint c : character.toUcs4()) {
        if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF)
            || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x2A6DF))
            return true;
    }
    return false;
}

QList<QList<int>> sentenceGroups(const QList<SubtitleCue> &cues)
{
    QList<QList<int>> groups;
    QList<int> current;
    for (int i = 0; i < cues.size(); ++i) {
        current.append(i);
        const QString text = trimmed(cues.at(i).text);
        // A blank cue stays in the open group without closing it. Cues "Hello", "", "world.",
        // "Bye" give [0, 1, 2] and [3].
        if (text.isEmpty())
            continue;
        const QList<QStringView> characters = TextUnits::characters(text);
        if (isIn(sentenceTerminators(), characters.last())) {
            groups.append(current);
            current.clear();
        }
    }
    // Trailing cues without a terminator still form a group; otherwise they would get no
    // translation.
    if (!current.isEmpty())
        groups.append(current);
    return groups;
}

// Drops a run of spaces only when both neighbours are CJK, so "你 好 world" becomes "你好 world".
QString removingSpacesBetweenCJK(const QString &text)
{
    if (!text.contains(QLatin1Char(' ')))
        return text;
    const QStringList characters = charactersOf(text);
    QString result;
    QString lastCopied;
    qsizetype i = 0;
    while (i < characters.size()) {
        if (characters.at(i) != QStringLiteral(" ")) {
            result += characters.at(i);
            lastCopied = characters.at(i);
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < characters.size() && characters.at(end) == QStringLiteral(" "))
            ++end;
        // A leading run has an empty result before it and a trailing run has nothing after it, so
        // both count as not between and are copied.
        const bool between = !result.isEmpty() && end < characters.size() && isCJK(lastCopied)
                             && isCJK(characters.at(end));
        if (!between) {
            for (qsizetype k = i; k < end; ++k)
                result += characters.at(k);
            lastCopied = QStringLiteral(" ");
        }
        i = end;
    }
    return result;
}

// Adds a space only between two letters or numbers of which at least one is ASCII: "你好" and
// "world" give "你好 world", while "你好" and "世界" are joined directly. Empty pieces are skipped.
QString joinPieces(const QStringList &pieces)
{
    QString result;
    for (const QString &piece : pieces) {
        if (piece.isEmpty())
            continue;
        if (!result.isEmpty()) {
            const auto [lastIsWord, lastASCII] = letterOrNumberAndASCII(TextUnits::characters(result).last());
            const auto [firstIsWord, firstASCII] = letterOrNumberAndASCII(TextUnits::characters(piece).first());
            if (lastIsWord && firstIsWord && (lastASCII || firstASCII))
                result += QLatin1Char(' ');
        }
        result += piece;
    }
    return result;
}

QList<int> wordBoundaries(const QString &text)
{
    // UTF-16 offsets to grapheme positions.
    QHash<int, int> positionOfOffset;
    int position = 0;
    for (QStringView character : TextUnits::characters(text)) {
        // The subtraction relies on each view pointing into the buffer of `text` itself.
        positionOfOffset.insert(int(character.data() - text.constData()), position);
        ++position;
    }
    // The end of the text gets an entry too, so that the end of a final word can be looked up.
    positionOfOffset.insert(int(text.size()), position);

    QList<int> boundaries;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    // With no boundaries, splitProportionally finds no inner cut and returns nothing, and its
    // caller falls back to the separate blocks.
    if (U_FAILURE(status) || !words)
        return boundaries;
    const icu::UnicodeString unicode(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    words->setText(unicode);
    int32_t start = words->first();
    for (int32_t end = words->next(); end != icu::BreakIterator::DONE; start = end, end = words->next()) {
        // Segments of spaces and punctuation add no boundaries. "Hi you" gives 0, 2, 3, 6. Words
        // that touch report their shared position twice, which splitProportionally removes.
        if (words->getRuleStatus() == UBRK_WORD_NONE)
            continue;
        // A boundary inside a grapheme cluster cannot be a cut.
        if (positionOfOffset.contains(start))
            boundaries.append(positionOfOffset.value(start));
        if (positionOfOffset.contains(end))
            boundaries.append(positionOfOffset.value(end));
    }
    return boundaries;
}

// Places each cut at the word boundary nearest to its share of the text. For "one two three four"
// (18 characters) and weights 6 and 12 the target is 6, the nearest boundary is 7, and the pieces
// are "one two" and "three four".
std::optional<QStringList> splitProportionally(const QString &text, const QList<int> &weights)
{
    const qsizetype k = weights.size();
    if (k < 2)
        return QStringList{text};
    long long total = 0;
    for (const int weight : weights)
        total += weight;
    const QStringList characters = charactersOf(text);
    const int n = int(characters.size());
    if (total < 1 || n == 0)
        return std::nullopt;

    QList<int> candidates = wordBoundaries(text);
    candidates.append(0);
    candidates.append(n);
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

    QList<int> cuts{0};
    long long running = 0;
    for (qsizetype i = 1; i < k; ++i) {
        running += weights.at(i - 1);
        const int target = int(std::round(double(n) * double(running) / double(total)));
        std::optional<int> chosen;
        for (const int candidate : std::as_const(candidates)) {
            // Cuts must grow strictly and stay inside the text, so each piece covers at least one
            // character, though trimming may still empty it.
            if (candidate <= cuts.last() || candidate >= n)
                continue;
            // The strict comparison gives a tie to the earlier boundary.
            if (!chosen || std::abs(candidate - target) < std::abs(*chosen - target))
                chosen = candidate;
        }
        if (!chosen)
            return std::nullopt;
        int position = *chosen;
        int past = position;
        while (past < n && isIn(closingPunctuation(), characters.at(past)))
            ++past;
        // Closing punctuation stays with the piece before it: in "Hi, you" a cut at 2 moves to 3.
        // When the run reaches the end of the text the cut stays put, as the last piece would
        // otherwise be empty.
        if (past < n)
            position = past;
        cuts.append(position);
    }
    cuts.append(n);
    QStringList pieces;
    for (qsizetype j = 0; j < k; ++j)
        pieces.append(trimmed(characters.mid(cuts.at(j), cuts.at(j + 1) - cuts.at(j)).join(QString())));
    return pieces;
}

QHash<QUuid, QString> assignTranslations(const QList<std::optional<QString>> &downloaded,
                                         const QList<SubtitleCue> &cues)
{
    QHash<QUuid, QString> assigned;
    // Texts and cues are paired by position, so differing counts yield an empty result.
    if (downloaded.size() != cues.size())
        return assigned;
    QStringList normalised;
    for (const std::optional<QString> &text : downloaded)
        normalised.append(removingSpacesBetweenCJK(trimmed(text.value_or(QString()))));

    const QList<QList<int>> groups = sentenceGroups(cues);
    QStringList groupTexts;
    for (const QList<int> &group : groups) {
        QStringList pieces;
        for (const int index : group)
            pieces.append(normalised.at(index));
        groupTexts.append(joinPieces(pieces));
    }

    // Punctuation that closes the previous sentence goes back to it.
    for (qsizetype g = 1; g < groupTexts.size(); ++g) {
        if (groupTexts.at(g - 1).isEmpty())
            continue;
        const QStringList characters = charactersOf(groupTexts.at(g));
        qsizetype run = 0;
        while (run < characters.size() && isIn(closingPunctuation(), characters.at(run)))
            ++run;
        if (run == 0)
            continue;
        const QString rest = TextUnits::trimmedOfSpaces(characters.mid(run).join(QString())).toString();
        // A group made up of punctuation alone keeps it and so does not become empty. Otherwise
        // "你好" and "。再见" turn into "你好。" and "再见".
        if (rest.isEmpty())
            continue;
        groupTexts[g - 1] += characters.mid(0, run).join(QString());
        groupTexts[g] = rest;
    }

    for (qsizetype g = 0; g < groups.size(); ++g) {
        const QList<int> &group = groups.at(g);
        const QString &text = groupTexts.at(g);
        if (text.isEmpty())
            continue;
        if (group.size() == 1) {
            assigned.insert(cues.at(group.front()).id, text);
            continue;
        }
        QList<int> weights;
        // A blank cue still weighs 1, so the total is never zero and the cue can receive part of
        // the sentence.
        for (const int index : group)
            weights.append(std::max<int>(1, int(TextUnits::characterCount(trimmed(cues.at(index).text)))));
        const std::optional<QStringList> pieces = splitProportionally(text, weights);
        for (qsizetype j = 0; j < group.size(); ++j) {
            const int index = group.at(j);
            // When the sentence cannot be cut into enough pieces, each cue takes the cleaned text
            // of its own block. A cue whose piece is empty is left out of the result.
            const QString piece = pieces ? pieces->at(j) : normalised.at(index);
            if (!piece.isEmpty())
                assigned.insert(cues.at(index).id, piece);
        }
    }
    return assigned;
}

} // namespace DeepLDocumentMapping

#include "subtitles/text/SentenceSplitter.h"
#include "subtitles/text/ResplitOnCopies.h"

#include "services/Localization.h"
#include "subtitles/text/CueCharacters.h"
#include "subtitles/text/EvenLengthCut.h"
#include "subtitles/text/FormattingTags.h"
#include "subtitles/text/TextUnits.h"

#include <QStringView>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

using Piece = CueCharacters::Piece;

// A merged cue never holds more than this many segments, never spans more
// than this long (unless its first segment alone does) and never bridges a
// longer pause.
constexpr int kMaxSegmentsPerSentence = 4;
constexpr double kMaxSentenceSeconds = 7.0;
constexpr double kMaxPauseSeconds = 1.0;
// The automatic length limit of the short tier.
constexpr int kAutomaticShortLimit = 16;
// No piece of a split shows for less than this when a neighbour can take
// it: the shortest time a cue can be read in, the bound the cue check calls
// too short.
constexpr double kShortestReadableSeconds = 1.0;
// Enough code units at either end of a text to hold its first or last two
// characters, however long the text.
constexpr qsizetype kEndWindow = 64;

// Looks a character up in a set of texts without copying it.
bool isIn(const QSet<QString> &set, QStringView character)
{
    return set.contains(QString::fromRawData(character.data(), character.size()));
}

bool isAsciiCharacter(QStringView character)
{
    return !character.isEmpty()
        && std::all_of(character.begin(), character.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool isAsciiDigit(QStringView character)
{
    return character.size() == 1 && character[0] >= u'0' && character[0] <= u'9';
}

bool stopped(const std::atomic_bool *stop) { return stop && stop->load(std::memory_order_relaxed); }

// The count the cue list shows and every threshold is held to.
qsizetype shownCount(QStringView text)
{
    return TextUnits::shownCharacterCount(text);
}

// The last characters of a text, read from its end only.
QList<QStringView> lastCharacters(QStringView text)
{
    const qsizetype from = std::max<qsizetype>(0, text.size() - kEndWindow);
    QList<QStringView> characters = TextUnits::characters(text.mid(from));
    // The first character of a window may be the tail of a longer one.
    if (from > 0 && !characters.isEmpty())
        characters.removeFirst();
    return characters;
}

std::optional<QStringView> firstCharacter(QStringView text)
{
    const QList<QStringView> characters = TextUnits::characters(text.left(kEndWindow));
    if (characters.isEmpty())
        return std::nullopt;
    return characters.first();
}

// The override blocks a text opens with, and the rest.
std::pair<QString, QString> leadingOverrideBlocks(const QString &text)
{
    qsizetype at = 0;
    while (const qsizetype block = TextUnits::overrideBlockLength(text, at))
        at += block;
    return {text.left(at), text.mid(at)};
}

// Cuts `cue` with `cut`, the override blocks it opens with repeated at the
// start of every piece: they style the whole cue ("{\an8}" puts it at the
// top), so no piece may lose them, nor be made of them alone.
template <typename Cut>
TimedTexts keepingLeadingBlocks(const TimedText &cue, Cut cut)
{
    const auto [blocks, rest] = leadingOverrideBlocks(cue.text);
    if (blocks.isEmpty())
        return cut(cue);
    TimedTexts pieces = cut(TimedText{cue.start, cue.end, rest});
    if (pieces.size() <= 1)
        return {cue};
    for (TimedText &piece : pieces)
        piece.text.prepend(blocks);
    return pieces;
}

bool isPunctuation(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
        return true;
    default:
        return false;
    }
}

QString strippedOfPunctuation(const QString &word)
{
    const QList<uint> codePoints = word.toUcs4();
    qsizetype begin = 0;
    qsizetype end = codePoints.size();
    while (begin < end && isPunctuation(codePoints[begin]))
        ++begin;
    while (end > begin && isPunctuation(codePoints[end - 1]))
        --end;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codePoints.constData()) + begin,
                             end - begin);
}

// Trims the texts and drops those that become empty. A text that shows
// nothing (override blocks alone) joins the one after it, or the one
// before when it is the last.
QStringList trimmedPieces(const QStringList &pieces)
{
    QStringList result;
    QString pending;
    for (const QString &piece : pieces) {
        const QStringView trimmed = TextUnits::trimmed(piece);
        if (trimmed.isEmpty())
            continue;
        if (shownCount(trimmed) == 0) {
            pending += trimmed;
            continue;
        }
        result.append(pending + trimmed.toString());
        pending.clear();
    }
    if (!pending.isEmpty()) {
        if (result.isEmpty())
            result.append(pending);
        else
            result.last() += pending;
    }
    return result;
}

// The same for pieces of one text: a piece that shows nothing is dropped,
// its override blocks going to the piece after it (or the one before when
// it is the last).
QList<Piece> keptPieces(const CueCharacters &characters, const QList<Piece> &pieces)
{
    QList<Piece> result;
    result.reserve(pieces.size());
    std::optional<qsizetype> blocksFrom;
    for (const Piece &piece : pieces) {
        if (piece.first == piece.last) {
            for (qsizetype i = piece.from; i < piece.to && !blocksFrom; ++i) {
                if (characters.isBlock(i))
                    blocksFrom = piece.from;
            }
            continue;
        }
        Piece kept = piece;
        if (blocksFrom)
            kept.from = *std::exchange(blocksFrom, std::nullopt);
        result.append(kept);
    }
    if (blocksFrom && !result.isEmpty())
        result.last().to = pieces.last().to;
    return result;
}

// Clause pieces: each ends just after one of the marks.
QList<Piece> clausePieces(const CueCharacters &characters, const QSet<QString> &marks)
{
    QList<Piece> pieces;
    qsizetype pieceFrom = 0;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        if (!characters.isBlock(i) && isIn(marks, characters.unit(i))) {
            pieces.append(characters.piece(pieceFrom, i + 1));
            pieceFrom = i + 1;
        }
    }
    pieces.append(characters.piece(pieceFrom, characters.size()));
    return keptPieces(characters, pieces);
}

// The span (start, end) shared among pieces of the given character counts:
// a cursor walks from the start, each piece taking its share, the last
// piece ending exactly at the end. Nothing when there is nothing to share.
std::optional<QList<std::pair<double, double>>> sharedTimes(const QList<qsizetype> &counts, double start,
                                                            double end)
{
    qsizetype total = 0;
    for (qsizetype count : counts)
        total += count;
    if (total <= 0)
        return std::nullopt;
    QList<std::pair<double, double>> spans;
    spans.reserve(counts.size());
    double cursor = start;
    for (qsizetype i = 0; i < counts.size(); ++i) {
        const double pieceEnd = i + 1 == counts.size()
            ? end
            : std::min(end, cursor + (double(counts[i]) / double(total)) * (end - start));
        spans.append({cursor, std::max(pieceEnd, cursor)});
        cursor = pieceEnd;
    }
    return spans;
}

struct TimedPiece {
    Piece piece;
    double start = 0;
    double end = 0;
};

QList<TimedPiece> timed(const CueCharacters &characters, const QList<Piece> &pieces, double start, double end)
{
    QList<qsizetype> counts;
    counts.reserve(pieces.size());
    for (const Piece &piece : pieces)
        counts.append(characters.shown(piece));
    QList<TimedPiece> result;
    result.reserve(pieces.size());
    const auto spans = pieces.size() >= 2 ? sharedTimes(counts, start, end) : std::nullopt;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (spans)
            result.append(TimedPiece{pieces[i], (*spans)[i].first, (*spans)[i].second});
        else
            result.append(TimedPiece{pieces[i], start, end});
    }
    return result;
}

TimedTexts texts(const CueCharacters &characters, const QList<TimedPiece> &pieces, const QString &blocks = {})
{
    TimedTexts result;
    result.reserve(pieces.size());
    for (const TimedPiece &piece : pieces)
        result.append(TimedText{piece.start, piece.end, blocks + characters.text(piece.piece)});
    return result;
}

// Joins a piece that shows for under a second to a neighbour, the one that
// makes the shorter cue, as long as the joined piece keeps `limit` (0: no
// limit). One pass: a join only ever grows the piece that may take the next.
QList<TimedPiece> readablePieces(const CueCharacters &characters, const QList<TimedPiece> &pieces, int limit)
{
    auto tooShort = [](const TimedPiece &piece) { return piece.end - piece.start < kShortestReadableSeconds; };
    auto fits = [&](const TimedPiece &left, const TimedPiece &right) {
        return limit <= 0 || characters.shown(left.piece.first, right.piece.last) <= limit;
    };
    auto joinInto = [](TimedPiece &left, const TimedPiece &right) {
        left.piece.to = right.piece.to;
        left.piece.last = right.piece.last;
        left.end = right.end;
    };

    QList<TimedPiece> result;
    result.reserve(pieces.size());
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const TimedPiece &piece = pieces[i];
        if (!result.isEmpty() && fits(result.last(), piece)) {
            bool join = tooShort(result.last());
            if (!join && tooShort(piece)) {
                const bool nextIsShorter = i + 1 < pieces.size()
                    && characters.shown(pieces[i + 1].piece) < characters.shown(result.last().piece)
                    && fits(piece, pieces[i + 1]);
                join = !nextIsShorter;
            }
            if (join) {
                joinInto(result.last(), piece);
                continue;
            }
        }
        result.append(piece);
    }
    if (result.size() >= 2 && tooShort(result.last()) && fits(result[result.size() - 2], result.last())) {
        joinInto(result[result.size() - 2], result.last());
        result.removeLast();
    }
    return result;
}

// One cue through the clause and length passes.
std::optional<TimedTexts> splitCue(const TimedText &cue, bool byClause, int limit, const std::atomic_bool *stop)
{
    const auto [blocks, rest] = leadingOverrideBlocks(cue.text);
    const CueCharacters characters(rest);
    const QList<Piece> clauses = byClause
        ? clausePieces(characters, SentenceSplitter::clauseBreaks())
        : keptPieces(characters, {characters.piece(0, characters.size())});

    QList<TimedPiece> pieces;
    for (const TimedPiece &clause : timed(characters, clauses, cue.start, cue.end)) {
        if (limit <= 0) {
            pieces.append(clause);
            continue;
        }
        const QList<Piece> cut = keptPieces(
            characters, EvenLengthCut::cut(characters, clause.piece.from, clause.piece.to, limit, stop));
        if (stopped(stop))
            return std::nullopt;
        pieces.append(timed(characters, cut, clause.start, clause.end));
    }
    pieces = readablePieces(characters, pieces, limit);
    if (pieces.size() <= 1)
        return TimedTexts{cue};
    TimedTexts result = texts(characters, pieces, blocks);
    FormattingTags::balance(result);
    return result;
}

// The words of a text cut at every space; runs of spaces leave no empty word.
QStringList spaceSeparatedWords(const QString &text)
{
    const CueCharacters characters(text);
    QStringList words;
    qsizetype wordFrom = 0;
    for (qsizetype i = 0; i <= characters.size(); ++i) {
        if (i < characters.size() && !characters.isSpace(i))
            continue;
        if (i > wordFrom)
            words.append(characters.slice(wordFrom, i).toString());
        wordFrom = i + 1;
    }
    return words;
}

// The position in [from, to) that satisfies `matches` and lies closest to
// `middle`, the earlier one on a tie.
template <typename Predicate>
std::optional<qsizetype> closestTo(qsizetype middle, qsizetype from, qsizetype to, Predicate matches)
{
    std::optional<qsizetype> best;
    for (qsizetype i = from; i < to; ++i) {
        if (!matches(i))
            continue;
        if (!best || std::llabs(i - middle) < std::llabs(*best - middle))
            best = i;
    }
    return best;
}

} // namespace

namespace SentenceSplitter {

QString rawValue(Tier tier)
{
    switch (tier) {
    case Tier::original:
        return QStringLiteral("长");
    case Tier::sentence:
        return QStringLiteral("中");
    case Tier::all:
        return QStringLiteral("短");
    }
    return {};
}

std::optional<Tier> tierFromRawValue(const QString &raw)
{
    for (Tier tier : allTiers) {
        if (rawValue(tier) == raw)
            return tier;
    }
    return std::nullopt;
}

QString title(Tier tier)
{
    return localized(rawValue(tier));
}

const QSet<QString> &sentenceEndings()
{
    static const QSet<QString> set{u"。"_qs, u"！"_qs, u"？"_qs, u"."_qs, u"!"_qs, u"?"_qs};
    return set;
}

const QSet<QString> &clauseBreaks()
{
    static const QSet<QString> set{u"，"_qs, u","_qs, u"；"_qs, u";"_qs};
    return set;
}

const QSet<QString> &englishConjunctions()
{
    static const QSet<QString> set{
        u"because"_qs, u"but"_qs,      u"and"_qs,     u"so"_qs,        u"since"_qs,
        u"although"_qs, u"though"_qs,  u"while"_qs,   u"when"_qs,      u"if"_qs,
        u"unless"_qs,  u"until"_qs,    u"after"_qs,   u"before"_qs,    u"as"_qs,
        u"which"_qs,   u"who"_qs,      u"where"_qs,   u"however"_qs,   u"therefore"_qs,
        u"meanwhile"_qs, u"whereas"_qs, u"yet"_qs};
    return set;
}


TimedTexts split(const TimedTexts &segments, Tier tier, int maxChars, bool automatic,
                 bool mergeSentences, const std::atomic_bool *stop)
{
    TimedTexts cues;
    if (mergeSentences) {
        cues = mergeIntoSentences(segments);
    } else {
        cues.reserve(segments.size());
        for (const TimedText &segment : segments) {
            if (!segment.text.isEmpty())
                cues.append(segment);
        }
    }

    const bool byClause = tier == Tier::sentence || tier == Tier::all;
    int limit = 0;
    if (automatic)
        limit = tier == Tier::all ? kAutomaticShortLimit : 0;
    else
        limit = std::max(maxChars, 0);
    if (!byClause && limit == 0)
        return cues;

    TimedTexts result;
    result.reserve(cues.size());
    for (const TimedText &cue : std::as_const(cues)) {
        if (stopped(stop))
            return {};
        const std::optional<TimedTexts> pieces = splitCue(cue, byClause, limit, stop);
        if (!pieces)
            return {};
        result.append(*pieces);
    }
    return result;
}

bool containsSentenceEnding(const QStringList &texts)
{
    const QStringList kept = trimmedPieces(texts);
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const std::optional<QString> next =
            i + 1 < kept.size() ? std::optional<QString>(kept[i + 1]) : std::nullopt;
        if (endsSentence(kept[i], next))
            return true;
    }
    return false;
}

TimedTexts mergeIntoSentences(const TimedTexts &segments)
{
    TimedTexts kept;
    for (const TimedText &segment : segments) {
        const QStringView trimmed = TextUnits::trimmed(segment.text);
        if (!trimmed.isEmpty())
            kept.append(TimedText{segment.start, segment.end, trimmed.toString()});
    }

    TimedTexts sentences;
    TimedTexts group;
    auto closeGroup = [&] {
        if (group.isEmpty())
            return;
        QStringList texts;
        for (const TimedText &member : group)
            texts.append(member.text);
        sentences.append(TimedText{group.first().start, group.last().end, texts.join(u' ')});
        group.clear();
    };

    for (qsizetype i = 0; i < kept.size(); ++i) {
        const TimedText &segment = kept[i];
        if (!group.isEmpty()
            && (group.size() >= kMaxSegmentsPerSentence
                || segment.end - group.first().start > kMaxSentenceSeconds
                || segment.start - group.last().end > kMaxPauseSeconds)) {
            closeGroup();
        }
        group.append(segment);
        const std::optional<QString> next =
            i + 1 < kept.size() ? std::optional<QString>(kept[i + 1].text) : std::nullopt;
        if (endsSentence(segment.text, next))
            closeGroup();
    }
    closeGroup();
    return sentences;
}

bool endsSentence(const QString &text, const std::optional<QString> &next)
{
    const QList<QStringView> characters = lastCharacters(TextUnits::trimmed(text));
    if (characters.isEmpty())
        return false;
    const QStringView last = characters.last();
    if (!isIn(sentenceEndings(), last))
        return false;
    if (last != u".")
        return true;
    if (characters.size() == 1 || !isAsciiDigit(characters[characters.size() - 2]))
        return true;

    // A full stop after a digit: "3." followed by "5 …" is a decimal number
    // cut across two segments, not the end of a sentence.
    if (!next)
        return true;
    const std::optional<QStringView> following = firstCharacter(TextUnits::trimmed(*next));
    if (!following || !isAsciiCharacter(*following))
        return true;
    return !isAsciiDigit(*following);
}

TimedTexts splitAtPunctuation(const QString &text, const QSet<QString> &marks, double start,
                              double end)
{
    const CueCharacters characters(text);
    const QList<Piece> pieces = clausePieces(characters, marks);
    if (pieces.size() < 2)
        return {TimedText{start, end, text}};
    TimedTexts result = texts(characters, timed(characters, pieces, start, end));
    FormattingTags::balance(result);
    return result;
}

TimedTexts splitByLength(const QString &text, int maxChars, double start, double end)
{
    const CueCharacters characters(text);
    const QList<Piece> pieces =
        keptPieces(characters, EvenLengthCut::cut(characters, 0, characters.size(), maxChars));
    if (pieces.size() < 2)
        return {TimedText{start, end, text}};
    TimedTexts result = texts(characters, timed(characters, pieces, start, end));
    FormattingTags::balance(result);
    return result;
}

TimedTexts distributeByCharacters(const QStringList &pieces, const QString &text, double start,
                                  double end)
{
    QList<qsizetype> counts;
    counts.reserve(pieces.size());
    for (const QString &piece : pieces)
        counts.append(shownCount(piece));
    const auto spans = sharedTimes(counts, start, end);
    if (!spans)
        return {TimedText{start, end, text}};
    TimedTexts result;
    result.reserve(pieces.size());
    for (qsizetype i = 0; i < pieces.size(); ++i)
        result.append(TimedText{(*spans)[i].first, (*spans)[i].second, pieces[i]});
    return result;
}

namespace {

// The pieces of a re-split before their formatting tags are balanced.
TimedTexts resplitPieces(const TimedText &cue, int maxChars, const std::atomic_bool *stop)
{
    if (stopped(stop))
        return {cue};
    const qsizetype length = shownCount(cue.text);
    if (length < maxChars)
        return {cue};
    if (!leadingOverrideBlocks(cue.text).first.isEmpty())
        return keepingLeadingBlocks(
            cue, [maxChars, stop](const TimedText &part) { return resplitPieces(part, maxChars, stop); });

    const QStringList words = spaceSeparatedWords(cue.text);
    TimedTexts halves;
    std::optional<qsizetype> cut = conjunctionSplitIndex(words);
    if (!cut && words.size() >= 4)
        cut = words.size() / 2;
    if (cut) {
        halves = distributeByCharacters(
            {words.mid(0, *cut).join(u' '), words.mid(*cut).join(u' ')}, cue.text, cue.start,
            cue.end);
    } else if (std::optional<TimedTexts> middle = splitNearMiddle(cue.text, cue.start, cue.end)) {
        halves = std::move(*middle);
    } else {
        return {cue};
    }

    TimedTexts result;
    for (const TimedText &half : halves) {
        const qsizetype halfLength = shownCount(half.text);
        if (halfLength < maxChars || halfLength >= length)
            result.append(half);
        else
            result.append(resplitPieces(half, maxChars, stop));
    }
    return result;
}

// Below this many characters a piece is cut as above, on copies of its
// text: what that costs at every level is small beside the characters.
constexpr qsizetype kCopiedResplitUnits = 256;

// The same cuts on a long text, made on positions into it. Cutting copies
// reads every character again at each of the ~log(N / M) levels of halving,
// so the cost grew faster than the text (a line of 20 MB took seven times
// the import's split); here the text is read once into tables, each cut is
// found in them in logarithmic time, and only the pieces short enough to
// cut as above are copied out, so the whole stays linear in the text.
//
// A piece is a range of units of a read text whose characters are exactly
// those the copying cut would hold. When they are not (words joined by one
// space where the text had several, a trim inside a character), the piece
// is copied out and read as a text of its own, which the copying cut does
// once at every level.
class LongResplit {
public:
    LongResplit(int maxChars, const std::atomic_bool *stop)
        : maxChars_(maxChars), stop_(stop)
    {
    }

    TimedTexts pieces(const TimedText &cue)
    {
        const Text &text = read(cue.text);
        cut(text, 0, text.characters.size(), cue.start, cue.end);
        return std::move(out_);
    }

private:
    // A text read once: its characters, and where its words, clause marks
    // and spaces lie.
    struct Text {
        explicit Text(QString owned)
            : string(std::move(owned)), characters(string)
        {
        }
        QString string;
        CueCharacters characters;
        // Units where a word (a run without U+0020) starts, and ends.
        std::vector<qsizetype> wordStarts;
        std::vector<qsizetype> wordEnds;
        // Per word: spaces beyond one before the next word, summed.
        std::vector<qsizetype> extraSpacesBefore;
        // The words that are English conjunctions.
        std::vector<qsizetype> conjunctions;
        std::vector<qsizetype> clauseMarks;
        std::vector<qsizetype> spaces;
    };

    const Text &read(const QString &string)
    {
        texts_.push_back(std::make_unique<Text>(string));
        Text &text = *texts_.back();
        const CueCharacters &c = text.characters;
        const qsizetype n = c.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (c.isSpace(i)) {
                text.spaces.push_back(i);
                continue;
            }
            if (i == 0 || c.isSpace(i - 1))
                text.wordStarts.push_back(i);
            if (i + 1 == n || c.isSpace(i + 1))
                text.wordEnds.push_back(i + 1);
            if (!c.isBlock(i) && isIn(clauseBreaks(), c.unit(i)))
                text.clauseMarks.push_back(i);
        }
        const qsizetype words = qsizetype(text.wordStarts.size());
        text.extraSpacesBefore.assign(size_t(words) + 1, 0);
        for (qsizetype w = 0; w < words; ++w) {
            const qsizetype gap = w + 1 < words ? text.wordStarts[size_t(w + 1)] - text.wordEnds[size_t(w)] - 1 : 0;
            text.extraSpacesBefore[size_t(w + 1)] = text.extraSpacesBefore[size_t(w)] + gap;
            if (isConjunction(c.slice(text.wordStarts[size_t(w)], text.wordEnds[size_t(w)])))
                text.conjunctions.push_back(w);
        }
        return text;
    }

    bool stopped() const { return ::stopped(stop_); }

    // As the copying cut judges a word: punctuation stripped from both
    // ends, lower-cased, looked up. Only the stripped rest is copied, and
    // only when it is short enough to be one.
    static bool isConjunction(QStringView word)
    {
        auto codePointAt = [&](qsizetype at, bool backwards) -> std::pair<char32_t, qsizetype> {
            if (!backwards && word[at].isHighSurrogate() && at + 1 < word.size() && word[at + 1].isLowSurrogate())
                return {QChar::surrogateToUcs4(word[at], word[at + 1]), 2};
            if (backwards && word[at].isLowSurrogate() && at > 0 && word[at - 1].isHighSurrogate())
                return {QChar::surrogateToUcs4(word[at - 1], word[at]), 2};
            return {word[at].unicode(), 1};
        };
        qsizetype begin = 0;
        qsizetype end = word.size();
        while (begin < end) {
            const auto [codePoint, length] = codePointAt(begin, false);
            if (!isPunctuation(codePoint))
                break;
            begin += length;
        }
        while (end > begin) {
            const auto [codePoint, length] = codePointAt(end - 1, true);
            if (!isPunctuation(codePoint))
                break;
            end -= length;
        }
        return end - begin <= 32 && englishConjunctions().contains(word.mid(begin, end - begin).toString().toLower());
    }

    void keep(const Text &text, qsizetype from, qsizetype to, double start, double end)
    {
        out_.append(TimedText{start, end, text.characters.slice(from, to).toString()});
    }

    // The word holding unit `at` (not a space), by its index.
    static qsizetype wordOf(const Text &text, qsizetype at)
    {
        return qsizetype(std::upper_bound(text.wordStarts.cbegin(), text.wordStarts.cend(), at)
                         - text.wordStarts.cbegin())
            - 1;
    }

    // Of the sorted positions in [from, to), the one closest to `middle`,
    // the earlier on a tie.
    static std::optional<qsizetype> closest(const std::vector<qsizetype> &sorted, qsizetype middle, qsizetype from,
                                            qsizetype to)
    {
        std::optional<qsizetype> best;
        auto after = std::upper_bound(sorted.cbegin(), sorted.cend(), middle);
        if (after != sorted.cbegin() && *std::prev(after) >= from && *std::prev(after) < to)
            best = *std::prev(after);
        if (after != sorted.cend() && *after >= from && *after < to
            && (!best || *after - middle < middle - *best))
            best = *after;
        return best;
    }

    // One piece [from, to) of `text`, lasting from `start` to `end`.
    void cut(const Text &text, qsizetype from, qsizetype to, double start, double end)
    {
        const CueCharacters &c = text.characters;
        if (stopped() || to - from <= kCopiedResplitUnits) {
            out_.append(resplitPieces(TimedText{start, end, c.slice(from, to).toString()}, maxChars_, stop_));
            return;
        }
        const qsizetype length = c.shown(from, to);
        if (length < maxChars_) {
            keep(text, from, to, start, end);
            return;
        }
        // Override blocks the piece opens with go to every piece of it.
        qsizetype rest = from;
        while (rest < to && c.isBlock(rest) && c.unit(rest).startsWith(u'{'))
            ++rest;
        if (rest > from) {
            const qsizetype before = out_.size();
            cut(text, rest, to, start, end);
            if (out_.size() - before <= 1) {
                out_.resize(before);
                keep(text, from, to, start, end);
                return;
            }
            const QString blocks = c.slice(from, rest).toString();
            for (qsizetype i = before; i < out_.size(); ++i)
                out_[i].text.prepend(blocks);
            return;
        }

        // The piece's words are the text's words it meets, the first and
        // the last perhaps in part.
        qsizetype firstWord = 0;
        qsizetype words = 0;
        {
            const auto firstStart = std::lower_bound(text.wordEnds.cbegin(), text.wordEnds.cend(), from + 1);
            const qsizetype first = qsizetype(firstStart - text.wordEnds.cbegin());
            const auto lastStart = std::lower_bound(text.wordStarts.cbegin(), text.wordStarts.cend(), to);
            const qsizetype last = qsizetype(lastStart - text.wordStarts.cbegin()) - 1;
            if (first < qsizetype(text.wordStarts.size()) && last >= first) {
                firstWord = first;
                words = last - first + 1;
            }
        }
        auto wordFrom = [&](qsizetype w) { return std::max(text.wordStarts[size_t(firstWord + w)], from); };
        auto wordTo = [&](qsizetype w) { return std::min(text.wordEnds[size_t(firstWord + w)], to); };

        std::optional<qsizetype> at;
        {
            // A conjunction near the middle, away from both ends.
            const qsizetype lowest = std::max<qsizetype>(3, words / 4);
            const qsizetype highest = std::min(words - 3, words - words / 4);
            if (lowest <= highest) {
                const auto &list = text.conjunctions;
                const qsizetype middle = firstWord + words / 2;
                std::optional<qsizetype> best;
                auto after = std::upper_bound(list.cbegin(), list.cend(), middle);
                if (after != list.cbegin() && *std::prev(after) - firstWord >= lowest
                    && *std::prev(after) - firstWord <= highest)
                    best = *std::prev(after) - firstWord;
                if (after != list.cend() && *after - firstWord >= lowest && *after - firstWord <= highest) {
                    const qsizetype later = *after - firstWord;
                    if (!best || std::llabs(2 * later - words) < std::llabs(2 * *best - words))
                        best = later;
                }
                at = best;
            }
        }
        if (!at && words >= 4)
            at = words / 2;
        if (at) {
            cutInTwo(text, {from, to}, length, {wordFrom(0), wordTo(*at - 1)}, {wordFrom(*at), wordTo(words - 1)},
                     clean(text, firstWord, firstWord + *at) && clean(text, firstWord + *at, firstWord + words),
                     start, end);
            return;
        }

        // Three words or fewer: near the middle, after a clause mark or a
        // space if there is one.
        const qsizetype n = to - from;
        if (n <= 3) {
            keep(text, from, to, start, end);
            return;
        }
        const qsizetype half = n / 2;
        const qsizetype quarter = n / 4;
        const qsizetype windowFrom = from + std::max<qsizetype>(half - quarter, 1);
        const qsizetype windowTo = from + std::min<qsizetype>(half + quarter, n - 1);
        if (windowFrom >= windowTo) {
            keep(text, from, to, start, end);
            return;
        }
        qsizetype cutAt = from + half;
        if (const auto mark = closest(text.clauseMarks, from + half, windowFrom, windowTo))
            cutAt = *mark + 1;
        else if (const auto space = closest(text.spaces, from + half, windowFrom, windowTo))
            cutAt = *space + 1;
        const auto first = trimmedOfSpaces(c, from, cutAt);
        const auto second = trimmedOfSpaces(c, cutAt, to);
        if (!first || !second) {
            // A trim would cut inside a character: this cut is made on a
            // copy, its halves read anew.
            const TimedText piece{start, end, c.slice(from, to).toString()};
            const std::optional<TimedTexts> halves = splitNearMiddle(piece.text, start, end);
            if (!halves) {
                out_.append(piece);
                return;
            }
            for (const TimedText &halfText : *halves) {
                const qsizetype halfLength = shownCount(halfText.text);
                if (halfLength < maxChars_ || halfLength >= length)
                    out_.append(halfText);
                else
                    copyAndCut(halfText);
            }
            return;
        }
        if (c.shown(first->first, first->second) == 0 || c.shown(second->first, second->second) == 0) {
            keep(text, from, to, start, end);
            return;
        }
        cutInTwo(text, {from, to}, length, *first, *second, true, start, end);
    }

    // Whether words [from, to) of the text stand one space apart.
    static bool clean(const Text &text, qsizetype from, qsizetype to)
    {
        return text.extraSpacesBefore[size_t(to - 1)] == text.extraSpacesBefore[size_t(from)];
    }

    // [from, to) less the spaces and tabs at either end, when they are whole
    // characters.
    static std::optional<std::pair<qsizetype, qsizetype>> trimmedOfSpaces(const CueCharacters &c, qsizetype from,
                                                                          qsizetype to)
    {
        auto isSpaceOrTab = [&](qsizetype i) {
            const QStringView unit = c.unit(i);
            return unit.size() == 1 && !c.isBlock(i) && TextUnits::isSpaceOrTab(unit[0].unicode());
        };
        while (from < to && isSpaceOrTab(from))
            ++from;
        while (to > from && isSpaceOrTab(to - 1))
            --to;
        if (from < to) {
            const QStringView firstUnit = c.unit(from);
            const QStringView lastUnit = c.unit(to - 1);
            if (TextUnits::isSpaceOrTab(firstUnit.front().unicode())
                || TextUnits::isSpaceOrTab(lastUnit.back().unicode()))
                return std::nullopt;
        }
        return std::pair{from, to};
    }

    // The piece `whole` (`length` characters shown) as two halves, each of whose
    // characters are `first` and `second` of the text when `inPlace`, and
    // its words joined by one space otherwise; the time shared by their
    // characters.
    void cutInTwo(const Text &text, std::pair<qsizetype, qsizetype> whole, qsizetype length,
                  std::pair<qsizetype, qsizetype> first,
                  std::pair<qsizetype, qsizetype> second, bool inPlace, double start, double end)
    {
        const Text *halves[2] = {&text, &text};
        std::pair<qsizetype, qsizetype> ranges[2] = {first, second};
        if (!inPlace) {
            for (int i = 0; i < 2; ++i) {
                halves[i] = &read(joinedWords(text, ranges[i].first, ranges[i].second));
                ranges[i] = {0, halves[i]->characters.size()};
            }
        }
        const QList<qsizetype> counts{halves[0]->characters.shown(ranges[0].first, ranges[0].second),
                                      halves[1]->characters.shown(ranges[1].first, ranges[1].second)};
        const auto spans = sharedTimes(counts, start, end);
        if (!spans) {
            // Nothing to share the time by: the piece stays whole.
            keep(text, whole.first, whole.second, start, end);
            return;
        }
        for (int i = 0; i < 2; ++i) {
            const auto [halfStart, halfEnd] = (*spans)[i];
            if (counts[i] < maxChars_ || counts[i] >= length)
                keep(*halves[i], ranges[i].first, ranges[i].second, halfStart, halfEnd);
            else
                cut(*halves[i], ranges[i].first, ranges[i].second, halfStart, halfEnd);
        }
    }

    static QString joinedWords(const Text &text, qsizetype from, qsizetype to)
    {
        const CueCharacters &c = text.characters;
        QString joined;
        joined.reserve(c.slice(from, to).size());
        qsizetype wordFrom = from;
        for (qsizetype i = from; i <= to; ++i) {
            if (i < to && !c.isSpace(i))
                continue;
            if (i > wordFrom) {
                if (!joined.isEmpty())
                    joined += u' ';
                joined += c.slice(wordFrom, i);
            }
            wordFrom = i + 1;
        }
        return joined;
    }

    void copyAndCut(const TimedText &piece)
    {
        const Text &text = read(piece.text);
        cut(text, 0, text.characters.size(), piece.start, piece.end);
    }

    int maxChars_;
    const std::atomic_bool *stop_;
    std::vector<std::unique_ptr<Text>> texts_;
    TimedTexts out_;
};

} // namespace

TimedTexts resplitOnCopies(const TimedText &cue, int maxChars)
{
    TimedTexts pieces = resplitPieces(cue, maxChars, nullptr);
    FormattingTags::balance(pieces);
    return pieces;
}

TimedTexts resplit(const TimedText &cue, int maxChars, const std::atomic_bool *stop)
{
    TimedTexts pieces = cue.text.size() <= kCopiedResplitUnits ? resplitPieces(cue, maxChars, stop)
                                                               : LongResplit(maxChars, stop).pieces(cue);
    FormattingTags::balance(pieces);
    return pieces;
}

std::optional<qsizetype> conjunctionSplitIndex(const QStringList &words)
{
    const qsizetype n = words.size();
    if (n < 3)
        return std::nullopt;
    std::optional<qsizetype> best;
    for (qsizetype c = 1; c <= n - 2; ++c) {
        if (!englishConjunctions().contains(strippedOfPunctuation(words[c]).toLower()))
            continue;
        if (c < 3 || n - c < 3 || c < n / 4 || n - c < n / 4)
            continue;
        if (!best || std::llabs(2 * c - n) < std::llabs(2 * *best - n))
            best = c;
    }
    return best;
}

std::optional<TimedTexts> splitNearMiddle(const QString &text, double start, double end)
{
    const CueCharacters characters(text);
    const qsizetype n = characters.size();
    if (n <= 3)
        return std::nullopt;
    const qsizetype half = n / 2;
    const qsizetype quarter = n / 4;
    const qsizetype from = std::max<qsizetype>(half - quarter, 1);
    const qsizetype to = std::min<qsizetype>(half + quarter, n - 1);
    if (from >= to)
        return std::nullopt;

    qsizetype cut = half;
    if (std::optional<qsizetype> mark = closestTo(half, from, to, [&](qsizetype i) {
            return !characters.isBlock(i) && isIn(clauseBreaks(), characters.unit(i));
        })) {
        cut = *mark + 1;
    } else if (std::optional<qsizetype> space =
                   closestTo(half, from, to, [&](qsizetype i) { return characters.isSpace(i); })) {
        cut = *space + 1;
    }

    const QStringView first = TextUnits::trimmedOfSpaces(characters.slice(0, cut));
    const QStringView second = TextUnits::trimmedOfSpaces(characters.slice(cut, n));
    if (shownCount(first) == 0 || shownCount(second) == 0)
        return std::nullopt;
    return distributeByCharacters({first.toString(), second.toString()}, text, start, end);
}

} // namespace SentenceSplitter

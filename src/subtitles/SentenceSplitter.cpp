/*
 * Turns timed text segments into subtitle cues in two stages: segments are first merged into
 * sentences or merely filtered, then each cue is cut at clause marks, at a length limit, or both.
 * Every cutter only finds pieces of text and leaves the timing to distributeByCharacters, which
 * shares the cue's time by shown characters. Pieces too brief to read are joined again before
 * split returns. A separate path, resplit, halves one overlong cue recursively at conjunctions,
 * word gaps or near its middle. Override blocks pass through all of this as whole units that count
 * as no character.
 */
#include "subtitles/SentenceSplitter.h"

#include "services/Localization.h"
#include "subtitles/TextUnits.h"

#include <QStringView>

#include <algorithm>
#include <cstdlib>

namespace {

// A merged cue never holds more than this many segments, never spans more
// than this long (unless its first segment alone does) and never bridges a
// longer pause.
constexpr int kMaxSegmentsPerSentence = 4;
constexpr double kMaxSentenceSeconds = 7.0;
constexpr double kMaxPauseSeconds = 1.0;
// The automatic length limit of the short tier.
constexpr int kAutomaticShortLimit = 16;
// No piece of a split shows for less than this: the shortest time a cue
// can be read in, the same bound the cue check calls too short.
constexpr double kShortestReadableSeconds = 1.0;

QString joined(const QList<QStringView> &characters)
{
    QString result;
    for (QStringView character : characters)
        result += character;
    return result;
}

// Takes the half-open range [from, to), so a cut position can serve as the end of one piece and
// the start of the next.
QString joined(const QList<QStringView> &characters, qsizetype from, qsizetype to)
{
    QString result;
    for (qsizetype i = from; i < to; ++i)
        result += characters[i];
    return result;
}

// Looks a character up in a set of texts without copying it.
bool isIn(const QSet<QString> &set, QStringView character)
{
    // The raw string borrows the view's memory and lives only for this lookup; kept any longer it
    // could point at text that is gone.
    return set.contains(QString::fromRawData(character.data(), character.size()));
}

bool isAsciiCharacter(QStringView character)
{
    // One character can hold several UTF-16 units, so a digit followed by a combining mark does
    // not count as ASCII.
    return !character.isEmpty()
        && std::all_of(character.begin(), character.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool isAsciiDigit(QStringView character)
{
    return character.size() == 1 && character[0] >= u'0' && character[0] <= u'9';
}

bool isSpace(QStringView character)
{
    // Only U+0020 counts: tabs, line breaks and the wide CJK space are ordinary characters
    // wherever this file looks for a place to cut.
    return character.size() == 1 && character[0] == u' ';
}

bool isOverrideBlock(QStringView unit)
{
    // The block must fill the whole unit; a text that merely starts with one is not a block.
    return !unit.isEmpty() && TextUnits::overrideBlockLength(unit, 0) == unit.size();
}

// The characters of a text, each override block ("{\an8}") kept whole as
// one unit: a block is never cut, never taken for a clause mark (the comma
// of "{\pos(10,20)}") and counts as no character.
QList<QStringView> units(QStringView text)
{
    // The plain run before each block is split into characters in one go, so the unit-by-unit scan
    // never cuts a surrogate pair. "a{\an8}b" finds a block of length 6 at 1 and gives "a",
    // "{\an8}", "b". The results are views into the text, which must outlive them.
    QList<QStringView> result;
    qsizetype plainFrom = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype block = TextUnits::overrideBlockLength(text, at);
        if (block == 0) {
            ++at;
            continue;
        }
        result.append(TextUnits::characters(text.mid(plainFrom, at - plainFrom)));
        result.append(text.mid(at, block));
        at += block;
        plainFrom = at;
    }
    result.append(TextUnits::characters(text.mid(plainFrom)));
    return result;
}

qsizetype shownCount(const QList<QStringView> &units)
{
    return std::count_if(units.begin(), units.end(), [](QStringView unit) { return !isOverrideBlock(unit); });
}

qsizetype shownCount(QStringView text)
{
    return shownCount(units(text));
}

// The override blocks a text opens with, and the rest.
std::pair<QString, QString> leadingOverrideBlocks(const QString &text)
{
    // Several blocks in a row are all taken: "{\an8}{\i1}Hi" gives "{\an8}{\i1}" and "Hi".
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
    // The cutter sees the text without its opening blocks, so they cannot end up as a piece of
    // their own.
    TimedTexts pieces = cut(TimedText{cue.start, cue.end, rest});
    // Nothing was cut, so the cue goes back as it came, with its blocks still in place.
    if (pieces.size() <= 1)
        return {cue};
    for (TimedText &piece : pieces)
        piece.text.prepend(blocks);
    return pieces;
}

// Goes by Unicode category, so marks of every script count, while symbols such as "$" or "+" do
// not.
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

// Strips both ends only: "but," becomes "but", while the apostrophe inside "don't" stays. A word
// made of punctuation alone becomes empty. Working on code points lets characters outside the
// basic plane be classified whole.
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

// Trims the pieces and drops those that become empty. A piece that shows
// nothing (override blocks alone) joins the piece after it, or the one
// before when it is the last.
QStringList trimmedPieces(const QStringList &pieces)
{
    QStringList result;
    // Blocks waiting for the next piece that shows something. "{\i1}" followed by "Hello," becomes
    // "{\i1}Hello,"; a last "{\i0}" after "Hi," gives "Hi,{\i0}". Without this a piece could take
    // a place in the list while showing nothing.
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
        // Every piece was blocks alone, so they stay together as one piece rather than being lost.
        if (result.isEmpty())
            result.append(pending);
        else
            result.last() += pending;
    }
    return result;
}

// The words of a text cut at every space; runs of spaces leave no empty word.
QStringList spaceSeparatedWords(const QString &text)
{
    // Going through units keeps a space inside an override block from cutting the block in two.
    const QList<QStringView> characters = units(text);
    QStringList words;
    QString word;
    for (QStringView character : characters) {
        if (isSpace(character)) {
            if (!word.isEmpty())
                words.append(word);
            word.clear();
        } else {
            word += character;
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

// The position in [from, to) whose character satisfies `matches` and lies
// closest to `middle`, the earlier one on a tie.
template <typename Predicate>
std::optional<qsizetype> closestTo(qsizetype middle, qsizetype from, qsizetype to,
                                   const QList<QStringView> &characters, Predicate matches)
{
    std::optional<qsizetype> best;
    for (qsizetype i = from; i < to; ++i) {
        if (!matches(characters[i]))
            continue;
        // The strict comparison keeps the earlier position on a tie.
        if (!best || std::llabs(i - middle) < std::llabs(*best - middle))
            best = i;
    }
    return best;
}

// Two neighbouring pieces of `whole` as one text again: the separator
// they had in it (a space or nothing), and a space between two pieces of
// spaced script when it cannot be found. The override blocks both pieces
// open with are kept once.
QString joinedPieces(const QString &left, const QString &right, const QString &whole)
{
    // The opening blocks were repeated on each piece and stand only once in the whole text, so the
    // search has to use the left text without them. For "{\an8}one, two" cut into "{\an8}one," and
    // "{\an8}two" it looks for "one, two", finds it, and returns "{\an8}one, two".
    const auto [leftBlocks, leftRest] = leadingOverrideBlocks(left);
    auto [rightBlocks, rightRest] = leadingOverrideBlocks(right);
    const QString second = !rightBlocks.isEmpty() && rightBlocks == leftBlocks ? rightRest : right;
    if (whole.contains(leftRest + u' ' + second))
        return QString(left + u' ' + second);
    // The test for empty texts also protects the back() and front() calls below, which need at
    // least one character.
    if (whole.contains(leftRest + second) || left.isEmpty() || second.isEmpty())
        return QString(left + second);
    // Before the CJK blocks every script spaces its words.
    const bool spaced = left.back().unicode() < 0x2E80 && second.front().unicode() < 0x2E80;
    return spaced ? QString(left + u' ' + second) : QString(left + second);
}

} // namespace

namespace SentenceSplitter {

// Each string has two uses: tierFromRawValue matches against it and title passes it to localized()
// as the key. Changing one changes both.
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

// Matches exactly; an unknown string gives nothing rather than a default tier, so the caller has
// to choose one.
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

// All entries are lower case, so a word must be lowered and freed of surrounding punctuation
// before the lookup, as conjunctionSplitIndex does.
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
                 bool mergeSentences)
{
    // Merging trims the texts and drops blank ones; without it only truly empty texts are dropped
    // and the rest stay as they are, spaces included.
    TimedTexts cues;
    if (mergeSentences) {
        cues = mergeIntoSentences(segments);
    } else {
        for (const TimedText &segment : segments) {
            if (!segment.text.isEmpty())
                cues.append(segment);
        }
    }

    const bool byClause = tier == Tier::sentence || tier == Tier::all;
    // 0 means no length limit. The automatic mode ignores maxChars and limits only the short tier,
    // to 16 characters; the manual mode applies maxChars to every tier and reads a negative value
    // as 0.
    int limit = 0;
    if (automatic)
        limit = tier == Tier::all ? kAutomaticShortLimit : 0;
    else
        limit = std::max(maxChars, 0);
    // With nothing to cut, the cues leave here without the check for brief pieces, which only
    // concerns pieces made below.
    if (!byClause && limit == 0)
        return cues;

    TimedTexts result;
    for (const TimedText &cue : cues) {
        TimedTexts pieces{cue};
        if (byClause) {
            pieces = keepingLeadingBlocks(cue, [](const TimedText &part) {
                return splitAtPunctuation(part.text, clauseBreaks(), part.start, part.end);
            });
        }
        // The limit is applied to each clause by itself, within that clause's share of the time,
        // so a length cut never runs across a clause mark.
        if (limit > 0) {
            TimedTexts cut;
            for (const TimedText &piece : std::as_const(pieces)) {
                cut.append(keepingLeadingBlocks(piece, [limit](const TimedText &part) {
                    return splitByLength(part.text, limit, part.start, part.end);
                }));
            }
            pieces = std::move(cut);
        }
        // Runs on the pieces of one cue at a time, so text never moves into a neighbouring cue.
        // Readable time wins over length: a joined piece may be longer than the limit.
        result.append(withoutUnreadablePieces(std::move(pieces), cue.text));
    }
    return result;
}

TimedTexts withoutUnreadablePieces(TimedTexts pieces, const QString &whole)
{
    // Each round joins the shortest piece under the limit to the neighbour
    // that makes the shorter cue, until every piece can be read or one is left.
    while (pieces.size() > 1) {
        // Only pieces under one second are candidates, and the first wins among equally short
        // ones. Each round removes one piece, so the loop ends.
        std::optional<qsizetype> shortest;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            const double duration = pieces[i].end - pieces[i].start;
            if (duration < kShortestReadableSeconds
                && (!shortest || duration < pieces[*shortest].end - pieces[*shortest].start))
                shortest = i;
        }
        if (!shortest)
            break;
        // `left` is the first of the two pieces to join. With 12, 4 and 6 characters and the
        // middle piece the shortest, the following piece has fewer than the one before, so pieces
        // 1 and 2 (from 0) are joined. On a tie the earlier neighbour is taken; the first and last
        // piece have only one neighbour.
        const qsizetype at = *shortest;
        qsizetype left = at - 1;
        if (at == 0) {
            left = 0;
        } else if (at + 1 < pieces.size()
                   && shownCount(pieces[at + 1].text) < shownCount(pieces[at - 1].text)) {
            left = at;
        }
        pieces[left] = TimedText{pieces[left].start, pieces[left + 1].end,
                                 joinedPieces(pieces[left].text, pieces[left + 1].text, whole)};
        pieces.removeAt(left + 1);
    }
    return pieces;
}

bool containsSentenceEnding(const QStringList &texts)
{
    // Blank texts go first, so that `next` is the next text with content: "3.", " ", "5 km" still
    // reads as a decimal number and gives false.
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
    // The cue runs from the first member's start to the last one's end, pauses between them
    // included. Members are joined by one space whatever their script.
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
        // The limits are tested before the segment joins, so the one that would break them opens
        // the next group. With a group starting at 0, a segment ending at 7.5 closes it, as does
        // one starting more than a second after the last member ended.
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
    // The last group may lack a closing mark; without this call its text would be lost.
    closeGroup();
    return sentences;
}

// The last character alone decides, and `next` matters only for an ASCII full stop after an ASCII
// digit. "3." before "5 km" is no ending, but "3." before "Then" is, as is "3." with nothing after
// it.
bool endsSentence(const QString &text, const std::optional<QString> &next)
{
    const QList<QStringView> characters = TextUnits::characters(TextUnits::trimmed(text));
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
    const QList<QStringView> following = TextUnits::characters(TextUnits::trimmed(*next));
    if (following.isEmpty() || !isAsciiCharacter(following.first()))
        return true;
    return !isAsciiDigit(following.first());
}

TimedTexts splitAtPunctuation(const QString &text, const QSet<QString> &marks, double start,
                              double end)
{
    const QList<QStringView> characters = units(text);
    QStringList pieces;
    QString current;
    for (QStringView character : characters) {
        current += character;
        if (isIn(marks, character)) {
            pieces.append(current);
            current.clear();
        }
    }
    if (!TextUnits::trimmed(current).isEmpty())
        pieces.append(current);

    // Trimming can leave fewer pieces than there were cuts, so the count is checked only
    // afterwards. With fewer than two, the text is returned untouched and untrimmed.
    pieces = trimmedPieces(pieces);
    if (pieces.size() >= 2)
        return distributeByCharacters(pieces, text, start, end);
    return {TimedText{start, end, text}};
}

// Fills a piece up to maxChars, then goes back to its last space. With a limit of 6, "one two
// three" reaches "one tw", cuts off "one" and carries "tw" on, giving "one", "two", "three". A
// stretch without a usable space is cut right at the limit. The limit must be positive: at 0 or
// below no cut is ever made.
TimedTexts splitByLength(const QString &text, int maxChars, double start, double end)
{
    const QList<QStringView> characters = units(text);
    if (shownCount(characters) <= maxChars)
        return {TimedText{start, end, text}};

    QStringList pieces;
    QList<QStringView> current;
    qsizetype shown = 0;
    // Where the last space of the current piece stands; -1 for none.
    qsizetype spaceAt = -1;
    for (QStringView character : characters) {
        current.append(character);
        if (isOverrideBlock(character))
            continue;
        ++shown;
        if (isSpace(character))
            spaceAt = current.size() - 1;
        if (shown == maxChars) {
            // A space at position 0 has nothing before it to cut off, so it does not count as a
            // cutting point.
            if (spaceAt >= 1) {
                pieces.append(joined(current, 0, spaceAt));
                current = current.mid(spaceAt + 1);
            } else {
                pieces.append(joined(current));
                current.clear();
            }
            // The carried tail already counts towards the next piece. It holds no space, because
            // the cut was made at the last one, so the space position can be reset.
            shown = shownCount(current);
            spaceAt = -1;
        }
    }
    const QString rest = joined(current);
    if (!TextUnits::trimmed(rest).isEmpty())
        pieces.append(rest);

    pieces = trimmedPieces(pieces);
    if (pieces.size() >= 2)
        return distributeByCharacters(pieces, text, start, end);
    return {TimedText{start, end, text}};
}

// Pieces follow each other without gaps. Over 0 to 10 seconds, pieces of 3 and 9 shown characters
// get 0 to 2.5 and 2.5 to 10. The last one takes `end` itself, so rounding cannot shorten the cue.
TimedTexts distributeByCharacters(const QStringList &pieces, const QString &text, double start,
                                  double end)
{
    QList<qsizetype> counts;
    qsizetype total = 0;
    for (const QString &piece : pieces) {
        counts.append(shownCount(piece));
        total += counts.last();
    }
    // Nothing shown means no proportion to share by, and a division by zero below.
    if (total <= 0)
        return {TimedText{start, end, text}};

    TimedTexts result;
    double cursor = start;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const double pieceEnd = i + 1 == pieces.size()
            ? end
            : std::min(end, cursor + (double(counts[i]) / double(total)) * (end - start));
        result.append(TimedText{cursor, std::max(pieceEnd, cursor), pieces[i]});
        cursor = pieceEnd;
    }
    return result;
}

TimedTexts resplit(const TimedText &cue, int maxChars)
{
    const qsizetype length = shownCount(cue.text);
    if (length < maxChars)
        return {cue};
    // The inner call gets the text without its opening blocks, so it does not come back to this
    // branch.
    if (!leadingOverrideBlocks(cue.text).first.isEmpty())
        return keepingLeadingBlocks(cue, [maxChars](const TimedText &part) { return resplit(part, maxChars); });

    const QStringList words = spaceSeparatedWords(cue.text);
    TimedTexts halves;
    std::optional<qsizetype> cut = conjunctionSplitIndex(words);
    // Without a conjunction, four or more words are cut at the middle word gap; five words give
    // two and three. Fewer words, as in scripts written without spaces, fall through to the cut by
    // characters.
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
        // A half is cut again only when it is shorter than the text it came from; this is what
        // guarantees that the recursion ends.
        if (halfLength < maxChars || halfLength >= length)
            result.append(half);
        else
            result.append(resplit(half, maxChars));
    }
    return result;
}

// Returns the index of the conjunction that is to open the second half. Both halves need at least
// three words and at least a quarter of all words, rounded down, so fewer than six words never
// give a result.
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
        // Distances to the middle are doubled to stay in whole numbers. In ten words with
        // conjunctions at 3 and 6 they are 4 and 2, so 6 wins; on a tie the earlier one stays.
        if (!best || std::llabs(2 * c - n) < std::llabs(2 * *best - n))
            best = c;
    }
    return best;
}

std::optional<TimedTexts> splitNearMiddle(const QString &text, double start, double end)
{
    const QList<QStringView> characters = units(text);
    const qsizetype n = characters.size();
    if (n <= 3)
        return std::nullopt;
    // Looks only around the middle: 20 units give positions 5 to 14. The upper bound stays below
    // the last unit, so a cut after the position found always leaves something for the second
    // half.
    const qsizetype half = n / 2;
    const qsizetype quarter = n / 4;
    const qsizetype from = std::max<qsizetype>(half - quarter, 1);
    const qsizetype to = std::min<qsizetype>(half + quarter, n - 1);
    if (from >= to)
        return std::nullopt;

    // A clause mark is preferred to a space, even a space nearer the middle; with neither, the cut
    // falls exactly at half. The +1 leaves the mark or space in the first half, where trimming
    // then removes the space.
    qsizetype cut = half;
    if (std::optional<qsizetype> mark = closestTo(half, from, to, characters, [](QStringView c) {
            return isIn(clauseBreaks(), c);
        })) {
        cut = *mark + 1;
    } else if (std::optional<qsizetype> space = closestTo(half, from, to, characters, isSpace)) {
        cut = *space + 1;
    }

    // Both strings need names of their own, because the trimmed views below point into them.
    const QString before = joined(characters, 0, cut);
    const QString after = joined(characters, cut, n);
    const QStringView first = TextUnits::trimmedOfSpaces(before);
    const QStringView second = TextUnits::trimmedOfSpaces(after);
    // Refuses a cut that would leave a half showing nothing, such as one of override blocks alone;
    // resplit then keeps the cue whole.
    if (shownCount(first) == 0 || shownCount(second) == 0)
        return std::nullopt;
    return distributeByCharacters({first.toString(), second.toString()}, text, start, end);
}

} // namespace SentenceSplitter

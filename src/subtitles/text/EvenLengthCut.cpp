#include "subtitles/text/EvenLengthCut.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using Piece = CueCharacters::Piece;

// Asks the caller's flag now and then, not on every character.
class StopCheck {
public:
    explicit StopCheck(const std::atomic_bool *stop) : stop_(stop) {}
    bool operator()()
    {
        if (!stop_ || ++calls_ % 4096 != 0)
            return false;
        return stop_->load(std::memory_order_relaxed);
    }
    bool now() const { return stop_ && stop_->load(std::memory_order_relaxed); }

private:
    const std::atomic_bool *stop_;
    std::uint32_t calls_ = 0;
};

// Where a cut may fall. The piece before it ends at `end`; the one after
// it starts at `next` (with the override blocks of the gap, which style
// what follows) and is counted from `countFrom` (past the gap's spaces).
struct Break {
    qsizetype end = 0;
    qsizetype next = 0;
    qsizetype countFrom = 0;
};

// The length that keeps each of the `pieces` pieces left of `remaining`
// characters nearest to an equal share: the nearest whole number, the
// larger on a tie.
qsizetype evenShare(qsizetype remaining, qsizetype pieces)
{
    return qsizetype(std::floor(double(remaining) / double(pieces) + 0.5));
}

// A text without spaces: every joint is a cut, so the pieces are the even
// shares themselves.
QList<Piece> cutUnbroken(const CueCharacters &characters, qsizetype from, qsizetype to, const Piece &whole,
                         int limit, StopCheck &stopped)
{
    const qsizetype total = characters.shown(whole);
    const qsizetype count = (total + limit - 1) / limit;
    QList<Piece> pieces;
    pieces.reserve(count);
    qsizetype pieceFrom = from;
    qsizetype at = whole.first;
    qsizetype remaining = total;
    for (qsizetype left = count; left > 1; --left) {
        const qsizetype share = evenShare(remaining, left);
        for (qsizetype counted = 0; counted < share; ++at) {
            if (stopped())
                return {};
            if (!characters.isBlock(at))
                ++counted;
        }
        while (at < whole.last && characters.isBlock(at))
            ++at;
        pieces.append(characters.piece(pieceFrom, at));
        pieceFrom = at;
        remaining -= share;
    }
    pieces.append(characters.piece(pieceFrom, to));
    return pieces;
}

} // namespace

namespace EvenLengthCut {

QList<Piece> cut(const CueCharacters &characters, qsizetype from, qsizetype to, int limit,
                 const std::atomic_bool *stop)
{
    const Piece whole = characters.piece(from, to);
    if (limit <= 0 || characters.shown(whole) <= limit)
        return {whole};
    StopCheck stopped(stop);

    // The cuts: every gap (spaces, with the override blocks around them) and,
    // inside a word longer than the limit, every joint between characters.
    std::vector<Break> breaks;
    breaks.push_back(Break{whole.first, from, whole.first});
    qsizetype wordFrom = whole.first;
    auto closeWord = [&](qsizetype wordTo) {
        if (characters.shown(wordFrom, wordTo) <= limit)
            return;
        for (qsizetype joint = wordFrom + 1; joint < wordTo; ++joint)
            breaks.push_back(Break{joint, joint, joint});
    };
    for (qsizetype at = whole.first; at < whole.last;) {
        if (stopped())
            return {};
        if (!characters.isSpace(at)) {
            ++at;
            continue;
        }
        qsizetype gapFrom = at;
        while (gapFrom > wordFrom && characters.isBlock(gapFrom - 1))
            --gapFrom;
        qsizetype gapTo = at;
        while (gapTo < whole.last && (characters.isSpace(gapTo) || characters.isBlock(gapTo)))
            ++gapTo;
        closeWord(gapFrom);
        breaks.push_back(Break{gapFrom, gapFrom, gapTo});
        wordFrom = gapTo;
        at = gapTo;
    }
    if (breaks.size() == 1)
        return cutUnbroken(characters, from, to, whole, limit, stopped);
    closeWord(whole.last);
    breaks.push_back(Break{whole.last, whole.last, whole.last});

    const qsizetype end = qsizetype(breaks.size()) - 1;
    auto length = [&](qsizetype after, qsizetype before) {
        return characters.shown(breaks[size_t(after)].countFrom, breaks[size_t(before)].end);
    };

    // fewest[i]: the fewest pieces that keep the limit from cut i to the
    // end. Taking the farthest reachable cut each time gives the fewest; the
    // farthest cut only moves back as i does.
    std::vector<qsizetype> fewest(breaks.size(), 0);
    for (qsizetype i = end - 1, reach = end; i >= 0; --i) {
        if (stopped())
            return {};
        if (length(i, end) <= limit) {
            fewest[size_t(i)] = 1;
            continue;
        }
        while (reach > i + 1 && length(i, reach) > limit)
            --reach;
        fewest[size_t(i)] = 1 + fewest[size_t(reach)];
    }

    // Each cut comes as near an even share of what is left as a cut allows
    // that still lets the rest keep the limit in the pieces left for it.
    const qsizetype count = fewest[0];
    QList<Piece> pieces;
    pieces.reserve(count);
    qsizetype current = 0;
    qsizetype pieceFrom = from;
    for (qsizetype left = count; left > 1; --left) {
        const double share =
            double(characters.shown(breaks[size_t(current)].countFrom, whole.last)) / double(left);
        qsizetype best = -1;
        double bestDistance = 0;
        for (qsizetype j = current + 1; j < end; ++j) {
            if (stopped())
                return {};
            const qsizetype candidate = length(current, j);
            if (candidate > limit)
                break;
            if (candidate < 1 || fewest[size_t(j)] > left - 1)
                continue;
            const double distance = std::abs(double(candidate) - share);
            if (best >= 0 && distance > bestDistance && candidate > share)
                break;
            if (best < 0 || distance <= bestDistance) {
                best = j;
                bestDistance = distance;
            }
        }
        if (best < 0)
            break; // Cannot happen: the farthest cut always qualifies.
        pieces.append(characters.piece(pieceFrom, breaks[size_t(best)].end));
        pieceFrom = breaks[size_t(best)].next;
        current = best;
    }
    if (stopped.now())
        return {};
    pieces.append(characters.piece(pieceFrom, to));
    return pieces;
}

} // namespace EvenLengthCut

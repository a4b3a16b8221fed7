#include "subtitles/text/CueCharacters.h"

#include "subtitles/text/TextUnits.h"

#include <unicode/uchar.h>

namespace {

constexpr qsizetype kChunk = 4096;

// Two code points of the plain kind always have a character boundary
// between them, whatever comes before or after.
bool isPlainCodeUnit(QChar unit)
{
    return !unit.isSurrogate()
        && u_getIntPropertyValue(unit.unicode(), UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_OTHER;
}

// Where the chunk of [from, to) that starts at `from` may end: at a
// character boundary some way on, or at `to`.
qsizetype safeChunkEnd(QStringView text, qsizetype from, qsizetype to)
{
    if (to - from <= 2 * kChunk)
        return to;
    for (qsizetype at = from + kChunk; at < to - kChunk; ++at) {
        if (isPlainCodeUnit(text[at - 1]) && isPlainCodeUnit(text[at]))
            return at;
    }
    return to;
}

} // namespace

CueCharacters::CueCharacters(QStringView text)
    : text_(text)
{
    bounds_.reserve(size_t(text.size()) + 1);
    std::vector<qsizetype> blockUnits;
    // A long run is read a chunk at a time, so the characters of a whole
    // text are never all held as views at once.
    auto addCharacters = [&](qsizetype from, qsizetype to) {
        while (from < to) {
            const qsizetype chunkEnd = safeChunkEnd(text, from, to);
            for (QStringView character : TextUnits::characters(text.mid(from, chunkEnd - from)))
                bounds_.push_back(character.data() - text.data());
            from = chunkEnd;
        }
    };

    qsizetype plainFrom = 0;
    // An override block's opening without a closing brace after it means
    // none can close later either, so the text is read about once.
    bool blocksMayFollow = true;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype length = 0;
        if (text[at] == u'<') {
            length = TextUnits::formattingTagLength(text, at);
        } else if (blocksMayFollow && text[at] == u'{') {
            length = TextUnits::overrideBlockLength(text, at);
            if (length == 0 && at + 1 < text.size() && text[at + 1] == u'\\')
                blocksMayFollow = false;
        }
        if (length == 0) {
            ++at;
            continue;
        }
        addCharacters(plainFrom, at);
        blockUnits.push_back(qsizetype(bounds_.size()));
        bounds_.push_back(at);
        at += length;
        plainFrom = at;
    }
    addCharacters(plainFrom, text.size());
    bounds_.push_back(text.size());

    if (!blockUnits.empty()) {
        blocksBefore_.assign(bounds_.size(), 0);
        for (qsizetype unit : blockUnits)
            blocksBefore_[size_t(unit) + 1] = 1;
        for (size_t i = 1; i < blocksBefore_.size(); ++i)
            blocksBefore_[i] += blocksBefore_[i - 1];
    }
}

bool CueCharacters::isSpace(qsizetype at) const
{
    const QStringView character = unit(at);
    return character.size() == 1 && character[0] == u' ';
}

bool CueCharacters::isBlank(qsizetype at) const
{
    return !isBlock(at) && TextUnits::trimmed(unit(at)).isEmpty();
}

CueCharacters::Piece CueCharacters::piece(qsizetype from, qsizetype to) const
{
    qsizetype first = from;
    while (first < to && !isVisible(first))
        ++first;
    qsizetype last = to;
    while (last > first && !isVisible(last - 1))
        --last;
    return Piece{from, to, first, last};
}

QString CueCharacters::text(const Piece &piece) const
{
    QString result;
    for (qsizetype i = piece.from; i < piece.first; ++i) {
        if (isBlock(i))
            result += unit(i);
    }
    result += slice(piece.first, piece.last);
    for (qsizetype i = piece.last; i < piece.to; ++i) {
        if (isBlock(i))
            result += unit(i);
    }
    return result;
}

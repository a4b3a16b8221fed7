/*
 * Rebalances paired formatting tags across the pieces of one cut text. `balance` copies the texts
 * out, hands them to `balanced` and writes the results back by index. `balanced` makes two passes:
 * `settleBoundary` first moves tags across the cuts, then a walk from the first piece to the last
 * carries the list of open tags along, reopening and closing them at the cuts. Both passes read
 * text through `tokens`, whose offsets fit just the string scanned, so a string that has changed
 * is scanned afresh.
 */
#include "subtitles/text/FormattingTags.h"

#include "subtitles/text/TextUnits.h"

#include <algorithm>
#include <vector>

namespace {

// One stretch of a piece's text as the balancing reads it.
struct Token {
    // Blanks are kept apart from text so that spaces beside a cut do not stop a tag from moving
    // past them; `otherMarkup` is override blocks and unpaired tags, which stay put.
    enum class Kind { text, blank, opening, closing, otherMarkup };
    Kind kind = Kind::text;
    qsizetype at = 0;
    qsizetype length = 0;
    // Of a paired tag: its name as written ("i", "I", "font").
    QString name;
};

bool isPairedName(const QString &name)
{
    const QString lower = name.toLower();
    return lower == u"i" || lower == u"b" || lower == u"u" || lower == u"s" || lower == u"font";
}

bool isBlankUnit(QChar unit)
{
    // Half of a surrogate pair is no character by itself, so it counts as text.
    return !unit.isSurrogate() && TextUnits::isWhiteSpaceOrNewline(unit.unicode());
}

// Splits the text into tokens that cover it without gaps, in order: "<i>Hi you" gives an opening
// tag, text of 2 units, a blank of 1 and text of 3.
std::vector<Token> tokens(QStringView text)
{
    std::vector<Token> result;
    for (qsizetype at = 0; at < text.size();) {
        if (const qsizetype block = TextUnits::overrideBlockLength(text, at)) {
            result.push_back(Token{Token::Kind::otherMarkup, at, block, {}});
            at += block;
            continue;
        }
        if (const qsizetype tag = TextUnits::formattingTagLength(text, at)) {
            qsizetype nameFrom = at + 1;
            const bool closing = text[nameFrom] == u'/';
            if (closing)
                ++nameFrom;
            qsizetype nameTo = nameFrom;
            // The name ends at the first unit that is not an ASCII letter or digit, so "<font
            // color=red>" yields "font"; the bound leaves out the tag's last unit.
            while (nameTo < at + tag - 1 && text[nameTo].unicode() < 0x80 && text[nameTo].isLetterOrNumber())
                ++nameTo;
            const QString name = text.mid(nameFrom, nameTo - nameFrom).toString();
            Token::Kind kind = Token::Kind::otherMarkup;
            if (isPairedName(name))
                kind = closing ? Token::Kind::closing : Token::Kind::opening;
            result.push_back(Token{kind, at, tag, name});
            at += tag;
            continue;
        }
        const Token::Kind kind = isBlankUnit(text[at]) ? Token::Kind::blank : Token::Kind::text;
        if (!result.empty() && result.back().kind == kind && kind != Token::Kind::otherMarkup)
            ++result.back().length;
        else
            result.push_back(Token{kind, at, 1, {}});
        ++at;
    }
    return result;
}

// The text without the given tokens.
QString without(const QString &text, const std::vector<Token> &removed)
{
    // The tokens must come from this very text and be in ascending order, since each copy starts
    // where the previous token ended.
    if (removed.empty())
        return text;
    QString kept;
    kept.reserve(text.size());
    qsizetype from = 0;
    for (const Token &token : removed) {
        kept += QStringView(text).mid(from, token.at - from);
        from = token.at + token.length;
    }
    kept += QStringView(text).mid(from);
    return kept;
}

QString joined(const QString &text, const std::vector<Token> &taken)
{
    QString result;
    for (const Token &token : taken)
        result += QStringView(text).mid(token.at, token.length);
    return result;
}

// Where the override blocks a text opens with end.
qsizetype afterLeadingBlocks(QStringView text)
{
    qsizetype at = 0;
    while (const qsizetype block = TextUnits::overrideBlockLength(text, at))
        at += block;
    return at;
}

// Closing tags that start `next` before anything shows go to the end of
// `piece`; opening tags that end `piece` after the last thing it shows go
// to the start of `next`.
void settleBoundary(QString &piece, QString &next)
{
    std::vector<Token> leadingClosers;
    for (const Token &token : tokens(next)) {
        if (token.kind == Token::Kind::text || token.kind == Token::Kind::opening)
            break;
        if (token.kind == Token::Kind::closing)
            leadingClosers.push_back(token);
    }
    if (!leadingClosers.empty()) {
        // Done before `piece` is scanned: in "Hello <i>" and "</i>world" the closer joins its
        // opener, ends the backward scan below and so keeps the pair together.
        piece += joined(next, leadingClosers);
        next = without(next, leadingClosers);
    }

    const std::vector<Token> own = tokens(piece);
    std::vector<Token> trailingOpeners;
    for (auto it = own.crbegin(); it != own.crend(); ++it) {
        if (it->kind == Token::Kind::text || it->kind == Token::Kind::closing)
            break;
        // The scan runs backwards, so inserting at the front restores the written order that
        // `without` relies on and that keeps the nesting.
        if (it->kind == Token::Kind::opening)
            trailingOpeners.insert(trailingOpeners.begin(), *it);
    }
    // A piece of nothing but tags keeps them: there is nothing to move them off.
    const bool showsSomething = std::any_of(own.cbegin(), own.cend(),
                                            [](const Token &token) { return token.kind == Token::Kind::text; });
    if (!trailingOpeners.empty() && showsSomething) {
        const QString moved = joined(piece, trailingOpeners);
        piece = without(piece, trailingOpeners);
        next.insert(afterLeadingBlocks(next), moved);
    }
}

// Reopening needs the whole tag with its attributes, closing just the name: "<font color=red>" is
// closed by "</font>".
struct OpenTag {
    QString name; // as written
    QString tag;  // the opening tag as written
};

} // namespace

namespace FormattingTags {

QStringList balanced(const QStringList &pieces)
{
    if (pieces.size() < 2
        || std::none_of(pieces.cbegin(), pieces.cend(), [](const QString &piece) { return piece.contains(u'<'); }))
        return pieces;

    QStringList result = pieces;
    for (qsizetype i = 0; i + 1 < result.size(); ++i)
        settleBoundary(result[i], result[i + 1]);

    // Outermost first, and carried from piece to piece: "<i>Hello" and "world</i>" become
    // "<i>Hello</i>" and "<i>world</i>".
    std::vector<OpenTag> open;
    for (qsizetype i = 0; i < result.size(); ++i) {
        // Collected before the scan, which changes `open`, and inserted after it, or the reopened
        // tags would be counted as opened twice.
        QString reopened;
        for (const OpenTag &tag : open)
            reopened += tag.tag;
        const QString &piece = result[i];
        for (const Token &token : tokens(piece)) {
            if (token.kind == Token::Kind::opening) {
                open.push_back(OpenTag{token.name, piece.mid(token.at, token.length)});
            } else if (token.kind == Token::Kind::closing) {
                // The innermost open tag of that name; a closing tag that
                // closes nothing is left as it is.
                const QString lower = token.name.toLower();
                for (auto it = open.rbegin(); it != open.rend(); ++it) {
                    if (it->name.toLower() == lower) {
                        // Turns the reverse iterator into the forward one for the same element.
                        // Tags opened later stay open, so "<i><b></i>" leaves "b".
                        open.erase(std::next(it).base());
                        break;
                    }
                }
            }
        }
        QString closed;
        if (i + 1 < result.size()) {
            for (auto it = open.crbegin(); it != open.crend(); ++it)
                closed += QStringLiteral("</") + it->name + u'>';
        }
        if (!reopened.isEmpty())
            result[i].insert(afterLeadingBlocks(result[i]), reopened);
        result[i] += closed;
    }
    return result;
}

void balance(TimedTexts &pieces)
{
    QStringList texts;
    texts.reserve(pieces.size());
    for (const TimedText &piece : pieces)
        texts.append(piece.text);
    const QStringList settled = balanced(texts);
    // `balanced` returns as many texts as it was given, in the same order, so the indices match.
    for (qsizetype i = 0; i < pieces.size(); ++i)
        pieces[i].text = settled[i];
}

} // namespace FormattingTags

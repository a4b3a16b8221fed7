#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// The text of one cue as the sentence splitter counts and cuts it: a row of
// user-perceived characters, each piece of markup that players apply and
// never show (a styling override block "{\an8}", a formatting tag "<i>" or
// "<font color=red>") kept whole as one unit that shows nothing, so markup
// is never cut, never read as a mark or a space and never counted. Positions are unit indices. Built once in
// time proportional to the text; every count after that is constant time.
// A view: the text must outlive it.
class CueCharacters {
public:
    explicit CueCharacters(QStringView text);

    qsizetype size() const { return qsizetype(bounds_.size()) - 1; }
    QStringView unit(qsizetype at) const { return slice(at, at + 1); }
    QStringView slice(qsizetype from, qsizetype to) const
    {
        return text_.mid(bounds_[size_t(from)], bounds_[size_t(to)] - bounds_[size_t(from)]);
    }

    // The characters in [from, to) that show: markup left out.
    qsizetype shown(qsizetype from, qsizetype to) const
    {
        if (blocksBefore_.empty())
            return to - from;
        return (to - from) - (blocksBefore_[size_t(to)] - blocksBefore_[size_t(from)]);
    }

    bool isBlock(qsizetype at) const
    {
        return !blocksBefore_.empty() && blocksBefore_[size_t(at) + 1] != blocksBefore_[size_t(at)];
    }
    // U+0020 alone, where the length pass prefers to cut.
    bool isSpace(qsizetype at) const;
    // White space or a line break: what trimming takes off a piece.
    bool isBlank(qsizetype at) const;
    // A character that shows and is not blank.
    bool isVisible(qsizetype at) const { return !isBlock(at) && !isBlank(at); }

    // A piece of the text: the units [from, to), of which [first, last) are
    // those from the first to the last visible character.
    struct Piece {
        qsizetype from = 0;
        qsizetype to = 0;
        qsizetype first = 0;
        qsizetype last = 0;
    };
    // [from, to) as a piece; `first == last` when nothing in it is visible.
    Piece piece(qsizetype from, qsizetype to) const;
    // The characters a piece shows once trimmed.
    qsizetype shown(const Piece &piece) const { return shown(piece.first, piece.last); }
    // A piece's text: trimmed of blanks at both ends, the markup among them
    // kept.
    QString text(const Piece &piece) const;

private:
    QStringView text_;
    // Where unit i begins in the text; one more entry for the end.
    std::vector<qsizetype> bounds_;
    // How many of the units before i are markup; empty when the text holds
    // none.
    std::vector<qsizetype> blocksBefore_;
};

/*
 * Converts inline Markdown to a small set of HTML tags, and escapes outside text so that it passes
 * through that conversion unchanged. InlineRenderer walks the source by index: render hands each
 * marker to a handler, which appends HTML to out and returns the index after what it consumed.
 * emphasis and link call render again on their inner range, so markup nests. A handler that finds
 * no partner writes the marker as text and still moves forward, so the walk ends.
 */
#include "services/MarkdownText.h"

#include <QRegularExpression>

namespace {

// Both kinds of quote are replaced, so the result can also stand inside an attribute value such as
// href.
QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        case '\n': out += QLatin1String("<br/>"); break;
        default: out += c; break;
        }
    }
    return out;
}

// isPunct follows the Unicode categories, which class characters such as $ and + as symbols; the
// list adds those ASCII ones.
bool isAsciiPunctuation(QChar c)
{
    return (c.unicode() < 128 && c.isPunct()) || QStringView(u"$+<=>^`|~").contains(c);
}

// Only addresses that open a web page or a mail; anything else (javascript:,
// file:) keeps its label as plain text.
bool isSafeLink(const QString &url)
{
    static const QRegularExpression allowed(QStringLiteral("^(https?://|mailto:)[^\\s<>\"]+$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return allowed.match(url).hasMatch();
}

// A small inline parser in the spirit of CommonMark: markers that find no
// partner stay literal, so every text renders.
class InlineRenderer {
public:
    explicit InlineRenderer(const QString &source) : s_(source) {}

    // Renders the half-open range [begin, end). Nested calls pass a smaller end, so a handler does
    // not take the enclosing element's closing marker for its own.
    QString render(qsizetype begin, qsizetype end) const
    {
        QString out;
        qsizetype i = begin;
        while (i < end) {
            const QChar c = s_.at(i);
            // A backslash before a letter, a digit or a space, or at the end of the range, is kept
            // as an ordinary character.
            if (c == QLatin1Char('\\') && i + 1 < end && isAsciiPunctuation(s_.at(i + 1))) {
                out += escaped(QStringView(s_).mid(i + 1, 1));
                i += 2;
            } else if (c == QLatin1Char('`')) {
                i = codeSpan(i, end, out);
            } else if (c == QLatin1Char('*') || c == QLatin1Char('_')) {
                i = emphasis(i, end, out);
            } else if (c == QLatin1Char('[')) {
                i = link(i, end, out);
            } else if (c == QLatin1Char('<')) {
                i = autolink(i, end, out);
            } else {
                out += escaped(QStringView(s_).mid(i, 1));
                ++i;
            }
        }
        return out;
    }

private:
    // Zero when the character at i is not c; codeSpan relies on this to step over ordinary text.
    qsizetype runLength(qsizetype i, qsizetype end, QChar c) const
    {
        qsizetype n = 0;
        while (i + n < end && s_.at(i + n) == c)
            ++n;
        return n;
    }

    // Only a run of exactly the opening length closes the span, so ``a`b`` becomes code holding
    // a`b. The content is escaped but not rendered: markers and backslashes in it stay as typed.
    qsizetype codeSpan(qsizetype i, qsizetype end, QString &out) const
    {
        const qsizetype n = runLength(i, end, QLatin1Char('`'));
        for (qsizetype j = i + n; j < end;) {
            const qsizetype m = runLength(j, end, QLatin1Char('`'));
            if (m == 0) {
                ++j;
                continue;
            }
            if (m == n) {
                // One space is dropped from each side, which lets a span begin or end with a
                // backtick. Content made only of spaces is kept.
                QString content = s_.mid(i + n, j - i - n);
                if (content.size() >= 2 && content.startsWith(QLatin1Char(' ')) &&
                    content.endsWith(QLatin1Char(' ')) && !content.trimmed().isEmpty())
                    content = content.mid(1, content.size() - 2);
                out += QLatin1String("<code>") + escaped(content) + QLatin1String("</code>");
                return j + m;
            }
            j += m;
        }
        // The whole run is written at once, so its tail is not tried again as a shorter opener.
        out += escaped(QStringView(s_).mid(i, n));
        return i + n;
    }

    // before is an index into the whole source, possibly outside the range being rendered, and is
    // -1 at the start of the text.
    bool canOpen(qsizetype after, qsizetype end, qsizetype before, QChar marker) const
    {
        if (after >= end || s_.at(after).isSpace())
            return false;
        // An underscore inside a word (snake_case) is not emphasis.
        return marker != QLatin1Char('_') || before < 0 || !s_.at(before).isLetterOrNumber();
    }

    // Whether the marker run [at, at + length) can end an emphasis.
    bool canClose(qsizetype at, qsizetype length, qsizetype end, QChar marker) const
    {
        // A closer is searched for only after an opening marker, so at - 1 is a valid index.
        if (s_.at(at - 1).isSpace())
            return false;
        return marker != QLatin1Char('_') || at + length >= end || !s_.at(at + length).isLetterOrNumber();
    }

    // Where the first closing run of `width` markers after `from` starts, or -1.
    qsizetype findCloser(qsizetype from, qsizetype end, QChar marker, qsizetype width) const
    {
        for (qsizetype j = from; j < end; ++j) {
            const QChar c = s_.at(j);
            if (c == QLatin1Char('\\')) {
                ++j;
                continue;
            }
            if (c == QLatin1Char('`')) {
                // Markers inside a code span do not close anything.
                const qsizetype n = runLength(j, end, c);
                // The search covers the whole source, so a match beyond end does not count.
                const qsizetype close = s_.indexOf(QString(n, c), j + n);
                if (close >= 0 && close < end)
                    j = close + n - 1;
                else
                    j += n - 1;
                continue;
            }
            if (c != marker)
                continue;
            const qsizetype n = runLength(j, end, marker);
            if (width == 1 && n == 2) {
                // A nested strong run inside italics: skip over it whole.
                j += n - 1;
                continue;
            }
            // In a longer run ("***") the closer is its last `width` markers.
            if (n >= width && canClose(j, n, end, marker))
                return j + n - width;
            // A run that cannot close is passed over whole, so its later markers are not tested
            // separately.
            j += n - 1;
        }
        return -1;
    }

    // In ***a*** the width 2 attempt starts at index 2 and finds its closer at 5, leaving *a* for
    // the nested render, which gives bold around italics.
    qsizetype emphasis(qsizetype i, qsizetype end, QString &out) const
    {
        const QChar marker = s_.at(i);
        const qsizetype n = runLength(i, end, marker);
        // Strong is tried before italics; otherwise the two markers of a bold text would be taken
        // singly.
        for (const qsizetype width : {qsizetype(2), qsizetype(1)}) {
            if (n < width || !canOpen(i + width, end, i - 1, marker))
                continue;
            const qsizetype close = findCloser(i + width, end, marker, width);
            // Markers with nothing between them make no element. In **a* the width 1 attempt ends
            // here, and the text stays as typed.
            if (close < 0 || close == i + width)
                continue;
            const char *tag = width == 2 ? "b" : "i";
            out += QLatin1Char('<') + QLatin1String(tag) + QLatin1Char('>') + render(i + width, close) +
                   QLatin1String("</") + QLatin1String(tag) + QLatin1Char('>');
            return close + width;
        }
        out += escaped(QStringView(s_).mid(i, n));
        return i + n;
    }

    qsizetype link(qsizetype i, qsizetype end, QString &out) const
    {
        int depth = 0;
        qsizetype closeBracket = -1;
        // Starts on the opening bracket itself, which brings depth to 1; inner pairs are counted,
        // so a label may contain [x].
        for (qsizetype j = i; j < end; ++j) {
            const QChar c = s_.at(j);
            if (c == QLatin1Char('\\')) {
                ++j;
            } else if (c == QLatin1Char('[')) {
                ++depth;
            } else if (c == QLatin1Char(']') && --depth == 0) {
                closeBracket = j;
                break;
            }
        }
        // Only the bracket is written and the walk resumes right after it, so markup inside the
        // would-be label still renders.
        if (closeBracket < 0 || closeBracket + 1 >= end || s_.at(closeBracket + 1) != QLatin1Char('(')) {
            out += QLatin1String("[");
            return i + 1;
        }
        // The destination may hold balanced parentheses of its own.
        qsizetype closeParen = -1;
        // The opening parenthesis is already counted. For (b(c)) the count goes 1, 2, 1, 0 and the
        // destination is b(c).
        int parens = 1;
        for (qsizetype j = closeBracket + 2; j < end; ++j) {
            const QChar c = s_.at(j);
            if (c == QLatin1Char('\\')) {
                ++j;
            } else if (c == QLatin1Char('(')) {
                ++parens;
            } else if (c == QLatin1Char(')') && --parens == 0) {
                closeParen = j;
                break;
            }
        }
        if (closeParen < 0) {
            out += QLatin1String("[");
            return i + 1;
        }
        const QString url = s_.mid(closeBracket + 2, closeParen - closeBracket - 2).trimmed();
        // The label is rendered as Markdown, so it can hold emphasis or code.
        const QString label = render(i + 1, closeBracket);
        if (isSafeLink(url))
            out += QLatin1String("<a href=\"") + escaped(url) + QLatin1String("\">") + label + QLatin1String("</a>");
        else
            out += label;
        return closeParen + 1;
    }

    // Takes <address> only when isSafeLink accepts it; other text such as <b> shows as typed. The
    // address is its own label and is only escaped, so underscores in it do not start emphasis.
    qsizetype autolink(qsizetype i, qsizetype end, QString &out) const
    {
        const qsizetype close = s_.indexOf(QLatin1Char('>'), i + 1);
        if (close > i && close < end) {
            const QString url = s_.mid(i + 1, close - i - 1);
            if (isSafeLink(url)) {
                out += QLatin1String("<a href=\"") + escaped(url) + QLatin1String("\">") + escaped(url) +
                       QLatin1String("</a>");
                return close + 1;
            }
        }
        out += QLatin1String("&lt;");
        return i + 1;
    }

    // A reference, not a copy: the source string must outlive the renderer.
    const QString &s_;
};

} // namespace

QString markdownText(const QString &text)
{
    // pre-wrap keeps runs of spaces, which HTML would otherwise collapse into one.
    return QLatin1String("<span style=\"white-space: pre-wrap;\">") + InlineRenderer(text).render(0, text.size()) +
           QLatin1String("</span>");
}

// The counterpart of the backslash case in render: a_b becomes a\_b, which renders as a_b again.
// It does not suit text placed inside a code span, where backslashes are shown.
QString escapedMarkdown(const QString &text)
{
    // Each character listed must also satisfy isAsciiPunctuation, or render would leave its
    // backslash visible.
    static const QString punctuation = QStringLiteral("\\`*_{}[]()<>#+-.!|~\"'&:");
    QString escaped;
    escaped.reserve(text.size() * 2);
    for (const QChar character : text) {
        if (punctuation.contains(character))
            escaped += QLatin1Char('\\');
        escaped += character;
    }
    return escaped;
}

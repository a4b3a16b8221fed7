#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Subtitle texts are measured in user-perceived characters (extended
// grapheme clusters), never in bytes or UTF-16 code units.
namespace TextUnits {

// The characters of `text` in order, each a view into `text`: the caller
// keeps `text` alive while the views are used.
QList<QStringView> characters(QStringView text);

qsizetype characterCount(QStringView text);

// White space and line breaks: the Unicode separators, tab, line feed,
// vertical tab, form feed, carriage return and next line.
bool isWhiteSpaceOrNewline(char32_t codePoint);
// Spaces only: the Unicode space separators and the tab.
bool isSpaceOrTab(char32_t codePoint);

QStringView trimmed(QStringView text);
QStringView trimmedOfSpaces(QStringView text);

// Nothing a viewer sees: only white space, line breaks and characters that
// are drawn as nothing (a byte order mark, a zero-width space or joiner, a
// direction mark, a variation selector), which editors leave on lines that
// look empty. Empty text is blank too.
bool isBlank(QStringView text);

// A styling override block such as "{\an8}" or "{\pos(10,20)}": a brace
// and a backslash, up to the next closing brace. Players apply it and show
// none of it. Its length in code units when one starts at `at`, else 0.
qsizetype overrideBlockLength(QStringView text, qsizetype at);

// A formatting tag such as "<i>", "</b>" or "<font color=\"red\">": a "<",
// an optional "/", a letter, up to the next ">" with no "<" between. Its
// length in code units when one starts at `at`, else 0.
qsizetype formattingTagLength(QStringView text, qsizetype at);

// The characters a viewer reads: formatting tags and override blocks, which
// players apply and never show, left out.
qsizetype shownCharacterCount(QStringView text);

} // namespace TextUnits

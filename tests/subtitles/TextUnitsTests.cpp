/*
 * Checks how text is counted and trimmed: by user-perceived characters, with or without the markup
 * that players apply, and with two different sets of trimmed characters.
 */
#include "subtitles/text/TextUnits.h"

#include <gtest/gtest.h>

namespace {

TEST(TextUnits, CountsUserPerceivedCharacters)
{
    // Code units would give other numbers: CRLF counts as 1, a letter with its combining accent as
    // 1, two flags as 2, and U+20000, a surrogate pair, as 1 before the x.
    const std::pair<QString, qsizetype> cases[] = {
        {u""_qs, 0},          {u"abc"_qs, 3},         {u"a\r\nb"_qs, 3},
        {u"中文"_qs, 2},       {u"e\u0301"_qs, 1},     {u"👨‍👩‍👧‍👦"_qs, 1},
        {u"🇨🇳🇯🇵"_qs, 2},      {u"\U00020000x"_qs, 2}, {u"한국어"_qs, 3}};
    for (const auto &[text, count] : cases)
        EXPECT_EQ(TextUnits::characterCount(text), count) << text.toStdString();

    const QString mixed = u"a\u0301中\r\n"_qs;
    // These are views into mixed, which has to outlive them.
    const QList<QStringView> characters = TextUnits::characters(mixed);
    ASSERT_EQ(characters.size(), 3);
    EXPECT_EQ(characters[0], u"a\u0301");
    EXPECT_EQ(characters[2], u"\r\n");
}

TEST(TextUnits, ShownCharactersLeaveOutOnlyWhatPlayersApply)
{
    // In the last case the unfinished "<b" is read as text while the complete "<i>" is dropped,
    // leaving a, space, <, b and c.
    const std::pair<QString, qsizetype> cases[] = {
        {u"<i>你好</i>"_qs, 2},
        {u"{\\an8}你好"_qs, 2},
        {u"<font color=\"#ff0000\">红</font>"_qs, 1},
        {u"<b><u>ab</u></b>"_qs, 2},
        // Text that only looks like markup is read.
        {u"1 < 2 > 0"_qs, 9},
        {u"I <3 you"_qs, 8},
        {u"{an8}"_qs, 5},
        {u"{\\an8 open"_qs, 10},
        {u"<i unclosed"_qs, 11},
        {u"a <b<i>c"_qs, 5},
    };
    for (const auto &[text, count] : cases)
        EXPECT_EQ(TextUnits::shownCharacterCount(text), count) << text.toStdString();
}

TEST(TextUnits, TrimmingSets)
{
    // trimmed also takes line breaks, which trimmedOfSpaces keeps. The zero-width space U+200B is
    // outside the set.
    EXPECT_EQ(TextUnits::trimmed(u"\u3000\t\n\r\v\f\u0085\u2028 a b \u00A0\u2029"_qs), u"a b");
    EXPECT_EQ(TextUnits::trimmedOfSpaces(u"\t\u3000 a \u00A0"_qs), u"a");
    EXPECT_EQ(TextUnits::trimmedOfSpaces(u"\na\n"_qs), u"\na\n");
    EXPECT_EQ(TextUnits::trimmed(u"\u200Ba"_qs), u"\u200Ba");
}

} // namespace

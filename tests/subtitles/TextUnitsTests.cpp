#include "subtitles/TextUnits.h"

#include <gtest/gtest.h>

namespace {

TEST(TextUnits, CountsUserPerceivedCharacters)
{
    const std::pair<QString, qsizetype> cases[] = {
        {u""_qs, 0},          {u"abc"_qs, 3},         {u"a\r\nb"_qs, 3},
        {u"中文"_qs, 2},       {u"e\u0301"_qs, 1},     {u"👨‍👩‍👧‍👦"_qs, 1},
        {u"🇨🇳🇯🇵"_qs, 2},      {u"\U00020000x"_qs, 2}, {u"한국어"_qs, 3}};
    for (const auto &[text, count] : cases)
        EXPECT_EQ(TextUnits::characterCount(text), count) << text.toStdString();

    const QString mixed = u"a\u0301中\r\n"_qs;
    const QList<QStringView> characters = TextUnits::characters(mixed);
    ASSERT_EQ(characters.size(), 3);
    EXPECT_EQ(characters[0], u"a\u0301");
    EXPECT_EQ(characters[2], u"\r\n");
}

TEST(TextUnits, TrimmingSets)
{
    EXPECT_EQ(TextUnits::trimmed(u"\u3000\t\n\r\v\f\u0085\u2028 a b \u00A0\u2029"_qs), u"a b");
    EXPECT_EQ(TextUnits::trimmedOfSpaces(u"\t\u3000 a \u00A0"_qs), u"a");
    EXPECT_EQ(TextUnits::trimmedOfSpaces(u"\na\n"_qs), u"\na\n");
    EXPECT_EQ(TextUnits::trimmed(u"\u200Ba"_qs), u"\u200Ba");
}

} // namespace

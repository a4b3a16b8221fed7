#include "subtitles/SubtitleCue.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(SubtitleCue, EqualityComparesEveryField)
{
    const SubtitleCue a = SubtitleCue::make(1, 2, u"hi"_qs);
    const SubtitleCue b = SubtitleCue::make(1, 2, u"hi"_qs);
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a, b);

    SubtitleCue translated = a;
    translated.translatedText = QString();
    EXPECT_NE(translated, a);
    SubtitleCue marked = a;
    marked.isMarked = true;
    EXPECT_NE(marked, a);
    EXPECT_EQ(SubtitleCue(a), a);
}

TEST(SubtitleCue, HashAgreesWithEquality)
{
    SubtitleCue positive = SubtitleCue::make(0.0, 1, u"x"_qs);
    SubtitleCue negative = positive;
    negative.start = -0.0;
    ASSERT_EQ(positive, negative);
    EXPECT_EQ(qHash(positive), qHash(negative));

    SubtitleCue empty = positive;
    empty.translatedText = QString();
    const QSet<SubtitleCue> set{positive, negative, empty};
    EXPECT_EQ(set.size(), 2);
}

} // namespace

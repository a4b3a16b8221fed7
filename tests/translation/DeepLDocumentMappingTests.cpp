/*
 * Checks how translated text that may have shifted between subtitle blocks is dealt back out to
 * the cues. Table cases turn plain strings into cues, run the assignment and flatten its result, a
 * hash keyed by cue id, into cue order for comparison. The later tests exercise smaller steps on
 * their own: grouping cues into sentences, joining pieces, removing spaces between CJK characters
 * and cutting near word boundaries. The tests share no state.
 */
#include "translation/DeepLDocumentMapping.h"

#include <gtest/gtest.h>

namespace {

using namespace DeepLDocumentMapping;

// Cue i runs from second i to i + 1, so the cues are in order and never overlap.
QList<SubtitleCue> cuesOf(const QStringList &texts)
{
    QList<SubtitleCue> cues;
    for (int i = 0; i < texts.size(); ++i)
        cues.append(SubtitleCue::make(i, i + 1, texts.at(i)));
    return cues;
}

// The assigned texts in cue order, "-" where a cue got nothing.
QStringList assignedInOrder(const QHash<QUuid, QString> &assigned, const QList<SubtitleCue> &cues)
{
    QStringList out;
    for (const SubtitleCue &cue : cues)
        out.append(assigned.value(cue.id, u"-"_qs));
    return out;
}

TEST(DeepLDocumentMapping, AssignTranslations)
{
    struct Case {
        const char *name;
        QStringList sources;
        QList<std::optional<QString>> downloaded;
        QStringList expected;
    };
    // In the first case "Blieb drinnen." has 14 characters; the word boundary at 6 is the nearest
    // to the middle, 7, and the space there is dropped.
    const QList<Case> cases{
        {"moved into the first block, cut at the middle word boundary",
         {u"Hello,"_qs, u"World."_qs},
         {u"Blieb drinnen."_qs, std::nullopt},
         {u"Blieb"_qs, u"drinnen."_qs}},
        {"leading full-width comma goes back to the previous sentence",
         {u"Hi."_qs, u"Bye."_qs},
         {u"你好"_qs, u"，再见。"_qs},
         {u"你好，"_qs, u"再见。"_qs}},
        {"only a comma: nothing moves",
         {u"Hi."_qs, u"Bye."_qs},
         {u"你好"_qs, u"，"_qs},
         {u"你好"_qs, u"，"_qs}},
        {"spaces between CJK removed",
         {u"One."_qs, u"Two."_qs},
         {u"你 好  吗"_qs, u"ok 好 ok"_qs},
         {u"你好吗"_qs, u"ok 好 ok"_qs}},
        {"an uncuttable word falls back to the blocks",
         {u"first part"_qs, u"second part"_qs, u"third."_qs},
         {u"Einwort"_qs, std::nullopt, std::nullopt},
         {u"Einwort"_qs, u"-"_qs, u"-"_qs}},
        {"empty cue belongs to the next sentence",
         {u"Done."_qs, u""_qs, u"Next"_qs, u"one."_qs},
         {u"Fertig."_qs, std::nullopt, u"Nächste"_qs, u"eins."_qs},
         {u"Fertig."_qs, u"Nächste"_qs, u"-"_qs, u"eins."_qs}},
        {"lengths differ", {u"a."_qs, u"b."_qs}, {u"x"_qs}, {u"-"_qs, u"-"_qs}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<SubtitleCue> cues = cuesOf(c.sources);
        // The same cue list goes to both calls because the hash is looked up by the ids of these
        // very cues.
        EXPECT_EQ(assignedInOrder(assignTranslations(c.downloaded, cues), cues), c.expected);
    }
}

TEST(DeepLDocumentMapping, SentenceGroups)
{
    // An empty cue opens the next group, a full-width question mark ends one even with a space
    // after it, and the unfinished "e" still forms a group.
    EXPECT_EQ(sentenceGroups(cuesOf({u"a,"_qs, u"b."_qs, u""_qs, u"c"_qs, u"d？ "_qs, u"e"_qs})),
              (QList<QList<int>>{{0, 1}, {2, 3, 4}, {5}}));
}

TEST(DeepLDocumentMapping, JoinPiecesAndSpaces)
{
    EXPECT_EQ(joinPieces({u"你好"_qs, u"世界"_qs}), u"你好世界"_qs);
    EXPECT_EQ(joinPieces({u"Hello"_qs, u""_qs, u"world"_qs}), u"Hello world"_qs);
    EXPECT_EQ(joinPieces({u"Hello"_qs, u"世界"_qs}), u"Hello 世界"_qs);
    EXPECT_EQ(joinPieces({u"Hello"_qs, u"!"_qs}), u"Hello!"_qs);
    EXPECT_EQ(joinPieces({u"Привет"_qs, u"мир"_qs}), u"Приветмир"_qs);

    EXPECT_EQ(removingSpacesBetweenCJK(u"中 文"_qs), u"中文"_qs);
    EXPECT_EQ(removingSpacesBetweenCJK(u"a b"_qs), u"a b"_qs);
    EXPECT_EQ(removingSpacesBetweenCJK(u"中 a 文"_qs), u"中 a 文"_qs);
    EXPECT_EQ(removingSpacesBetweenCJK(u" 中 "_qs), u" 中 "_qs);
    EXPECT_TRUE(isCJK(u"한"_qs));
    // U+20000 takes two UTF-16 units, so looking at single QChars would miss it.
    EXPECT_TRUE(isCJK(QString::fromUcs4(U"\U00020000")));
    EXPECT_FALSE(isCJK(u"，"_qs));
}

TEST(DeepLDocumentMapping, SplitProportionally)
{
    // The nearest word boundary to the middle, then the closing comma
    // stays with the first piece.
    EXPECT_EQ(splitProportionally(u"我们今天，去公园"_qs, {4, 4}), (QStringList{u"我们今天，"_qs, u"去公园"_qs}));
    // The text has 18 characters, so the middle is 9; the boundary at 8, before "three", is
    // nearest.
    EXPECT_EQ(splitProportionally(u"one two three four"_qs, {1, 1}), (QStringList{u"one two"_qs, u"three four"_qs}));
    EXPECT_EQ(splitProportionally(u"whole"_qs, {3}), (QStringList{u"whole"_qs}));
    // The only boundaries of a single word are its two ends, so there is no cut that leaves text
    // on both sides.
    EXPECT_EQ(splitProportionally(u"Einwort"_qs, {1, 1}), std::nullopt);
    EXPECT_EQ(splitProportionally(u""_qs, {1, 1}), std::nullopt);
    // Boundaries are counted in graphemes, not UTF-16 units.
    EXPECT_EQ(wordBoundaries(u"e\u0301 ab"_qs), (QList<int>{0, 1, 2, 4}));
}

} // namespace

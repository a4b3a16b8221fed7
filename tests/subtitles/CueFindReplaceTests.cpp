#include "SubtitleDocumentFixtures.h"

#include "subtitles/document/CueFindReplace.h"
#include "subtitles/document/SearchableCues.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using docfixtures::cue;
using docfixtures::texts;
using Scope = FindReplaceScope;
using Match = FindReplaceMatch;
using Tally = FindReplaceTally;

namespace {

// The cues find and replace works on, without a document around them: a
// list that tells a cue rewritten where it stands from a whole new list, and
// undo steps that bring back the list as it was.
class FakeTable final : public SearchableCues {
public:
    const QList<SubtitleCue> &cues() const override { return list; }
    qsizetype indexOfCue(const QUuid &id) const override { return docfixtures::positionOf(list, id); }
    void replaceCue(qsizetype index, const SubtitleCue &cue) override
    {
        list[index] = cue;
        rowsRewritten.append(index);
    }
    void setCues(const QList<SubtitleCue> &cues) override
    {
        list = cues;
        ++listsWritten;
    }
    void registerCuesUndo(QList<SubtitleCue> before, const QString &actionName) override
    {
        undoSteps.append({std::move(before), actionName});
    }
    void undo() { list = undoSteps.takeLast().first; }

    QList<SubtitleCue> list;
    QList<qsizetype> rowsRewritten;
    int listsWritten = 0;
    QList<std::pair<QList<SubtitleCue>, QString>> undoSteps;
};

QStringList translations(const QList<SubtitleCue> &cues)
{
    QStringList result;
    for (const SubtitleCue &c : cues)
        result.append(c.translatedText.value_or(u"-"_qs));
    return result;
}

// Every replacement is one undo step that brings the table back, and a
// replacement in one field rewrites that cue where it stands, so that the
// cue table redraws one row; replacing all writes one new list.
TEST(CueFindReplace, ReplacementsWriteTheirCuesAndOneUndoStepEach)
{
    struct Case {
        const char *name;
        std::function<void(CueFindReplace &, const FakeTable &)> replace;
        QStringList texts;
        QStringList translations;
        QList<qsizetype> rowsRewritten;
        int listsWritten;
        QString stepName;
    };
    const QList<Case> cases{
        {"one original",
         [](CueFindReplace &part, const FakeTable &table) {
             part.replaceMatch(Match{table.list[2].id, false}, u"cat"_qs, u"dog"_qs, false, false);
         },
         {u"cat"_qs, u"a dog"_qs, u"dog, dog and dog"_qs}, {u"-"_qs, u"cat"_qs, u"CAT"_qs}, {2}, 0, u"替换"_qs},
        {"one translation, whole words only",
         [](CueFindReplace &part, const FakeTable &table) {
             part.replaceMatch(Match{table.list[1].id, true}, u"cat"_qs, u"$1"_qs, true, true);
         },
         {u"cat"_qs, u"a dog"_qs, u"cat, Cat and cat"_qs}, {u"-"_qs, u"$1"_qs, u"CAT"_qs}, {1}, 0, u"替换"_qs},
        {"a cue gone since the search",
         [](CueFindReplace &part, const FakeTable &) {
             part.replaceMatch(Match{QUuid::createUuid(), false}, u"cat"_qs, u"dog"_qs, false, false);
         },
         {u"cat"_qs, u"a dog"_qs, u"cat, Cat and cat"_qs}, {u"-"_qs, u"cat"_qs, u"CAT"_qs}, {}, 0, u"替换"_qs},
        {"all of both texts",
         [](CueFindReplace &part, const FakeTable &) {
             EXPECT_EQ(part.replaceAllCounted(u"cat"_qs, u"猫"_qs, Scope::both, false, false), (Tally{4, 6, 3}));
         },
         {u"猫"_qs, u"a dog"_qs, u"猫, 猫 and 猫"_qs}, {u"-"_qs, u"猫"_qs, u"猫"_qs}, {}, 1, u"全部替换"_qs},
        {"all within rows",
         [](CueFindReplace &part, const FakeTable &table) {
             EXPECT_EQ(part.replaceAll(u"cat"_qs, u"x"_qs, Scope::original, true, false,
                                       QSet<QUuid>{table.list[0].id, table.list[1].id}),
                       1);
         },
         {u"x"_qs, u"a dog"_qs, u"cat, Cat and cat"_qs}, {u"-"_qs, u"cat"_qs, u"CAT"_qs}, {}, 1, u"全部替换"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeTable table;
        table.list = {cue(0, 1, u"cat"_qs), cue(1, 2, u"a dog"_qs, u"cat"_qs),
                      cue(2, 3, u"cat, Cat and cat"_qs, u"CAT"_qs)};
        const QList<SubtitleCue> before = table.list;
        CueFindReplace part(table);
        c.replace(part, table);
        EXPECT_EQ(texts(table.list), c.texts);
        EXPECT_EQ(translations(table.list), c.translations);
        EXPECT_EQ(table.rowsRewritten, c.rowsRewritten);
        EXPECT_EQ(table.listsWritten, c.listsWritten);
        ASSERT_EQ(table.undoSteps.size(), 1);
        EXPECT_EQ(table.undoSteps.last().second, c.stepName);
        table.undo();
        EXPECT_EQ(table.list, before);
    }
}

// A search that finds nothing replaces nothing and leaves no step; a
// tally counts what the table holds now, not what it held at the search.
TEST(CueFindReplace, FindsAndCountsWhatTheTableHoldsAndReplacesNothingUnmatched)
{
    FakeTable table;
    table.list = {cue(0, 1, u"猫 猫"_qs, u"cat"_qs), cue(1, 2, u"dog"_qs), cue(2, 3, u"小猫"_qs)};
    const QList<QUuid> id = docfixtures::ids(table.list);
    CueFindReplace part(table);

    const QList<Match> matches = part.findMatches(u"猫"_qs, Scope::both, false, false);
    EXPECT_EQ(matches, (QList<Match>{{id[0], false}, {id[2], false}}));
    EXPECT_EQ(part.tallyMatches(matches, u"猫"_qs, false, false), (Tally{2, 3, 2}));
    EXPECT_EQ(part.findMatches(u"猫"_qs, Scope::both, false, false, QSet<QUuid>{id[1], id[2]}),
              (QList<Match>{{id[2], false}}));

    table.list[0].text = u"狗"_qs;
    table.list.removeAt(2);
    EXPECT_EQ(part.tallyMatches(matches, u"猫"_qs, false, false), (Tally{}));

    EXPECT_EQ(part.replaceAll(u"猫"_qs, u"x"_qs, Scope::both, false, false), 0);
    EXPECT_EQ(part.replaceAll(QString(), u"x"_qs, Scope::both, false, false), 0);
    EXPECT_EQ(part.replaceAll(u"cat"_qs, u"x"_qs, Scope::original, false, false), 0);
    EXPECT_TRUE(table.undoSteps.isEmpty());
    EXPECT_EQ(table.listsWritten, 0);
}

} // namespace

/*
 * Exercises find and replace on small documents held in a SubtitleState. Tests load cues with
 * setCues, search with findMatches, pass the matches on to replaceMatch or tallyMatches, then read
 * the cues and the undo stack back. A match names a cue id and a flag that is true for the
 * translation, not a position in the text, so it stands for every occurrence in that field and can
 * outlive the text it was found in. Loading cues adds no undo step, so the step counts below come
 * from the replacements alone.
 */
#include "SubtitleDocumentFixtures.h"

#include "subtitles/document/CueFindReplace.h"
#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleState.h"

#include <QUndoStack>

#include <gtest/gtest.h>

using docfixtures::cue;
using Scope = FindReplaceScope;
using Match = FindReplaceMatch;

namespace {

// Whether a one-cue document's text matches the query.
bool textMatches(const QString &text, const QString &query, bool caseSensitive, bool wholeWord)
{
    // The cue has no translation and the scope is the original text, so one match at most can come
    // back.
    SubtitleState doc;
    doc.setCues({cue(0, 1, text)});
    return !doc.findReplace().findMatches(query, Scope::original, caseSensitive, wholeWord).isEmpty();
}

TEST(FindReplace, MatchingIsLiteral)
{
    struct Case {
        const char *name;
        QString text;
        QString query;
        bool caseSensitive;
        bool wholeWord;
        bool matches;
    };
    // Whole-word rows depend on the characters next to the hit: a letter, a digit or another
    // Chinese character rejects it, while a space, punctuation or the end of the text accepts it.
    // So 中文 is found in 「中文」字幕 but not in 中文2. The rows with pattern characters would give other
    // results if the query were read as a regular expression: a{2}b would match aab, and [0-9]
    // would match 7. The \E row matters because that sequence ends a quoted section in a pattern.
    const QList<Case> cases{
        {"empty query", u"abc"_qs, QString(), false, false, false},
        {"case-insensitive", u"ABC"_qs, u"abc"_qs, false, false, true},
        {"case-sensitive", u"ABC"_qs, u"abc"_qs, true, false, false},
        {"whole word in a sentence", u"a cat."_qs, u"cat"_qs, true, true, true},
        {"whole word inside a word", u"concatenate"_qs, u"cat"_qs, true, true, false},
        {"whole word ignoring case", u"A CAT!"_qs, u"cat"_qs, false, true, true},
        {"Chinese surrounded by Chinese", u"我在学中文呢"_qs, u"中文"_qs, true, true, false},
        {"Chinese between brackets", u"「中文」字幕"_qs, u"中文"_qs, true, true, true},
        {"Chinese at the ends with punctuation", u"中文，好"_qs, u"中文"_qs, true, true, true},
        {"Chinese followed by a digit", u"中文2"_qs, u"中文"_qs, true, true, false},
        {"Chinese followed by Latin letters", u"中文abc"_qs, u"中文"_qs, true, true, false},
        {"Chinese substring search", u"我在学中文呢"_qs, u"中文"_qs, true, false, true},
        {"a full stop is a full stop", u"abc"_qs, u"a.c"_qs, true, false, false},
        {"a full stop found", u"see a.c now"_qs, u"a.c"_qs, true, false, true},
        {"a full stop in whole-word mode", u"abc"_qs, u"a.c"_qs, true, true, false},
        {"a full stop found in whole-word mode", u"see a.c now"_qs, u"a.c"_qs, true, true, true},
        {"parentheses", u"f(x) = 1"_qs, u"f(x)"_qs, true, false, true},
        {"parentheses in whole-word mode", u"call f(x now"_qs, u"f(x"_qs, true, true, true},
        {"pattern characters in whole-word mode", u"a+b|c"_qs, u"b|c"_qs, true, true, true},
        {"a pattern quote in the query", u"x\\Ey"_qs, u"\\E"_qs, true, false, true},
        {"a backslash sequence is literal", u"x \\d y"_qs, u"\\d"_qs, true, false, true},
        {"a class is not a class", u"7"_qs, u"[0-9]"_qs, true, true, false},
        {"punctuation inside a whole word", u"x a-b#c&d~e/f y"_qs, u"a-b#c&d~e/f"_qs, true, true, true},
        {"braces and anchors in whole-word mode", u"go ^a{2}$b now"_qs, u"a{2}$b"_qs, true, true, true},
        {"braces are no repetition", u"go aab now"_qs, u"a{2}b"_qs, true, true, false},
    };
    for (const Case &c : cases) {
        // Adds the row's name to a failure message, since all rows share one assertion.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textMatches(c.text, c.query, c.caseSensitive, c.wholeWord), c.matches);
    }
}

TEST(FindReplace, OneMatchPerFieldInDocumentOrder)
{
    SubtitleState doc;
    doc.setCues({cue(0, 1, u"cat cat cat"_qs), cue(1, 2, u"dog"_qs, u"cat"_qs), cue(2, 3, u"cat"_qs, u"cat"_qs),
                 cue(3, 4, u"none"_qs)});
    const QList<SubtitleCue> &c = doc.cues();
    // The first cue holds cat three times yet gives one match. The third has it in both fields and
    // gives two, the original before the translation.
    EXPECT_EQ(doc.findReplace().findMatches(u"cat"_qs, Scope::both, true, false),
              (QList<Match>{{c[0].id, false}, {c[1].id, true}, {c[2].id, false}, {c[2].id, true}}));
    EXPECT_EQ(doc.findReplace().findMatches(u"cat"_qs, Scope::original, true, false),
              (QList<Match>{{c[0].id, false}, {c[2].id, false}}));
    EXPECT_EQ(doc.findReplace().findMatches(u"cat"_qs, Scope::translated, true, false),
              (QList<Match>{{c[1].id, true}, {c[2].id, true}}));
    // Cues without a translation never give a translated match.
    EXPECT_TRUE(doc.findReplace().findMatches(u"none"_qs, Scope::translated, true, false).isEmpty());

    EXPECT_EQ(::title(Scope::both), u"两者"_qs);
    EXPECT_EQ(::rawValue(Scope::translated), u"译文"_qs);
}

TEST(FindReplace, ReplacingAMatchRewritesEveryOccurrence)
{
    struct Case {
        const char *name;
        QString text;
        QString query;
        QString replacement;
        bool caseSensitive;
        bool wholeWord;
        QString expected;
    };
    // The replacement must go in as typed: $1 and backslashes would be at risk of being read as
    // group references if it were handled as a pattern's replacement. In the Chinese whole-word
    // row, the first and last 中文 change, but the middle one follows 学 and stays.
    const QList<Case> cases{
        {"three occurrences", u"cat, cat and cat"_qs, u"cat"_qs, u"dog"_qs, true, false, u"dog, dog and dog"_qs},
        {"ignoring case", u"ABC abc Abc"_qs, u"abc"_qs, u"x"_qs, false, false, u"x x x"_qs},
        {"respecting case", u"ABC abc"_qs, u"abc"_qs, u"x"_qs, true, false, u"ABC x"_qs},
        {"dollar and digit stay literal", u"price"_qs, u"price"_qs, u"$1 $0"_qs, true, false, u"$1 $0"_qs},
        {"dollar and digit stay literal in whole-word mode", u"a price."_qs, u"price"_qs, u"$1"_qs, true, true,
         u"a $1."_qs},
        {"backslashes stay literal", u"a-b"_qs, u"-"_qs, u"\\\\n\\"_qs, true, false, u"a\\\\n\\b"_qs},
        {"whole words only", u"cat concatenate cat"_qs, u"cat"_qs, u"猫"_qs, true, true, u"猫 concatenate 猫"_qs},
        {"Chinese whole word", u"中文 学中文 「中文」"_qs, u"中文"_qs, u"汉语"_qs, true, true, u"汉语 学中文 「汉语」"_qs},
        {"pattern characters in the query", u"(a.b) a.b axb"_qs, u"a.b"_qs, u"?"_qs, true, false, u"(?) ? axb"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleState doc;
        doc.setCues({cue(0, 1, c.text)});
        const QList<Match> matches = doc.findReplace().findMatches(c.query, Scope::original, c.caseSensitive, c.wholeWord);
        // Three occurrences in one field still make one match. This is an ASSERT because first()
        // below needs a non-empty list.
        ASSERT_EQ(matches.size(), 1);
        doc.findReplace().replaceMatch(matches.first(), c.query, c.replacement, c.caseSensitive, c.wholeWord);
        EXPECT_EQ(doc.cues()[0].text, c.expected);
        EXPECT_EQ(doc.undoManager()->undoText(), u"替换"_qs);
        // A single undo must bring back the whole text, however many occurrences were rewritten.
        doc.undoManager()->undo();
        EXPECT_EQ(doc.cues()[0].text, c.text);
    }
}

TEST(FindReplace, ReplacingATranslationMatch)
{
    SubtitleState doc;
    doc.setCues({cue(0, 1, u"cat"_qs, u"cat"_qs)});
    // The match is built by hand with the translation flag set. Both fields hold cat, so a
    // replacement that ignored the flag would show up in the original text.
    doc.findReplace().replaceMatch(Match{doc.cues()[0].id, true}, u"cat"_qs, u"dog"_qs, true, false);
    EXPECT_EQ(doc.cues()[0].text, u"cat"_qs);
    EXPECT_EQ(doc.cues()[0].translatedText, u"dog"_qs);

    // The translation has gone since the search: nothing to write.
    doc.updateCueTranslation(doc.cues()[0].id, std::nullopt);
    doc.findReplace().replaceMatch(Match{doc.cues()[0].id, true}, u"cat"_qs, u"dog"_qs, true, false);
    // The translation must stay absent, not turn into an empty string.
    EXPECT_EQ(doc.cues()[0].translatedText, std::nullopt);
}

TEST(FindReplace, ReplacingAMatchOfADeletedCueStillRecordsAStep)
{
    SubtitleState doc;
    doc.setCues({cue(0, 1, u"cat"_qs), cue(1, 2, u"cat"_qs)});
    const Match match{doc.cues()[0].id, false};
    // Removes the matched cue. The one left also contains cat, so a replacement that landed on the
    // wrong row would be noticed.
    doc.setCues({doc.cues()[1]});
    const QList<SubtitleCue> before = doc.cues();
    doc.findReplace().replaceMatch(match, u"cat"_qs, u"dog"_qs, true, false);
    EXPECT_EQ(doc.cues(), before);
    // A step is recorded although no cue changed, unlike replaceAll, which records none when it
    // finds nothing.
    EXPECT_EQ(doc.undoManager()->count(), 1);
    EXPECT_EQ(doc.undoManager()->undoText(), u"替换"_qs);
}

TEST(FindReplace, ReplaceAllCountsMatchedFields)
{
    SubtitleState doc;
    doc.setCues({cue(0, 1, u"cat cat"_qs, u"a cat"_qs), cue(1, 2, u"dog"_qs), cue(2, 3, u"Cat"_qs)});
    const QList<SubtitleCue> before = doc.cues();
    // Selects the row that has no match, so the check after undo shows that the selection survives
    // the replacement.
    doc.cueListView().setSelectedCueIDs({before[1].id});

    // The result counts fields, not occurrences: cat appears three times in the first cue, twice
    // in the text and once in the translation, which gives 2. Cat in the last cue is left out by
    // the case-sensitive search.
    EXPECT_EQ(doc.findReplace().replaceAll(u"cat"_qs, u"$1"_qs, Scope::both, true, false), 2);
    EXPECT_EQ(doc.cues()[0].text, u"$1 $1"_qs);
    EXPECT_EQ(doc.cues()[0].translatedText, u"a $1"_qs);
    EXPECT_EQ(doc.cues()[2].text, u"Cat"_qs);
    EXPECT_EQ(doc.undoManager()->count(), 1);
    EXPECT_EQ(doc.undoManager()->undoText(), u"全部替换"_qs);

    doc.undoManager()->undo();
    EXPECT_EQ(doc.cues(), before);
    EXPECT_EQ(doc.cueListView().selectedCueIDs(), QSet<QUuid>{before[1].id});
    doc.undoManager()->redo();
    EXPECT_EQ(doc.cues()[0].text, u"$1 $1"_qs);
    EXPECT_EQ(doc.undoManager()->undoText(), u"全部替换"_qs);
}

TEST(FindReplace, ReplaceAllWithoutMatchesRecordsNothing)
{
    SubtitleState doc;
    doc.setCues({cue(0, 1, u"cat"_qs)});
    // An empty query matches nothing, rather than every position.
    EXPECT_EQ(doc.findReplace().replaceAll(QString(), u"x"_qs, Scope::both, false, false), 0);
    EXPECT_EQ(doc.findReplace().replaceAll(u"dog"_qs, u"x"_qs, Scope::both, false, false), 0);
    // The word is there, but only in the original text, which this scope leaves out.
    EXPECT_EQ(doc.findReplace().replaceAll(u"cat"_qs, u"x"_qs, Scope::translated, false, false), 0);
    EXPECT_EQ(doc.undoManager()->count(), 0);
    EXPECT_EQ(doc.cues()[0].text, u"cat"_qs);
}

// Occurrences, fields and cues are three counts; the rows searched may be a
// selection.
TEST(FindReplace, CountsOccurrencesFieldsAndCuesWithinTheRowsSearched)
{
    SubtitleState doc;
    doc.setCues({cue(0, 1, u"猫 猫 猫"_qs, u"a cat"_qs), cue(1, 2, u"dog"_qs), cue(2, 3, u"猫"_qs, u"cat cat"_qs),
                 cue(3, 4, u"小猫"_qs)});
    const QList<QUuid> id = docfixtures::ids(doc.cues());
    using Tally = FindReplaceTally;
    struct Case {
        const char *name;
        QString query;
        Scope scope;
        // No value searches every row, while an empty set searches none.
        std::optional<QSet<QUuid>> within;
        Tally tally;
    };
    // The middle number of each tally is occurrences; the outer two are fields and cues, equal
    // here because no cue matches in both fields. For 猫 over every row, the cues hold 3, 0, 1 and
    // 1 occurrences, so 5 in 3 fields of 3 cues.
    const QList<Case> cases{
        {"every row", u"猫"_qs, Scope::both, std::nullopt, {3, 5, 3}},
        {"two selected rows", u"猫"_qs, Scope::both, QSet<QUuid>{id[0], id[1]}, {1, 3, 1}},
        {"an empty selection", u"猫"_qs, Scope::both, QSet<QUuid>{}, {0, 0, 0}},
        {"translations", u"cat"_qs, Scope::both, std::nullopt, {2, 3, 2}},
        {"a letter twice in a field", u"a"_qs, Scope::both, QSet<QUuid>{id[0], id[2]}, {2, 4, 2}},
        {"whole words", u"cat"_qs, Scope::translated, QSet<QUuid>{id[2]}, {1, 2, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Whole-word search is switched on by the row's name, so renaming that row changes what it
        // tests. QByteArray makes this a comparison of text, not of pointers.
        const bool wholeWord = QByteArray(c.name) == "whole words";
        const QList<Match> matches = doc.findReplace().findMatches(c.query, c.scope, false, wholeWord, c.within);
        EXPECT_EQ(matches.size(), c.tally.fields);
        // A match carries no occurrence count, so the tally needs the same query and options as
        // the search.
        EXPECT_EQ(doc.findReplace().tallyMatches(matches, c.query, false, wholeWord), c.tally);
        for (const Match &match : matches)
            EXPECT_TRUE(!c.within || c.within->contains(match.cueID));
    }

    // Replacing within the selected rows leaves the others as they were, in one step.
    const QList<SubtitleCue> before = doc.cues();
    // The first row also contains 猫, three times, but is outside the set and must keep it.
    const Tally replaced =
        doc.findReplace().replaceAllCounted(u"猫"_qs, u"狗"_qs, Scope::both, false, false, QSet<QUuid>{id[2], id[3]});
    EXPECT_EQ(replaced, (Tally{2, 2, 2}));
    EXPECT_EQ(docfixtures::texts(doc.cues()), (QStringList{u"猫 猫 猫"_qs, u"dog"_qs, u"狗"_qs, u"小狗"_qs}));
    EXPECT_EQ(doc.undoManager()->count(), 1);
    doc.undoManager()->undo();
    EXPECT_EQ(doc.cues(), before);
    EXPECT_EQ(doc.findReplace().replaceAll(u"猫"_qs, u"狗"_qs, Scope::both, false, false, QSet<QUuid>{id[1]}), 0);
    // The undone step is still on the stack for redo, so the count would not be 0. The index is 0
    // only if the empty replacement pushed nothing.
    EXPECT_EQ(doc.undoManager()->index(), 0);
}

} // namespace

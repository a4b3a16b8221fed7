/*
 * Drives the manual split sheet through its real widgets and checks what it shows and what it
 * hands over. The early tests build a sheet directly with callbacks that record the result; the
 * later document test goes through ManualSplitSheet::present and reads the cue list and undo stack
 * instead. Widgets are looked up by object name, so renaming one in the sheet breaks these tests.
 * The expected texts are the Chinese ones, which ties the tests to that interface language.
 */
#include "SheetTestKit.h"
#include "SubtitleDocumentFixtures.h"
#include "app/ThemePalette.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/subtitles/sheets/ManualSplitSheet.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QUndoStack>

#include <gtest/gtest.h>

using docfixtures::cue;
using sheettest::labelText;
using sheettest::named;

namespace {

// One preview row reduced to what the user sees. Comparing whole rows lets a single EXPECT_EQ
// cover the duration, colour, text and order of the pieces.
struct Piece {
    QString duration;
    bool danger;
    QString text;
    bool operator==(const Piece &) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Piece.
// A failing row prints as "0.25s! h", the exclamation mark standing for the danger colour.
void PrintTo(const Piece &piece, std::ostream *os)
{
    *os << piece.duration.toStdString() << (piece.danger ? "!" : "") << " " << piece.text.toStdString();
}

// Reads the preview back from the labels, in the order findChildren returns the rows. A missing
// preview gives an empty list, the same result as a preview without visible rows.
QList<Piece> pieces(QWidget &sheet)
{
    QList<Piece> result;
    QWidget *preview = named<QWidget>(sheet, "preview");
    if (!preview)
        return result;
    for (QWidget *row : preview->findChildren<QWidget *>(u"previewRow"_qs)) {
        // Rows can exist while hidden, and those must not count as pieces. Asking relative to the
        // sheet looks at the hiding inside it and not at whether the sheet itself is on screen.
        if (!row->isVisibleTo(&sheet))
            continue;
        auto *duration = named<QLabel>(*row, "pieceDuration");
        // The danger flag is taken from the label's actual text colour, so it holds only if the
        // sheet was styled under the palette that is current now.
        result.append({duration->text(), sheettest::textColor(duration) == ThemePalette::current().danger,
                       labelText(*row, "pieceText")});
    }
    return result;
}

bool splitEnabled(QWidget &sheet) { return named<QPushButton>(sheet, "split")->isEnabled(); }

// Shown when the whole cue is under the limit, however many lines are typed: 0.4 s gives this text
// even for a single line, while exactly 0.5 s does not.
const QString tooShort = u"字幕时长不足 0.5 秒，无法拆分"_qs;
// Shown when the cue is long enough but a piece is not: 0.5 s over two equal lines leaves 0.25 s
// for each, below 0.3 s.
const QString tooMany = u"拆分数量过多，当前时长不足（每段至少 0.3 秒）"_qs;

} // namespace

TEST(ManualSplitSheet, PreviewWarningAndButtonFollowTheTypedLines)
{
    struct Case {
        const char *name;
        SubtitleCue cue;
        QString original;
        // Without a value the translation editor is left alone. A value holding an empty string is
        // different: it clears the editor, which then counts as 0 lines.
        std::optional<QString> translation;
        // Empty for a text of one line, since the preview has no rows until there is something to
        // split.
        QList<Piece> expected;
        QString warning;
        bool allowed;
    };
    // Time is shared out by the words of the original lines. Five words and one divide 2 s into
    // 5/6 and 1/6, so 1.67 s and 0.33 s; seven and one leave the last piece 2/8 = 0.25 s, too
    // short. Characters without spaces between them weigh as one word, which is why 51 characters
    // and a single one both get 1.00 s. The preview cuts a text after 50 characters and adds an
    // ellipsis.
    const QList<Case> cases{
        {"under half a second", cue(0, 0.4, u"一"_qs), u"一\n二"_qs, {}, {{u"0.20s"_qs, true, u"一"_qs}, {u"0.20s"_qs, true, u"二"_qs}},
         tooShort, false},
        {"half a second in two words", cue(0, 0.5, u"a"_qs), u"a\nb"_qs, {},
         {{u"0.25s"_qs, true, u"a"_qs}, {u"0.25s"_qs, true, u"b"_qs}}, tooMany, false},
        {"a second in three lines", cue(5, 6, u"一"_qs), u"一\n二\n三"_qs, {},
         {{u"0.33s"_qs, false, u"一"_qs}, {u"0.33s"_qs, false, u"二"_qs}, {u"0.33s"_qs, false, u"三"_qs}}, {}, true},
        {"a second in four lines", cue(5, 6, u"一"_qs), u"一\n二\n三\n四"_qs, {},
         {{u"0.25s"_qs, true, u"一"_qs}, {u"0.25s"_qs, true, u"二"_qs}, {u"0.25s"_qs, true, u"三"_qs},
          {u"0.25s"_qs, true, u"四"_qs}},
         tooMany, false},
        {"five words and one", cue(0, 2, u"x"_qs), u"a b c d e\nf"_qs, {},
         {{u"1.67s"_qs, false, u"a b c d e"_qs}, {u"0.33s"_qs, false, u"f"_qs}}, {}, true},
        {"seven words and one", cue(0, 2, u"x"_qs), u"a b c d e f g\nh"_qs, {},
         {{u"1.75s"_qs, false, u"a b c d e f g"_qs}, {u"0.25s"_qs, true, u"h"_qs}}, tooMany, false},
        {"blank and space-only lines", cue(0, 2, u"x"_qs), u"  一 \n\n \t\u3000\n\u3000二"_qs, {},
         {{u"1.00s"_qs, false, u"一"_qs}, {u"1.00s"_qs, false, u"二"_qs}}, {}, true},
        {"translation with fewer lines", cue(0, 3, u"x"_qs, u"X"_qs), u"a\nb\nc"_qs, u"A\nB"_qs,
         {{u"1.00s"_qs, false, u"a"_qs}, {u"1.00s"_qs, false, u"b"_qs}, {u"1.00s"_qs, false, u"c"_qs}},
         u"原文拆成了 3 行，译文拆成了 2 行，两边行数必须一致"_qs, false},
        {"translation emptied", cue(0, 3, u"x"_qs, u"X"_qs), u"a\nb\nc"_qs, u""_qs,
         {{u"1.00s"_qs, false, u"a"_qs}, {u"1.00s"_qs, false, u"b"_qs}, {u"1.00s"_qs, false, u"c"_qs}},
         u"原文拆成了 3 行，译文拆成了 0 行，两边行数必须一致"_qs, false},
        {"one line", cue(0, 2, u"x"_qs), u"一二"_qs, {}, {}, {}, false},
        {"one line of a short cue", cue(0, 0.4, u"x"_qs), u"一二"_qs, {}, {}, tooShort, false},
        {"a line past fifty characters", cue(0, 2, u"x"_qs), QString(51, u'字') + u"\n尾"_qs, {},
         {{u"1.00s"_qs, false, QString(50, u'字') + u"…"_qs}, {u"1.00s"_qs, false, u"尾"_qs}}, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new sheet for each case keeps the text and warning of the previous one from leaking
        // in. The empty callback is enough because nothing here presses the split button.
        ManualSplitSheet sheet(c.cue, {});
        sheet.show();
        named<QPlainTextEdit>(sheet, "originalEditor")->setPlainText(c.original);
        if (c.translation)
            named<QPlainTextEdit>(sheet, "translatedEditor")->setPlainText(*c.translation);
        EXPECT_EQ(pieces(sheet), c.expected);
        // Cases without a warning hold a null QString, which Qt treats as equal to an empty label
        // text.
        EXPECT_EQ(labelText(sheet, "warningText"), c.warning);
        EXPECT_EQ(splitEnabled(sheet), c.allowed);
        // One-line cases expect no pieces, so this is 0 for them and they fall into the branch
        // that asks for a line break.
        const qsizetype lines = c.expected.size();
        EXPECT_EQ(labelText(sheet, "splitCount"),
                  lines >= 2 ? u"将拆成 %1 条字幕"_qs.arg(lines) : u"请添加换行来设置拆分点"_qs);
        EXPECT_EQ(sheettest::textColor(named<QLabel>(sheet, "splitCount")),
                  lines >= 2 ? ThemePalette::current().accent : ThemePalette::current().textTertiary);
    }
}

TEST(ManualSplitSheet, SplitHandsOverTheTrimmedLinesOnceAndCloses)
{
    const SubtitleCue stored = cue(1, 3.5, u"你好 世界"_qs, u"hello world"_qs);
    // The optional keeps "no translation" apart from a list of translated lines. These locals are
    // declared before the sheet because its callbacks write to them by reference.
    QList<std::pair<QStringList, std::optional<QStringList>>> calls;
    int dismissed = 0;
    ManualSplitSheet sheet(
        stored, [&](const QStringList &lines, const std::optional<QStringList> &translated) { calls.append({lines, translated}); },
        [&] { ++dismissed; });
    sheet.show();
    EXPECT_EQ(sheet.width(), 480);
    EXPECT_TRUE(sheet.hasTranslation());
    EXPECT_EQ(labelText(sheet, "durationText"), u"原时长 2.50 秒"_qs);
    // Opens on the cue's texts: one line each, nothing to split yet.
    EXPECT_EQ(named<QPlainTextEdit>(sheet, "originalEditor")->toPlainText(), u"你好 世界"_qs);
    EXPECT_FALSE(splitEnabled(sheet));

    // Return in an editor breaks the line and presses no button.
    auto *original = named<QPlainTextEdit>(sheet, "originalEditor");
    auto *translated = named<QPlainTextEdit>(sheet, "translatedEditor");
    EXPECT_GE(original->height(), 90);
    EXPECT_LE(original->height(), 160);
    // The cursor has to be at the end. From the start, Return would only put a blank line before
    // the text, and blank lines do not count as pieces.
    original->moveCursor(QTextCursor::End);
    QTest::keyClick(original, Qt::Key_Return);
    // Chinese arrives through the input method, not as key presses.
    original->insertPlainText(u"  再见 "_qs);
    EXPECT_EQ(labelText(sheet, "warningText"), u"原文拆成了 2 行，译文拆成了 1 行，两边行数必须一致"_qs);
    EXPECT_TRUE(sheettest::screenshot(sheet, u"manual-split-warning"_qs));
    translated->moveCursor(QTextCursor::End);
    QTest::keyClick(translated, Qt::Key_Enter);
    // Both sides now have two lines, which clears the mismatch of 2 against 1 and enables the
    // button. The empty call list before the click shows that neither Return nor Enter set off the
    // split.
    QTest::keyClicks(translated, u"bye"_qs);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(dismissed, 0);
    EXPECT_TRUE(splitEnabled(sheet));
    EXPECT_TRUE(sheettest::screenshot(sheet, u"manual-split-ready"_qs));

    QTest::mouseClick(named<QPushButton>(sheet, "split"), Qt::LeftButton);
    // Asserted, not just expected, because the lines below index the first call. The text typed as
    // "  再见 " must arrive there without its spaces.
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].first, (QStringList{u"你好 世界"_qs, u"再见"_qs}));
    EXPECT_EQ(calls[0].second, (QStringList{u"hello world"_qs, u"bye"_qs}));
    EXPECT_EQ(dismissed, 1);
}

TEST(ManualSplitSheet, AnEmptyTranslationCountsAsNone)
{
    // The outer optional tells whether the callback ran, the inner one what it was given. With a
    // single level, a callback that received no translation would look like one that was not
    // called.
    std::optional<std::optional<QStringList>> handed;
    ManualSplitSheet sheet(cue(0, 2, u"一\n二"_qs, u""_qs),
                           [&](const QStringList &, const std::optional<QStringList> &translated) { handed = translated; });
    sheet.show();
    EXPECT_FALSE(sheet.hasTranslation());
    EXPECT_EQ(named<QPlainTextEdit>(sheet, "translatedEditor"), nullptr);
    // A cue whose text already holds a break opens ready to split.
    EXPECT_TRUE(splitEnabled(sheet));
    QTest::mouseClick(named<QPushButton>(sheet, "split"), Qt::LeftButton);
    ASSERT_TRUE(handed.has_value());
    EXPECT_EQ(*handed, std::nullopt);
}

TEST(ManualSplitSheet, PresentedSheetSplitsTheDocumentOrLeavesItAlone)
{
    QWidget host;
    host.resize(800, 600);
    host.show();
    SubtitleState doc;
    doc.setCues({cue(0, 2, u"前"_qs), cue(2, 4, u"一\n二"_qs), cue(4, 5, u"后"_qs)});
    // A copy taken up front, so that later changes to the document do not alter what it is
    // compared with.
    const QList<SubtitleCue> before = doc.cues();

    // Cancel, the close button and Escape change nothing.
    for (const char *way : {"cancel", "closeButton", "escape"}) {
        SCOPED_TRACE(way);
        int closed = 0;
        // The QPointer turns null once the sheet is destroyed, which is how the test sees that a
        // presented sheet cleans up after itself.
        QPointer<ManualSplitSheet> sheet = ManualSplitSheet::present(doc, doc.cues()[1], &host, [&] { ++closed; });
        ASSERT_TRUE(sheettest::waitFor([&] { return sheet->isVisible(); }));
        // Wrapped in a QByteArray to compare the characters and not the pointers. Escape goes to
        // the text editor, so the test also covers the key getting from there to the sheet.
        if (QByteArray(way) == "escape")
            QTest::keyClick(named<QPlainTextEdit>(*sheet, "originalEditor"), Qt::Key_Escape);
        else
            QTest::mouseClick(named<QPushButton>(*sheet, way), Qt::LeftButton);
        ASSERT_TRUE(sheettest::waitFor([&] { return sheet.isNull(); }));
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(doc.cues(), before);
    }

    QPointer<ManualSplitSheet> sheet = ManualSplitSheet::present(doc, doc.cues()[1], &host);
    ASSERT_TRUE(sheettest::waitFor([&] { return sheet->isVisible(); }));
    QTest::mouseClick(named<QPushButton>(*sheet, "split"), Qt::LeftButton);
    ASSERT_TRUE(sheettest::waitFor([&] { return sheet.isNull(); }));
    // The two pieces take the place of the cue they came from, between its neighbours.
    EXPECT_EQ(docfixtures::texts(doc.cues()), (QStringList{u"前"_qs, u"一"_qs, u"二"_qs, u"后"_qs}));
    EXPECT_EQ(doc.undoManager()->undoText(), u"拆分字幕"_qs);
    // One undo must bring back the whole list, so the split has to be recorded as a single step
    // and not as a removal plus insertions.
    doc.undoManager()->undo();
    EXPECT_EQ(doc.cues(), before);
}

TEST(ManualSplitSheet, EditorsGrowWithTheirTextUpToACeiling)
{
    // Sixty seconds leave 12 s for each of five lines and 1.5 s for each of forty, so no duration
    // warning appears while the heights are compared.
    ManualSplitSheet sheet(cue(0, 60, u"一"_qs), {});
    sheet.show();
    auto *original = named<QPlainTextEdit>(sheet, "originalEditor");
    EXPECT_EQ(original->height(), 90);
    const int sheetHeight = sheet.height();
    original->setPlainText(u"1\n2\n3\n4\n5"_qs);
    EXPECT_GT(original->height(), 90);
    EXPECT_LT(original->height(), 160);
    EXPECT_GT(sheet.height(), sheetHeight);
    // Forty lines need far more room than the ceiling, so the height must stop at exactly 160.
    original->setPlainText(QStringList(40, u"行"_qs).join(u'\n'));
    EXPECT_EQ(original->height(), 160);
}

/*
 * Tests the sheet that rescales a subtitle timeline from one frame rate to another. A source and a
 * target rate, each from a preset or a typed number, give a factor of source over target, shown
 * with a preview of the last end time. Confirming applies the factor to the cues in SubtitleState
 * as one undo step and then runs the close callback. The tests find widgets by object name, so
 * those names and the displayed texts are part of what they hold fixed.
 */
#include "SheetTestKit.h"
#include "SubtitleDocumentFixtures.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/subtitles/sheets/SubtitleFPSConvertSheet.h"
#include "subtitles/document/CueListViewState.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QUndoStack>

#include <gtest/gtest.h>

using docfixtures::cue;
using sheettest::labelText;
using sheettest::named;
using Preset = SubtitleFrameRatePreset;

namespace {

// Picks by the value stored as item data, so entries can be reordered or reworded freely. findData
// gives -1 for a preset the picker lacks, which clears the selection. A failed ASSERT leaves just
// this helper; the calling test goes on.
void choose(QWidget &sheet, const char *row, Preset preset)
{
    auto *combo = named<QComboBox>(sheet, row);
    ASSERT_TRUE(combo);
    combo->setCurrentIndex(combo->findData(int(preset)));
}

bool confirmEnabled(QWidget &sheet) { return named<QPushButton>(sheet, "confirm")->isEnabled(); }

} // namespace

TEST(SubtitleFPSConvertSheet, OpensOnTwentyFiveToFilmRateAndConvertsAsOneUndoStep)
{
    QWidget host;
    host.resize(800, 600);
    host.show();
    SubtitleState doc;
    doc.setCues({cue(0, 2, u"一"_qs), cue(10, 12, u"二"_qs), cue(3590, 3600, u"三"_qs)});
    const QList<SubtitleCue> before = doc.cues();
    int closed = 0;
    // The sheet made by present() is destroyed after it closes. The QPointer turns null at that
    // moment, which is what the wait further down looks for.
    QPointer<SubtitleFPSConvertSheet> sheet =
        SubtitleFPSConvertSheet::present(doc, doc.cueListView(), &host, [&] { ++closed; });
    ASSERT_TRUE(sheettest::waitFor([&] { return sheet->isVisible(); }));
    EXPECT_EQ(sheet->width(), 440);

    EXPECT_EQ(named<QComboBox>(*sheet, "sourcePreset")->currentText(), u"25 (PAL)"_qs);
    EXPECT_EQ(named<QComboBox>(*sheet, "targetPreset")->currentText(), u"23.976 (24/1.001)"_qs);
    EXPECT_EQ(named<QComboBox>(*sheet, "sourcePreset")->width(), 168);
    // The typed-rate field can be found only while its picker stands on custom; with a preset the
    // lookup gives null.
    EXPECT_EQ(named<QLineEdit>(*sheet, "sourceCustom"), nullptr);
    // 25 / (24000/1001) = 25025/24000 = 1.0427083, shown to six places. The last cue ends at 3600
    // s, which becomes 3753.75 s, or 01:02:33,750.
    EXPECT_EQ(labelText(*sheet, "factorValue"), u"× 1.042708"_qs);
    EXPECT_EQ(labelText(*sheet, "lastEndValue"), u"01:00:00,000  →  01:02:33,750"_qs);
    EXPECT_EQ(labelText(*sheet, "countValue"), u"3 行（全部）"_qs);
    EXPECT_TRUE(named<QLabel>(*sheet, "factorValue")->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(labelText(*sheet, "hint"), u"字幕越往后偏差越大时，用它按帧率换算整条时间轴。"_qs);
    EXPECT_TRUE(sheettest::screenshot(*sheet, u"fps-convert-opened"_qs));

    // Return in the preset picker's row confirms.
    sheettest::press(*sheet, Qt::Key_Return);
    ASSERT_TRUE(sheettest::waitFor([&] { return sheet.isNull(); }));
    EXPECT_EQ(closed, 1);
    // Compared with the exact quotient: converting with the rounded factor on display would give
    // 3600 × 1.042708 = 3753.7488 and fail here.
    EXPECT_DOUBLE_EQ(doc.cues().last().end, 3600 * 25 / (24000.0 / 1001.0));
    EXPECT_EQ(doc.undoManager()->undoText(), u"帧率转换"_qs);
    doc.undoManager()->undo();
    EXPECT_EQ(doc.cues(), before);
}

TEST(SubtitleFPSConvertSheet, PresetPairsGiveTheirFactors)
{
    SubtitleState doc;
    doc.setCues({cue(0, 1, u"一"_qs)});
    struct Case {
        Preset source;
        Preset target;
        QString factor;
        bool enabled;
    };
    // Going from 23.976 to 25 shortens the times (24000/1001/25 = 0.959041), and 30 to 29.97
    // stretches them by 1001/1000. An equal pair still shows its factor of 1 but keeps confirm
    // disabled, as nothing would move.
    const QList<Case> cases{
        {Preset::fps23976, Preset::fps25, u"× 0.959041"_qs, true},
        {Preset::fps30, Preset::fps2997, u"× 1.001000"_qs, true},
        {Preset::fps24, Preset::fps24, u"× 1.000000"_qs, false},
    };
    SubtitleFPSConvertSheet sheet(doc, doc.cueListView());
    sheet.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.factor.toStdString());
        choose(sheet, "sourcePreset", c.source);
        choose(sheet, "targetPreset", c.target);
        EXPECT_EQ(labelText(sheet, "factorValue"), c.factor);
        EXPECT_EQ(confirmEnabled(sheet), c.enabled);
    }
}

TEST(SubtitleFPSConvertSheet, ReadsTypedRatesOnlyWhenTheyAreOneNumberInRange)
{
    SubtitleState doc;
    doc.setCues({cue(0, 1, u"一"_qs)});
    SubtitleFPSConvertSheet sheet(doc, doc.cueListView());
    sheet.show();
    choose(sheet, "sourcePreset", Preset::custom);
    choose(sheet, "targetPreset", Preset::fps24);
    auto *custom = named<QLineEdit>(sheet, "sourceCustom");
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->width(), 78);
    EXPECT_EQ(custom->placeholderText(), u"25.000"_qs);

    struct Case {
        QString typed;
        // Empty: no factor.
        QString factor;
        bool enabled;
    };
    // The target is 24, so 23.976 gives 0.999 and 30 gives 1.25. Ideographic and full-width stops
    // count as a decimal point and ideographic spaces around the number are dropped, but a comma
    // is refused. 240 is still in range and 240.5 is not. 24 is a valid rate, yet confirm is
    // disabled because both sides are equal.
    const QList<Case> cases{
        {u"23。976"_qs, u"× 0.999000"_qs, true},
        {u"23．976"_qs, u"× 0.999000"_qs, true},
        {u"\u3000 30 \u3000"_qs, u"× 1.250000"_qs, true},
        {u"24"_qs, u"× 1.000000"_qs, false},
        {u"240"_qs, u"× 10.000000"_qs, true},
        {u"23,976"_qs, {}, false},
        {{}, {}, false},
        {u"abc"_qs, {}, false},
        {u"24 25"_qs, {}, false},
        {u"240.5"_qs, {}, false},
        {u"0.5"_qs, {}, false},
        {u"0"_qs, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The field is reused, so a refused text must also clear the earlier result: "23,976"
        // comes straight after 240 and its factor of 10.
        custom->setText(c.typed);
        if (c.factor.isEmpty()) {
            EXPECT_EQ(labelText(sheet, "factorValue"), QString());
            EXPECT_EQ(labelText(sheet, "previewPlaceholder"), u"先把两个帧率填完整，这里会显示转换后的结果"_qs);
        } else {
            EXPECT_EQ(labelText(sheet, "factorValue"), c.factor);
        }
        EXPECT_EQ(confirmEnabled(sheet), c.enabled);
    }

    // A typed 23.976 is not the exact film rate, on either side.
    custom->setText(u"23.976"_qs);
    choose(sheet, "targetPreset", Preset::fps23976);
    // 23.976 × 1001 / 24000 is 0.999999, and swapping the sides gives the inverse. One part in a
    // million still counts as a conversion, so confirm stays enabled.
    EXPECT_EQ(labelText(sheet, "factorValue"), u"× 0.999999"_qs);
    EXPECT_TRUE(confirmEnabled(sheet));
    choose(sheet, "sourcePreset", Preset::fps23976);
    choose(sheet, "targetPreset", Preset::custom);
    named<QLineEdit>(sheet, "targetCustom")->setText(u"23.976"_qs);
    EXPECT_EQ(labelText(sheet, "factorValue"), u"× 1.000001"_qs);
    EXPECT_TRUE(confirmEnabled(sheet));

    // A preset hides the field; coming back shows what was typed.
    choose(sheet, "sourcePreset", Preset::fps30);
    EXPECT_EQ(named<QLineEdit>(sheet, "sourceCustom"), nullptr);
    choose(sheet, "sourcePreset", Preset::custom);
    EXPECT_EQ(named<QLineEdit>(sheet, "sourceCustom")->text(), u"23.976"_qs);
}

TEST(SubtitleFPSConvertSheet, ApplyRefusesWithAMessageAndStaysOpen)
{
    SubtitleState doc;
    doc.setCues({cue(0, 1, u"一"_qs)});
    const QList<SubtitleCue> before = doc.cues();
    int dismissed = 0;
    SubtitleFPSConvertSheet sheet(doc, doc.cueListView(), [&] { ++dismissed; });
    sheet.show();

    choose(sheet, "sourcePreset", Preset::custom);
    named<QLineEdit>(sheet, "sourceCustom")->setText(u"300"_qs);
    // Called directly because confirm is disabled for a rate out of range. The check must
    // therefore sit in apply() too, not just in the button's state.
    sheet.apply();
    EXPECT_EQ(labelText(sheet, "errorMessage"), u"帧率要填 1 到 240 之间的数字"_qs);
    EXPECT_EQ(named<QLabel>(sheet, "hint"), nullptr);
    EXPECT_TRUE(sheettest::screenshot(sheet, u"fps-convert-error"_qs));

    // Editing keeps the message; an equal pair gives the other one.
    named<QLineEdit>(sheet, "sourceCustom")->setText(u"24"_qs);
    choose(sheet, "targetPreset", Preset::fps24);
    EXPECT_EQ(labelText(sheet, "errorMessage"), u"帧率要填 1 到 240 之间的数字"_qs);
    sheet.apply();
    EXPECT_EQ(labelText(sheet, "errorMessage"), u"两个帧率一样，时间轴不需要改动"_qs);

    EXPECT_EQ(dismissed, 0);
    EXPECT_EQ(doc.cues(), before);
    EXPECT_EQ(doc.undoManager()->count(), 0);

    sheettest::press(sheet, Qt::Key_Escape);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(doc.cues(), before);
}

// With no cues the last end falls back to 0. The default factor differs from 1, so it is the empty
// list that keeps confirm disabled.
TEST(SubtitleFPSConvertSheet, AnEmptyDocumentPreviewsZeroButCannotConvert)
{
    SubtitleState doc;
    SubtitleFPSConvertSheet sheet(doc, doc.cueListView());
    sheet.show();
    EXPECT_EQ(labelText(sheet, "factorValue"), u"× 1.042708"_qs);
    EXPECT_EQ(labelText(sheet, "lastEndValue"), u"00:00:00,000  →  00:00:00,000"_qs);
    EXPECT_EQ(labelText(sheet, "countValue"), u"0 行（全部）"_qs);
    EXPECT_FALSE(confirmEnabled(sheet));
}

// The cue tools in the real window over a probed clip: with rows selected the
// time shift opens on them and on where they start, says how many cues a
// shift would start after the video's end, and leaves the rows, their numbers
// and the header's time order true; find and replace searches the selected
// rows. Selecting rows moves no command of the strip.
#include "SubtitleWindowRun.h"

#include "app/ExternalFileEntryPoint.h"
#include "subtitles/SRTCodec.h"
#include "ui/subtitles/cuetable/SubtitleCueListView.h"
#include "ui/subtitles/cuetable/SubtitleCueTableModel.h"
#include "ui/subtitles/sheets/SubtitleFindReplaceSheet.h"
#include "ui/subtitles/sheets/SubtitleShiftTimeSheet.h"
#include "subtitles/CueListViewState.h"

#include <QCheckBox>

namespace {

using windowrun::SubtitleWindowRun;
using windowrun::named;
using windowrun::waitFor;

class CueToolWindowRun : public SubtitleWindowRun {
protected:
    template <typename Sheet> Sheet *openSheet() const
    {
        for (Sheet *sheet : window()->findChildren<Sheet *>())
            if (sheet->isVisible())
                return sheet;
        return nullptr;
    }
};

TEST_F(CueToolWindowRun, TheTimeShiftAndFindOpenOnTheSelectedRowsOfTheProbedVideo)
{
    ExternalFileEntryPoint::shared().deliver({QUrl::fromLocalFile(clip)}, AppState::ExternalRequest::open);
    model().setMode(AppState::Mode::subtitles);
    ASSERT_TRUE(waitFor([&] {
        const std::optional<MediaItem> item = model().selectedItem();
        return item && item->metadata && mode() && mode()->area() == SingleFileWorkspace::Area::workspace
            && document();
    }));
    // Six cues of the eight-second clip, "第 1 句" to "第 6 句", from 0 s to 7.5 s.
    TimedTexts cues;
    for (int i = 0; i < 6; ++i)
        cues.append({i * 1.25, i * 1.25 + 1, QStringLiteral("第 %1 句").arg(i + 1)});
    SubtitleState *doc = document();
    doc->loadSRTText(SRTCodec::serialize(cues, {}), QStringLiteral("talk.srt"));
    ASSERT_TRUE(waitFor([&] { return mode()->subtitlePanel()->cueList() != nullptr; }));
    SubtitlePanelView *panel = mode()->subtitlePanel();

    // Rows 3 and 4 selected; the strip's commands stay where they were.
    QTest::mouseClick(panel->commandBar()->tab(SubtitleCommandCategory::timeline), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return shown<SubtitleCommandButton>("subtitleShiftTime") != nullptr; }));
    auto *shiftButton = shown<SubtitleCommandButton>("subtitleShiftTime");
    const QRect shiftPlace(shiftButton->mapTo(window(), QPoint()), shiftButton->size());
    doc->cueListView().selectCue(doc->cues()[2].id, false, false);
    doc->cueListView().selectCue(doc->cues()[3].id, true, false);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(QRect(shiftButton->mapTo(window(), QPoint()), shiftButton->size()), shiftPlace);

    QTest::mouseClick(shiftButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return openSheet<SubtitleShiftTimeSheet>() != nullptr; }));
    SubtitleShiftTimeSheet *shift = openSheet<SubtitleShiftTimeSheet>();
    EXPECT_EQ(shift->target(), TimeShiftTarget::selected);
    auto *newStart = named<QLineEdit>(*shift, "newStartText");
    EXPECT_EQ(newStart->text(), QStringLiteral("00:00:02,500"));
    // To 7 s: the second selected cue would start at 8.25 s, after the end.
    newStart->selectAll();
    QTest::keyClicks(newStart, QStringLiteral("00:00:07,000"));
    ASSERT_TRUE(waitFor([&] { return named<QLabel>(*shift, "pastEndWarning") != nullptr; }));
    EXPECT_TRUE(named<QLabel>(*shift, "pastEndWarning")->text().startsWith(QStringLiteral("平移后有 1 条字幕在视频结束（00:00:0")))
        << named<QLabel>(*shift, "pastEndWarning")->text().toStdString();
    screenshot(QStringLiteral("cue-tools-1-shift-past-end"));
    QTest::keyClick(newStart, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return openSheet<SubtitleShiftTimeSheet>() == nullptr; }));

    // The rows run in time order under the time sort, numbered as the document.
    QStringList texts;
    for (const SubtitleCue &cue : doc->cues())
        texts.append(cue.text);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("第 1 句"), QStringLiteral("第 2 句"), QStringLiteral("第 5 句"),
                                  QStringLiteral("第 6 句"), QStringLiteral("第 3 句"), QStringLiteral("第 4 句")}));
    SubtitleCueTableModel *rows = panel->cueList()->model();
    ASSERT_TRUE(rows);
    for (int row = 0; row < rows->rowCount(); ++row) {
        EXPECT_EQ(rows->rowInputs(row).number, row + 1);
        if (row > 0) {
            EXPECT_LE(rows->cueAt(row - 1).start, rows->cueAt(row).start);
        }
    }
    screenshot(QStringLiteral("cue-tools-2-shifted"));

    // Find with the two rows still selected searches them alone.
    panel->shortcut(SubtitlePanelView::Shortcut::find)->trigger();
    ASSERT_TRUE(waitFor([&] { return openSheet<SubtitleFindReplaceSheet>() != nullptr; }));
    SubtitleFindReplaceSheet *find = openSheet<SubtitleFindReplaceSheet>();
    auto *within = named<QCheckBox>(*find, "withinSelection");
    ASSERT_TRUE(within);
    EXPECT_TRUE(within->isChecked());
    named<QLineEdit>(*find, "query")->setText(QStringLiteral("句"));
    EXPECT_EQ(find->matches().size(), 2);
    screenshot(QStringLiteral("cue-tools-3-find-in-selection"));
    find->reject();
    ASSERT_TRUE(waitFor([&] { return openSheet<SubtitleFindReplaceSheet>() == nullptr; }));
}

} // namespace

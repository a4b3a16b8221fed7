// The subtitle mode in the real window where work could go to the wrong
// file or out of reach: the video export sheet across a hand-over, an
// edited document about to be emptied, a long document found by its scroll
// bar and the list keys, and the queue reached from 专注.
#include "SubtitleWindowRun.h"

#include "app/ExternalFileEntryPoint.h"
#include "subtitles/document/CueTimeShift.h"
#include "subtitles/text/SRTCodec.h"
#include "ui/shell/toolbar/AppToolbar.h"
#include "ui/subtitles/cuetable/SubtitleCueListView.h"
#include "ui/subtitles/cuetable/SubtitleCueTableModel.h"
#include "ui/widgets/ElidedLabel.h"
#include "subtitles/document/CueListViewState.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolBar>

namespace {

using windowrun::SubtitleWindowRun;
using windowrun::named;
using windowrun::waitFor;

class SubtitleWindowGuards : public SubtitleWindowRun {
protected:
    // A file handed over from outside, as a later `klemvo FILE` does, shown in
    // the subtitle mode.
    void handOver(const QString &path)
    {
        ExternalFileEntryPoint::shared().deliver({QUrl::fromLocalFile(path)}, AppState::ExternalRequest::open);
        model().setMode(AppState::Mode::subtitles);
        ASSERT_TRUE(waitFor([&] {
            const std::optional<MediaItem> item = model().selectedItem();
            return item && item->url == QUrl::fromLocalFile(path) && mode()
                && mode()->area() == SingleFileWorkspace::Area::workspace && document();
        }));
    }

    // Cues loaded as an SRT file would bring them.
    void loadCues(int count)
    {
        TimedTexts cues;
        for (int i = 0; i < count; ++i)
            cues.append({i * 2.0, i * 2.0 + 1.5, QStringLiteral("第 %1 句").arg(i + 1)});
        document()->loadSRTText(SRTCodec::serialize(cues, {}), QStringLiteral("talk.srt"));
        ASSERT_TRUE(waitFor([&] { return mode()->exportVideoButton() && mode()->exportVideoButton()->isVisible(); }));
    }

    QString exportSheetFileName() const
    {
        QDialog *sheet = exportSheet();
        auto *label = sheet ? named<ElidedLabel>(*sheet, "exportSheetFileName") : nullptr;
        return label ? label->text() : QString();
    }

    QueuePopoverButton *queueButton() const
    {
        auto *bar = window()->toolbar()->findChild<AppToolbar *>();
        return bar ? bar->queueButton() : nullptr;
    }
};

TEST_F(SubtitleWindowGuards, TheVideoExportSheetStaysWithTheFileItWasOpenedFor)
{
    const QString second = folder.filePath(QStringLiteral("second.mp4"));
    ASSERT_TRUE(QFile::copy(clip, second));
    handOver(clip);
    loadCues(3);
    QTest::mouseClick(mode()->exportVideoButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return exportSheet() != nullptr; }));
    EXPECT_EQ(exportSheetFileName(), QStringLiteral("talk.mp4"));
    screenshot(QStringLiteral("guard-1-export-first"));

    // Another file handed over while the sheet is open: the sheet goes with
    // its file, and none opens by itself for the new one.
    handOver(second);
    ASSERT_TRUE(waitFor([&] { return exportSheet() == nullptr; }));
    EXPECT_FALSE(model().isSubtitleExportSheetPresented());
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(exportSheet(), nullptr);
    screenshot(QStringLiteral("guard-2-handed-over"));

    // Asked for here, it names the second file and proposes its name.
    loadCues(3);
    QTest::mouseClick(mode()->exportVideoButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return exportSheet() != nullptr; }));
    EXPECT_EQ(exportSheetFileName(), QStringLiteral("second.mp4"));
    prompts->saveAnswers = {};
    QTest::mouseClick(named<QPushButton>(*exportSheet(), "exportStartButton"), Qt::LeftButton);
    ASSERT_FALSE(prompts->asked.isEmpty());
    EXPECT_TRUE(prompts->asked.last().proposedName.startsWith(QStringLiteral("second_"))) << prompts->asked.last().proposedName.toStdString();
    exportSheet()->reject();
}

TEST_F(SubtitleWindowGuards, EmptyingAnEditedDocumentAsksAndADeclineKeepsIt)
{
    handOver(clip);
    loadCues(3);
    SubtitleState *doc = document();
    ASSERT_EQ(doc->timeShift().shiftTimes(TimeShiftTarget::all, {}, 2.0), 3);

    auto *clear = mode()->importBar()->findChild<QAbstractButton *>(QStringLiteral("clear"));
    ASSERT_TRUE(clear);
    prompts->confirmAnswers = {false};
    QTest::mouseClick(clear, Qt::LeftButton);
    ASSERT_EQ(prompts->kinds(), QStringList{QStringLiteral("confirm")});
    EXPECT_EQ(prompts->asked.last().title, QStringLiteral("清空当前字幕？"));
    // Its safe answer is the default one.
    EXPECT_TRUE(prompts->asked.last().destructive);
    ASSERT_EQ(doc->cues().size(), 3);
    EXPECT_DOUBLE_EQ(doc->cues().first().start, 2.0);

    prompts->confirmAnswers = {true};
    QTest::mouseClick(clear, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return doc->cues().isEmpty(); }));
    screenshot(QStringLiteral("guard-3-emptied"));
}

TEST_F(SubtitleWindowGuards, ALongDocumentIsReachedByItsScrollBarAndTheListKeys)
{
    handOver(clip);
    loadCues(2000);
    auto *list = mode()->subtitlePanel()->findChild<SubtitleCueListView *>();
    ASSERT_TRUE(list);
    QScrollBar *bar = list->verticalScrollBar();
    ASSERT_TRUE(waitFor([&] { return bar->isVisible() && bar->maximum() > 0; }));

    // The thumb is long enough to see and to grab.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    EXPECT_GE(thumb.height(), 24);

    // Dragged halfway down, it brings the middle of the document.
    const QPoint grab = thumb.center();
    const QPoint to(grab.x(), bar->height() / 2);
    QTest::mousePress(bar, Qt::LeftButton, {}, grab);
    QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
    const int top = list->rowAt(0);
    EXPECT_GT(top, 600);
    EXPECT_LT(top, 1400);
    screenshot(QStringLiteral("guard-4-thumb-dragged"));

    // The list keys move the selection, and the row comes into view.
    SubtitleState *doc = document();
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    mode()->subtitlePanel()->setFocus();
    const auto selectedRow = [&] {
        const QSet<QUuid> &selected = doc->cueListView().selectedCueIDs();
        return selected.size() == 1 ? list->model()->rowOfCue(*selected.cbegin()) : -1;
    };
    const auto shown = [&](int row) {
        const QRect box = list->rowRect(row);
        return box.top() >= 0 && box.bottom() < list->viewport()->height();
    };
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : window();
        QTest::keyClick(focused, key, modifiers);
    };
    press(Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return selectedRow() == 1999; }));
    EXPECT_TRUE(shown(1999));
    screenshot(QStringLiteral("guard-5-end"));
    press(Qt::Key_PageUp);
    EXPECT_LT(selectedRow(), 1999 - 3);
    EXPECT_TRUE(shown(selectedRow()));
    press(Qt::Key_Home);
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_EQ(bar->value(), 0);
    press(Qt::Key_PageDown);
    EXPECT_GT(selectedRow(), 3);
    EXPECT_TRUE(shown(selectedRow()));
}

TEST_F(SubtitleWindowGuards, TheQueueOpensFromTheExportSheetInFocusModeAndTheToolbarButtonStillWorks)
{
    handOver(clip);
    loadCues(3);
    ASSERT_TRUE(waitFor([&] { return mode()->focusButton() && mode()->focusButton()->isVisible(); }));
    QTest::mouseClick(mode()->focusButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !window()->toolbar()->isVisible(); }));

    // A soft-subtitle export queued from the sheet, which then offers 查看队列.
    QTest::mouseClick(mode()->exportVideoButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return exportSheet() != nullptr; }));
    QTest::mouseClick(named<QPushButton>(*exportSheet(), "exportOutputSoft"), Qt::LeftButton);
    prompts->saveAnswers = {QUrl::fromLocalFile(folder.filePath(QStringLiteral("talk_soft.mp4")))};
    QTest::mouseClick(named<QPushButton>(*exportSheet(), "exportStartButton"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return named<QPushButton>(*exportSheet(), "exportShowQueueButton") != nullptr; }));
    QTest::mouseClick(named<QPushButton>(*exportSheet(), "exportShowQueueButton"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return exportSheet() == nullptr; }));
    // 专注 is left for the queue, which opens at once.
    ASSERT_TRUE(waitFor([&] { return window()->toolbar()->isVisible(); }));
    EXPECT_FALSE(model().isSubtitleWorkspaceExpanded());
    QueuePopoverButton *button = queueButton();
    ASSERT_TRUE(button);
    const bool opened = waitFor([&] { return button->popover() && button->popover()->isVisible(); });
    screenshot(QStringLiteral("guard-6-queue-from-focus"));
    ASSERT_TRUE(opened) << "flag " << model().isQueuePopoverPresented() << " popover " << (button->popover() != nullptr)
                        << " button visible " << button->isVisible();

    // Closed, the flag goes with it; the next click on 队列 opens it again.
    button->popover()->close();
    ASSERT_TRUE(waitFor([&] { return !model().isQueuePopoverPresented(); }));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(waitFor([&] { return button->popover() && button->popover()->isVisible(); }));
    button->popover()->close();
    ASSERT_TRUE(waitFor([&] { return queueFinished(); }));
}

} // namespace

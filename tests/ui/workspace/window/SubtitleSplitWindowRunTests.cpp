// The subtitle mode in the real window while large material is cut into
// cues: every command that splits or re-splits returns at once, the panel
// says "正在切分字幕…", the window goes on handling events, and the cues
// land as one step.

#include "MainThreadStallMeter.h"
#include "SubtitleDocumentFixtures.h"
#include "SubtitleWindowRun.h"

#include "app/ExternalFileEntryPoint.h"
#include "subtitles/text/SRTCodec.h"
#include "ui/widgets/SegmentedControl.h"
#include "subtitles/document/SubtitleSplit.h"
#include "subtitles/text/TextUnits.h"
#include "ui/subtitles/cuetable/SubtitleCueListView.h"
#include "ui/subtitles/cuetable/SubtitleCueTableModel.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QUndoStack>

namespace {

using windowrun::SubtitleWindowRun;
using windowrun::named;
using windowrun::waitFor;

using docfixtures::oneLongLine;

class SubtitleSplitWindowRun : public SubtitleWindowRun {
protected:
    void openInSubtitleMode()
    {
        ExternalFileEntryPoint::shared().deliver({QUrl::fromLocalFile(clip)}, AppState::ExternalRequest::open);
        model().setMode(AppState::Mode::subtitles);
        ASSERT_TRUE(waitFor([&] {
            return mode() && mode()->area() == SingleFileWorkspace::Area::workspace && document()
                && mode()->subtitlePanel();
        }));
    }

    // The document as an import leaves it: one long line and a few short
    // ones, cut into cues on the worker.
    void loadLargeDocument()
    {
        TimedTexts cues{{0, 5, u"开头一句"_qs}, {5, 600, oneLongLine(600'000)}};
        for (int i = 0; i < 40; ++i)
            cues.append({600.0 + i, 600.5 + i, u"短句"_qs + QString::number(i)});
        document()->loadSRTText(SRTCodec::serialize(cues), QStringLiteral("long.srt"));
        ASSERT_TRUE(waitFor([&] { return !document()->split().isSplitting() && !document()->cues().isEmpty(); }));
        document()->undoManager()->clear();
    }

    SubtitlePanelView *panel() const { return mode()->subtitlePanel(); }

    void openEditCommands()
    {
        // The 编辑 group open (a click on the open one closes it).
        if (SubtitleCommandTab *edit = panel()->commandBar()->tab(SubtitleCommandCategory::edit); !edit->isActive())
            QTest::mouseClick(edit, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return shown<SubtitleCommandButton>("subtitleResplitAll") != nullptr; }));
    }
};

// Counts the paints of a widget, to know when the rows a change brings have
// been drawn.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *watched)
        : watched_(watched)
    {
        watched->installEventFilter(this);
    }
    ~PaintCounter() override
    {
        if (watched_)
            watched_->removeEventFilter(this);
    }
    int paints() const { return paints_; }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (object == watched_ && event->type() == QEvent::Paint)
            ++paints_;
        return false;
    }

private:
    QPointer<QWidget> watched_;
    int paints_ = 0;
};

TEST_F(SubtitleSplitWindowRun, EveryCommandThatSplitsLargeMaterialLeavesTheWindowAnswering)
{
    openInSubtitleMode();
    struct Case {
        const char *name;
        std::function<void()> run; // what the user does
        const char *step;          // the undo step it leaves; nullptr: none
        // Long enough that the window handles events before it ends. An
        // import at the whole-line tier only copies the lines into cues.
        bool lengthy = true;
    };
    const QList<Case> cases{
        {"import",
         [this] {
             document()->loadSRTText(SRTCodec::serialize({{0, 600, oneLongLine(600'000)}}), QStringLiteral("b.srt"));
         },
         nullptr, false},
        {"tier change",
         [this] {
             auto *tiers = shown<SegmentedControl>("subtitleSplitTier");
             ASSERT_NE(tiers, nullptr);
             QTest::mouseClick(tiers->segment(2), Qt::LeftButton);
         },
         "切换断句档位"},
        {"一键再分句",
         [this] { QTest::mouseClick(shown<SubtitleCommandButton>("subtitleResplitAll"), Qt::LeftButton); },
         "一键再分句"},
        {"再次分句 of the long row",
         [this] { panel()->cueCommands().requestResplit(document()->cues()[1]); }, "再次分句"},
        {"一键合句",
         [this] { QTest::mouseClick(shown<SubtitleCommandButton>("subtitleMergeAll"), Qt::LeftButton); },
         "一键合句"},
    };
    int shot = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        loadLargeDocument();
        // The 编辑 group open (a click on the open one closes it).
        if (SubtitleCommandTab *edit = panel()->commandBar()->tab(SubtitleCommandCategory::edit); !edit->isActive())
            QTest::mouseClick(edit, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return shown<SubtitleCommandButton>("subtitleResplitAll") != nullptr; }));
        SubtitleState *doc = document();
        const qsizetype before = doc->cues().size();

        c.run();
        // The command has returned with the cues still being made, and the
        // panel says so where the user looks.
        EXPECT_TRUE(doc->split().isSplitting());
        EXPECT_EQ(panel()->hintLabel()->text(), u"正在切分字幕…"_qs);
        // The window goes on handling what comes in meanwhile.
        std::optional<bool> splittingWhenHandled;
        QPointer<SubtitleState> watched(doc);
        QMetaObject::invokeMethod(
            window(), [&splittingWhenHandled, watched] { splittingWhenHandled = watched && watched->split().isSplitting(); },
            Qt::QueuedConnection);
        ASSERT_TRUE(waitFor([&] { return splittingWhenHandled.has_value(); }));
        if (c.lengthy)
            EXPECT_TRUE(*splittingWhenHandled) << "an event was handled while the cues were being made";
        screenshot(QStringLiteral("split-%1-busy").arg(++shot));

        ASSERT_TRUE(waitFor([&] { return !doc->split().isSplitting(); }));
        EXPECT_NE(doc->cues().size(), before);
        EXPECT_NE(panel()->hintLabel()->text(), u"正在切分字幕…"_qs);
        EXPECT_EQ(doc->undoManager()->count(), c.step ? 1 : 0);
        if (c.step)
            EXPECT_EQ(doc->undoManager()->undoText(), QString::fromUtf8(c.step));
        screenshot(QStringLiteral("split-%1-landed").arg(shot));
    }
}

// One line of several million characters, as a recognition of a long talk
// without punctuation or a pasted book leaves it: from the user's action to
// the last row painted the main thread never stalls, whether the rows being
// painted are the long one or the many pieces it becomes, and each piece
// shows its own numbers. The bound only catches a held thread: painting the
// long row, or counting its characters, held it for two to four seconds
// each time at this size; the longest gap is now a few hundred
// milliseconds on a loaded machine.
TEST_F(SubtitleSplitWindowRun, OneHugeLineKeepsTheWindowAnsweringFromTheClickToTheLastRowPainted)
{
    constexpr int hugeLine = 6'000'000;
    constexpr qint64 stallBoundMs = 1500;
    openInSubtitleMode();
    const QString line = oneLongLine(hugeLine);
    // Many short cues after it: the pieces of the long one go in before them.
    TimedTexts material{{0, 5, u"开头一句"_qs}, {5, 3605, line}};
    for (int i = 0; i < 20'000; ++i)
        material.append({3605.0 + i, 3605.5 + i, u"短句"_qs + QString::number(i)});

    struct Case {
        const char *name;
        // Where the document starts: the long line as imported, or its pieces.
        bool startsResplit;
        std::function<void()> run;
        // The list the command leaves: more cues than before, fewer, or the same.
        int growth;
        bool splits; // made on the worker, with the busy text shown meanwhile
    };
    const QList<Case> cases{
        {"import", false,
         [&] { document()->loadSRTText(SRTCodec::serialize(material), QStringLiteral("huge.srt")); }, 0, true},
        {"一键再分句", false,
         [this] { QTest::mouseClick(shown<SubtitleCommandButton>("subtitleResplitAll"), Qt::LeftButton); }, 1, true},
        {"再次分句 of the long row", false, [this] { panel()->cueCommands().requestResplit(document()->cues()[1]); }, 1, true},
        {"一键合句 of the pieces", true,
         [this] { QTest::mouseClick(shown<SubtitleCommandButton>("subtitleMergeAll"), Qt::LeftButton); }, 0, true},
        {"Ctrl+Z of the re-split", true,
         [this] {
             window()->activateWindow();
             QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : window();
             QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
         },
         -1, false},
    };
    int shot = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document for every case.
        document()->loadSRTText(SRTCodec::serialize(material), QStringLiteral("huge.srt"));
        ASSERT_TRUE(waitFor([&] {
            return !document()->split().isSplitting() && document()->cues().size() == material.size();
        }));
        openEditCommands();
        SubtitleState *doc = document();
        doc->undoManager()->clear();
        if (c.startsResplit) {
            doc->split().resplitAllLongCues();
            ASSERT_TRUE(waitFor([&] { return !doc->split().isSplitting() && doc->cues().size() > material.size(); }));
        }
        SubtitleCueListView *list = panel()->cueList();
        ASSERT_NE(list, nullptr);
        const qsizetype before = doc->cues().size();
        PaintCounter painted(list->viewport());

        MainThreadStallMeter meter;
        meter.start();
        c.run();
        bool sawBusy = false;
        ASSERT_TRUE(waitFor([&] {
            if (doc->split().isSplitting())
                sawBusy = sawBusy || panel()->hintLabel()->text() == u"正在切分字幕…"_qs;
            return !doc->split().isSplitting() && doc->cues().size() != 0
                && (c.growth == 0 || (c.growth > 0) == (doc->cues().size() > before));
        }));
        const int paintsAtLanding = painted.paints();
        ASSERT_TRUE(waitFor([&] { return painted.paints() > paintsAtLanding; })) << "the rows were painted";
        meter.stop();
        EXPECT_LT(meter.longestStallMilliseconds(), stallBoundMs) << "the main thread stalled";
        if (c.splits) {
            EXPECT_TRUE(sawBusy) << "正在切分字幕… was shown while the cues were made";
        }
        EXPECT_NE(panel()->hintLabel()->text(), u"正在切分字幕…"_qs);
        screenshot(QStringLiteral("huge-line-%1").arg(++shot));

        // Each row shows its own cue's numbers.
        auto *model = list->findChild<SubtitleCueTableModel *>();
        ASSERT_NE(model, nullptr);
        const int rows = model->rowCount();
        for (int row : {0, 1, 2, rows / 2, rows - 2, rows - 1}) {
            const SubtitleCue &cue = model->cueAt(row);
            const qsizetype count = TextUnits::shownCharacterCount(cue.text);
            EXPECT_EQ(model->data(model->index(row, SubtitleCueTableModel::charCountColumn)).toString(),
                      QString::number(count))
                << "row " << row;
            EXPECT_EQ(model->data(model->index(row, SubtitleCueTableModel::charsPerSecondColumn)).toString(),
                      SubtitleCueTableModel::charsPerSecondText(double(count) / (cue.end - cue.start)))
                << "row " << row;
        }
    }
}

} // namespace

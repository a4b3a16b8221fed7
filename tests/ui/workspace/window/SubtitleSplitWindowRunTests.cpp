// The subtitle mode in the real window while large material is cut into
// cues: every command that splits or re-splits returns at once, the panel
// says "正在切分字幕…", the window goes on handling events, and the cues
// land as one step.

#include "SubtitleDocumentFixtures.h"
#include "SubtitleWindowRun.h"

#include "app/ExternalFileEntryPoint.h"
#include "subtitles/SRTCodec.h"
#include "ui/widgets/SegmentedControl.h"
#include "subtitles/SubtitleSplit.h"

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
         [this] { panel()->requestResplit(document()->cues()[1]); }, "再次分句"},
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

} // namespace

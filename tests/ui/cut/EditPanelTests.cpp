/*
 * Exercises the cut editor on top of the real application model, queue and FFmpeg engine, with a
 * fake player and scripted dialogs. A test adds a file, which also selects it, and then shows a
 * panel that works on the application's own edit state for that file. Mouse events go straight to
 * the film strip, and the outcome is read from the edit state, the labels, the seeks and items the
 * player received, and the queue. Previews are built in the background, so checks on them wait,
 * while checks on the edit state follow directly. The export tests encode real files and measure
 * the results with ffmpeg and ffprobe.
 */
#include "app/AppState.h"
#include "media/MediaProbe.h"
#include "playback/PlaybackController.h"
#include "services/SettingsStore.h"
#include "transcode/queue/QueueManager.h"
#include "media/FFmpegDecoders.h"
#include "transcode/queue/TranscodeJob.h"
#include "workspace/EditState.h"
#include "ui/cut/CutFilmStrip.h"
#include "ui/workspace/EditModeView.h"
#include "ui/cut/EditPanelView.h"

#include "FakeMediaPlayer.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

using testsupport::ScriptedPrompts;

// A widget that takes the keyboard focus and counts the keys it gets.
class KeyRecorder final : public QWidget {
public:
    KeyRecorder()
    {
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(10);
    }
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        ++keys;
        // The base class ignores the key, so it travels on to the parent as it would from an
        // ordinary widget.
        QWidget::keyPressEvent(event);
    }
};

// A composition check that holds every build until the test opens it.
class HeldChecks {
public:
    // Must run off the test's thread, which would otherwise block here and not reach open(). The
    // start is counted before the wait and the finish after it, so a test can tell held builds
    // from completed ones.
    void operator()()
    {
        std::unique_lock lock(mutex_);
        ++started_;
        wake_.notify_all();
        // Waiting releases the mutex, so further builds can enter and be counted while this one is
        // held. The predicate covers spurious wake-ups, and lets calls made after open() pass
        // straight through.
        wake_.wait(lock, [this] { return open_; });
        ++finished_;
    }
    void open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        wake_.notify_all();
    }
    int started() const
    {
        std::lock_guard lock(mutex_);
        return started_;
    }
    int finished() const
    {
        std::lock_guard lock(mutex_);
        return finished_;
    }

private:
    // Guards the flag and both counters, which builds and the test touch from different threads.
    // It is mutable because the const readers lock it too.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool open_ = false;
    int started_ = 0;
    int finished_ = 0;
};

// Details of a file the player is said to open. The tests pair them with a file that holds plain
// text, so no encoder is needed where only the editing matters.
MediaMetadata playableVideo(double duration)
{
    MediaMetadata metadata;
    metadata.width = 320;
    metadata.height = 240;
    metadata.duration = duration;
    metadata.videoCodec = QStringLiteral("H.264");
    metadata.isPlayable = true;
    metadata.containerFormat = QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2");
    metadata.sourceFileExtension = QStringLiteral("mp4");
    return metadata;
}

// button is the one that changed and buttons are those held afterwards: a press has left in both,
// a release has left only in the first, and a drag only in the second.
QMouseEvent mouse(QEvent::Type type, QPointF position, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    return QMouseEvent(type, position, position, button, buttons, Qt::NoModifier);
}

// The application model over scratch settings, the real queue and engine and
// a scripted player; files whose metadata the test gives are not probed.
class EditPanelTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The application gets this as a raw pointer, so the store has to outlive it.
    std::unique_ptr<SettingsStore> defaults = std::make_unique<SettingsStore>(dir.filePath("settings.json"));
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
    // Keyed by local path. An entry has to be in place before add() is called for that path,
    // because adding the file starts its probe.
    QHash<QString, MediaMetadata> given;
    // Not owned: the application owns the player, so this pointer is good only until app is reset.
    FakeMediaPlayer *player = nullptr;
    std::unique_ptr<AppState> app;
    std::unique_ptr<QWidget> window;
    EditPanelView *panel = nullptr;
    QLineEdit *lineEdit = nullptr;
    KeyRecorder *recorder = nullptr;
    int queueShown = 0;

    void SetUp() override
    {
        AppState::Dependencies deps;
        deps.engine = FFmpegTranscodeEngine::shared();
        deps.defaults = defaults.get();
        deps.log = [](KlemvoLogger::Level, const QString &) {};
        DetailProbes probes = DetailProbes::standard();
        probes.probe = [this](const QUrl &url) {
            const auto found = given.constFind(url.toLocalFile());
            // A path without prepared details goes to the real probe, which is how the tests with
            // encoded media get their metadata.
            return found != given.constEnd() ? *found : MediaProbe::probe(url);
        };
        // Both thumbnail sources give nothing, so no time is spent decoding pictures.
        probes.thumbnail = [](const QUrl &, double, double) { return QImage(); };
        probes.ffmpegThumbnail = [](const QUrl &, double, double) -> std::optional<QImage> { return std::nullopt; };
        deps.probes = probes;
        auto fake = std::make_unique<FakeMediaPlayer>();
        // The plain pointer is taken before the move, since the unique_ptr is empty afterwards.
        player = fake.get();
        deps.player = std::move(fake);
        app = std::make_unique<AppState>(std::move(deps));
    }

    void TearDown() override
    {
        // The panel uses the application's playback controller, queue and edit state, so the
        // window holding it goes first.
        window.reset();
        app.reset();
    }

    // Adds the file, waits for its probe and selects it.
    MediaItem add(const QString &path)
    {
        app->addFiles({QUrl::fromLocalFile(path)});
        std::optional<MediaItem> found;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (const MediaItem &item : app->items()) {
                    // Metadata arrives some time after the file is added. An item without it is
                    // passed over until a later round of the wait.
                    if (item.url.toLocalFile() == path && item.metadata)
                        found = item;
                }
                return found.has_value();
            },
            30000));
        // The failed wait is already recorded, and an empty item is returned with nothing
        // selected. Its metadata is unset, so a caller must not hand it to show().
        if (!found)
            return {};
        app->selectItem(found->id);
        return *found;
    }

    // The details are inserted before add(), so the probe finds them and does not try to read the
    // text file as a video.
    MediaItem givenClip(const QString &name = QStringLiteral("clip.mp4"), double duration = 10)
    {
        const QString path = dir.filePath(name);
        testsupport::writeFile(path, "not really a video");
        given.insert(path, playableVideo(duration));
        return add(path);
    }

    // The item must have metadata, since its duration is read here. The default check accepts
    // whatever it is given and does nothing, which lets the text files through as previews; an
    // empty function instead leaves the panel to its real check.
    void show(const MediaItem &item, EditPanelView::CompositionCheck check = [](auto &&...) {})
    {
        EditPanelView::Services services;
        services.playback = app->playbackController();
        services.queue = &app->queue();
        services.switchToQueue = [this] { ++queueShown; };
        services.prompts = prompts;
        services.defaults = defaults.get();
        services.checkComposition = std::move(check);
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        lineEdit = new QLineEdit(window.get());
        // It has no parent yet; adding it to the window's layout gives it one, and the window then
        // deletes it with the rest.
        recorder = new KeyRecorder;
        column->addWidget(lineEdit);
        column->addWidget(recorder);
        // The state belongs to the application and is looked up by the item's id, so the panel and
        // app->editState() work on the same cut.
        panel = new EditPanelView(item, app->editState(item.id, item.metadata->duration), std::move(services));
        column->addWidget(panel);
        window->resize(980, 420);
        window->show();
        // A failure here leaves show() but not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Shortcuts and key handling depend on the active window and its focus widget, so both are
        // set and the events run before a test sends keys.
        window->activateWindow();
        recorder->setFocus();
        QCoreApplication::processEvents();
    }

    EditState &state() { return panel->editState(); }
    CutFilmStrip &strip() { return *panel->filmStrip(); }
    // The strip's width stands for its time range, so fractions of it serve as times: on a whole
    // 10 s clip, W() * 0.75 is 7.5 s.
    double W() { return strip().stripWidth(); }
    // The height is the middle of the blocks, so just x decides what a press hits.
    QPointF at(double x) { return QPointF(x, CutFilmStrip::topMargin + CutFilmStrip::stripHeight / 2.0); }

    void press(double x) { send(mouse(QEvent::MouseButtonPress, at(x), Qt::LeftButton, Qt::LeftButton)); }
    void moveTo(double x) { send(mouse(QEvent::MouseMove, at(x), Qt::NoButton, Qt::LeftButton)); }
    void release(double x) { send(mouse(QEvent::MouseButtonRelease, at(x), Qt::LeftButton, Qt::NoButton)); }
    void click(double x)
    {
        press(x);
        release(x);
    }
    // The same event type as moveTo() but with no button held, which is what makes it a hover and
    // not a drag.
    void hover(double x) { send(mouse(QEvent::MouseMove, at(x), Qt::NoButton, Qt::NoButton)); }
    // sendEvent delivers before it returns, so a test can check the effect on the next line.
    void send(QMouseEvent event) { QCoreApplication::sendEvent(&strip(), &event); }

    bool playsComposition() { return player->item() && player->item()->isComposition(); }
    // Counts over the items the player has received so far, not just the present one, so a
    // short-lived preview still shows up.
    int compositionsShown()
    {
        int count = 0;
        for (const auto &item : player->items)
            count += item && item->isComposition() ? 1 : 0;
        return count;
    }
    // Looks the label up by object name and gives null when there is none; the callers use the
    // result unchecked.
    QLabel *label(const char *name) { return panel->findChild<QLabel *>(QLatin1String(name)); }
    void screenshot(const char *name)
    {
        // A changed label relays its new size up one layout per turn.
        for (int turn = 0; turn < 4; ++turn)
            QCoreApplication::processEvents();
        EXPECT_TRUE(panel->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/") + QLatin1String(name)));
    }
};

} // namespace

// Six seconds in fifths: 1.2 s apart, printed as such (whole seconds
// would read 00:01, 00:02, 00:04, 00:05 at even spacing).
TEST_F(EditPanelTest, TheRulerOfAShortClipReadsItsRealTimes)
{
    show(givenClip(QStringLiteral("six.mp4"), 6));
    QStringList ruler;
    for (QLabel *label : panel->findChildren<QLabel *>(QStringLiteral("rulerLabel")))
        ruler << label->text();
    EXPECT_EQ(ruler, (QStringList{"00:00.0", "00:01.2", "00:02.4", "00:03.6", "00:04.8", "00:06.0"}));
    screenshot("cut-ruler-six-seconds.png");
}

TEST_F(EditPanelTest, TheToolbarRulerAndSummaryShowTheCut)
{
    show(givenClip());
    EXPECT_FALSE(panel->deleteButton()->isEnabled());
    EXPECT_EQ(panel->deleteButton()->toolTip(), QStringLiteral("先在下方时间轴上点选一个片段"));
    QStringList ruler;
    for (QLabel *label : panel->findChildren<QLabel *>(QStringLiteral("rulerLabel")))
        ruler << label->text();
    // Ten seconds in fifths falls on whole seconds, so no tenths are printed, unlike the 1.2 s
    // steps of the six second clip.
    EXPECT_EQ(ruler, (QStringList{"00:00", "00:02", "00:04", "00:06", "00:08", "00:10"}));
    EXPECT_EQ(label("summary")->text(), QStringLiteral("剪辑后 00:10 · 已删除 0 段"));
    EXPECT_EQ(label("hintSecondLine")->text(), QStringLiteral("点选片段后 Backspace 删除 · 后面内容自动贴齐"));

    state().setRippleDeleteEnabled(false);
    EXPECT_EQ(label("hintSecondLine")->text(),
              QStringLiteral("点选片段后 Backspace 删除 · 原地留空，拖动分割点会磁吸对齐"));
    // Splitting leaves a segment selected, which is why the delete button comes alive with no
    // click on the strip.
    state().splitSegment(5);
    EXPECT_TRUE(panel->deleteButton()->isEnabled());
    EXPECT_EQ(panel->deleteButton()->toolTip(), QStringLiteral("删除选中的片段"));
    QTest::mouseClick(panel->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(label("summary")->text(), QStringLiteral("剪辑后 00:05 · 已删除 1 段"));

    // Everything removed: nothing to export, nothing to preview.
    state().setSelectedSegmentID(state().segments()[0].id);
    // With ripple delete off the removed right half is still in the list, so segments()[0] is the
    // kept [0, 5]. Removing that as well leaves 0 s and two deletions.
    state().deleteSelectedSegment();
    EXPECT_EQ(label("summary")->text(), QStringLiteral("剪辑后 00:00 · 已删除 2 段"));
    EXPECT_FALSE(panel->exportButton()->isEnabled());
}

TEST_F(EditPanelTest, PointerSplitsSelectsAndScrubs)
{
    show(givenClip());
    // The first preview is built in the background. Once it has reached the player, the seeks
    // recorded below come from the pointer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return playsComposition(); }, 10000));
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    // The pointer at half the strip, then Ctrl+B: split there, not at the playhead.
    hover(W() / 2);
    ASSERT_TRUE(panel->hoverSeconds());
    // Shortcuts are looked up for the window, as the window system does.
    QTest::keyClick(window.get(), Qt::Key_B, Qt::ControlModifier);
    // A button's shortcut clicks it the way a pointer would, a moment later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().segments().size() == 2; }, 5000));
    EXPECT_NEAR(state().segments()[0].end, 5, 1e-9);
    // Drops the selection the split made, so that the click below has to make its own.
    state().setSelectedSegmentID(std::nullopt);

    // A click on the right block selects it (after seeking there).
    const QUuid right = state().segments()[1].id;
    player->seeks.clear();
    click(W() * 0.75);
    EXPECT_EQ(state().selectedSegmentID(), right);
    // Press and release at one spot must seek once, not twice.
    ASSERT_EQ(player->seeks.size(), 1u);
    screenshot("cut-panel-selected.png");

    // A press and release 2 px apart still selects; 3 px only scrubs.
    const QUuid left = state().segments()[0].id;
    press(W() * 0.2);
    moveTo(W() * 0.2 + 2);
    // Two pixels of movement still count as a click, so a slightly unsteady hand can select; from
    // three on it is a scrub.
    release(W() * 0.2 + 2);
    EXPECT_EQ(state().selectedSegmentID(), left);
    state().setSelectedSegmentID(std::nullopt);
    press(W() * 0.2);
    moveTo(W() * 0.2 + 3);
    release(W() * 0.2 + 3);
    EXPECT_FALSE(state().selectedSegmentID());

    // A drag beyond either end seeks the start or the end, never outside.
    player->seeks.clear();
    press(W() * 0.3);
    // -40 lies left of the strip and would be a negative time; the seek is held at 0, and on the
    // other side at the 10 s end.
    moveTo(-40);
    EXPECT_EQ(player->seeks.back(), 0);
    moveTo(W() + 40);
    EXPECT_EQ(player->seeks.back(), 10);
    release(W() + 40);
    EXPECT_EQ(panel->playheadSeconds(), 10);
    EXPECT_EQ(state().playheadTime(), 10);

    // Leaving the strip clears the hover: Ctrl+B then splits at the playhead.
    panel->updateHover(std::nullopt, W());
    state().moveBoundary(0, 5);
    panel->scrub(W() * 0.3, W());
    // With no hover the split falls back to the playhead, which the scrub put at 0.3 of 10 s, so
    // the first segment now ends at 3.
    panel->splitAtPointer();
    ASSERT_EQ(state().segments().size(), 3);
    EXPECT_NEAR(state().segments()[0].end, 3, 1e-9);
}

TEST_F(EditPanelTest, HandlesDragWithoutDriftAndMergeOnDoubleClick)
{
    show(givenClip());
    state().splitSegment(5);
    // One pixel in from the handle's x, so that the press takes hold of the handle and not the
    // block beside it.
    const double handle = panel->stripLayout().handleX(0) + 1;
    player->seeks.clear();

    press(handle);
    moveTo(handle + 0.7 * W()); // past the end: held at the clamp
    EXPECT_NEAR(state().segments()[0].end, 9.9, 1e-9);
    EXPECT_EQ(panel->draggingBoundaryIndex(), 0);
    // The time follows from the distance to the press: 5 s less 0.2 of 10 s is 3. Adding each move
    // to the clamped value instead would give 9.9 less 9, that is 0.9, and the handle would drift
    // away from the pointer.
    moveTo(handle - 0.2 * W()); // and back with the pointer
    EXPECT_NEAR(state().segments()[0].end, 3, 1e-9);
    EXPECT_NEAR(state().segments()[1].start, 3, 1e-9);
    release(handle - 0.2 * W());
    EXPECT_FALSE(panel->draggingBoundaryIndex());
    EXPECT_TRUE(player->seeks.empty()) << "dragging a handle does not move the playhead";
    // One step is the split and the other the drag, although the drag consisted of several moves.
    EXPECT_EQ(state().undoManager()->count(), 2) << "the drag is one step";
    EXPECT_EQ(state().undoManager()->undoText(), QStringLiteral("移动分割点"));

    // The handle has moved with its boundary, so its place has to be read anew.
    const double moved = panel->stripLayout().handleX(0) + 1;
    press(moved);
    release(moved);
    // A double click arrives as press, release, double click, release. The first pair is sent as
    // well, to show that it neither adds a drag step nor spoils the merge.
    send(mouse(QEvent::MouseButtonDblClick, at(moved), Qt::LeftButton, Qt::LeftButton));
    release(moved);
    ASSERT_EQ(state().segments().size(), 1);
    EXPECT_EQ(state().undoManager()->undoText(), QStringLiteral("合并分割点"));
    // After the merge the one remaining block must not be selected: clicks on a handle do not
    // count as clicks on the block.
    EXPECT_FALSE(state().selectedSegmentID() && state().selectedSegmentID() == state().segments()[0].id);
}

// A 30 s file cut at 10 and 18 with the middle deleted plays 22 s; dragging
// the one handle left must not bring the deleted 8 s back, and Ctrl+Z then
// takes back the drag, not the delete.
TEST_F(EditPanelTest, DraggingTheJointOfARippleGapKeepsTheDeletedRangeOutAndUndoesAsOneStep)
{
    show(givenClip(QStringLiteral("clip.mp4"), 30));
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    state().splitSegment(10);
    state().splitSegment(18);
    state().setSelectedSegmentID(state().segments()[1].id);
    QTest::mouseClick(panel->deleteButton(), Qt::LeftButton);
    // Ripple delete is on by default and takes the middle segment out of the list, leaving [0, 10]
    // and [18, 30].
    ASSERT_EQ(state().segments().size(), 2);
    // Out of the list, and still what was deleted.
    EXPECT_EQ(label("summary")->text(), QStringLiteral("剪辑后 00:22 · 已删除 1 段"));

    const double handle = panel->stripLayout().handleX(0) + 1;
    // The exact 21 s expected below mean that a drag counts the strip's width as the 30 s of the
    // source, not as the 22 s still laid out.
    const double oneSecond = W() / 30;
    // Either direction must shorten the cut by 1 s. To the right the second segment starts at 19,
    // giving 10 + 11; to the left the first ends at 9, giving 9 + 12.
    for (const double direction : {1.0, -1.0}) {
        press(handle);
        // Four small moves, so that a drag recorded move by move would need more than the single
        // Ctrl+Z below.
        for (int step = 1; step <= 4; ++step)
            moveTo(handle + direction * oneSecond * step / 4);
        release(handle + direction * oneSecond);
        EXPECT_NEAR(state().keptDuration(), 21, 1e-6) << direction;
        EXPECT_EQ(label("summary")->text(), QStringLiteral("剪辑后 00:21 · 已删除 1 段")) << direction;
        for (const EditSegment &segment : state().segments())
            EXPECT_TRUE(segment.end <= 10 + 1e-9 || segment.start >= 18 - 1e-9) << "nothing of 10..18 is back";

        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(state().segments().size(), 2) << "Ctrl+Z undoes the drag, not the delete";
        // Compared exactly: undo must bring back the old boundaries themselves, not values
        // recalculated from pixels.
        EXPECT_EQ(state().segments()[0].end, 10);
        EXPECT_EQ(state().segments()[1].start, 18);
        EXPECT_EQ(label("summary")->text(), QStringLiteral("剪辑后 00:22 · 已删除 1 段"));
    }
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(state().segments().size(), 3) << "the next Ctrl+Z brings the deleted segment back";
    EXPECT_EQ(label("summary")->text(), QStringLiteral("剪辑后 00:30 · 已删除 0 段"));
}

TEST_F(EditPanelTest, DeleteKeysAndUndoStandBackForTextInput)
{
    show(givenClip());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // With ripple delete off the removed segment stays in the list and on the strip, where a later
    // click can hit it.
    state().setRippleDeleteEnabled(false);
    state().splitSegment(5);

    // Backspace with a segment selected deletes it and reaches no widget.
    recorder->setFocus();
    // The key is sent to the recorder, yet the panel has to take it first; the recorder's count of
    // zero shows that it did.
    QTest::keyClick(recorder, Qt::Key_Backspace);
    EXPECT_EQ(state().deletedSegmentCount(), 1);
    EXPECT_EQ(recorder->keys, 0);

    // Nothing selected: the key goes on.
    QTest::keyClick(recorder, Qt::Key_Delete);
    // The deletion left nothing selected, so the panel has no use for this key and the focused
    // widget receives it.
    EXPECT_EQ(recorder->keys, 1);

    // Typing in a text field: the key edits the text, the cut stays.
    state().setSelectedSegmentID(state().segments()[0].id);
    lineEdit->setText(QStringLiteral("abc"));
    lineEdit->setFocus();
    // A segment is selected at this point, so the focus in the text field alone keeps the cut from
    // changing.
    QTest::keyClick(lineEdit, Qt::Key_Backspace);
    EXPECT_EQ(lineEdit->text(), QStringLiteral("ab"));
    EXPECT_EQ(state().deletedSegmentCount(), 1);
    // And Ctrl+Z undoes the typing, not the cut.
    QTest::keyClick(lineEdit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(lineEdit->text(), QStringLiteral("abc"));
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(state().deletedSegmentCount(), 1);
    panel->performUndoCommand(false);
    EXPECT_EQ(state().deletedSegmentCount(), 1) << "the command idles while a text input has focus";

    // Elsewhere Ctrl+Z and Ctrl+Shift+Z undo and redo the cut.
    recorder->setFocus();
    EXPECT_TRUE(panel->undoAction()->isEnabled());
    EXPECT_FALSE(panel->redoAction()->isEnabled());
    // The undo history holds the split and the deletion. One step takes back the deletion, and the
    // redo below applies it again.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(state().deletedSegmentCount(), 0);
    EXPECT_TRUE(panel->redoAction()->isEnabled());
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(state().deletedSegmentCount(), 1);

    // A click on the removed block keeps the selection as it was.
    const QUuid left = state().segments()[0].id;
    state().setSelectedSegmentID(left);
    // Three quarters of the strip is 7.5 s, inside the removed [5, 10] that is still drawn.
    click(W() * 0.75);
    EXPECT_EQ(state().selectedSegmentID(), left);
    // Three segments, one removed, one selected, ripple off.
    state().splitSegment(2.5);
    screenshot("cut-panel-three-segments.png");

    // Once the panel is gone the keys are the window's again.
    window->layout()->removeWidget(panel);
    panel->hide();
    recorder->setFocus();
    QTest::keyClick(recorder, Qt::Key_Backspace);
    // One key from the earlier press without a selection and one from now; the Backspace that
    // deleted a segment is not among them.
    EXPECT_EQ(recorder->keys, 2);
}

// The strip lays out only what is left, and the player counts seconds of the
// cut: both are converted to source seconds and back.
TEST_F(EditPanelTest, StripAndPlayerTimesAreConvertedToSourceTime)
{
    show(givenClip());
    state().splitSegment(5);
    state().setSelectedSegmentID(state().segments()[0].id);
    state().deleteSelectedSegment(); // ripple on: [0, 5] is gone
    // A quarter of the strip is 2.5 s into what is left, and the rest begins at 5, so the click
    // means 7.5 s of the source.
    click(W() * 0.25);
    ASSERT_EQ(state().segments().size(), 1);
    EXPECT_EQ(state().selectedSegmentID(), state().segments()[0].id) << "25 % of the strip is 7.5 s of [5, 10]";

    state().restoreAll();
    state().setRippleDeleteEnabled(false);
    state().splitSegment(5);
    state().setSelectedSegmentID(state().segments()[0].id);
    state().deleteSelectedSegment(); // [0, 5] stays, removed
    // Waits for the preview of this very cut. An earlier composition would have other kept ranges,
    // and the conversions below would be off.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return playsComposition() && player->item()->keptRanges == QList<PlayerTimeRange>{{5, 10}}; }, 10000));

    // Second 1 of the cut is second 6 of the source, because the kept range begins at 5.
    player->setPosition(1.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->playheadSeconds() == 6.0; }, 10000))
        << "the 100 ms observer reads the player";
    EXPECT_EQ(state().playheadTime(), 6.0);

    const double x7 = panel->stripLayout().xForTime(7);
    panel->scrub(x7, W());
    // Scrubbing converts the other way: 7 s of the source less the 5 removed before it is second 2
    // for the player.
    EXPECT_NEAR(player->seeks.back(), 2.0, 1e-9);
    EXPECT_NEAR(panel->playheadSeconds(), 7.0, 1e-9);
    // A seek into the removed range lands where the kept range begins.
    panel->scrub(panel->stripLayout().xForTime(2), W());
    // Source second 2 lies in the removed part and has no time in the cut, so the seek goes to 5
    // s, which is second 0 there.
    EXPECT_EQ(player->seeks.back(), 0);
}

TEST_F(EditPanelTest, OnlyTheNewestPreviewReachesThePlayer)
{
    // Shared with the check, since a build still running in the background may use it after the
    // test body has ended.
    auto held = std::make_shared<HeldChecks>();
    const MediaItem clip = givenClip();
    show(clip, [held](auto &&...) { (*held)(); });
    for (double volume : {0.5, 0.6, 0.7}) {
        state().setVolume(volume);
        QCoreApplication::processEvents(); // each change starts its own build
    }
    // Taken while the builds are held, so the difference below counts what they deliver once let
    // go.
    const int before = compositionsShown();
    held->open();
    // Four builds: the one from showing the panel and one for each of the three volumes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->finished() == 4 && playsComposition(); }, 10000));
    // A finished check still has to deliver its result to this thread. These turns of the event
    // loop let a late outdated preview arrive, so that the count would reveal it.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(compositionsShown() - before, 1);
    EXPECT_EQ(player->volume(), 0.7);
    EXPECT_EQ(label("volumeValue")->text(), QStringLiteral("70%"));

    // Muting rebuilds without sound; the slider rests.
    state().setMuted(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->isMuted(); }, 10000));
    EXPECT_TRUE(playsComposition());
    EXPECT_EQ(label("volumeValue")->text(), QStringLiteral("静音"));
    EXPECT_FALSE(panel->findChild<QSlider *>(QStringLiteral("volumeSlider"))->isEnabled());
    EXPECT_EQ(panel->findChild<QToolButton *>(QStringLiteral("muteButton"))->property("symbol").toString(),
              QStringLiteral("speaker.slash.fill"));
    screenshot("cut-panel-muted.png");

    // The slider goes to 1.5 in hundredths; the whole percent is shown.
    state().setMuted(false);
    panel->findChild<QSlider *>(QStringLiteral("volumeSlider"))->setValue(150);
    EXPECT_EQ(state().volume(), 1.5);
    EXPECT_EQ(label("volumeValue")->text(), QStringLiteral("150%"));
    // 87.6 % is shown as 87: the label cuts the fraction off and does not round.
    state().setVolume(0.876);
    EXPECT_EQ(label("volumeValue")->text(), QStringLiteral("87%"));
    // The player must really hold the edited volume before the panel is hidden, or the return to
    // 1.0 below would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->volume() == 0.876; }, 10000));

    // Leaving puts the file itself back, at its own sound.
    panel->hide();
    ASSERT_TRUE(player->item());
    EXPECT_EQ(*player->item(), (PlayerItem{clip.url, {}}));
    EXPECT_EQ(player->volume(), 1.0);
    EXPECT_FALSE(player->isMuted());
}

TEST_F(EditPanelTest, AnUnreadableSourceShowsThePreviewError)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not available";
    const MediaItem clip = givenClip();
    show(clip, {}); // the real check reads the file's tracks
    QLabel *error = label("previewError");
    // The prepared metadata calls the file playable, so the editor accepts it and the failure
    // first appears when the preview reads the plain text as media.
    ASSERT_TRUE(QTest::qWaitFor([&] { return error->isVisible(); }, 30000));
    EXPECT_TRUE(error->text().startsWith(QStringLiteral("预览生成失败："))) << error->text().toStdString();
    // Longer than the fixed beginning, so a reason follows it.
    EXPECT_GT(error->text().size(), QStringLiteral("预览生成失败：").size());
    EXPECT_FALSE(playsComposition());
    screenshot("cut-panel-preview-error.png");
}

namespace {

// Gives the bare number of seconds as text. When ffprobe fails the text is empty and converts to
// 0, which misses the expected duration.
QString ffprobeDuration(const QString &path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {"-v", "error", "-show_entries", "format=duration", "-of", "default=nw=1:nk=1", path});
    probe.waitForFinished(30000);
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

// Decodes the whole file into the null output and picks the mean level out of the report, which
// ffmpeg writes to standard error. The value is in dB, and 0 when the report has no such line.
double meanVolume(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-hide_banner", "-i", path, "-af", "volumedetect", "-f", "null", "-"});
    ffmpeg.waitForFinished(60000);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("mean_volume: (-?[0-9.]+) dB")).match(QString::fromUtf8(ffmpeg.readAllStandardError()));
    return match.hasMatch() ? match.captured(1).toDouble() : 0;
}

} // namespace

TEST_F(EditPanelTest, TheCutIsQueuedAndExported)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not available";
    const QString source = dir.filePath(QStringLiteral("clip.mp4"));
    testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=10", "-f", "lavfi",
                                   "-i", "sine=frequency=440:duration=10", "-c:v", "libx264", "-preset", "ultrafast",
                                   "-c:a", "aac", "-shortest", source});
    // No details were prepared for this path, so the real probe reads the encoded file.
    const MediaItem clip = add(source);
    ASSERT_TRUE(clip.metadata);
    show(clip);

    state().setRippleDeleteEnabled(false);
    state().splitSegment(3);
    state().splitSegment(6);
    // The splits gave [0, 3], [3, 6] and [6, 10]; index 1 is the middle one.
    state().setSelectedSegmentID(state().segments()[1].id);
    state().deleteSelectedSegment(); // keeps 0–3 and 6–10
    QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("restoreButton")), Qt::LeftButton);
    ASSERT_EQ(state().segments().size(), 1);
    // The undo brings the removed middle back as removed, so the export below again has 3 + 4 = 7
    // s.
    state().undoManager()->undo(); // restoring all is undoable like any step
    ASSERT_EQ(state().deletedSegmentCount(), 1);
    state().setVolume(0.5);

    // The source itself is refused before anything is queued.
    prompts->saveAnswers << QUrl::fromLocalFile(source);
    QTest::mouseClick(panel->exportButton(), Qt::LeftButton);
    // Two dialogs for one click: the question where to save, then the notice that refuses the
    // answer.
    ASSERT_EQ(prompts->asked.size(), 2);
    EXPECT_EQ(prompts->asked[0].proposedName, QStringLiteral("clip_剪辑.mp4"));
    EXPECT_EQ(prompts->asked[0].message, QStringLiteral("选择剪辑导出的位置"));
    // The dialog opens beside the source, not wherever the program was started.
    EXPECT_EQ(prompts->asked[0].startFolder, std::optional<QUrl>(QUrl::fromLocalFile(dir.path())));
    EXPECT_EQ(prompts->asked[1].kind, QStringLiteral("notice"));
    EXPECT_EQ(prompts->asked[1].message, QStringLiteral("输出路径不能和源文件相同，请选择另一个位置或文件名"));
    EXPECT_TRUE(app->queue().jobs().isEmpty());
    EXPECT_FALSE(panel->enqueuedMessage());

    const QString first = dir.filePath(QStringLiteral("clip_剪辑.mp4"));
    prompts->saveAnswers << QUrl::fromLocalFile(first);
    QTest::mouseClick(panel->exportButton(), Qt::LeftButton);
    ASSERT_EQ(app->queue().jobs().size(), 1);
    const auto job = app->queue().jobs()[0];
    const auto *edit = job->operation().as<TranscodeOperation::Edit>();
    ASSERT_TRUE(edit);
    // The edit state has not changed since the click, so a plan made now must equal the one the
    // job carries.
    EXPECT_EQ(edit->plan, state().makeExportPlan());
    EXPECT_EQ(edit->container, QStringLiteral("mp4"));
    EXPECT_TRUE(job->optimizeForStreaming());
    EXPECT_EQ(label("enqueuedMessage")->text(), QStringLiteral("已加入队列：clip_剪辑.mp4"));
    EXPECT_TRUE(label("enqueuedMessage")->isVisible());
    screenshot("cut-panel-confirmation.png");
    QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("showQueueButton")), Qt::LeftButton);
    EXPECT_EQ(queueShown, 1);

    // MOV proposes its own extension; cancelling leaves everything as it was.
    panel->setContainer(QStringLiteral("mov"));
    // No answer is waiting in the script, which the dialog reports as cancelled; the queue and the
    // earlier message must stay as they were.
    QTest::mouseClick(panel->exportButton(), Qt::LeftButton);
    EXPECT_EQ(prompts->asked.last().proposedName, QStringLiteral("clip_剪辑.mov"));
    EXPECT_EQ(app->queue().jobs().size(), 1);
    EXPECT_EQ(label("enqueuedMessage")->text(), QStringLiteral("已加入队列：clip_剪辑.mp4"));

    const QString second = dir.filePath(QStringLiteral("second.mov"));
    prompts->saveAnswers << QUrl::fromLocalFile(second);
    QTest::mouseClick(panel->exportButton(), Qt::LeftButton);
    ASSERT_EQ(app->queue().jobs().size(), 2);
    EXPECT_EQ(label("enqueuedMessage")->text(), QStringLiteral("已加入队列：second.mov"));

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const auto &queued : app->queue().jobs())
                if (!queued->status().isFinished())
                    return false;
            return true;
        },
        180000));
    for (const auto &queued : app->queue().jobs())
        ASSERT_TRUE(queued->status().is<TranscodeJobStatus::Succeeded>()) << queued->status().logText().toStdString();
    // Kept are 0 to 3 and 6 to 10, together 7 s. The tolerance allows for cuts and audio that end
    // on whole frames.
    EXPECT_NEAR(ffprobeDuration(first).toDouble(), 7.0, 0.3);
    EXPECT_NEAR(ffprobeDuration(second).toDouble(), 7.0, 0.3);
    // Half the amplitude is 20·log10(0.5), about -6 dB. Asking for 4 leaves room for what encoding
    // does to the level.
    EXPECT_LT(meanVolume(first), meanVolume(source) - 4) << "half the volume is about 6 dB quieter";
}

TEST_F(EditPanelTest, TheEditModeShowsThePanelOfTheSelectedFile)
{
    const MediaItem first = givenClip(QStringLiteral("a.mp4"), 10);
    const MediaItem second = givenClip(QStringLiteral("b.mp4"), 20);
    EditModeView::Services services;
    services.prompts = prompts;
    services.defaults = defaults.get();
    EditModeView view(*app, services);
    view.resize(900, 600);
    view.show();
    ASSERT_TRUE(view.editPanel());
    // Adding a file selects it, so the second one is current when the view opens.
    EXPECT_EQ(view.editPanel()->item().id, second.id);
    EXPECT_EQ(view.editPanel()->editState().sourceDuration(), 20);

    // The first file is cut before the view has shown it. The panel must pick this state up from
    // the application and not start a new one.
    app->editState(first.id, 10).splitSegment(4);
    app->selectItem(first.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.editPanel() && view.editPanel()->item().id == first.id; }, 5000));
    EXPECT_EQ(view.editPanel()->editState().segments().size(), 2) << "each file keeps its cut";

    app->selectItem(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.editPanel(); }, 5000));
}

// The cut editor takes what the player opens and this machine's ffmpeg
// decodes, whatever the container; a file whose video ffmpeg cannot decode
// still gets the notice.
TEST_F(EditPanelTest, ContainersBeyondMP4AreCutPreviewedAndExported)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not available";
    struct Case {
        const char *name;
        QStringList codecs;
    };
    const QList<Case> cases{
        {"clip.mkv", {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"}},
        {"clip.webm", {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-b:v", "200k", "-c:a",
                       "libopus"}},
        // VP8 fits no MP4 stand-in: the export reads the source itself.
        {"vp8.webm", {"-c:v", "libvpx", "-deadline", "realtime", "-cpu-used", "8", "-b:v", "200k", "-c:a",
                      "libopus"}},
        {"clip.ts", {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"}},
    };
    EditModeView::Services services;
    services.prompts = prompts;
    services.defaults = defaults.get();
    // Files and jobs pile up in one application over the cases, so each pass looks at the last
    // job.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = dir.filePath(QString::fromLatin1(c.name));
        testsupport::makeMediaFixture(QStringList{"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=4",
                                                  "-f", "lavfi", "-i", "sine=frequency=440:duration=4"}
                                      + c.codecs + QStringList{"-shortest", source});
        const MediaItem clip = add(source);
        ASSERT_TRUE(clip.metadata);

        EditModeView view(*app, services);
        view.resize(900, 600);
        view.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.editPanel() != nullptr; }, 5000))
            << "the cut editor, not the format notice";
        // The workspace may make its panel anew as the file's details arrive.
        const auto cut = [&] { return view.editPanel(); };
        // The preview is built from the source's own tracks.
        ASSERT_TRUE(QTest::qWaitFor([&] { return playsComposition() || (cut() && cut()->buildErrorMessage()); },
                                    60000));
        ASSERT_TRUE(cut());
        // The wait above also ends on a build error, so that a failure is reported here with its
        // message and not as a timeout.
        EXPECT_FALSE(cut()->buildErrorMessage()) << cut()->buildErrorMessage().value_or(QString()).toStdString();

        EditState &cutState = app->editState(clip.id, clip.metadata->duration);
        cutState.splitSegment(1.5);
        // The split leaves the right part selected, so this removes 1.5 to 4.
        cutState.deleteSelectedSegment(); // keeps the first 1.5 s
        // Three of the sources share the base name clip, so the extension goes into the output
        // name, as in clip-webm_cut.mp4, and no export lands on another's file.
        const QString output = dir.filePath(QFileInfo(source).completeBaseName() + QStringLiteral("-")
                                            + QFileInfo(source).suffix() + QStringLiteral("_cut.mp4"));
        prompts->saveAnswers << QUrl::fromLocalFile(output);
        QTest::mouseClick(cut()->exportButton(), Qt::LeftButton);
        ASSERT_FALSE(app->queue().jobs().isEmpty()) << prompts->kinds().join(u',').toStdString();
        const auto job = app->queue().jobs().last();
        ASSERT_TRUE(QTest::qWaitFor([&] { return job->status().isFinished(); }, 120000));
        ASSERT_TRUE(job->status().is<TranscodeJobStatus::Succeeded>()) << job->status().logText().toStdString();
        EXPECT_NEAR(ffprobeDuration(output).toDouble(), 1.5, 0.3);
    }

    // On a machine whose ffmpeg decodes only the common few (no VP9), the
    // WebM file is one the cut editor cannot take.
    FFmpegDecoders::setSource([] { return FFmpegDecoders::fallbackVideoCodecs(); });
    // Makes sure the shortened codec list is in force, without which the missing panel below would
    // prove nothing.
    ASSERT_FALSE(FFmpegDecoders::decodableVideoCodecs().contains(QStringLiteral("VP9")));
    // Items stand in the order they were added, so index 1 is the second case; the next check
    // confirms it by name.
    app->selectItem(app->items()[1].id);
    ASSERT_EQ(app->selectedItem()->url.fileName(), QStringLiteral("clip.webm"));
    EditModeView view(*app, services);
    view.resize(900, 600);
    view.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.editPanel());
    bool noticeShown = false;
    for (QLabel *text : view.findChildren<QLabel *>())
        noticeShown = noticeShown || text->text() == QStringLiteral("当前视频格式暂不支持内置剪辑");
    EXPECT_TRUE(noticeShown);
    // The decoder source is shared by the whole program, so the replacement is taken out again
    // before other tests run.
    FFmpegDecoders::setSource({});
}

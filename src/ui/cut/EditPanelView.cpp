/*
 * Connects the strip, the shared player and the edit state. A pointer x becomes source seconds
 * through the strip's layout and then a player position through the player's time map; a timer
 * carries the player's position back the other way. Edits go to EditState, and its signals come
 * back to refresh the controls and, where the picture or sound changes, to schedule a new preview.
 * The timer, the key filter and the preview live only between appear() and disappear(), which the
 * show and hide events and the destructor call.
 */
#include "ui/cut/EditPanelView.h"

#include "playback/PlaybackController.h"
#include "services/Localization.h"
#include "services/OutputCommit.h"
#include "services/SettingsStore.h"
#include "transcode/export/CompositionBuilder.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"
#include "transcode/common/OutputLocations.h"
#include "transcode/queue/QueueManager.h"
#include "transcode/export/SourceTracks.h"
#include "transcode/common/StreamingSetting.h"
#include "media/TranscodeError.h"
#include "services/Prompts.h"
#include "workspace/EditState.h"
#include "transcode/queue/JobOutputFollow.h"
#include "workspace/PlayingCut.h"
#include "ui/cut/CutFilmStrip.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTextEdit>
#include <QThreadPool>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

// The panel's making, the two time bases, what the strip and the keys ask
// for, and the export. Its controls are built and refreshed in
// EditPanelViewControls.cpp, the cut's preview in the player is built in
// EditPanelViewPreview.cpp.

namespace {

// The check used when the services bring none. The built composition is discarded; what counts is
// whether building it throws. ffprobe is looked up inside the callback, so a missing tool is
// reported only when the source's tracks are asked for.
void checkWithSourceTracks(const QUrl &source, const QList<EditExportPlan::Range> &keptRanges, bool isMuted,
                           double volume)
{
    CompositionBuilder::buildComposition(source, keptRanges, isMuted, volume, [](const QString &path) {
        const std::optional<QString> ffprobe = FFmpegTranscodeEngine::Tools::application().ffprobe();
        if (!ffprobe)
            throw TranscodeError::binaryMissing();
        return SourceTracks::load(*ffprobe, path);
    });
}

} // namespace

// Keeps a reference to the edit state, which must therefore outlive the panel. The strip and the
// controls are created before the refresh calls at the end, which fill them.
EditPanelView::EditPanelView(MediaItem item, EditState &editState, Services services, QWidget *parent)
    : QWidget(parent), item_(std::move(item)), editState_(editState), services_(std::move(services)),
      previewPool_(std::make_unique<QThreadPool>())
{
    setObjectName(QStringLiteral("editPanel"));
    if (!services_.checkComposition)
        services_.checkComposition = &checkWithSourceTracks;
    // At most two tasks run at once. The pool belongs to the panel alone, so the destructor can
    // wait for it without waiting for other work.
    previewPool_->setMaxThreadCount(2);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    column->addWidget(makeToolbar());
    auto *timeline = new QVBoxLayout;
    // The strip widget brings 8 px of empty headroom, so 4 px of spacing puts the painted strip 12
    // px below the ruler.
    timeline->setSpacing(12 - CutFilmStrip::topMargin);
    timeline->addWidget(makeRuler());
    strip_ = new CutFilmStrip(*this, this);
    timeline->addWidget(strip_);
    column->addLayout(timeline);
    column->addWidget(makeAudioRow());
    column->addWidget(makeActionBar());

    // Shortcuts without a control: window-wide while the panel shows.
    undoAction_ = new QAction(this);
    undoAction_->setObjectName(QStringLiteral("undo"));
    undoAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoAction_ = new QAction(this);
    redoAction_->setObjectName(QStringLiteral("redo"));
    redoAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    for (QAction *action : {undoAction_, redoAction_}) {
        // A window shortcut works only through a widget that carries the action, hence addAction()
        // although no menu or button shows it.
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    QUndoStack *history = editState_.undoManager();
    // The history may already hold steps when the panel opens, and its signals report only later
    // changes.
    undoAction_->setEnabled(history->canUndo());
    redoAction_->setEnabled(history->canRedo());
    connect(history, &QUndoStack::canUndoChanged, undoAction_, &QAction::setEnabled);
    connect(history, &QUndoStack::canRedoChanged, redoAction_, &QAction::setEnabled);
    connect(undoAction_, &QAction::triggered, this, [this] { performUndoCommand(false); });
    connect(redoAction_, &QAction::triggered, this, [this] { performUndoCommand(true); });

    // Segments, mute and volume shape what the player plays, so their changes also schedule a
    // preview; selection and the ripple switch only refresh controls.
    connect(&editState_, &EditState::segmentsChanged, this, [this] {
        refreshSegments();
        schedulePreview();
    });
    connect(&editState_, &EditState::selectedSegmentIDChanged, this, &EditPanelView::refreshSelection);
    connect(&editState_, &EditState::rippleDeleteEnabledChanged, this, &EditPanelView::refreshRipple);
    connect(&editState_, &EditState::mutedChanged, this, [this] {
        refreshSound();
        schedulePreview();
    });
    connect(&editState_, &EditState::volumeChanged, this, [this] {
        refreshSound();
        schedulePreview();
    });

    // The connections above report changes only, so the first values are read here.
    refreshSegments();
    refreshSelection();
    refreshRipple();
    refreshSound();
    refreshMessages();
}

EditPanelView::~EditPanelView()
{
    // A panel destroyed while showing cannot count on its own hideEvent() any more, so the timer,
    // the key filter and the player's preview are ended here.
    if (isOnScreen_)
        disappear();
    // Builds still running report to nobody.
    ++previewGeneration_;
    // Blocks until running tasks have finished, so none of them outlives the panel.
    previewPool_->waitForDone();
}

// --- time bases -------------------------------------------------------------------------------

FilmStripLayout EditPanelView::stripLayout(std::optional<double> width) const
{
    // Mouse handlers and painting pass their width; other callers may leave it out and get the
    // strip's measured one.
    return FilmStripLayout(editState_.segments(), editState_.sourceDuration(),
                           width ? *width : strip_->stripWidth());
}

CutTimeMap EditPanelView::playerTimeMap() const
{
    return playingCutMap(services_.playback->player());
}

void EditPanelView::setPlayheadSeconds(double seconds)
{
    // The timer calls this ten times a second; the comparison spares the repaint while the player
    // stands still.
    if (playheadSeconds_ != seconds) {
        playheadSeconds_ = seconds;
        strip_->update();
    }
    editState_.setPlayheadTime(seconds);
}

void EditPanelView::seekPlayer(double sourceSeconds)
{
    const CutTimeMap map = playerTimeMap();
    // The map is empty while the player plays the file itself, and source seconds then apply
    // unchanged. With 0–10 s and 20–30 s kept, source second 25 is found at output second 15.
    services_.playback->player().seekExact(map.isEmpty() ? sourceSeconds : map.outputTime(sourceSeconds));
}

// --- operations ---------------------------------------------------------------------------------

void EditPanelView::splitAtPointer()
{
    // The hover time exists only while the pointer is over the strip; a click on a button
    // elsewhere splits at the playhead.
    editState_.splitSegment(hoverSeconds_.value_or(playheadSeconds_));
}

void EditPanelView::scrub(double x, double width)
{
    // The playhead is set at once rather than at the next timer tick, so it keeps up with the
    // pointer.
    const double seconds = stripLayout(width).timeForX(x);
    seekPlayer(seconds);
    setPlayheadSeconds(seconds);
}

void EditPanelView::selectSegment(double x, double width)
{
    const double seconds = stripLayout(width).timeForX(x);
    for (const EditSegment &segment : editState_.segments()) {
        // Both ends are included, so a time exactly on a split point goes to the segment listed
        // first. A hit on a removed segment ends the search and leaves the selection as it was.
        if (segment.start <= seconds && seconds <= segment.end) {
            if (segment.isKept)
                editState_.setSelectedSegmentID(segment.id);
            return;
        }
    }
}

void EditPanelView::updateHover(std::optional<double> x, double width)
{
    const std::optional<double> seconds = x ? std::optional<double>(stripLayout(width).timeForX(*x)) : std::nullopt;
    // Compared as seconds, and two empty values are equal, so leaving the strip twice causes no
    // second repaint.
    if (hoverSeconds_ == seconds)
        return;
    hoverSeconds_ = seconds;
    strip_->update();
}

void EditPanelView::dragBoundary(int boundary, double translation, double width)
{
    const QList<EditSegment> &segments = editState_.segments();
    // Boundary i lies between segments i and i + 1: three segments have boundaries 0 and 1, and a
    // single one has none.
    if (boundary < 0 || boundary + 1 >= segments.size())
        return;
    // Taken once, at the first move of a drag. Later moves must not read the segment's end again,
    // since the drag itself has already shifted it.
    if (draggingBoundaryIndex_ != boundary) {
        draggingBoundaryIndex_ = boundary;
        boundaryDragAnchorTime_ = segments[boundary].end;
    }
    // The translation is scaled by the strip's width: on a 400 px strip over a 100 s source, 40 px
    // to the right asks for the anchor plus 10 s.
    const double anchor = boundaryDragAnchorTime_.value_or(segments[boundary].end);
    // The whole drag is one undo step.
    editState_.beginBoundaryMove(boundary);
    // Measured from the drag's start, so the boundary follows the pointer
    // back after a clamp or a snap.
    editState_.moveBoundary(boundary, anchor + translation / std::max(1.0, width) * editState_.sourceDuration());
}

// Also reached when nothing was dragged: after a press on a handle without a move, before a merge,
// and when the panel leaves the screen. Clearing the index makes the next drag take a new anchor,
// even on the same handle.
void EditPanelView::endBoundaryDrag()
{
    editState_.endBoundaryMove();
    draggingBoundaryIndex_.reset();
    boundaryDragAnchorTime_.reset();
}

void EditPanelView::installTimeObserver()
{
    if (timeObserver_)
        return;
    timeObserver_ = new QTimer(this);
    timeObserver_->setInterval(100);
    connect(timeObserver_, &QTimer::timeout, this, &EditPanelView::observePlayerTime);
    timeObserver_->start();
}

void EditPanelView::removeTimeObserver()
{
    // Deleting null does nothing, so a second call is harmless; the reset pointer lets
    // installTimeObserver() create a new timer.
    delete timeObserver_;
    timeObserver_ = nullptr;
}

void EditPanelView::observePlayerTime()
{
    // The reverse of seekPlayer(): the player's position is turned back into source seconds unless
    // it plays the file itself.
    const double position = services_.playback->player().position();
    const CutTimeMap map = playerTimeMap();
    setPlayheadSeconds(map.isEmpty() ? position : map.sourceTime(position));
}

void EditPanelView::installDeleteKeyMonitor()
{
    if (deleteKeyMonitorInstalled_)
        return;
    // Installed on the application, so the key works wherever the focus is in the window;
    // eventFilter() narrows it down again.
    qApp->installEventFilter(this);
    deleteKeyMonitorInstalled_ = true;
}

void EditPanelView::removeDeleteKeyMonitor()
{
    if (!deleteKeyMonitorInstalled_)
        return;
    qApp->removeEventFilter(this);
    deleteKeyMonitorInstalled_ = false;
}

bool EditPanelView::textInputHasFocus() const
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus)
        || qobject_cast<QAbstractSpinBox *>(focus))
        return true;
    // Only an editable combo box takes typing; with a fixed list, Backspace and the undo keys stay
    // with the cut.
    if (auto *combo = qobject_cast<QComboBox *>(focus))
        return combo->isEditable();
    return false;
}

bool EditPanelView::handleDeleteKey(const QKeyEvent &event)
{
    if (event.key() != Qt::Key_Backspace && event.key() != Qt::Key_Delete)
        return false;
    // Declining lets the key travel on, so Backspace in a text field still edits the text.
    if (textInputHasFocus() || !editState_.selectedSegmentID())
        return false;
    editState_.deleteSelectedSegment();
    return true;
}

bool EditPanelView::eventFilter(QObject *watched, QEvent *event)
{
    // An application filter sees objects that are not widgets too, so the type is checked before
    // the cast. Comparing windows leaves keys pressed in other windows and dialogs alone.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == window()) {
        if (handleDeleteKey(*static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void EditPanelView::performUndoCommand(bool redo)
{
    // While text is being typed, the undo keys must not change the cut behind it.
    if (textInputHasFocus())
        return;
    if (redo)
        editState_.undoManager()->redo();
    else
        editState_.undoManager()->undo();
}

// Asks for a destination, then registers one job with the edit state and the queue. Each early
// return comes before either of them has been touched.
void EditPanelView::exportCut()
{
    if (editState_.keptSegments().isEmpty() || !services_.prompts || !services_.queue)
        return;
    // Only the last suffix is dropped: "talk.final.mov" keeps "talk.final" and takes the chosen
    // container as its new suffix.
    const QString proposed =
        QFileInfo(item_.url.path()).completeBaseName() + localized("_剪辑") + QLatin1Char('.') + container_;
    const std::optional<QUrl> destination =
        services_.prompts->saveFile(localized("选择剪辑导出的位置"), proposed,
                                    QUrl::fromLocalFile(QFileInfo(item_.url.toLocalFile()).absolutePath()));
    if (!destination || !destination->isLocalFile())
        return;
    // The dialog asked before it let an existing file be picked: that file,
    // and only that one, may be replaced.
    const std::optional<OutputCommit::Replaceable> chosen = OutputCommit::chosenInSaveDialog(destination->toLocalFile());
    // Checked although the dialog may already have confirmed replacing the file: the job reads
    // from the source, so it can never be the target.
    if (OutputLocations::refersToSameFile(*destination, item_.url)) {
        services_.prompts->notice(localized("不能覆盖源文件"),
                                  localized("输出路径不能和源文件相同，请选择另一个位置或文件名"));
        return;
    }
    enqueuedMessage_.reset();
    const bool optimize = services_.defaults ? optimizeForStreamingSetting(*services_.defaults)
                                             : optimizeForStreamingSetting();
    // The same plan goes to the job and to noteExported(), so both describe the same cut.
    const EditExportPlan plan = editState_.makeExportPlan();
    auto job = std::make_shared<TranscodeJob>(item_, *destination, TranscodeOperation::edit(plan, container_), optimize,
                                              chosen);
    // From now on the queue holds this cut: quitting or removing the file
    // loses it only when it is changed again or the job does not finish.
    editState_.noteExported(job->id(), plan);
    // Follows the job before it is queued, so no early change of state is missed. The callback
    // captures the edit state and the id, not the panel, which may be gone before the job ends.
    followJobOutput(*job, &editState_, [state = &editState_, id = job->id()](bool held) {
        state->setExportHeld(id, held);
    });
    services_.queue->enqueue(job);
    enqueuedMessage_ = localizedFormat("已加入队列：%1$@", {QFileInfo(destination->path()).fileName()});
    refreshMessages();
}

// --- on screen --------------------------------------------------------------------------------------

void EditPanelView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The flag is still set when a minimised window returns, so the timer and filter are not
    // started twice.
    if (!isOnScreen_)
        appear();
}

void EditPanelView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised window keeps its panel.
    if (isOnScreen_ && !event->spontaneous())
        disappear();
}

void EditPanelView::appear()
{
    isOnScreen_ = true;
    installTimeObserver();
    installDeleteKeyMonitor();
    schedulePreview();
}

void EditPanelView::disappear()
{
    isOnScreen_ = false;
    // A panel hidden in the middle of a drag may never see the release, so the open move is closed
    // here.
    endBoundaryDrag();
    removeTimeObserver();
    // A build still running is dropped; the next appearance builds anew.
    ++previewGeneration_;
    previewBuiltKey_.clear();
    services_.playback->endCompositionPreview();
    removeDeleteKeyMonitor();
}

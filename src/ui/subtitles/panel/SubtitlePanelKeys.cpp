// The subtitle panel's cue operations behind its keys and callbacks: the
// clipboard, the shortcuts and the arrow keys.
#include "ui/subtitles/panel/SubtitlePanelView.h"

#include "app/ShortcutBindings.h"
#include "playback/MediaPlayer.h"
#include "services/Localization.h"
#include "subtitles/document/CueListViewState.h"
#include "subtitles/text/SRTCodec.h"
#include "subtitles/text/SubtitleFileText.h"
#include "ui/subtitles/cuetable/SubtitleCueListView.h"
#include "ui/subtitles/cuetable/SubtitleCueTableModel.h"
#include "ui/subtitles/state/SubtitlePanelState.h"
#include "subtitles/document/SubtitleSplit.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUndoStack>

namespace {

// Widgets that take typed text and so keep every key for themselves.
bool isTextInput(const QWidget *widget)
{
    if (!widget)
        return false;
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget))
        return true;
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->isEditable();
    return false;
}

} // namespace

// --- callbacks of the cue table ------------------------------------------------------

void SubtitlePanelView::seekPlayer(double seconds)
{
    if (player_)
        player_->seekExact(seconds);
}

void SubtitlePanelView::openManualSplit(const SubtitleCue &cue)
{
    state_->setManualSplitTarget(cue);
}

void SubtitlePanelView::requestResplit(const SubtitleCue &cue)
{
    if (!document_)
        return;
    if (!cue.translatedText) {
        document_->split().resplitCue(cue);
        return;
    }
    QPointer<SubtitleState> document = document_;
    state_->setPendingTranslationClearAction([document, cue] {
        if (document)
            document->split().resplitCue(cue);
    });
}

void SubtitlePanelView::runClearingTranslations(std::function<void(SubtitleState &)> operation)
{
    if (!document_)
        return;
    if (!document_->hasTranslation()) {
        operation(*document_);
        return;
    }
    QPointer<SubtitleState> document = document_;
    state_->setPendingTranslationClearAction([document, operation = std::move(operation)] {
        if (document)
            operation(*document);
    });
}

// --- clipboard --------------------------------------------------------------------------

void SubtitlePanelView::copySelectedCuesAsSRT()
{
    if (!document_)
        return;
    // The rows the user sees selected; a selected cue the filter hides now stays out.
    const QSet<QUuid> selected = list_->selectedRows();
    if (selected.isEmpty())
        return;
    TimedTexts taken;
    QSet<int> marked;
    // Document order, whatever order the rows were clicked or sorted in;
    // translations stay behind.
    for (const SubtitleCue &cue : document_->cues()) {
        if (!selected.contains(cue.id))
            continue;
        if (cue.isMarked)
            marked.insert(int(taken.size()));
        taken.append({cue.start, cue.end, cue.text});
    }
    if (taken.isEmpty())
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // A copy loses nothing, a cue that ends before it starts included: the
    // paste says so again.
    clipboard->setText(SRTCodec::serializeForCopy(taken, marked));
}

void SubtitlePanelView::pasteCuesFromPasteboard()
{
    if (!document_)
        return;
    // The notice speaks of this paste only.
    showPasteNotice(std::nullopt);
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    SRTCodec::Reading reading;
    try {
        reading = SRTCodec::read(text);
    } catch (const SRTParseError &) {
        // Text with no time line anywhere was never meant as subtitles;
        // text with one was, and hears why nothing came of it.
        if (text.contains(QStringLiteral("-->")))
            showPasteNotice(localizedMessage("剪贴板里的字幕一段也读不成（时间行读不出来），没有粘贴"));
        return;
    }
    if (reading.cues.isEmpty())
        return;
    std::optional<QUuid> anchor;
    const QList<SubtitleCue> &cues = document_->cues();
    const QSet<QUuid> selected = list_->selectedRows();
    for (qsizetype i = cues.size() - 1; i >= 0; --i)
        if (selected.contains(cues[i].id)) {
            anchor = cues[i].id;
            break;
        }
    document_->pasteCues(reading.cues, anchor);
    std::optional<LocalizedMessage> notice;
    if (reading.skippedBlocks > 0)
        notice = localizedMessageFormat("剪贴板里有 %1$@ 段内容读不成字幕，没有粘贴",
                                        {verbatimMessage(QString::number(reading.skippedBlocks))});
    if (reading.endsBeforeStart > 0) {
        const LocalizedMessage reversed = SubtitleFileText::endsBeforeStartNotice(reading.endsBeforeStart);
        notice = notice ? localizedMessageFormat("%1$@；%2$@", {*notice, reversed}) : reversed;
    }
    if (notice)
        showPasteNotice(*notice);
}

// --- shortcuts ----------------------------------------------------------------------------

void SubtitlePanelView::mergeSelectedCues()
{
    if (!document_)
        return;
    // What is merged is what is seen selected: never a cue the filter hides.
    const QSet<QUuid> selected = list_->selectedRows();
    if (selected.size() >= 2)
        document_->mergeCues(selected);
}

void SubtitlePanelView::splitSelectedCue()
{
    if (!document_)
        return;
    const QSet<QUuid> selected = list_->selectedRows();
    if (selected.size() != 1)
        return;
    const qsizetype index = document_->indexOfCue(*selected.cbegin());
    if (index >= 0)
        openManualSplit(document_->cues()[index]);
}

void SubtitlePanelView::locateCueAtPlayhead()
{
    if (!document_ || !player_)
        return;
    const std::optional<qsizetype> index = document_->cueIndex(player_->position());
    if (!index)
        return;
    const QUuid id = document_->cues()[*index].id;
    if (!list_->visibleCueIndices().contains(*index))
        list_->setCueFilter(CueListViewState::CueFilter::all);
    list_->selectCue(id, false, false);
    scrollCueListToCue(id);
}

void SubtitlePanelView::seekToSelectedCue()
{
    if (!document_ || list_->selectedCueIDs().size() != 1)
        return;
    const qsizetype index = document_->indexOfCue(*list_->selectedCueIDs().cbegin());
    if (index >= 0)
        seekPlayer(document_->cues()[index].start);
}

void SubtitlePanelView::revealCue(const FindReplaceMatch &match)
{
    if (!document_)
        return;
    const qsizetype index = document_->indexOfCue(match.cueID);
    if (index < 0)
        return;
    // A match is shown where the user can see it, the filter notwithstanding.
    if (!list_->visibleCueIndices().contains(index))
        list_->setCueFilter(CueListViewState::CueFilter::all);
    // Rows the user selected stay selected: find and replace searches them,
    // and stepping through its matches must not leave one of them behind.
    // Without such a selection the match becomes the selected row.
    if (list_->selectedRows().size() < 2)
        list_->selectCue(match.cueID, false, false);
    scrollCueListToCue(match.cueID);
}

void SubtitlePanelView::buildShortcuts()
{
    struct Binding {
        Shortcut which;
        QKeySequence keys;
        const char *name;
        std::function<void()> run;
    };
    const QList<Binding> bindings{
        {Shortcut::mergeSelected, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M), "mergeSelected",
         [this] { mergeSelectedCues(); }},
        {Shortcut::splitSelected, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), "splitSelected",
         [this] { splitSelectedCue(); }},
        {Shortcut::selectAll, QKeySequence(Qt::CTRL | Qt::Key_A), "selectAll",
         [this] {
             if (document_)
                 list_->selectAllVisibleCues();
         }},
        {Shortcut::copy, QKeySequence(Qt::CTRL | Qt::Key_C), "copy", [this] { copySelectedCuesAsSRT(); }},
        {Shortcut::paste, QKeySequence(Qt::CTRL | Qt::Key_V), "paste", [this] { pasteCuesFromPasteboard(); }},
        {Shortcut::find, QKeySequence(Qt::CTRL | Qt::Key_F), "find",
         [this] { state_->setShowFindReplaceSheet(true); }},
        {Shortcut::locateAtPlayhead, ShortcutBindings::locateCueAtPlayhead(), "locateAtPlayhead",
         [this] { locateCueAtPlayhead(); }},
        {Shortcut::seekToSelected, QKeySequence(Qt::CTRL | Qt::Key_L), "seekToSelected",
         [this] { seekToSelectedCue(); }},
        {Shortcut::undo, QKeySequence(Qt::CTRL | Qt::Key_Z), "undo",
         [this] {
             if (document_)
                 document_->undoManager()->undo();
         }},
        {Shortcut::redo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "redo",
         [this] {
             if (document_)
                 document_->undoManager()->redo();
         }},
    };
    shortcuts_.resize(shortcutCount);
    for (const Binding &binding : bindings) {
        // Window-wide, so the keys work wherever the focus is in the window;
        // a focused text input claims its own editing keys first.
        auto *action = new QAction(this);
        action->setObjectName(QStringLiteral("subtitleShortcut.") + QString::fromLatin1(binding.name));
        action->setShortcut(binding.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, binding.run);
        addAction(action);
        shortcuts_[static_cast<int>(binding.which)] = action;
    }

    SubtitleState &document = *document_;
    connect(list_, &CueListViewState::selectionCountChanged, this, &SubtitlePanelView::refreshShortcuts);
    connect(&document, &SubtitleState::isEditingTextChanged, this, &SubtitlePanelView::refreshShortcuts);
    connect(document.undoManager(), &QUndoStack::canUndoChanged, this, &SubtitlePanelView::refreshShortcuts);
    connect(document.undoManager(), &QUndoStack::canRedoChanged, this, &SubtitlePanelView::refreshShortcuts);
    refreshShortcuts();
}

void SubtitlePanelView::refreshShortcuts()
{
    if (!document_ || !list_ || shortcuts_.isEmpty())
        return;
    const SubtitleState &document = *document_;
    const int selected = list_->selectionCount();
    const bool editing = document.isEditingText();
    const bool hasCues = !document.cues().isEmpty();
    // Cues being made would overwrite an edit made meanwhile, or be dropped for it.
    const bool splitting = document.split().isSplitting();
    const auto enable = [this](Shortcut which, bool enabled) { shortcut(which)->setEnabled(enabled); };
    enable(Shortcut::mergeSelected, selected >= 2 && !splitting);
    enable(Shortcut::splitSelected, selected == 1 && !splitting);
    enable(Shortcut::selectAll, !editing && hasCues);
    enable(Shortcut::copy, selected > 0 && !editing);
    enable(Shortcut::paste, !editing && hasCues && !splitting);
    enable(Shortcut::find, !editing && hasCues);
    enable(Shortcut::locateAtPlayhead, hasCues);
    enable(Shortcut::seekToSelected, selected == 1);
    enable(Shortcut::undo, !editing && document.undoManager()->canUndo());
    enable(Shortcut::redo, !editing && document.undoManager()->canRedo());
}

// --- arrow keys -------------------------------------------------------------------------------

namespace {

// The list move a key press asks for. Modifiers other than the keypad flag
// that arrow keys may carry turn the key into something else, except Ctrl
// with Home and End, which go to the ends as well.
std::optional<SubtitlePanelView::ListMove> listMove(const QKeyEvent &event)
{
    using Move = SubtitlePanelView::ListMove;
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool plain = modifiers == Qt::NoModifier;
    switch (event.key()) {
    case Qt::Key_Up:
        return plain ? std::optional(Move::up) : std::nullopt;
    case Qt::Key_Down:
        return plain ? std::optional(Move::down) : std::nullopt;
    case Qt::Key_PageUp:
        return plain ? std::optional(Move::pageUp) : std::nullopt;
    case Qt::Key_PageDown:
        return plain ? std::optional(Move::pageDown) : std::nullopt;
    case Qt::Key_Home:
        return plain || modifiers == Qt::ControlModifier ? std::optional(Move::first) : std::nullopt;
    case Qt::Key_End:
        return plain || modifiers == Qt::ControlModifier ? std::optional(Move::last) : std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

bool SubtitlePanelView::handleArrowKey(const QKeyEvent &event)
{
    const std::optional<ListMove> move = listMove(event);
    if (!move)
        return false;
    if (!document_ || document_->isEditingText() || document_->cues().isEmpty())
        return false;
    // An open sheet, or a menu of the window, steers with the arrows itself.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    // Keys typed in another window, or into a text field of this one, are
    // that window's and that field's.
    if (!window()->isActiveWindow() || isTextInput(QApplication::focusWidget()))
        return false;
    moveSelectionAndScroll(*move);
    return true;
}

void SubtitlePanelView::moveSelectionAndScroll(ListMove move)
{
    if (!document_)
        return;
    std::optional<QUuid> id;
    if (move == ListMove::up || move == ListMove::down) {
        id = list_->moveSelection(move == ListMove::down);
    } else if (cueList_) {
        // The pages are the table's: how many rows a page holds is its own.
        const SubtitleCueTableModel &rows = *cueList_->model();
        if (rows.rowCount() == 0)
            return;
        int here = -1;
        if (list_->selectedCueIDs().size() == 1)
            here = rows.rowOfCue(*list_->selectedCueIDs().cbegin());
        int target = 0;
        if (move == ListMove::last)
            target = rows.rowCount() - 1;
        else if (move != ListMove::first)
            target = cueList_->rowAPageAway(here, move == ListMove::pageDown);
        if (target < 0)
            return;
        id = rows.cueAt(target).id;
        list_->selectCue(*id, false, false);
    }
    if (id && cueList_)
        cueList_->scrollToCue(*id, false);
}

void SubtitlePanelView::scrollCueListToCue(const QUuid &id)
{
    if (cueList_)
        cueList_->scrollToCue(id, true);
}

#include "ui/subtitles/panel/SubtitleSelectionKeys.h"

#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/subtitles/commands/SubtitleArrowKeyFilter.h"
#include "ui/subtitles/cuetable/SubtitleCueListView.h"
#include "ui/subtitles/cuetable/SubtitleCueTableModel.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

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

SubtitleSelectionKeys::SubtitleSelectionKeys(SubtitleState &document, CueListViewState &list, QWidget &owner)
    : QObject(&owner), document_(&document), list_(&list), owner_(owner)
{
}

SubtitleSelectionKeys::~SubtitleSelectionKeys() = default;

void SubtitleSelectionKeys::setTable(SubtitleCueListView *table)
{
    table_ = table;
}

void SubtitleSelectionKeys::installFilter()
{
    // One filter however often the panel is shown.
    if (!arrowKeys_)
        arrowKeys_ = std::make_unique<SubtitleArrowKeyFilter>(
            [this](QKeyEvent &key) { return handleArrowKey(key); });
}

void SubtitleSelectionKeys::removeFilter()
{
    arrowKeys_.reset();
}

// --- arrow keys -------------------------------------------------------------------------------

namespace {

struct KeyMove {
    SubtitleSelectionKeys::ListMove move;
    // Shift held: the range grows to the row moved to.
    bool extend = false;
};

// The move a key asks for with the modifiers other than Shift: none but the
// keypad flag arrow keys may carry, except Ctrl with Home and End, which go
// to the ends as well.
std::optional<SubtitleSelectionKeys::ListMove> listMove(int key, Qt::KeyboardModifiers modifiers)
{
    using Move = SubtitleSelectionKeys::ListMove;
    const bool plain = modifiers == Qt::NoModifier;
    switch (key) {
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

// The list move a key press asks for; Shift extends the range.
std::optional<KeyMove> listMove(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const std::optional<SubtitleSelectionKeys::ListMove> move =
        listMove(event.key(), modifiers & ~Qt::KeyboardModifiers(Qt::ShiftModifier));
    if (!move)
        return std::nullopt;
    return KeyMove{*move, modifiers.testFlag(Qt::ShiftModifier)};
}

} // namespace

bool SubtitleSelectionKeys::handleArrowKey(const QKeyEvent &event)
{
    const std::optional<KeyMove> move = listMove(event);
    if (!move)
        return false;
    if (!document_ || document_->isEditingText() || document_->cues().isEmpty())
        return false;
    // An open sheet, or a menu of the window, steers with the arrows itself.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    // Keys typed in another window, or into a text field of this one, are
    // that window's and that field's.
    if (!owner_.window()->isActiveWindow() || isTextInput(QApplication::focusWidget()))
        return false;
    moveSelectionAndScroll(move->move, move->extend);
    return true;
}

void SubtitleSelectionKeys::moveSelectionAndScroll(ListMove move, bool extend)
{
    if (!document_)
        return;
    std::optional<QUuid> id;
    if (move == ListMove::up || move == ListMove::down) {
        id = extend ? list_->extendSelection(move == ListMove::down) : list_->moveSelection(move == ListMove::down);
    } else if (table_) {
        // The pages are the table's: how many rows a page holds is its own.
        const SubtitleCueTableModel &rows = *table_->model();
        if (rows.rowCount() == 0)
            return;
        // A page from the range's moving end, or from the one selected row.
        int here = -1;
        if (const std::optional<QUuid> end = list_->rangeEndID())
            here = rows.rowOfCue(*end);
        else if (extend && list_->selectionAnchorID())
            here = rows.rowOfCue(*list_->selectionAnchorID());
        else if (list_->selectedCueIDs().size() == 1)
            here = rows.rowOfCue(*list_->selectedCueIDs().cbegin());
        int target = 0;
        if (move == ListMove::last)
            target = rows.rowCount() - 1;
        else if (move != ListMove::first)
            target = table_->rowAPageAway(here, move == ListMove::pageDown);
        if (target < 0)
            return;
        id = rows.cueAt(target).id;
        // A Shift-click on the row moved to: from the anchor, or a plain
        // selection when the list shows no anchor.
        list_->selectCue(*id, extend, false);
    }
    if (id && table_)
        table_->scrollToCue(*id, false);
}

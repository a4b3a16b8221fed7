/*
 * Moves one edit back and forth for the undo stack; the first redo only sets a flag, and later
 * calls exchange snapshots.
 */
#include "subtitles/document/SubtitleUndoCommand.h"

SubtitleUndoCommand::SubtitleUndoCommand(SubtitleState *document,
                                         SubtitleState::UndoSnapshot before,
                                         const QString &actionName)
    : document_(document), held_(std::move(before))
{
    setText(actionName);
}

void SubtitleUndoCommand::undo()
{
    swapWithDocument();
}

void SubtitleUndoCommand::redo()
{
    if (!pushed_) {
        pushed_ = true;
        return;
    }
    swapWithDocument();
}

void SubtitleUndoCommand::swapWithDocument()
{
    if (!document_)
        return;
    // Taken before the restore, which overwrites the very state this has to capture for the
    // opposite step.
    SubtitleState::UndoSnapshot current = document_->makeUndoSnapshot();
    document_->restoreUndoSnapshot(held_);
    held_ = std::move(current);
}

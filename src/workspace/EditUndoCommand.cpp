/*
 * Each undo or redo trades the one held snapshot with the model's state, so the same swap serves
 * both directions.
 */
#include "workspace/EditUndoCommand.h"

EditUndoCommand::EditUndoCommand(EditState *model, EditState::UndoSnapshot before, const QString &actionName)
    : model_(model), held_(std::move(before))
{
    setText(actionName);
}

void EditUndoCommand::undo()
{
    swapWithModel();
}

void EditUndoCommand::redo()
{
    if (!pushed_) {
        pushed_ = true;
        return;
    }
    swapWithModel();
}

void EditUndoCommand::swapWithModel()
{
    if (!model_)
        return;
    // Taken before apply overwrites the model; the opposite step needs this state.
    EditState::UndoSnapshot current = model_->captureSnapshot();
    model_->apply(held_);
    held_ = std::move(current);
}

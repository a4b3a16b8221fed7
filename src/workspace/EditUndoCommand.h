#pragma once

#include "workspace/EditState.h"

#include <QPointer>
#include <QUndoCommand>

// One undoable cut edit. It holds a single snapshot: the state before the
// edit while the edit is done, the state after it once undone. Undo and redo
// both swap the held snapshot with the model, so they alternate without
// limit under one action name, and each takes back everything that records
// no step of its own (boundary moves, volume, mute, the ripple switch).
class EditUndoCommand final : public QUndoCommand {
public:
    EditUndoCommand(EditState *model, EditState::UndoSnapshot before, const QString &actionName);

    void undo() override;
    void redo() override;

private:
    void swapWithModel();

    QPointer<EditState> model_;
    EditState::UndoSnapshot held_;
    // The stack "redoes" a command as it is pushed; the edit is already done.
    bool pushed_ = false;
};

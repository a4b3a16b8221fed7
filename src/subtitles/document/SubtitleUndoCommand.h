#pragma once

#include "subtitles/document/SubtitleState.h"

#include <QPointer>
#include <QUndoCommand>

// One undoable document edit. It holds a single snapshot: the state before
// the edit while the edit is done, the state after it once undone. Undo and
// redo both swap the held snapshot with the document's current state, so
// they alternate indefinitely under one action name.
class SubtitleUndoCommand final : public QUndoCommand {
public:
    SubtitleUndoCommand(SubtitleState *document, SubtitleState::UndoSnapshot before,
                        const QString &actionName);

    void undo() override;
    void redo() override;

private:
    void swapWithDocument();

    QPointer<SubtitleState> document_;
    SubtitleState::UndoSnapshot held_;
    // The stack "redoes" a command as it is pushed; the edit is already done.
    bool pushed_ = false;
};

#pragma once

#include <any>

// A part of a document whose own state goes back and forth with the
// document's undo steps. The part hands itself to the document, which keeps
// what the part saved beside the cues of each step without knowing what it
// is, and hands it back when the step is undone or redone.
class UndoableState {
public:
    virtual ~UndoableState() = default;

    virtual std::any saveForUndo() const = 0;
    // Called once the step's cues are back in the document.
    virtual void restoreFromUndo(const std::any &saved) = 0;
};

#pragma once

#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleState.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

// What the cue tool sheets that rewrite the timeline share: the error line
// and the cancel and confirm row at their foot, the refresh that follows
// the document while they stay open (undo from the menu), and opening one
// window-modal that deletes itself when it closes.
namespace CueToolSheet {

struct Foot {
    QLabel *error = nullptr;
    QPushButton *confirm = nullptr; // the default button
};

// Adds the error line and the button row to the bottom of `column`. The
// error line keeps its room while empty: set its text, never hide it.
Foot addFoot(QDialog &sheet, QVBoxLayout &column, std::function<void()> cancel, std::function<void()> confirm);

// Calls `refresh` whenever the cues of `state` change, while `sheet` lives.
void followCues(QObject &sheet, SubtitleState &state, const std::function<void()> &refresh);

// Opens a `Sheet` over `tool` (the document, or the part of it the sheet
// works with) and its cue list `list`; `onClosed` runs once it has closed.
template <typename Sheet, typename Tool>
Sheet *present(Tool &tool, CueListViewState &list, QWidget *parent, std::function<void()> onClosed)
{
    auto *sheet = new Sheet(tool, list, {}, parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    if (onClosed)
        QObject::connect(sheet, &QDialog::finished, sheet, [onClosed = std::move(onClosed)] { onClosed(); });
    sheet->open();
    return sheet;
}

} // namespace CueToolSheet

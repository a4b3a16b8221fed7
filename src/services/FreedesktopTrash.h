#pragma once

#include <QString>

#include <variant>

// Moves a file or folder to the freedesktop.org Trash, so it can be put
// back from the file manager. A file on the device of the user's data
// folder goes to $XDG_DATA_HOME/Trash; one on another device to that
// device's own Trash ($topdir/.Trash/$uid or $topdir/.Trash-$uid). When no
// Trash can be made there the item stays where it is.
//
// QFile::moveToTrash is not used: Qt 6.4 trashes into the current folder
// when the home Trash cannot be made, and loops for ever when the Trash's
// information file cannot be created (a name near the length limit, a full
// disk).
namespace FreedesktopTrash {

// Where the item now is, or the system's error number. A link is trashed
// as itself, never followed.
std::variant<QString, int> moveToTrash(const QString &path);

} // namespace FreedesktopTrash

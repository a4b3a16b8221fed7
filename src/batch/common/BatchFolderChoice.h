#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class OpenPanelPresenting;

// The open dialog asked for one folder, confirmed with "选择": where the
// batch takes its videos from, and where it puts what it makes. Nothing
// when the user cancels or picks nothing.
namespace BatchFolderChoice {

std::optional<QUrl> ask(OpenPanelPresenting &panel, const QString &message);

} // namespace BatchFolderChoice

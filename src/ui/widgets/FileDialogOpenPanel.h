#pragma once

#include "services/ImportDialogs.h"

#include <QWidget>

#include <functional>

// The open dialog of the import: media files, and with multiple selection
// also folders and the "包含子文件夹" checkbox. Modal over the main window.
class FileDialogOpenPanel final : public OpenPanelPresenting {
public:
    explicit FileDialogOpenPanel(std::function<QWidget *()> parent);

    std::optional<OpenPanelResult> runModal(const OpenPanelRequest &request) override;

private:
    std::function<QWidget *()> parent_;
};

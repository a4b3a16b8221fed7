#pragma once

#include "app/DesktopServices.h"

#include <QList>
#include <QUrl>

namespace testsupport {

// A desktop that remembers what it was asked instead of asking anyone.
class RecordingDesktopServices final : public DesktopServices {
public:
    void revealFiles(const QList<QUrl> &files) override { revealed << files; }
    void openFile(const QUrl &file) override { openedFiles << file; }
    void openFolder(const QUrl &folder) override { openedFolders << folder; }

    QList<QList<QUrl>> revealed;
    QList<QUrl> openedFiles;
    QList<QUrl> openedFolders;

    int callCount() const { return int(revealed.size() + openedFiles.size() + openedFolders.size()); }
};

} // namespace testsupport

#pragma once

#include "app/DesktopServices.h"

#include <QList>
#include <QUrl>

#include <functional>

namespace testsupport {

// A desktop that remembers what it was asked instead of asking anyone.
class RecordingDesktopServices final : public DesktopServices {
public:
    void revealFiles(const QList<QUrl> &files) override { revealed << files; }
    void openFile(const QUrl &file) override { openedFiles << file; }
    void openFolder(const QUrl &folder) override { openedFolders << folder; }
    void revealFolder(const QUrl &folder, std::function<void()> failed) override
    {
        revealedFolders << folder;
        if (revealFails && failed)
            failed();
    }

    QList<QList<QUrl>> revealed;
    QList<QUrl> openedFiles;
    QList<QUrl> openedFolders;
    QList<QUrl> revealedFolders;
    bool revealFails = false; // no file manager and no default application answer

    int callCount() const { return int(revealed.size() + openedFiles.size() + openedFolders.size() + revealedFolders.size()); }
};

} // namespace testsupport

#pragma once

#include <QDBusConnection>
#include <QList>
#include <QUrl>

#include <functional>
#include <memory>

// What Klemvo asks of the desktop around it: show files selected in the
// file manager, open a file or a folder with the user's default
// application. Main thread; every call returns at once and, but for
// revealFolder, cannot fail towards the caller (a desktop that does not
// answer is logged).
class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // Shows the files selected in the file manager; an empty list does nothing.
    virtual void revealFiles(const QList<QUrl> &files) = 0;
    virtual void openFile(const QUrl &file) = 0;
    virtual void openFolder(const QUrl &folder) = 0;
    // Shows a folder in the file manager, or, when no file manager answers,
    // opens the folder itself with the default application; `failed` is
    // called later, on the main thread, when neither could.
    virtual void revealFolder(const QUrl &folder, std::function<void()> failed) = 0;

    // The session's desktop.
    static std::shared_ptr<DesktopServices> standard();

    // The folder holding a file location.
    static QUrl folderOf(const QUrl &file);
};

// The freedesktop desktop: org.freedesktop.FileManager1.ShowItems on the
// session bus for a reveal (the folder of the first file is opened when no
// file manager answers: no bus, no such service, an error reply), and the
// default application for a file URL (never through a shell) for opening.
class FreedesktopServices final : public DesktopServices {
public:
    // Opens a location with its default application; false when none took it.
    using OpenUrl = std::function<bool(const QUrl &)>;

    FreedesktopServices();
    // A chosen bus and a chosen way of opening locations, for tests.
    FreedesktopServices(QDBusConnection bus, OpenUrl openUrl);

    void revealFiles(const QList<QUrl> &files) override;
    void openFile(const QUrl &file) override;
    void openFolder(const QUrl &folder) override;
    void revealFolder(const QUrl &folder, std::function<void()> failed) override;

private:
    // ShowItems for `files`; `otherwise` when no file manager answered.
    void showItems(const QList<QUrl> &files, std::function<void()> otherwise);

    QDBusConnection bus_;
    OpenUrl openUrl_;
};

#pragma once

#include "app/AppState.h"

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QActionGroup;
class QMenuBar;

// The main window's menu commands: "导入文件…" (Ctrl+O), the settings and
// quit items, the inline "模式" picker (字幕, 剪辑, 转换, 批量字幕) whose checked
// item follows the mode, "快捷键" (Ctrl+/) and "关于 Klemvo".
class MainMenu : public QObject {
    Q_OBJECT
public:
    using OpenWindow = std::function<void(const QString &id)>;

    MainMenu(AppState &app, OpenWindow openWindow, QObject *parent = nullptr);

    // Fills the menu bar anew (also after a change of language).
    void populate(QMenuBar &bar);

    QAction *importAction() const { return import_; }
    QAction *settingsAction() const { return settings_; }
    QAction *quitAction() const { return quit_; }
    QAction *shortcutsAction() const { return shortcuts_; }
    QAction *aboutAction() const { return about_; }
    // The picker's items, in menu order, and the mode each enters.
    QList<QAction *> modeActions() const;
    static QList<AppState::Mode> pickerModes();
    // Asked before the quit item quits; false keeps the application.
    void setQuitGuard(std::function<bool()> mayQuit) { quitGuard_ = std::move(mayQuit); }

private:
    void syncModeChecks();

    AppState &app_;
    OpenWindow openWindow_;
    QAction *import_ = nullptr;
    QAction *settings_ = nullptr;
    QAction *quit_ = nullptr;
    QAction *shortcuts_ = nullptr;
    QAction *about_ = nullptr;
    QActionGroup *modes_ = nullptr;
    std::function<bool()> quitGuard_;
};

#pragma once

#include "ui/settings/WatchPresetEditor.h"

#include <QWidget>

#include <functional>

class AppState;
class QLabel;
class QSlider;
class QVBoxLayout;
class WatchFolderManager;

// The settings window's four watch-folder groups: workspace, original
// files, automatic preset and status. They read the manager at each change
// it announces and change it only through its operations. The preset
// editor's fields live here across those rebuilds; the preset is stored
// only when an edit is finished (a segment, a menu item, a slider let go
// or moved by keys), and only when it differs from the stored one.
class WatchFolderSections : public QWidget {
    Q_OBJECT
public:
    explicit WatchFolderSections(AppState &app, QWidget *parent = nullptr);

    // Copies the stored preset into the editor; run each time the window shows.
    void loadPresetFromConfig();
    const WatchPresetEditor &editor() const { return editor_; }

private:
    QWidget *workspaceSection();
    QWidget *originalsSection();
    QWidget *presetSection();
    QWidget *statusSection();
    QWidget *presetEditor();
    QWidget *outputOptionsRow();
    QSlider *stepSlider(int minimum, int maximum, double value, double *field, QLabel *line,
                        std::function<QString(int)> lineText);
    void applyPresetEdit();
    void rebuildConfigGroups();
    void rebuildPresetGroup();
    void rebuildStatus();
    // Rebuilds run from the event loop, never inside the handler of a
    // control they would delete.
    void schedule(bool *flag);

    AppState &app_;
    WatchFolderManager &manager_;
    WatchPresetEditor editor_;
    QVBoxLayout *workspaceHolder_ = nullptr;
    QVBoxLayout *originalsHolder_ = nullptr;
    QVBoxLayout *presetHolder_ = nullptr;
    QVBoxLayout *statusHolder_ = nullptr;
    QLabel *summaryLine_ = nullptr;
    bool configDirty_ = false;
    bool presetDirty_ = false;
    bool statusDirty_ = false;
};

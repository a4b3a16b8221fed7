#pragma once

#include "ui/workspace/SingleFileWorkspace.h"

// The main window's 剪辑 mode: the single-file workspace of its kind, with
// every view state at its default.
class EditModeView : public SingleFileWorkspace {
    Q_OBJECT
public:
    explicit EditModeView(AppState &app, Services services = {}, QWidget *parent = nullptr);

    // The view the main window shows for the mode, made anew for each visit.
    static std::function<QWidget *(AppState &)> factory(Services services);
};

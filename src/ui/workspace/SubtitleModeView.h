#pragma once

#include "ui/workspace/SingleFileWorkspace.h"

// The main window's 字幕 mode: the single-file workspace of its kind, with
// every view state at its default.
class SubtitleModeView : public SingleFileWorkspace {
    Q_OBJECT
public:
    explicit SubtitleModeView(AppState &app, Services services = {}, QWidget *parent = nullptr);

    // The view the main window shows for the mode, made anew for each visit.
    static std::function<QWidget *(AppState &)> factory(Services services);
};

#pragma once

#include "ui/subtitles/SubtitleModeView.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class AppState;
class SubtitlePanelView;

// The subtitle mode's view of the chosen file: the side panel over that
// file's document, made anew when another file becomes the focus. Each file
// keeps its document (and its undo history) in the application model.
class SubtitlePanelHost : public QWidget {
    Q_OBJECT
public:
    explicit SubtitlePanelHost(AppState &app, QWidget *parent = nullptr);

    // The panel of the focused file; none without one, or when the
    // application makes no documents.
    SubtitlePanelView *panel() const;

    // The subtitle mode of the main window: the placeholder until a file is
    // chosen, then this.
    static SubtitleModeView::Factory factory();

private:
    void follow();

    AppState &app_;
    QPointer<SubtitlePanelView> panel_;
    std::optional<QUuid> shown_;
};

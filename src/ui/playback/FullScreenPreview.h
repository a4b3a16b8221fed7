#pragma once

#include "ui/playback/SubtitleOverlayFactory.h"

#include <QPointer>
#include <QWidget>

class AppState;

// The one full-screen preview window of the program: opened full screen at
// once, closed as soon as it leaves full screen. Main thread only.
namespace FullScreenPreview {

enum class Phase { idle, entering, active, exiting };

// Opens the window, or brings the open one forward.
void open(AppState &app, const SubtitleOverlayFactory &subtitleOverlay = {});
// Leaves the preview as the phase allows: closes a window that is not full
// screen, leaves full screen when active, does nothing mid-transition.
void exit();
// Forgets the window and resets the phase; closes nothing.
void close();

Phase phase();
QWidget *window();

} // namespace FullScreenPreview

// The full-screen window's content: the selected file's picture on black,
// or "没有正在预览的文件" when there is none that can be shown.
class FullScreenPreviewView : public QWidget {
    Q_OBJECT
public:
    FullScreenPreviewView(AppState &app, SubtitleOverlayFactory subtitleOverlay, QWidget *parent = nullptr);

private:
    void refresh();

    AppState &app_;
    SubtitleOverlayFactory subtitleOverlay_;
    QWidget *content_ = nullptr;
    QString shownKey_;
};

#pragma once

#include "ui/playback/SubtitleOverlayFactory.h"

#include <QPointer>
#include <QWidget>

class AppState;
class QPushButton;

// The floating preview window's content: the selected file's picture at its
// own aspect ratio (or the compact notice), the live subtitles with their
// adjust button, or "没有正在预览的文件". On its host window it keeps the
// window above others while Klemvo is active, and clears the model's flag
// when the window closes by any means.
class FloatingPreviewView : public QWidget {
    Q_OBJECT
public:
    FloatingPreviewView(AppState &app, SubtitleOverlayFactory subtitleOverlay = {}, QWidget *parent = nullptr);

    void setAdjustingSubtitlePosition(bool adjusting);
    // The host window this view watches, once shown in one.
    QWidget *hostWindow() const { return host_; }
    // Window level for the application's state: on top only while active.
    void applyApplicationState(Qt::ApplicationState state);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attachToWindow();
    void refresh(bool force = false);
    void styleAdjustButton();

    AppState &app_;
    SubtitleOverlayFactory subtitleOverlay_;
    bool isAdjustingSubtitlePosition_ = false;
    QPointer<QWidget> host_;
    QWidget *content_ = nullptr;
    QPointer<QPushButton> adjustButton_;
    QString shownKey_;
};

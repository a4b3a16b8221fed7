#pragma once

#include "playback/views/SubtitleOverlayFactory.h"

#include <QPointer>
#include <QWidget>

class AppState;
class QLabel;
class QVBoxLayout;

// The main window's player mode: the selected file's picture (or the notice
// for a file that cannot be shown) with the controls overlay, an information
// row with a way into the convert mode, or the empty state with no
// selection. It never loads a file itself; it shows what the shared player
// plays.
class PlayerStageView : public QWidget {
    Q_OBJECT
public:
    PlayerStageView(AppState &app, SubtitleOverlayFactory subtitleOverlay = {}, QWidget *parent = nullptr);

    void showQueue();
    void convertThisFile();

    // The summary text of the information row ("读取中…" until probed).
    QString summaryText() const;

private:
    void refresh();
    QWidget *makeEmptyState();
    QWidget *makeContent();

    AppState &app_;
    SubtitleOverlayFactory subtitleOverlay_;
    QVBoxLayout *layout_ = nullptr;
    QWidget *content_ = nullptr;
    QString shownKey_;
    QPointer<QLabel> summary_;
};

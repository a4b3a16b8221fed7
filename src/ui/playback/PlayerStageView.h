#pragma once

#include "ui/playback/SubtitleOverlayFactory.h"

#include <QPointer>
#include <QWidget>

#include <functional>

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
    // The view shown while nothing is selected; it belongs to the workspace
    // views, which sit above the player, so the application hands it in.
    using EmptyStateFactory = std::function<QWidget *(AppState &app, std::function<void()> showQueue, QWidget *parent)>;

    PlayerStageView(AppState &app, SubtitleOverlayFactory subtitleOverlay = {}, EmptyStateFactory emptyState = {},
                    QWidget *parent = nullptr);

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
    EmptyStateFactory emptyState_;
    QVBoxLayout *layout_ = nullptr;
    QWidget *content_ = nullptr;
    QString shownKey_;
    QPointer<QLabel> summary_;
};

#pragma once

#include "ui/playback/PreviewFrame.h"

// The edit mode's picture: as wide as the workspace and at most 200 high
// (less when the layout offers less), never turned, and a double click on
// it does nothing.
class EditStage : public PreviewFrame {
    Q_OBJECT
public:
    static constexpr int maximumStageHeight = 200;

    EditStage(AppState &app, SubtitleOverlayFactory overlay, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

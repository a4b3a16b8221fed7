#pragma once

#include "ui/playback/SubtitleOverlayFactory.h"

#include <QWidget>

class AppState;
class PreviewPicture;

// The rounded frame both single-file modes show their picture in: the
// panel's fill behind the picture's bands and a hairline border above
// everything. The picture takes the whole frame.
class PreviewFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 8;

    PreviewFrame(AppState &app, SubtitleOverlayFactory overlay, QWidget *parent = nullptr);

    PreviewPicture *picture() const { return picture_; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Keeps the border above children added later (the box's handles).
    void raiseBorder();

private:
    PreviewPicture *picture_ = nullptr;
    QWidget *border_ = nullptr;
};

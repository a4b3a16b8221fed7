#pragma once

#include "batch/style/BatchLivePreviewPicture.h"

#include <QImage>
#include <QString>
#include <QWidget>

class BusySpinner;
class ElidedLabel;
class QLabel;

// The layout card's live preview: one cue drawn onto a frame of a chosen
// video (or a neutral board) exactly as the burn will place it, with a
// caption naming what it shows. It owns only its last picture, which it
// renders at the frame's full size when it comes on screen and when the
// render key changes, never on other updates; until then the previous
// picture stays. Its parent hands it what to draw.
class BatchStyleLivePreview final : public QWidget {
    Q_OBJECT
public:
    explicit BatchStyleLivePreview(QWidget *parent = nullptr);

    void setInputs(const BatchLivePreviewPicture::Inputs &inputs, bool isLoadingFrame);

    const QImage &rendered() const { return rendered_; }
    // The key the shown picture was rendered for; empty before the first.
    const QString &renderedKey() const { return renderedKey_; }
    // The rectangle of the box the picture takes (aspect kept, centred).
    QRectF pictureRect() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    class Box;
    void renderIfChanged();
    void syncCaption();

    BatchLivePreviewPicture::Inputs inputs_;
    QImage rendered_;
    QString renderedKey_;
    bool hasRendered_ = false;
    Box *box_;
    BusySpinner *spinner_;
    ElidedLabel *sourceName_;
    QLabel *caption_;
    QLabel *sampleNote_;
};

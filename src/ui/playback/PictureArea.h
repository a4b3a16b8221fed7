#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// A picture-shaped area: its layers are stacked on one rectangle of the
// given aspect ratio, fitted (never cropped) and centred in the widget, on
// black with rounded corners. What is left over shows the widget's own
// background.
class PictureArea : public QWidget {
    Q_OBJECT
public:
    explicit PictureArea(double aspectRatio, int cornerRadius = 10, QWidget *parent = nullptr);

    double aspectRatio() const { return aspectRatio_; }
    // Back to front, in the order added. A bottom layer covers only the
    // lower edge of the picture, as tall as its size hint.
    enum class Placement { fill, bottom };
    void addLayer(QWidget *layer, Placement placement = Placement::fill);
    QRect pictureRect() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    double aspectRatio_;
    int cornerRadius_;
    struct Layer {
        QPointer<QWidget> widget;
        Placement placement;
    };
    QRect layerRect(const Layer &layer) const;
    QList<Layer> layers_;
};

// width ÷ height when both are at least 1, else 16 ÷ 9.
double frameAspectRatio(qint64 width, qint64 height);

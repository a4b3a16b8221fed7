#pragma once

#include "media/Thumbnail.h"

#include <QWidget>

#include <optional>

// A thumbnail filling exactly its size (aspect kept, overflow cut) on black,
// or a play symbol on the control colour while there is none.
// Clipped to a rounded rectangle of the given radius.
class ThumbnailView : public QWidget {
    Q_OBJECT
public:
    ThumbnailView(std::optional<Thumbnail> thumbnail, QSize size, qreal cornerRadius, QWidget *parent = nullptr);

    bool hasImage() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<Thumbnail> thumbnail_;
    qreal radius_;
};

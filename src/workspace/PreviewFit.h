#pragma once

#include <QSizeF>

// Where a file's picture lands in the space a preview frame offers: fitted
// at the file's aspect ratio (letterbox or pillarbox, never cropped) and
// centred. A quarter turn fits the turned picture, so the unturned content
// is the fitted size with its sides exchanged and, once turned about its
// centre, covers exactly the fitted rectangle.
struct PreviewFit {
    // Below this content width the notice that stands in for the picture
    // takes its small form.
    static constexpr double compactNoticeWidth = 360;

    QSizeF fitted;  // what the picture covers on screen
    QSizeF content; // the picture before its turn
    bool quarterTurn = false;

    // `aspectRatio` is the file's width ÷ height; 90 and 270 degrees
    // exactly are quarter turns, any other angle keeps the ratio. No
    // positive ratio or an empty offer: an empty picture.
    static PreviewFit compute(const QSizeF &offered, double aspectRatio, double rotationDegrees);

    bool compactNotice() const { return content.width() < compactNoticeWidth; }
};

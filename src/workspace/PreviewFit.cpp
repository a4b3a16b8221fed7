/*
 * Fits the turned shape first, then swaps the sides back to get the unturned content.
 */
#include "workspace/PreviewFit.h"

PreviewFit PreviewFit::compute(const QSizeF &offered, double aspectRatio, double rotationDegrees)
{
    PreviewFit fit;
    fit.quarterTurn = rotationDegrees == 90 || rotationDegrees == 270;
    const double ratio = fit.quarterTurn && aspectRatio > 0 ? 1 / aspectRatio : aspectRatio;
    const double width = offered.width();
    const double height = offered.height();
    // Written as negations so that NaN is refused too.
    if (!(ratio > 0) || !(width > 0) || !(height > 0))
        return fit;
    // A ratio of 2 in 400 × 400 gives 400 × 200; after a quarter turn the ratio is 0.5 and gives
    // 200 × 400.
    if (ratio > width / height)
        fit.fitted = QSizeF(width, width / ratio);
    else
        fit.fitted = QSizeF(ratio * height, height);
    fit.content = fit.quarterTurn ? fit.fitted.transposed() : fit.fitted;
    return fit;
}

/*
 * Lets the layout widen the picture or shrink it to nothing, while the preferred and greatest
 * height come from one constant.
 */
#include "ui/cut/EditStage.h"

EditStage::EditStage(AppState &app, SubtitleOverlayFactory overlay, QWidget *parent)
    : PreviewFrame(app, std::move(overlay), parent)
{
    setObjectName(QStringLiteral("editStage"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMaximumHeight(maximumStageHeight);
}

QSize EditStage::sizeHint() const { return QSize(640, maximumStageHeight); }

QSize EditStage::minimumSizeHint() const { return QSize(0, 0); }

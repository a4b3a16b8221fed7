#pragma once

#include "ui/batch/tabkit/BatchTabContext.h"
#include "ui/widgets/CoalescedCall.h"

#include <QString>
#include <QWidget>

class BatchStyleLivePreview;
class QComboBox;
class QLabel;
class QSlider;
class SegmentedControl;

// The layout card's content: the settings column (which orientation is
// edited, its font size and bottom distance, the shared font and emphasis,
// then the line-break rows) beside the live preview. The preview's frame
// and cue are loaded from the list when the section comes into view and
// whenever the preview key changes; size, distance, font and emphasis only
// redraw it. Follows the batch style and the tab state in place.
class BatchLayoutSection final : public QWidget {
    Q_OBJECT
public:
    BatchLayoutSection(BatchTabContext context, QWidget *parent = nullptr);

    BatchStyleLivePreview *preview() const { return preview_; }
    // The key the list was last asked to load the preview for.
    const QString &loadedKey() const { return loadedKey_; }

    // The settings column at its widest beside the preview.
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *settingsColumn();
    void refresh();
    void syncPreview();
    void loadPreview();

    BatchTabContext context_;
    SegmentedControl *orientation_ = nullptr;
    QSlider *fontSize_ = nullptr;
    QLabel *fontSizeReadout_ = nullptr;
    QSlider *bottomDistance_ = nullptr;
    QLabel *bottomDistanceReadout_ = nullptr;
    QComboBox *font_ = nullptr;
    QComboBox *emphasis_ = nullptr;
    QLabel *koreanNote_ = nullptr;
    BatchStyleLivePreview *preview_ = nullptr;
    CoalescedCall loader_;
    bool reloadOnNextLoad_ = false;
    QString loadedKey_;
};

#pragma once

#include "ui/batch/tabkit/BatchTabContext.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QSpinBox;
class SegmentedControl;

// The last three rows of the layout card: when cues are cut relative to
// translation (with the note when that turns a bilingual choice into
// translated only), how fine the edited orientation is cut, and its length
// cap per cue. Every change refreshes the list's stages; none is ever
// disabled. Follows the batch style and the edited orientation in place.
class BatchLineBreakRows final : public QWidget {
    Q_OBJECT
public:
    BatchLineBreakRows(BatchTabContext context, QWidget *parent = nullptr);

private:
    void refresh();

    BatchTabContext context_;
    SegmentedControl *timing_;
    QLabel *downgradeNote_;
    SegmentedControl *tier_;
    QCheckBox *limits_;
    QSpinBox *maxChars_;
    QLabel *unlimited_;
};

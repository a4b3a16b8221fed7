#pragma once

#include "ui/batch/tabkit/BatchTabContext.h"
#include "ui/batch/tabkit/BatchTabSlots.h"

#include <QWidget>

class BatchStepHeader;
class QLabel;

// The guided arrangement: the folder card and the status on top, then the
// numbered steps in a scrolling column on the left and the start step fixed
// in a narrow column on the right, each scrolling on its own.
class BatchGuidedPanel final : public QWidget {
    Q_OBJECT
public:
    BatchGuidedPanel(BatchTabContext context, const BatchTabSlots &sections, QWidget *parent = nullptr);

private:
    void refresh();

    BatchTabContext context_;
    BatchTabSlots sections_;
    QWidget *translationStep_ = nullptr;
    QWidget *scriptPicker_ = nullptr;
    BatchStepHeader *styleHeader_ = nullptr;
    QLabel *styleNote_ = nullptr;
    BatchStepHeader *rulesHeader_ = nullptr;
    BatchStepHeader *startHeader_ = nullptr;
};

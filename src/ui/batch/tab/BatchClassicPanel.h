#pragma once

#include "ui/batch/tabkit/BatchTabContext.h"
#include "ui/batch/tabkit/BatchTabSlots.h"

#include <QWidget>

// The classic arrangement below the folder card: the status, the list with
// the action column to its right, then every setting, on one page that
// scrolls as a whole.
class BatchClassicPanel final : public QWidget {
    Q_OBJECT
public:
    BatchClassicPanel(BatchTabContext context, const BatchTabSlots &sections, QWidget *parent = nullptr);
};

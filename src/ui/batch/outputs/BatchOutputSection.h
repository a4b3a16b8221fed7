#pragma once

#include "ui/batch/tabkit/BatchTabContext.h"

#include <QWidget>

class ElidedLabel;
class QComboBox;
class QLabel;
class QPushButton;
class SegmentedControl;

// The output card's content: the burn quality (never disabled), the
// container, the naming with an example, the location, where the outputs
// go, and for an output folder of their own the buttons to open or change
// it. While the batch is busy only the quality can be changed. Follows the
// batch style, the folders and the busy state in place.
class BatchOutputSection final : public QWidget {
    Q_OBJECT
public:
    BatchOutputSection(BatchTabContext context, QWidget *parent = nullptr);

private:
    void refresh();

    BatchTabContext context_;
    SegmentedControl *quality_;
    QComboBox *container_;
    QComboBox *naming_;
    QLabel *namingExample_;
    QComboBox *location_;
    ElidedLabel *description_;
    QWidget *folderLine_;
    QPushButton *openFolder_;
    QPushButton *changeFolder_;
};

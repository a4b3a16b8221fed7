#pragma once

#include "ui/batch/tabkit/BatchTabContext.h"

#include <QWidget>

class ElidedLabel;
class QCheckBox;
class QLabel;
class QPushButton;

// The row at the top of both arrangements: names the source (a folder, or
// videos added without one) and holds the source controls, which appear
// once there is a source. Follows the batch list's signals in place.
class BatchFolderCard final : public QWidget {
    Q_OBJECT
public:
    BatchFolderCard(BatchTabContext context, QWidget *parent = nullptr);

private:
    void refresh();

    BatchTabContext context_;
    ElidedLabel *path_ = nullptr;
    QLabel *addedCount_ = nullptr;
    QLabel *scanNotice_ = nullptr; // folders the last scan could not read
    QWidget *controls_ = nullptr;
    QCheckBox *includeSubfolders_ = nullptr;
    QPushButton *rescan_ = nullptr;
    QPushButton *chooseFolder_ = nullptr;
    QPushButton *addVideos_ = nullptr;
    QPushButton *clear_ = nullptr;
};

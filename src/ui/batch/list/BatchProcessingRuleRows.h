#pragma once

#include "ui/batch/tabkit/BatchTabContext.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

// The processing order row of the rules card: which video a run takes first.
class BatchProcessingOrderRow final : public QWidget {
    Q_OBJECT
public:
    BatchProcessingOrderRow(BatchTabContext context, QWidget *parent = nullptr);

private:
    void refresh();
    BatchTabContext context_;
    QComboBox *picker_;
};

// The minimum duration row: a switch that unticks very short videos and
// the threshold in whole seconds.
class BatchMinimumDurationRow final : public QWidget {
    Q_OBJECT
public:
    BatchMinimumDurationRow(BatchTabContext context, QWidget *parent = nullptr);

private:
    void refresh();
    BatchTabContext context_;
    QCheckBox *enabled_;
    QSpinBox *seconds_;
    QLabel *caption_;
    QLabel *off_;
};

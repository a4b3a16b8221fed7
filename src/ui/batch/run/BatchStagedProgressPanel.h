#pragma once

#include "ui/batch/tabkit/BatchTabContext.h"

#include <QList>
#include <QWidget>

class BatchCapsuleBar;
class ElidedLabel;
class FrameRefresh;
class QLabel;
class QVBoxLayout;
class QProgressBar;

// The progress of a run under the status strip: the phase in hand, one
// step per phase with its count, the video in hand with its own progress
// and the overall steps. Shown only while a run with a plan is going;
// every tick updates its widgets in place.
class BatchStagedProgressPanel final : public QWidget {
    Q_OBJECT
public:
    BatchStagedProgressPanel(BatchTabContext context, QWidget *parent = nullptr);

    // What the steps show: each step's symbol, and the connectors' colours
    // (one fewer than the steps).
    QStringList stepSymbols() const;
    QList<QColor> connectorColors() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Step {
        QWidget *connector = nullptr;
        QLabel *icon = nullptr;
        QLabel *title = nullptr;
        QLabel *count = nullptr;
    };
    void refresh();
    void refreshActive();
    void rebuildSteps(int count);

    BatchTabContext context_;
    QLabel *stageIndex_;
    QLabel *phaseTitle_;
    QLabel *paused_;
    QVBoxLayout *stepsRow_;
    QWidget *stepsBox_ = nullptr;
    QList<Step> steps_;
    QWidget *currentBlock_;
    ElidedLabel *currentName_;
    QLabel *currentLabel_;
    QString widestLabel_;
    QLabel *currentPercent_;
    BatchCapsuleBar *currentBar_;
    QProgressBar *currentIndeterminate_;
    QLabel *overallCount_;
    FrameRefresh *activeRefresh_ = nullptr;
    BatchCapsuleBar *overallBar_;
};

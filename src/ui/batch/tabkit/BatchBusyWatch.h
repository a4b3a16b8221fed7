#pragma once

#include <QObject>

class BatchRunRecord;
class BatchSubtitleManager;

// Announces when the batch list turns busy or idle (a run, or an item being
// recognised, translated or burned); the manager only announces the
// changes it is derived from. Main thread only.
class BatchBusyWatch final : public QObject {
    Q_OBJECT
public:
    BatchBusyWatch(BatchSubtitleManager &manager, BatchRunRecord &record, QObject *parent = nullptr);
    bool isBusy() const { return busy_; }

Q_SIGNALS:
    void busyChanged(bool busy);

private:
    void recompute();

    BatchSubtitleManager &manager_;
    bool busy_ = false;
};

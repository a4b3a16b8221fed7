#pragma once

#include <QObject>

class BatchSubtitleManager;
class BatchTabState;

// Puts the list filter back to all when what it narrowed to is gone: a
// newly opened folder (or an emptied list) starts unfiltered and with no
// search (the last folder's words would hide the new list), and the
// "failed" filter lets go once the last failed video is failed no more (a
// retry took it), so the list never sits filtered to nothing. Choosing
// "failed" while nothing failed stays as chosen. Main thread only.
class BatchListFilterReset final : public QObject {
    Q_OBJECT
public:
    BatchListFilterReset(BatchSubtitleManager &manager, BatchTabState &state, QObject *parent = nullptr);

private:
    void followFailures();

    BatchSubtitleManager &manager_;
    BatchTabState &state_;
    int failed_ = 0;
};

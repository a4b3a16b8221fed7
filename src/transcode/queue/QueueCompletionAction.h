#pragma once

#include <QList>
#include <QUrl>

// The convert workspace's completion action as the queue runs it once a
// requested batch has run dry: the action stored in the settings at that
// moment ("convert.completionAction": none, reveal the files in the file
// manager, or play the first), performed on the outputs that exist.
class QueueCompletionAction {
public:
    virtual ~QueueCompletionAction() = default;
    // Main thread; does nothing for an empty list; cannot fail.
    virtual void performSaved(const QList<QUrl> &outputs) = 0;
};

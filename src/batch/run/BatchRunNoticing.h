#pragma once

#include <QFuture>
#include <QString>

#include <optional>

// Where the end of a batch run is announced. The application hands in its
// desktop notifier, which decides from the user's switch and whether the
// application is in front if a notice shows at all; the batch pipeline only
// says how the run ended.
class BatchRunNoticing {
public:
    virtual ~BatchRunNoticing() = default;
    // A run that finished `succeeded` items and failed `failed`, with its
    // outputs in the folder of that name when it wrote to an output folder;
    // `wasStopped` when the user's stop ended it. Every run that ends is
    // announced, whatever it counted.
    virtual QFuture<void> runFinished(qint64 succeeded, qint64 failed, const std::optional<QString> &outputFolderName,
                                      bool wasStopped, bool appIsActive) = 0;
};

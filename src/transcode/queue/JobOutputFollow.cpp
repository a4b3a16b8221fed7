/*
 * Turns a job's status changes into held notices, sent only when the answer flips. Both
 * connections share one Seen record, which starts as held.
 */
#include "transcode/queue/JobOutputFollow.h"

#include "transcode/queue/TranscodeJob.h"

#include <memory>

void followJobOutput(TranscodeJob &job, QObject *context, std::function<void(bool held)> held)
{
    struct Seen {
        bool held = true;
        bool succeeded = false;
    };
    auto seen = std::make_shared<Seen>();
    QObject::connect(&job, &TranscodeJob::statusChanged, context, [seen, held, job = &job] {
        const TranscodeJobStatus &status = job->status();
        seen->succeeded = status.is<TranscodeJobStatus::Succeeded>();
        const bool now = !status.is<TranscodeJobStatus::Failed>() && !status.is<TranscodeJobStatus::Cancelled>();
        if (now == seen->held)
            return;
        seen->held = now;
        held(now);
    });
    // A job destroyed before it finished counts as lost; after success, or once a loss was told,
    // nothing is sent.
    QObject::connect(&job, &QObject::destroyed, context, [seen, held] {
        if (seen->held && !seen->succeeded) {
            seen->held = false;
            held(false);
        }
    });
}

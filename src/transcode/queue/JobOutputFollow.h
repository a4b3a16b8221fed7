#pragma once

#include <QObject>

#include <functional>

class TranscodeJob;

// Whether a queued job's output is there or still coming: `held(false)` once
// the job failed or was cancelled, or left the queue without finishing, and
// `held(true)` when a failed job is queued again. Nothing more is told once
// `context` is gone. Main thread.
void followJobOutput(TranscodeJob &job, QObject *context, std::function<void(bool held)> held);

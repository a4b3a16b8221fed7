#pragma once

#include "services/LocalizedMessage.h"
#include "transcode/common/TranscodeResult.h"

#include <QString>

#include <exception>

// Why a queued job failed, in the two forms the queue needs: the text the
// job's row shows (kept to be written in the interface language when shown)
// and everything known for the error log line. Whatever the
// work failed with (an engine failure, a probe or compatibility error, a
// proxy or export error) is turned into this plain value.
struct QueueJobError {
    LocalizedMessage description;
    QString debugDescription;

    static QueueJobError fromFailure(const TranscodeFailure &failure);
    // The error an exception pointer holds: the user-facing text of the
    // system's own error types, the message of any other exception.
    static QueueJobError fromException(std::exception_ptr error);
};

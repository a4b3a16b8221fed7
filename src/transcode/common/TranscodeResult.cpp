/*
 * Builds the three kinds of failure and turns one back into text: each factory fills either the
 * error or the detail, and the two description methods pick by kind which of them to read.
 */
#include "transcode/common/TranscodeResult.h"

TranscodeFailure TranscodeFailure::transcode(const TranscodeError &error)
{
    return {Kind::transcode, error, {}};
}

TranscodeFailure TranscodeFailure::launch(const LocalizedMessage &reason)
{
    return {Kind::launch, std::nullopt, reason};
}

TranscodeFailure TranscodeFailure::fileSystem(const LocalizedMessage &reason)
{
    return {Kind::fileSystem, std::nullopt, reason};
}

LocalizedMessage TranscodeFailure::description() const
{
    if (kind == Kind::transcode && error)
        return error->description();
    return detail;
}

QString TranscodeFailure::debugDescription() const
{
    switch (kind) {
    case Kind::transcode:
        // A default-constructed failure has this kind but no error, so a fixed name stands in for
        // it.
        return error ? error->debugDescription() : QStringLiteral("TranscodeError");
    case Kind::launch:
        return QStringLiteral("ProcessLaunchError(\"%1\")").arg(detail.text());
    case Kind::fileSystem:
        return QStringLiteral("FileSystemError(\"%1\")").arg(detail.text());
    }
    return detail.text();
}

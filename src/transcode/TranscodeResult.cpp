/*
 * Builds failure values and turns them into text. Each factory fills either the error or the
 * detail string, and the two description methods pick the one that fits the kind, falling back to
 * the detail.
 */
#include "transcode/TranscodeResult.h"

namespace {

QString kindName(TranscodeError::Kind kind)
{
    switch (kind) {
    case TranscodeError::Kind::ffmpegFailed:
        return QStringLiteral("ffmpegFailed");
    case TranscodeError::Kind::exportFailed:
        return QStringLiteral("exportFailed");
    case TranscodeError::Kind::unsupported:
        return QStringLiteral("unsupported");
    case TranscodeError::Kind::binaryMissing:
        return QStringLiteral("binaryMissing");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

} // namespace

TranscodeFailure TranscodeFailure::transcode(const TranscodeError &error)
{
    return {Kind::transcode, error, {}};
}

TranscodeFailure TranscodeFailure::launch(const QString &reason)
{
    return {Kind::launch, std::nullopt, reason};
}

TranscodeFailure TranscodeFailure::fileSystem(const QString &reason)
{
    return {Kind::fileSystem, std::nullopt, reason};
}

QString TranscodeFailure::localizedDescription() const
{
    // A transcode failure without an error falls through to `detail`, which the factory leaves
    // empty.
    if (kind == Kind::transcode && error)
        return error->errorDescription();
    return detail;
}

QString TranscodeFailure::debugDescription() const
{
    switch (kind) {
    case Kind::transcode:
        // `error` is optional, so it is tested before the dereferences below.
        if (!error)
            return QStringLiteral("TranscodeError");
        // Printed without a message, unlike the other kinds: ffmpegFailed with message x gives
        // TranscodeError.ffmpegFailed("x").
        if (error->kind() == TranscodeError::Kind::binaryMissing)
            return QStringLiteral("TranscodeError.binaryMissing");
        return QStringLiteral("TranscodeError.%1(\"%2\")").arg(kindName(error->kind()), error->message());
    case Kind::launch:
        return QStringLiteral("ProcessLaunchError(\"%1\")").arg(detail);
    case Kind::fileSystem:
        return QStringLiteral("FileSystemError(\"%1\")").arg(detail);
    }
    return detail;
}

/*
 * Checks a location against the extensions the concrete engine reports.
 */
#include "transcode/engine/TranscodeEngine.h"

#include "media/TranscodeCapabilities.h"

bool TranscodeEngine::canRead(const QUrl &location) const
{
    return TranscodeCapabilities::canRead(readableExtensions(), location);
}

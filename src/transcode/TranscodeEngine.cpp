/*
 * Tests a location against the engine's own list of readable extensions.
 */
#include "transcode/TranscodeEngine.h"

#include "transcode/TranscodeCapabilities.h"

bool TranscodeEngine::canRead(const QUrl &location) const
{
    return TranscodeCapabilities::canRead(readableExtensions(), location);
}

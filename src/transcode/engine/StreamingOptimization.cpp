/*
 * Builds the shared extension set on first call and returns it by reference.
 */
#include "transcode/engine/StreamingOptimization.h"

const QSet<QString> &streamingOptimizableExtensions()
{
    static const QSet<QString> extensions{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v")};
    return extensions;
}

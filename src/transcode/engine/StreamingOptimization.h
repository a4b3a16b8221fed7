#pragma once

#include <QSet>
#include <QString>

// Destinations (lower-case extensions) whose index can be moved to the
// front for streaming: "mp4", "mov", "m4v". Built once; any thread.
const QSet<QString> &streamingOptimizableExtensions();

#pragma once

#include "models/LocalModelCatalogue.h"
#include "services/KlemvoLogger.h"

#include <QString>

#include <functional>

// How each request of a download behaves on the wire.
struct DownloadSessionSettings {
    // A request with no byte arriving for this long fails as timed out.
    double requestTimeout = 90.0;
    // No request may run longer than this in total.
    double resourceTimeout = 10800.0;
};

using ModelLog = std::function<void(KlemvoLogger::Level, const QString &)>;

// Writes to the "localai" logger.
ModelLog localAILog();

struct LocalModelDownloadEvent {
    enum class Kind { raceWon, resumed, switchedSource };
    Kind kind = Kind::raceWon;
    LocalModelSource source = LocalModelSource::huggingFace; // winner, resumed source, or the new source
    LocalModelSource from = LocalModelSource::huggingFace;   // switchedSource: the exhausted one
    qint64 offset = 0;                                       // resumed
};

// The downloader's knobs; the defaults are the product's values.
struct LocalModelDownloadTuning {
    std::function<DownloadSessionSettings()> makeSession = [] { return DownloadSessionSettings{}; };
    qint64 raceThresholdBytes = 32000000;
    double raceDecisionDelay = 3.0;
    int maxAttemptsPerSource = 4;
    double retryDelayStep = 2.0;
    // Retry-After values are honoured up to this many seconds.
    double retryAfterLimit = 30.0;
    std::function<void(const QString &relativePath, const LocalModelDownloadEvent &event)> onEvent;
    // Told every pause before a retry, in seconds, before it starts.
    std::function<void(double seconds)> onPause;
    ModelLog log = localAILog();
};

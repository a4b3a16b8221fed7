#pragma once

#include "recognition/LocalAIError.h"
#include "services/DeferredControlHandle.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct LocalAIAudio {
    std::vector<float> samples; // 16 kHz mono
    bool cancelled = false;
    std::optional<LocalAIError> error;
    // A failure outside ffmpeg's own (the work folder, the launch, reading
    // the output), kept to be written when it is shown.
    std::optional<LocalizedMessage> systemError;

    bool succeeded() const { return !cancelled && !error && !systemError; }
};

// The first audio stream of `path` as 16 kHz mono float samples, through
// ffmpeg into a private work folder that is removed on every path. Blocks:
// call from a worker thread. `isCancelled` is polled every 200 ms and must be
// safe from any thread. `ffmpegPath` defaults to the bundled ffmpeg.
LocalAIAudio extractLocalAIAudio(const QString &path, const std::function<bool()> &isCancelled,
                                 std::optional<QString> ffmpegPath = std::nullopt);

// The 19 ffmpeg arguments.
QStringList localAIAudioArguments(const QString &inputPath, const QString &outputPath);

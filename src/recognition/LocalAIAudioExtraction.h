#pragma once

#include "recognition/LocalAIError.h"
#include "services/TranscodeControlHandle.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The running ffmpeg's handle, shared by the cancel watcher, the launch
// callback and the final check, so a cancel can never fall between the
// launch and the moment the handle is known.
class ProcessHandleBox {
public:
    void attach(std::shared_ptr<TranscodeControlHandle> handle);
    void cancel();
    bool isCancelled() const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<TranscodeControlHandle> handle_;
    bool cancelled_ = false;
};

struct LocalAIAudio {
    std::vector<float> samples; // 16 kHz mono
    bool cancelled = false;
    std::optional<LocalAIError> error;
    // A failure outside ffmpeg's own (the work folder, the launch, reading
    // the output), as its finished message.
    std::optional<QString> systemError;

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

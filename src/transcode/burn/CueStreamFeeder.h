#pragma once

#include "transcode/export/CompositionExportRun.h"
#include "transcode/burn/CueImageStream.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// Writes a cue image stream into a named pipe for one ffmpeg run, on a
// thread of its own: started just before ffmpeg, which opens the pipe as
// an input, and finished once ffmpeg has ended. ffmpeg's reading paces the
// writing, so pictures are made only a little ahead of the encode.
//
// Nothing here can hang the export: the pipe is opened without blocking
// (retried until ffmpeg opens its end or the run is over), and once
// ffmpeg is gone a write fails at once instead of raising SIGPIPE.
class CueStreamFeeder final : public CompositionExportRun::RunFeeder {
public:
    CueStreamFeeder(std::shared_ptr<const CueImageStream> stream, QString pipePath);
    // Stops and joins the thread.
    ~CueStreamFeeder() override;

    void finish() override;
    bool failed() const override;

private:
    void run();

    std::shared_ptr<const CueImageStream> stream_;
    QString pipePath_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> failed_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
};

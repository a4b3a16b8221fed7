#pragma once

#include "transcode/engine/FFmpegTranscodeEngine.h"
#include "transcode/engine/TranscodeEngine.h"
#include "transcode/engine/VideoEncoderSelector.h"

#include <memory>

// What a cut export runs with: the ffmpeg and ffprobe executables and the
// choice of H.264 encoder program.
struct EditExportEnvironment {
    FFmpegTranscodeEngine::Tools tools = FFmpegTranscodeEngine::Tools::application();
    std::shared_ptr<VideoEncoderSelector> encoders;
    // Where a run leaves what it noted of its result (an output whose
    // length could not be checked), when its caller shows such notes.
    std::shared_ptr<LocalizedMessage> notice;

    // The application's executables and one hardware-encoder probe shared
    // by every export of the process.
    static EditExportEnvironment application();
};

using EditExportHandleCallback = TranscodeEngine::HandleCallback;
// Seconds of output done; cut exports report no speed.
using EditExportProgressCallback = TranscodeEngine::ProgressCallback;

#pragma once

#include "recognition/LocalAIError.h"
#include "recognition/LocalSegment.h"

#include <QString>

#include <optional>
#include <vector>

// What one engine run hands back: segments and the language the engine
// found, or that it was cancelled, or why it failed.
struct LocalEngineResult {
    std::vector<LocalSegment> segments;
    std::optional<QString> detectedLanguage;
    bool cancelled = false;
    std::optional<LocalAIError> error;

    bool succeeded() const { return !cancelled && !error; }
    static LocalEngineResult cancellation()
    {
        LocalEngineResult result;
        result.cancelled = true;
        return result;
    }
    static LocalEngineResult failure(LocalAIError error)
    {
        LocalEngineResult result;
        result.error = std::move(error);
        return result;
    }
};

#pragma once

#include "subtitles/document/SaveLocationChoosing.h"

#include <QUrl>

#include <optional>

class Prompts;

// The document area's save question asked through the views' prompts, so
// a test's scripted answers cover it too.
class PromptsSaveLocation final : public SaveLocationChoosing {
public:
    // `startFolder`: where the dialog opens (none: the prompts' default).
    explicit PromptsSaveLocation(Prompts &prompts, std::optional<QUrl> startFolder = std::nullopt)
        : prompts_(prompts), startFolder_(std::move(startFolder))
    {
    }
    std::optional<QString> chooseSaveLocation(const SaveLocationRequest &request) override;

private:
    Prompts &prompts_;
    std::optional<QUrl> startFolder_;
};

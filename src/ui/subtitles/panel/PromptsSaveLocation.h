#pragma once

#include "subtitles/SaveLocationChoosing.h"

class Prompts;

// The document area's save question asked through the views' prompts, so
// a test's scripted answers cover it too.
class PromptsSaveLocation final : public SaveLocationChoosing {
public:
    explicit PromptsSaveLocation(Prompts &prompts) : prompts_(prompts) {}
    std::optional<QString> chooseSaveLocation(const SaveLocationRequest &request) override;

private:
    Prompts &prompts_;
};

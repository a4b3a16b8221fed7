#pragma once

#include "subtitles/document/SaveLocationChoosing.h"

#include <memory>

class BatchRunEstimation;
class BatchSubtitleManager;
class BatchTabState;
class Prompts;

// The save dialog of the statistics export, asked through the prompts.
class BatchStatsSaveLocation final : public SaveLocationChoosing {
public:
    explicit BatchStatsSaveLocation(std::shared_ptr<Prompts> prompts);
    std::optional<QString> chooseSaveLocation(const SaveLocationRequest &request) override;

private:
    std::shared_ptr<Prompts> prompts_;
};

// Writes the statistics of the ticked items as CSV and leaves the outcome
// in the tab state: a reason, or nothing once a file was written or the
// user cancelled.
void exportSubtitleStats(const BatchSubtitleManager &manager, const BatchRunEstimation &estimation, BatchTabState &state,
                         SaveLocationChoosing &chooser);

/*
 * Supplies a builder that never builds: build() returns null and puts the model catalogue's reason
 * into `error`.
 */
#include "recognition/SpeechPipeline.h"

#include "models/LocalModelCatalogue.h"

namespace {

class UnavailableBuilder final : public SpeechPipelineBuilder {
public:
    std::optional<LocalizedMessage> unavailableReason() const override
    {
        return LocalModels::unavailableReason(LocalModelID::coreMLLargeV3Turbo);
    }
    std::shared_ptr<SpeechPipeline> build(const SpeechPipelineConfig &, QString &error) override
    {
        // Without a reason this is a default message's text, so callers should test the null
        // result.
        error = unavailableReason().value_or(LocalizedMessage()).text();
        return nullptr;
    }
    void switchLoggingOff() override {}
};

} // namespace

std::unique_ptr<SpeechPipelineBuilder> makeUnavailableSpeechPipelineBuilder()
{
    return std::make_unique<UnavailableBuilder>();
}

#pragma once

#include "translation/HyMT2Engine.h"
#include "translation/hymt2/HyMT2Bridge.h"

// The bridge calls the engine makes, as a table so tests can count or script
// them; the defaults are the bridge itself.
struct HyMT2BridgeFunctions {
    hymt2_handle *(*load)(const char *path, int32_t contextTokens) = hymt2_load;
    void (*free)(hymt2_handle *handle) = hymt2_free;
    void (*watchCancelFlag)(hymt2_handle *handle, hymt2_cancel_flag *flag) = hymt2_watch_cancel_flag;
    char *(*generate)(hymt2_handle *handle, const char *prompt, int32_t maxTokens) = hymt2_generate;
    void (*freeString)(char *text) = hymt2_free_string;
};

// The offline translation engine over llama.cpp through the C bridge.
class HyMT2LlamaEngine final : public HyMT2Engine {
public:
    using Bridge = HyMT2BridgeFunctions;

    explicit HyMT2LlamaEngine(Bridge bridge = {});
    ~HyMT2LlamaEngine() override;
    HyMT2LlamaEngine(const HyMT2LlamaEngine &) = delete;
    HyMT2LlamaEngine &operator=(const HyMT2LlamaEngine &) = delete;

    bool load(const QString &path, int contextTokens) override;
    void unload() override;
    std::optional<QString> generate(const QString &prompt, int maxTokens) override;
    void raiseCancel() override;

private:
    Bridge bridge_;
    hymt2_handle *handle_ = nullptr;
    std::optional<QString> loadedModelPath_;
    // Outside the handle, so raising it never reads memory the queue may be
    // freeing; every handle this engine opens watches it.
    hymt2_cancel_flag cancel_{0};
};

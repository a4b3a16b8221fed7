/*
 * Makes the one offline translator on first use and connects it to the process-exit hook and to
 * OfflineTranslatorActivity.
 */
#include "translation/hymt2/SharedHyMT2Translator.h"

#include "recognition/LocalAIExitHook.h"
#include "translation/HyMT2Translator.h"
#include "translation/hymt2/HyMT2LlamaEngine.h"

namespace {

// Kept outside the function's static so that the exit callback, a plain function, can look at it
// without creating a translator.
HyMT2Translator *made = nullptr;

void releaseAtExit()
{
    if (made)
        made->cancelAndUnload();
}

} // namespace

HyMT2Translator &sharedHyMT2Translator()
{
    static HyMT2Translator *translator = [] {
        HyMT2Translator::Environment environment;
        environment.registerExitHook = [] { LocalAIExitHook::registerWithProcessExit(); };
        made = new HyMT2Translator(std::make_unique<HyMT2LlamaEngine>(), std::move(environment));
        LocalAIExitHook::setRelease(LocalAIExitHook::Part::offlineTranslator, releaseAtExit);
        OfflineTranslatorActivity::setShared(made);
        return made;
    }();
    return *translator;
}

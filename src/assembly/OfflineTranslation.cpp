/*
 * Gathers the in-process translator and the sibling application's route in one environment, then
 * hands both to the translation adapter in a single call.
 */
#include "assembly/OfflineTranslation.h"

#include "sibling/bridge/TesselWhisperTranslator.h"
#include "translation/HyMT2TranslationAdapter.h"
#include "translation/hymt2/SharedHyMT2Translator.h"

#include <utility>

void installOfflineTranslation()
{
    HyMT2TranslationAdapter::Environment environment;
    environment.translator = &sharedHyMT2Translator;
    environment.sibling = TesselWhisperTranslator::adapterRoute();
    HyMT2TranslationAdapter::installEnvironment(std::move(environment));
}

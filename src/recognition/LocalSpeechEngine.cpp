/*
 * Maps models to the engines that run them and holds the process-wide engine set behind a mutex.
 * Callers get a copy, so a later setShared does not change a set already handed out, while the
 * shared pointers keep its engines alive.
 */
#include "recognition/LocalSpeechEngine.h"

#include <mutex>

namespace {
std::mutex registryMutex;
LocalSpeechEngines &registry()
{
    static LocalSpeechEngines engines;
    return engines;
}
} // namespace

std::shared_ptr<LocalSpeechEngine> LocalSpeechEngines::forModel(LocalModelID id) const
{
    switch (id) {
    case LocalModelID::whisperCppLargeV3Turbo:
    case LocalModelID::whisperCppLargeV3:
    case LocalModelID::whisperCppLargeV2:
    case LocalModelID::whisperCppMedium:
        return whisperCpp;
    case LocalModelID::coreMLLargeV3Turbo:
    case LocalModelID::coreMLLargeV3:
        return coreMLWhisper;
    case LocalModelID::senseVoice:
        return senseVoice;
    // Not a speech model, so it has no engine here.
    case LocalModelID::hymt2:
        break;
    }
    return nullptr;
}

LocalSpeechEngines LocalSpeechEngines::shared()
{
    std::lock_guard lock(registryMutex);
    return registry();
}

void LocalSpeechEngines::setShared(const LocalSpeechEngines &engines)
{
    std::lock_guard lock(registryMutex);
    registry() = engines;
}

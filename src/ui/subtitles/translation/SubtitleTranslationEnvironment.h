#pragma once

#include "sibling/bridge/TesselWhisperTranslator.h"

#include <chrono>
#include <functional>

class LocalModelStore;

// What the subtitle panel's translation controls reach outside the document:
// the on-device model store (for the offline model's presence and download)
// and the sibling application's availability check. Tests put stand-ins here.
struct SubtitleTranslationEnvironment {
    // The shared store when null.
    LocalModelStore *models = nullptr;
    // Blocks until answered; run on a worker. The sibling bridge's own check
    // when empty.
    std::function<TesselWhisperTranslator::Availability()> checkAvailability;
    // Between closing the settings sheet and opening the download sheet, so
    // the one is gone before the other comes.
    std::chrono::milliseconds downloadSheetDelay{350};
};

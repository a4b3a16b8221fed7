/*
 * Keeps one release function per engine part in atomic slots and calls those that are set when the
 * process exits.
 */
#include "recognition/LocalAIExitHook.h"

#include <atomic>
#include <cstdlib>

namespace {
// Indexed by the Part value, so the enum's order is the release order.
std::atomic<void (*)()> releases[3] = {nullptr, nullptr, nullptr};
}

void LocalAIExitHook::setRelease(Part part, void (*release)())
{
    releases[static_cast<int>(part)].store(release);
}

void LocalAIExitHook::registerWithProcessExit()
{
    std::atexit(releaseLocalAIEnginesAtExit);
}

extern "C" void releaseLocalAIEnginesAtExit()
{
    for (auto &slot : releases) {
        if (auto release = slot.load())
            release();
    }
}

#pragma once

// The process-exit hook that frees the on-device engines' native models, in
// this order: the whisper.cpp engine (shut down, so a running decode aborts),
// the offline translator, the SenseVoice engine. Each part installs its own
// release when its shared instance is first made; a part never made has
// nothing loaded, so skipping it is the same as releasing it. Every release
// is harmless when nothing is loaded, so running the hook twice changes
// nothing.
namespace LocalAIExitHook {
enum class Part { whisperCpp, offlineTranslator, senseVoice };
void setRelease(Part part, void (*release)());
// Registers the hook with atexit; each caller keeps its own flag, so the
// hook may be registered (and run) more than once.
void registerWithProcessExit();
}

extern "C" void releaseLocalAIEnginesAtExit();

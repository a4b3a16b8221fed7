#pragma once

class HyMT2Translator;

// The process-wide offline translator over llama.cpp, made on first use and
// never destroyed, so the process-exit hook can still unload it. Making it
// also registers it as the offline translator the model deletion and the quit
// sequence reach, and as the translator part of the exit hook.
HyMT2Translator &sharedHyMT2Translator();

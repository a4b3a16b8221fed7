#pragma once

#include <functional>

// Stops one call in flight. After it the call's completion is never called;
// calling it after the completion has run does nothing. Main thread.
using TranslationAbort = std::function<void()>;

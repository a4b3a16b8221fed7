#pragma once

// For a child between fork/vfork and exec: every signal back to its default
// action and nothing blocked. Ignored and blocked signals survive exec, so a
// launcher that ignored, say, SIGTERM would otherwise leave our children
// deaf to a cancel. Only system calls, so it is safe in a vforked child.
void restoreDefaultSignalsInChild() noexcept;

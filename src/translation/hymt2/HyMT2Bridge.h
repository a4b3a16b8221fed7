#pragma once

// A small C interface over llama.cpp for the offline translation model: open
// a GGUF model with a context, generate one reply greedily with a mild
// repetition penalty, stop at the model's turn markers, and free everything
// again. Not thread safe, except that a cancel flag may be raised from any
// thread while a generation runs.

#include <stdint.h>

#ifdef __cplusplus
#include <atomic>
typedef std::atomic<unsigned char> hymt2_cancel_flag;
extern "C" {
#else
#include <stdatomic.h>
typedef _Atomic unsigned char hymt2_cancel_flag;
#endif

typedef struct hymt2_handle hymt2_handle;

// A new handle for the model at `path` (NUL-terminated UTF-8) with a context
// of `context_tokens` tokens, or null.
hymt2_handle *hymt2_load(const char *path, int32_t context_tokens);
// Frees the context, the model, the backend state and the handle. Null is
// accepted.
void hymt2_free(hymt2_handle *handle);
// Makes the handle read and clear `flag` instead of its own. The flag must
// outlive the handle; its owner may then raise it without touching the
// handle, which is what makes a raise safe while another thread frees it.
void hymt2_watch_cancel_flag(hymt2_handle *handle, hymt2_cancel_flag *flag);
// Raises the handle's cancel flag. Null is accepted; any thread.
void hymt2_cancel(hymt2_handle *handle);
// The reply to `prompt` (NUL-terminated UTF-8) in at most `max_tokens` new
// tokens: a heap text, never empty, freed with hymt2_free_string; or null
// when nothing could be generated or the generation was cancelled.
char *hymt2_generate(hymt2_handle *handle, const char *prompt, int32_t max_tokens);
void hymt2_free_string(char *text);

#ifdef __cplusplus
}
#endif

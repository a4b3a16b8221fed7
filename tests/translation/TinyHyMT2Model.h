#pragma once

#include <QString>

#include <optional>

// A GGUF model of the llama architecture small enough to write at test time.
// Its vocabulary is a real one of the vendored llama.cpp tree with the
// Hy-MT2 turn markers appended as control tokens; its weights make greedy
// decoding follow a fixed next-token script that depends only on the last
// token:
//   "<｜hy_Assistant｜>" → "▁Hello" → "▁world" → end of generation
//   "▁one"   → end of generation
//   "▁two"   → "▁Hi" → "<｜hy_User｜>" → "▁tail"
//   "▁three" → "▁la" → "▁la" → … (never ends)
// so every translation prompt is answered "Hello world".
namespace TinyHyMT2Model {

// Writes the model to `path`; an error message on failure.
std::optional<QString> write(const QString &path);

} // namespace TinyHyMT2Model

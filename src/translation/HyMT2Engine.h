#pragma once

#include <QString>

#include <optional>

// The owner of the offline translation model: at most one model open with a
// context. Everything but raiseCancel() runs on the translator's queue only.
class HyMT2Engine {
public:
    virtual ~HyMT2Engine() = default;

    // True when the model at `path` is open afterwards; the same path again
    // does nothing, another path frees the open model first.
    virtual bool load(const QString &path, int contextTokens) = 0;
    virtual void unload() = 0;
    // The trimmed reply, or none when nothing came (no model, a failure, a
    // cancel, an empty reply).
    virtual std::optional<QString> generate(const QString &prompt, int maxTokens) = 0;

    // Stops the running generation at its next token. Any thread, any time,
    // also while the queue frees or replaces the model: the flag belongs to
    // the engine, not to the open model.
    virtual void raiseCancel() = 0;
};

/*
 * Keeps at most one model open through the bridge table and turns its C strings into QString.
 * load() must succeed before generate() gives anything, and unload() may be repeated because it
 * clears the handle.
 */
#include "translation/hymt2/HyMT2LlamaEngine.h"

#include "subtitles/text/TextUnits.h"

#include <QFileInfo>

#include <cstdio>

HyMT2LlamaEngine::HyMT2LlamaEngine(Bridge bridge)
    : bridge_(bridge)
{
}

HyMT2LlamaEngine::~HyMT2LlamaEngine()
{
    unload();
}

bool HyMT2LlamaEngine::load(const QString &path, int contextTokens)
{
    if (handle_ && loadedModelPath_ == path)
        return true;
    // The old model goes before the new path is even checked, so a failed load leaves no model
    // open.
    unload();
    if (!QFileInfo::exists(path)) {
        std::fprintf(stdout, "[HyMT2] 模型文件不存在: %s\n", path.toUtf8().constData());
        std::fflush(stdout);
        return false;
    }
    hymt2_handle *handle = bridge_.load(path.toUtf8().constData(), contextTokens);
    if (!handle)
        return false;
    // Done before the handle is stored, so each generation polls cancel_ and raiseCancel() never
    // touches the handle.
    bridge_.watchCancelFlag(handle, &cancel_);
    handle_ = handle;
    loadedModelPath_ = path;
    return true;
}

void HyMT2LlamaEngine::unload()
{
    if (handle_)
        bridge_.free(handle_);
    handle_ = nullptr;
    loadedModelPath_.reset();
}

std::optional<QString> HyMT2LlamaEngine::generate(const QString &prompt, int maxTokens)
{
    if (!handle_)
        return std::nullopt;
    char *reply = bridge_.generate(handle_, prompt.toUtf8().constData(), maxTokens);
    if (!reply)
        return std::nullopt;
    // fromUtf8 turns a cut-off or invalid sequence into U+FFFD.
    const QString decoded = QString::fromUtf8(reply);
    const QString text = TextUnits::trimmed(decoded).toString();
    bridge_.freeString(reply);
    // A reply of nothing but whitespace counts as none.
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

void HyMT2LlamaEngine::raiseCancel()
{
    cancel_.exchange(1);
}

/*
 * Runs a language model through llama.cpp behind plain C functions. hymt2_load sets up the
 * backend, the model, the context and the handle in that order, and when a step fails it undoes
 * the earlier ones in reverse. hymt2_generate empties the context's memory, decodes the prompt as
 * one batch, then samples, appends and decodes one token at a time until an end token, a stop
 * marker, the token limit or a failed decode. The text grows in a malloc buffer that passes to the
 * caller. The cancel flag is polled once per token.
 */
#include "translation/hymt2/HyMT2Bridge.h"

#include "services/KlemvoLogger.h"
#include "services/UsableProcessors.h"

#include <llama.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string_view>
#include <vector>

struct hymt2_handle {
    llama_model *model = nullptr;
    // Belongs to `model`: it is not freed on its own and is gone once the model is.
    const llama_vocab *vocab = nullptr;
    llama_context *context = nullptr;
    hymt2_cancel_flag ownCancel{0};
    // The flag generations read: `ownCancel` unless the owner gave its own.
    hymt2_cancel_flag *cancel = nullptr;
};

namespace {

// The turn markers the model may write; the reply ends at the first one.
constexpr std::string_view stopStrings[] = {
    "<｜hy_place▁holder▁no▁2｜>",
    "<｜hy_User｜>",
    "<｜hy_begin▁of▁sentence｜>",
};

// An upper limit: a model with fewer layers is offloaded whole where llama.cpp has a GPU backend.
constexpr int32_t gpuLayers = 99;
constexpr int32_t pieceCapacity = 256;
constexpr int32_t penaltyWindow = 64;
constexpr float repeatPenalty = 1.05f;

void writeLog(KlemvoLogger::Level level, const QString &message)
{
    KlemvoLogger::localAI().log(level, message);
}

// llama.cpp and ggml write their own progress and errors through here, one
// line at a time; continuation pieces join the level of the line before.
void forwardLibraryLog(ggml_log_level level, const char *text, void *)
{
    if (!text)
        return;
    QString line = QString::fromUtf8(text);
    while (line.endsWith(QLatin1Char('\n')))
        line.chop(1);
    // The loader's progress dots carry nothing worth a line each.
    if (line.trimmed().isEmpty() || line.count(QLatin1Char('.')) == line.size())
        return;
    // Remembers the level for continuation pieces: after a warning, a piece marked CONT is logged
    // as a warning too. Blank and dots-only lines returned above, so they do not change it. Atomic
    // because the library may log from several threads.
    static std::atomic<ggml_log_level> previous{GGML_LOG_LEVEL_INFO};
    if (level == GGML_LOG_LEVEL_CONT)
        level = previous.load();
    else
        previous.store(level);
    switch (level) {
    case GGML_LOG_LEVEL_ERROR:
        writeLog(KlemvoLogger::Level::error, line);
        break;
    case GGML_LOG_LEVEL_WARN:
        writeLog(KlemvoLogger::Level::warn, line);
        break;
    case GGML_LOG_LEVEL_INFO:
        writeLog(KlemvoLogger::Level::info, line);
        break;
    default:
        writeLog(KlemvoLogger::Level::debug, line);
        break;
    }
}

void routeLibraryLog()
{
    // The log callback is global to llama.cpp, so setting it once per process is enough.
    // hymt2_load does this before it starts the backend, so that the lines from start-up and
    // loading are caught as well.
    static std::once_flag once;
    std::call_once(once, [] { llama_log_set(forwardLibraryLog, nullptr); });
}

// Grows `buffer` (NUL-terminated, `capacity` bytes) so `needed` bytes fit.
bool reserve(char *&buffer, size_t &capacity, size_t needed)
{
    if (needed <= capacity)
        return true;
    // Doubling keeps the number of reallocations low: from 512 bytes, a need of 1300 goes past
    // 1024 to 2048.
    size_t grown = capacity == 0 ? 512 : capacity * 2;
    while (grown < needed)
        grown *= 2;
    auto *larger = static_cast<char *>(std::realloc(buffer, grown));
    // When realloc fails the old block is still allocated and `buffer` still points to it, so the
    // caller has to free it.
    if (!larger)
        return false;
    if (capacity == 0)
        larger[0] = '\0';
    buffer = larger;
    capacity = grown;
    return true;
}

// Cuts the output at the first stop string it holds; true when one was found.
bool cutAtStop(char *output, size_t &length)
{
    for (const std::string_view stop : stopStrings) {
        // The whole output is searched after each new piece, because a marker can arrive split
        // over several tokens and is complete only with the last of them.
        const std::string_view text(output, length);
        const size_t at = text.find(stop);
        if (at != std::string_view::npos) {
            length = at;
            output[length] = '\0';
            return true;
        }
    }
    return false;
}

void removeStops(char *output, size_t &length)
{
    for (const std::string_view stop : stopStrings) {
        size_t at;
        while ((at = std::string_view(output, length).find(stop)) != std::string_view::npos) {
            // The ranges overlap, hence memmove. The extra byte carries the terminating NUL along:
            // with length 40 and a 20-byte marker at 10, 40 - 10 - 20 + 1 = 11 bytes move and the
            // length becomes 20.
            std::memmove(output + at, output + at + stop.size(), length - at - stop.size() + 1);
            length -= stop.size();
        }
    }
}

} // namespace

extern "C" {

hymt2_handle *hymt2_load(const char *path, int32_t context_tokens)
{
    if (!path)
        return nullptr;
    routeLibraryLog();
    llama_backend_init();

    llama_model_params modelParams = llama_model_default_params();
    modelParams.n_gpu_layers = gpuLayers;
    llama_model *model = llama_model_load_from_file(path, modelParams);
    if (!model) {
        writeLog(KlemvoLogger::Level::error, QStringLiteral("[HyMT2] 模型加载失败: %1").arg(QString::fromUtf8(path)));
        llama_backend_free();
        return nullptr;
    }

    llama_context_params contextParams = llama_context_default_params();
    contextParams.n_ctx = uint32_t(context_tokens);
    // A batch as large as the context lets hymt2_generate pass the whole prompt in a single
    // llama_decode call.
    contextParams.n_batch = uint32_t(context_tokens);
    // llama.cpp's own default, but never more threads than cores we may use.
    contextParams.n_threads = std::min(contextParams.n_threads, int32_t(UsableProcessors::count()));
    contextParams.n_threads_batch = contextParams.n_threads;
    llama_context *context = llama_init_from_model(model, contextParams);
    if (!context) {
        writeLog(KlemvoLogger::Level::error, QStringLiteral("[HyMT2] 上下文创建失败"));
        llama_model_free(model);
        llama_backend_free();
        return nullptr;
    }

    // An exception must not leave a function called from C, so a failed allocation has to show up
    // as null.
    auto *handle = new (std::nothrow) hymt2_handle;
    if (!handle) {
        llama_free(context);
        llama_model_free(model);
        llama_backend_free();
        return nullptr;
    }
    handle->model = model;
    handle->vocab = llama_model_get_vocab(model);
    handle->context = context;
    handle->cancel = &handle->ownCancel;
    handle->cancel->exchange(0);
    return handle;
}

void hymt2_free(hymt2_handle *handle)
{
    if (!handle)
        return;
    // The context uses the model, so it goes first.
    if (handle->context)
        llama_free(handle->context);
    if (handle->model)
        llama_model_free(handle->model);
    llama_backend_free();
    delete handle;
}

// hymt2_generate picks up the flag once, at its start, so a change made here counts from the next
// generation on. A null flag puts the handle back on its own one.
void hymt2_watch_cancel_flag(hymt2_handle *handle, hymt2_cancel_flag *flag)
{
    if (handle)
        handle->cancel = flag ? flag : &handle->ownCancel;
}

void hymt2_cancel(hymt2_handle *handle)
{
    if (handle)
        handle->cancel->exchange(1);
}

char *hymt2_generate(hymt2_handle *handle, const char *prompt, int32_t max_tokens)
{
    if (!handle || !handle->context || !prompt)
        return nullptr;
    hymt2_cancel_flag &cancel = *handle->cancel;
    // A raise left over from before this call is dropped; only one made from here on stops this
    // generation.
    cancel.exchange(0);
    // Without this the previous prompt and reply would still be in the context and influence this
    // one.
    llama_memory_clear(llama_get_memory(handle->context), true);

    const size_t promptBytes = std::strlen(prompt);
    // Room for one token per byte plus 16 spare: a 300-byte prompt gets 316 slots. Should that not
    // suffice, llama_tokenize returns a negative number, which the check on `count` refuses.
    const size_t capacity = promptBytes + 16;
    if (capacity > size_t(INT32_MAX))
        return nullptr;
    std::vector<llama_token> tokens;
    try {
        tokens.resize(capacity);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    // The last two arguments mean that no start token is added, so the prompt must bring its own,
    // and that control markers written in the prompt become their special tokens instead of plain
    // text.
    const int32_t count = llama_tokenize(handle->vocab, prompt, int32_t(promptBytes), tokens.data(),
                                         int32_t(capacity), false, true);
    if (count <= 0)
        return nullptr;
    // llama.cpp aborts the process on a batch larger than the context's
    // batch size instead of failing the call, so a prompt longer than the
    // context is refused here.
    if (uint32_t(count) > llama_n_batch(handle->context) || uint32_t(count) > llama_n_ctx(handle->context))
        return nullptr;

    llama_sampler *chain = llama_sampler_chain_init(llama_sampler_chain_default_params());
    if (!chain)
        return nullptr;
    // The chain owns the samplers added to it, so freeing the chain frees both. The penalty has to
    // come before the greedy choice to affect it: a repeated token with score 10.5 drops to 10.5 /
    // 1.05 = 10. The two zeros turn the frequency and presence penalties off.
    llama_sampler_chain_add(chain, llama_sampler_init_penalties(llama_vocab_n_tokens(handle->vocab), penaltyWindow,
                                                                repeatPenalty, 0.0f, 0.0f));
    llama_sampler_chain_add(chain, llama_sampler_init_greedy());

    // The batch only points at `tokens`, so the vector must live until this call returns; its
    // memory is released just after.
    if (llama_decode(handle->context, llama_batch_get_one(tokens.data(), count)) != 0) {
        llama_sampler_free(chain);
        return nullptr;
    }
    std::vector<llama_token>().swap(tokens);

    if (max_tokens <= 0) {
        llama_sampler_free(chain);
        return nullptr;
    }

    char *output = nullptr;
    size_t outputCapacity = 0;
    size_t length = 0;
    char piece[pieceCapacity];
    for (int32_t round = 0; round < max_tokens; ++round) {
        // A cancelled run drops the text so far and returns null, just as a failed one does.
        if (cancel.load() & 1) {
            llama_sampler_free(chain);
            std::free(output);
            return nullptr;
        }
        // Index -1 takes the scores of the last token decoded: the end of the prompt in the first
        // round, the previous reply token later.
        llama_token next = llama_sampler_sample(chain, handle->context, -1);
        if (llama_vocab_is_eog(handle->vocab, next))
            break;
        llama_sampler_accept(chain, next);
        // The final `true` writes control tokens out as text, which is what lets cutAtStop find
        // the turn markers.
        const int32_t pieceLength = llama_token_to_piece(handle->vocab, next, piece, pieceCapacity, 0, true);
        if (pieceLength > 0) {
            if (!reserve(output, outputCapacity, length + size_t(pieceLength) + 1)) {
                llama_sampler_free(chain);
                std::free(output);
                return nullptr;
            }
            std::memcpy(output + length, piece, size_t(pieceLength));
            length += size_t(pieceLength);
            output[length] = '\0';
            if (cutAtStop(output, length))
                break;
        }
        // A failed decode, for instance when the context is full, ends the reply but keeps the
        // text made so far.
        if (llama_decode(handle->context, llama_batch_get_one(&next, 1)) != 0)
            break;
    }
    llama_sampler_free(chain);
    if (output)
        removeStops(output, length);
    // Covers an end token in the first round, where `output` is still null, and a marker at the
    // very start, where a buffer exists but holds nothing.
    if (length == 0) {
        std::free(output);
        return nullptr;
    }
    return output;
}

void hymt2_free_string(char *text)
{
    std::free(text);
}

} // extern "C"

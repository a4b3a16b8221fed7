/*
 * Writes a GGUF file whose weights act as a lookup table from the last token to the next one.
 * Token texts, scores and types are copied out of a vocabulary file and extended with the markers,
 * then stored beside hand-set tensors. Each scripted token gets a one-hot embedding at its own
 * state, and the output row of its follower is weighted at that same state. The metadata and
 * tensors gather in one gguf context, which is written to disk last, once the weights are filled
 * in.
 */
#include "TinyHyMT2Model.h"

#include <ggml.h>
#include <gguf.h>

#include <QFile>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int embedding = 16;
constexpr int heads = 2;
// With feedForward equal to embedding the feed-forward matrices are square too, and embedding must
// stay divisible by heads.
constexpr int feedForward = 16;
// Every token outside the script shares this state, which no output row
// favours.
constexpr int restState = embedding - 1;
// The final RMS norm scales a one-hot vector of 16 values by about 4, since its root mean square
// is 0.25. The scripted follower therefore scores about 4 × 10 = 40 and the other tokens 0.
constexpr float scriptWeight = 10.0f;
constexpr int controlTokenType = 3;

// Appended after the base vocabulary in this order, so their ids run from baseCount to baseCount +
// 3.
const char *const markers[] = {
    "<｜hy_begin▁of▁sentence｜>",
    "<｜hy_User｜>",
    "<｜hy_Assistant｜>",
    "<｜hy_place▁holder▁no▁2｜>",
};

// Each scripted token and the token that follows it.
const std::pair<const char *, const char *> script[] = {
    {"<｜hy_Assistant｜>", "▁Hello"},
    {"▁Hello", "▁world"},
    {"▁world", "</s>"},
    {"▁one", "</s>"},
    {"▁two", "▁Hi"},
    {"▁Hi", "<｜hy_User｜>"},
    {"<｜hy_User｜>", "▁tail"},
    {"▁three", "▁la"},
    {"▁la", "▁la"},
};

struct GgufFree {
    void operator()(gguf_context *context) const { gguf_free(context); }
};
struct GgmlFree {
    void operator()(ggml_context *context) const { ggml_free(context); }
};

} // namespace

namespace TinyHyMT2Model {

std::optional<QString> write(const QString &path)
{
    const std::string vocabPath = std::string(KLEMVO_LLAMA_MODELS_DIR) + "/ggml-vocab-llama-spm.gguf";
    // The first flag is no_alloc and the null is the tensor context, so only the metadata is read.
    std::unique_ptr<gguf_context, GgufFree> vocab(gguf_init_from_file(vocabPath.c_str(), {true, nullptr}));
    if (!vocab)
        return QStringLiteral("cannot read ") + QString::fromStdString(vocabPath);
    const int64_t tokensKey = gguf_find_key(vocab.get(), "tokenizer.ggml.tokens");
    const int64_t scoresKey = gguf_find_key(vocab.get(), "tokenizer.ggml.scores");
    const int64_t typesKey = gguf_find_key(vocab.get(), "tokenizer.ggml.token_type");
    if (tokensKey < 0 || scoresKey < 0 || typesKey < 0)
        return QStringLiteral("the vocabulary lacks tokens, scores or types");

    std::vector<std::string> tokens;
    const size_t baseCount = gguf_get_arr_n(vocab.get(), tokensKey);
    for (size_t i = 0; i < baseCount; ++i)
        tokens.emplace_back(gguf_get_arr_str(vocab.get(), tokensKey, i));
    const auto *baseScores = static_cast<const float *>(gguf_get_arr_data(vocab.get(), scoresKey));
    const auto *baseTypes = static_cast<const int32_t *>(gguf_get_arr_data(vocab.get(), typesKey));
    std::vector<float> scores(baseScores, baseScores + baseCount);
    // Copies, because the arrays inside vocab cannot grow and the markers need entries of their
    // own.
    std::vector<int32_t> types(baseTypes, baseTypes + baseCount);
    for (const char *marker : markers) {
        // The three vectors are indexed by token id, so each marker must push to all of them to
        // keep their lengths equal.
        tokens.emplace_back(marker);
        scores.push_back(0.0f);
        types.push_back(controlTokenType);
    }
    // emplace keeps the first id when a text occurs twice.
    std::map<std::string, int> ids;
    for (size_t i = 0; i < tokens.size(); ++i)
        ids.emplace(tokens[i], int(i));
    const int vocabSize = int(tokens.size());

    std::unique_ptr<gguf_context, GgufFree> model(gguf_init_empty());
    // The copy must come before the setters below: it brings in every key of the vocabulary file,
    // and they then replace or add the ones that differ.
    gguf_set_kv(model.get(), vocab.get());
    gguf_set_val_str(model.get(), "general.architecture", "llama");
    gguf_set_val_str(model.get(), "general.name", "tiny-hymt2");
    gguf_set_val_u32(model.get(), "llama.context_length", 4096);
    gguf_set_val_u32(model.get(), "llama.embedding_length", embedding);
    gguf_set_val_u32(model.get(), "llama.block_count", 1);
    gguf_set_val_u32(model.get(), "llama.feed_forward_length", feedForward);
    gguf_set_val_u32(model.get(), "llama.attention.head_count", heads);
    gguf_set_val_u32(model.get(), "llama.attention.head_count_kv", heads);
    // The width of one head, 16 / 2 = 8.
    gguf_set_val_u32(model.get(), "llama.rope.dimension_count", embedding / heads);
    gguf_set_val_f32(model.get(), "llama.attention.layer_norm_rms_epsilon", 1e-5f);
    // These pointers borrow from tokens, which must not change until gguf_set_arr_str has run.
    std::vector<const char *> tokenTexts;
    for (const std::string &token : tokens)
        tokenTexts.push_back(token.c_str());
    gguf_set_arr_str(model.get(), "tokenizer.ggml.tokens", tokenTexts.data(), tokenTexts.size());
    gguf_set_arr_data(model.get(), "tokenizer.ggml.scores", GGUF_TYPE_FLOAT32, scores.data(), scores.size());
    gguf_set_arr_data(model.get(), "tokenizer.ggml.token_type", GGUF_TYPE_INT32, types.data(), types.size());

    // In order: the token embedding and output matrices, the four attention matrices, the three
    // feed-forward matrices and the three norm vectors. A tensor added below needs its share here,
    // while the 32 overheads leave slack for the headers of the 12 tensors and their padding.
    const size_t floats = size_t(vocabSize) * embedding * 2 + size_t(embedding) * embedding * 4 +
                          size_t(embedding) * feedForward * 3 + size_t(embedding) * 3;
    std::unique_ptr<ggml_context, GgmlFree> tensors(
        ggml_init({floats * sizeof(float) + 32 * ggml_tensor_overhead(), nullptr, false}));
    if (!tensors)
        return QStringLiteral("cannot allocate the weights");
    // Creates a zeroed tensor and registers it with the model. The gguf context refers to the data
    // rather than copying it, so weights set through the returned pointer still reach the file,
    // and tensors must outlive the write. Zero rows ask for a vector.
    auto tensor = [&](const char *name, int64_t columns, int64_t rows) {
        ggml_tensor *t = rows > 0 ? ggml_new_tensor_2d(tensors.get(), GGML_TYPE_F32, columns, rows)
                                  : ggml_new_tensor_1d(tensors.get(), GGML_TYPE_F32, columns);
        ggml_set_name(t, name);
        std::memset(t->data, 0, ggml_nbytes(t));
        gguf_add_tensor(model.get(), t);
        return static_cast<float *>(t->data);
    };

    // Attention and feed-forward add nothing (their outputs are zero), so the
    // last position's hidden state is its token's embedding.
    float *tokenEmbedding = tensor("token_embd.weight", embedding, vocabSize);
    float *outputNorm = tensor("output_norm.weight", embedding, 0);
    float *output = tensor("output.weight", embedding, vocabSize);
    float *attentionNorm = tensor("blk.0.attn_norm.weight", embedding, 0);
    tensor("blk.0.attn_q.weight", embedding, embedding);
    tensor("blk.0.attn_k.weight", embedding, embedding);
    tensor("blk.0.attn_v.weight", embedding, embedding);
    tensor("blk.0.attn_output.weight", embedding, embedding);
    float *feedForwardNorm = tensor("blk.0.ffn_norm.weight", embedding, 0);
    tensor("blk.0.ffn_gate.weight", embedding, feedForward);
    tensor("blk.0.ffn_down.weight", feedForward, embedding);
    tensor("blk.0.ffn_up.weight", embedding, feedForward);
    // A norm multiplies by its weight, so leaving outputNorm at zero would wipe out the hidden
    // state and make every token score the same.
    for (int i = 0; i < embedding; ++i)
        outputNorm[i] = attentionNorm[i] = feedForwardNorm[i] = 1.0f;

    // Start every token in the rest state; the loop below moves the scripted ones out of it.
    for (int token = 0; token < vocabSize; ++token)
        tokenEmbedding[size_t(token) * embedding + restState] = 1.0f;
    int state = 0;
    // State i belongs to the i-th pair. "▁Hello" is pair 1, so its row is one-hot at column 1 and
    // the output row of "▁world" gets 10 there. An output row may serve several states, as "</s>"
    // does for 2 and 3, but a token may start only one pair, or its row would hold two states and
    // favour two followers equally.
    for (const auto &[from, to] : script) {
        const auto fromID = ids.find(from);
        const auto toID = ids.find(to);
        if (fromID == ids.end() || toID == ids.end())
            return QStringLiteral("the vocabulary lacks a scripted token");
        float *row = tokenEmbedding + size_t(fromID->second) * embedding;
        row[restState] = 0.0f;
        row[state] = 1.0f;
        output[size_t(toID->second) * embedding + state] = scriptWeight;
        ++state;
    }
    if (state >= restState)
        return QStringLiteral("too many scripted tokens for the embedding");

    // The last argument is only_meta; false writes the tensor data as well.
    if (!gguf_write_to_file(model.get(), QFile::encodeName(path).constData(), false))
        return QStringLiteral("cannot write ") + path;
    return std::nullopt;
}

} // namespace TinyHyMT2Model

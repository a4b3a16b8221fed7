/*
 * Writes a model file front to back: header numbers, mel filters, vocabulary, then the encoder and
 * decoder tensors. The format is sequential, so the order of the writes up to the tensors is part
 * of it. A small writer class carries the output and remembers any failure, which is why the steps
 * between need no checks and the result is read once at the end.
 */
#include "GgmlWhisperModelWriter.h"

#include <QFile>

#include <string>
#include <vector>

namespace {

constexpr int32_t vocabularySize = 51865; // multilingual, 99 languages
constexpr int32_t audioContext = 1500;    // 30 s of mel frames after the stride-2 convolution
constexpr int32_t melBands = 80;
constexpr int32_t fftBins = 201;
constexpr int32_t tokenBeginTimestamps = 50364; // 50363 + 1 for multilingual models

class Writer {
public:
    explicit Writer(QFile &file) : file_(file) {}
    void i32(int32_t v) { raw(&v, sizeof v); }
    void u32(uint32_t v) { raw(&v, sizeof v); }
    // Once a write fails, ok_ stays false and the short circuit skips all later writes.
    void raw(const void *data, std::size_t size) { ok_ = ok_ && file_.write(static_cast<const char *>(data), qint64(size)) == qint64(size); }
    // The shape lists the fastest-varying dimension first, as ggml does. Values, when given, must
    // number exactly the product of the shape, which is not checked; without them that many zeros
    // are written.
    void tensor(const std::string &name, std::vector<int32_t> shape, const std::vector<float> &values = {})
    {
        std::size_t count = 1;
        for (int32_t n : shape)
            count *= std::size_t(n);
        i32(int32_t(shape.size()));
        i32(int32_t(name.size()));
        i32(0); // float32
        for (int32_t n : shape)
            i32(n);
        raw(name.data(), name.size());
        if (values.empty()) {
            const std::vector<float> zeros(count, 0.0f);
            raw(zeros.data(), zeros.size() * sizeof(float));
        } else {
            raw(values.data(), values.size() * sizeof(float));
        }
    }
    bool ok() const { return ok_; }

private:
    QFile &file_;
    bool ok_ = true;
};

void attentionBlock(Writer &w, const std::string &prefix, int n)
{
    w.tensor(prefix + "_ln.weight", {n});
    w.tensor(prefix + "_ln.bias", {n});
    const std::string attn = prefix + ".";
    w.tensor(attn + "query.weight", {n, n});
    w.tensor(attn + "query.bias", {n});
    // Whisper's key projection has no bias, so none is written for it.
    w.tensor(attn + "key.weight", {n, n});
    w.tensor(attn + "value.weight", {n, n});
    w.tensor(attn + "value.bias", {n});
    w.tensor(attn + "out.weight", {n, n});
    w.tensor(attn + "out.bias", {n});
}

// The prefix must already end in a dot here, whereas attentionBlock adds its own.
void mlpBlock(Writer &w, const std::string &prefix, int n)
{
    w.tensor(prefix + "mlp_ln.weight", {n});
    w.tensor(prefix + "mlp_ln.bias", {n});
    w.tensor(prefix + "mlp.0.weight", {n, 4 * n});
    w.tensor(prefix + "mlp.0.bias", {4 * n});
    w.tensor(prefix + "mlp.2.weight", {4 * n, n});
    w.tensor(prefix + "mlp.2.bias", {n});
}

} // namespace

bool writeGgmlWhisperModel(const QString &path, const GgmlWhisperModelSpec &spec)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    Writer w(file);
    const int n = spec.state;
    w.u32(0x67676d6c); // "ggml"
    for (int32_t v : {vocabularySize, audioContext, n, spec.heads, spec.audioLayers, spec.textContext, n, spec.heads,
                      spec.textLayers, melBands, 0 /* float32 */})
        w.i32(v);
    // Mel filter bank: each band sums a few neighbouring bins.
    w.i32(melBands);
    w.i32(fftBins);
    std::vector<float> filters(std::size_t(melBands) * fftBins, 0.0f);
    // One bin per band gets weight 1, from bin 1 for band 0 to bin 159 for band 79, within the 201
    // bins.
    for (int band = 0; band < melBands; ++band)
        filters[std::size_t(band) * fftBins + std::size_t(band * 2 + 1)] = 1.0f;
    w.raw(filters.data(), filters.size() * sizeof(float));
    // Only the byte tokens are spelled out; the library names the rest.
    w.i32(256);
    // Each entry is a length and its bytes. Writing them in order makes a token's id equal its
    // byte value, which the embedding below relies on.
    for (int byte = 0; byte < 256; ++byte) {
        w.u32(1);
        const char c = char(byte);
        w.raw(&c, 1);
    }

    w.tensor("encoder.positional_embedding", {n, audioContext});
    w.tensor("encoder.conv1.weight", {3, melBands, n});
    w.tensor("encoder.conv1.bias", {1, n});
    w.tensor("encoder.conv2.weight", {3, n, n});
    w.tensor("encoder.conv2.bias", {1, n});
    w.tensor("encoder.ln_post.weight", {n});
    w.tensor("encoder.ln_post.bias", {n});
    for (int layer = 0; layer < spec.audioLayers; ++layer) {
        const std::string block = "encoder.blocks." + std::to_string(layer) + ".";
        mlpBlock(w, block, n);
        attentionBlock(w, block + "attn", n);
    }

    // Logits are the final hidden state (the norm's bias, its weight being
    // zero) against each token's embedding: dimension 0 scores text,
    // dimension 1 scores timestamps.
    w.tensor("decoder.positional_embedding", {n, spec.textContext});
    std::vector<float> embedding(std::size_t(n) * vocabularySize, 0.0f);
    // Token t's row starts at n * t, so 'A' (65) with n = 8 sets element 520. The cast to uint8_t
    // keeps bytes above 127 from giving a negative index.
    embedding[std::size_t(n) * std::size_t(uint8_t(spec.favouredByte)) + 0] = 1.0f;
    // With the default of 50 this is token 50414. The vocabulary ends at 51864, so
    // favouredTimestamp must lie within 0 to 1500.
    embedding[std::size_t(n) * std::size_t(tokenBeginTimestamps + spec.favouredTimestamp) + 1] = 1.0f;
    w.tensor("decoder.token_embedding.weight", {n, vocabularySize}, embedding);
    w.tensor("decoder.ln.weight", {n});
    std::vector<float> finalBias(std::size_t(n), 0.0f);
    // The favoured byte thus scores 30, the timestamp 20 and other tokens 0, so text wins wherever
    // both are allowed. Two dimensions are used, so the state must be at least 2.
    finalBias[0] = 30.0f;
    finalBias[1] = 20.0f;
    w.tensor("decoder.ln.bias", {n}, finalBias);
    for (int layer = 0; layer < spec.textLayers; ++layer) {
        const std::string block = "decoder.blocks." + std::to_string(layer) + ".";
        mlpBlock(w, block, n);
        attentionBlock(w, block + "attn", n);
        attentionBlock(w, block + "cross_attn", n);
    }
    // QFile buffers its writes, so an error such as a full disk may appear only at the flush.
    return w.ok() && file.flush();
}

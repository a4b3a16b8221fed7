#!/usr/bin/python3
"""Writes a tiny model shaped like SenseVoice, with its tokens, for tests.

Its inputs and outputs are the real model's: features [N, T, 560], their
lengths, a language id and a text-normalisation id in; logits [N, T + 4, V]
out, the first four frames being the language, emotion, event and
normalisation tags. It recognises nothing: each feature frame whose mean
log-mel energy lies above digital silence becomes the one text token, every
other frame a blank, and the language frame echoes the language asked for
(auto answers zh).

usage: make_sensevoice_model.py OUTPUT_FOLDER [MODEL_BYTES TOKENS_BYTES]

With the two sizes, the model carries a padding metadata entry and the
token list unused filler tokens, so the files have exactly those sizes (a
download is only complete at the published sizes).
"""

import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

TOKENS = ["<blank>", "<|zh|>", "<|en|>", "<|yue|>", "<|ja|>", "<|ko|>", "<|nospeech|>",
          "<|NEUTRAL|>", "<|Speech|>", "<|withitn|>", "<|woitn|>", "嗨"]
VOCAB = len(TOKENS)
TEXT = TOKENS.index("嗨")
FEATURES = 80 * 7
# Digital silence gives log-mel energies near log(FLT_EPSILON), about -16.
SOUND_LEVEL = -10.0


def constant(name, array):
    return helper.make_node("Constant", [], [name], value=numpy_helper.from_array(array, name + "_value"))


def build():
    nodes = []
    text_weight = np.zeros(VOCAB, dtype=np.float32)
    text_weight[TEXT] = 1.0
    other_bias = np.full(VOCAB, -100.0, dtype=np.float32)
    other_bias[0] = 0.0
    other_bias[TEXT] = 0.0
    tags = np.full((1, 3, VOCAB), -100.0, dtype=np.float32)
    for frame, token in enumerate(["<|NEUTRAL|>", "<|Speech|>", "<|withitn|>"]):
        tags[0, frame, TOKENS.index(token)] = 100.0

    nodes += [
        constant("level", np.array(-SOUND_LEVEL, dtype=np.float32)),
        constant("text_weight", text_weight),
        constant("other_bias", other_bias),
        constant("tags", tags),
        constant("one", np.array(1, dtype=np.int32)),
        constant("depth", np.array([VOCAB], dtype=np.int64)),
        constant("on_off", np.array([-100.0, 100.0], dtype=np.float32)),
        constant("axis1", np.array([1], dtype=np.int64)),
        constant("zero64", np.array([0], dtype=np.int64)),
        constant("tail_shape", np.array([3, VOCAB], dtype=np.int64)),
        # Body: one frame per feature frame.
        helper.make_node("ReduceMean", ["x"], ["mean"], axes=[2], keepdims=1),
        helper.make_node("Add", ["mean", "level"], ["score"]),
        helper.make_node("Mul", ["score", "text_weight"], ["weighted"]),
        helper.make_node("Add", ["weighted", "other_bias"], ["body"]),
        # Language frame: the id asked for, auto (0) answering zh (1).
        helper.make_node("Max", ["language", "one"], ["language_id"]),
        helper.make_node("Cast", ["language_id"], ["language_id64"], to=TensorProto.INT64),
        helper.make_node("OneHot", ["language_id64", "depth", "on_off"], ["language_row"], axis=-1),
        helper.make_node("Unsqueeze", ["language_row", "axis1"], ["language_frame"]),
        # The three fixed tags, one copy per batch entry.
        helper.make_node("Shape", ["x"], ["x_shape"]),
        helper.make_node("Slice", ["x_shape", "zero64", "axis1"], ["batch"]),
        helper.make_node("Concat", ["batch", "tail_shape"], ["tags_shape"], axis=0),
        helper.make_node("Expand", ["tags", "tags_shape"], ["tag_frames"]),
        helper.make_node("Concat", ["language_frame", "tag_frames", "body"], ["logits"], axis=1),
    ]
    graph = helper.make_graph(
        nodes, "sensevoice_shaped",
        [helper.make_tensor_value_info("x", TensorProto.FLOAT, ["N", "T", FEATURES]),
         helper.make_tensor_value_info("x_length", TensorProto.INT32, ["N"]),
         helper.make_tensor_value_info("language", TensorProto.INT32, ["N"]),
         helper.make_tensor_value_info("text_norm", TensorProto.INT32, ["N"])],
        [helper.make_tensor_value_info("logits", TensorProto.FLOAT, ["N", "U", VOCAB])])
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 13)], producer_name="klemvo-tests")
    model.ir_version = 8
    meta = {
        "vocab_size": VOCAB, "blank_id": 0, "lfr_window_size": 7, "lfr_window_shift": 6,
        "normalize_samples": 1, "with_itn": TOKENS.index("<|withitn|>"),
        "without_itn": TOKENS.index("<|woitn|>"), "lang_auto": 0, "lang_zh": 1, "lang_en": 2,
        "lang_yue": 3, "lang_ja": 4, "lang_ko": 5,
        "neg_mean": ",".join(["0"] * FEATURES), "inv_stddev": ",".join(["1"] * FEATURES),
    }
    for key, value in meta.items():
        entry = model.metadata_props.add()
        entry.key = key
        entry.value = str(value)
    onnx.checker.check_model(model)
    return model


def padded_model(size):
    model = build()
    entry = model.metadata_props.add()
    entry.key = "padding"
    length = max(0, size - model.ByteSize() - 16)
    # The entry's length prefixes grow with it; settle on the exact size.
    for _ in range(8):
        entry.value = "0" * length
        missing = size - model.ByteSize()
        if missing == 0:
            return model
        length += missing
    raise SystemExit(f"cannot pad the model to {size} bytes")


def token_lines(size):
    lines = [f"{token} {index}\n" for index, token in enumerate(TOKENS)]
    if size is None:
        return "".join(lines)
    used = sum(len(line.encode("utf-8")) for line in lines)
    index = len(TOKENS)
    while True:
        line = f"<unused{index}> {index}\n"
        if size - used < 2 * len(line):
            break
        lines.append(line)
        used += len(line)
        index += 1
    # The last filler token takes up whatever is left.
    rest = size - used
    stem = f"<unused{index}"
    tail = f"> {index}\n"
    fill = rest - len(stem) - len(tail)
    if fill < 0:
        raise SystemExit(f"cannot pad the tokens to {size} bytes")
    lines.append(stem + "x" * fill + tail)
    return "".join(lines)


def main():
    folder = sys.argv[1]
    model_size = int(sys.argv[2]) if len(sys.argv) > 3 else None
    tokens_size = int(sys.argv[3]) if len(sys.argv) > 3 else None
    os.makedirs(folder, exist_ok=True)
    model = build() if model_size is None else padded_model(model_size)
    with open(os.path.join(folder, "model.int8.onnx"), "wb") as out:
        out.write(model.SerializeToString())
    with open(os.path.join(folder, "tokens.txt"), "w", encoding="utf-8", newline="\n") as tokens:
        tokens.write(token_lines(tokens_size))


if __name__ == "__main__":
    main()

#!/bin/sh
# Builds a fuzzer with clang and libFuzzer and runs it.
#   fuzz/run.sh [seconds] [srt|ffprobe]     (default 60 s, srt)
# The build goes to $KLEMVO_FUZZ_BUILD (default: build-fuzz beside fuzz/). The
# normal build links the same targets with a corpus replay instead
# (`ctest -L fuzz`).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${KLEMVO_FUZZ_BUILD:-$here/../build-fuzz}
seconds=${1:-60}
which=${2:-srt}

# The libraries the targets link are instrumented for coverage; only the
# fuzz targets themselves link libFuzzer.
cmake -S "$here/.." -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKLEMVO_BUILD_TESTS=OFF -DKLEMVO_LIBFUZZER=ON \
    "-DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link,address" "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address" \
    >/dev/null
case "$which" in
srt)
    ninja -C "$build" -j3 srt_reader_fuzzer
    # New inputs the fuzzer finds go to the build folder; the seeds stay as committed.
    mkdir -p "$build/corpus"
    exec "$build/fuzz/srt_reader_fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
        -print_final_stats=1 -dict="$here/srt.dict" "$build/corpus" "$here/corpus"
    ;;
ffprobe)
    ninja -C "$build" -j3 ffprobe_json_fuzzer
    mkdir -p "$build/ffprobe-corpus"
    exec "$build/fuzz/ffprobe_json_fuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
        -print_final_stats=1 -dict="$here/ffprobe.dict" "$build/ffprobe-corpus" "$here/ffprobe-corpus"
    ;;
*)
    echo "usage: $0 [seconds] [srt|ffprobe]" >&2
    exit 2
    ;;
esac

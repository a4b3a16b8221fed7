#!/bin/sh
# Builds a fuzzer with clang and runs it.
#   fuzz/run.sh [seconds] [srt|ffprobe]     (default 60 s, srt)
# The build goes to $KLEMVO_FUZZ_BUILD (default: build-fuzz beside fuzz/).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${KLEMVO_FUZZ_BUILD:-$here/../build-fuzz}
seconds=${1:-60}
which=${2:-srt}

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
case "$which" in
srt)
    ninja -C "$build" -j3 srt_reader_fuzzer
    # New inputs the fuzzer finds go to the build folder; the seeds stay as committed.
    mkdir -p "$build/corpus"
    exec "$build/srt_reader_fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
        -print_final_stats=1 -dict="$here/srt.dict" "$build/corpus" "$here/corpus"
    ;;
ffprobe)
    ninja -C "$build" -j3 ffprobe_json_fuzzer
    mkdir -p "$build/ffprobe-corpus"
    exec "$build/ffprobe_json_fuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
        -print_final_stats=1 -dict="$here/ffprobe.dict" "$build/ffprobe-corpus" "$here/ffprobe-corpus"
    ;;
*)
    echo "usage: $0 [seconds] [srt|ffprobe]" >&2
    exit 2
    ;;
esac

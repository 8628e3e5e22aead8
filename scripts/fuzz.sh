#!/usr/bin/env bash
# Builds the record-stream fuzz target with clang's libFuzzer (and address and undefined-behaviour
# sanitizers) and runs it for the given seconds (default 60) from a seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
seconds=${1:-60}
out=build-fuzz
mkdir -p "$out/corpus"
sources=(platform/serialization/*.cpp platform/base/*.cpp platform/io/*.cpp)
flags=(-std=c++20 -O1 -g -I. -fno-omit-frame-pointer)
clang++-14 "${flags[@]}" "${sources[@]}" fuzz/MakeSeeds.cpp -lfmt -o "$out/make-seeds"
"$out/make-seeds" "$out/corpus"
clang++-14 "${flags[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  "${sources[@]}" fuzz/RecordStreamFuzz.cpp -lfmt -o "$out/record-stream-fuzz"
"$out/record-stream-fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "$out/corpus"

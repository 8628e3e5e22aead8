#!/usr/bin/env bash
# Builds the record fuzz targets with clang's libFuzzer (and address and undefined-behaviour
# sanitizers) and runs each for its share of the given seconds (default 60) from seed corpora:
#   record-stream  stream reader and writer
#   record-dump    stream to JSON (`records dump`)
#   record-json    JSON to records to stream (`records write`), each kind
#   record-typed   stream to the records the game loads, each kind
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
seconds=${1:-60}
out=build-fuzz
targets=(record-stream record-dump record-json record-typed)
declare -A target_source=([record-stream]=RecordStreamFuzz [record-dump]=RecordDumpFuzz
  [record-json]=RecordJsonFuzz [record-typed]=RecordTypedFuzz)
declare -A target_seeds=([record-stream]=stream [record-dump]=stream [record-json]=json [record-typed]=stream)
declare -A target_options=([record-json]=-dict=fuzz/json.dict)

# The record classes of the four kinds and what they stand on; nothing of the engine beyond that.
sources=(platform/serialization/*.cpp platform/base/*.cpp platform/io/FileSystem.cpp platform/math/*.cpp
  platform/core/Time.cpp platform/core/Handle.cpp robots/files/CustomKranixRecord.cpp robots/files/CustomKranixComponentRecord.cpp
  robots/files/TransformSound.cpp robots/ai/CustomKranixAI{Function,State,LogicStatement,Condition,Action}.cpp sandbox/Map.cpp
  sandbox/BuildingPrefab.cpp foundation/progress/ShopRegistry.cpp app/RecordTool.cpp)
flags=(-std=c++20 -O1 -g -I. -fno-omit-frame-pointer -fsanitize=address,undefined
  -fno-sanitize-recover=undefined)
mkdir -p "$out/obj"
objects=()
for s in "${sources[@]}"; do
  o="$out/obj/${s//\//_}.o"
  objects+=("$o")
  clang++-14 "${flags[@]}" -fsanitize=fuzzer-no-link -c "$s" -o "$o" &
  while (( $(jobs -rp | wc -l) >= ${FUZZ_JOBS:-5} )); do wait -n; done
done
for p in $(jobs -p); do wait "$p"; done

clang++-14 "${flags[@]}" "${objects[@]}" fuzz/MakeSeeds.cpp -lfmt -o "$out/make-seeds"
rm -rf "$out/seeds"
mkdir -p "$out/seeds/stream" "$out/seeds/json"
"$out/make-seeds" "$out/seeds"

share=$(( seconds / ${#targets[@]} ))
(( share > 0 )) || share=1
for t in "${targets[@]}"; do
  clang++-14 "${flags[@]}" -fsanitize=fuzzer "${objects[@]}" "fuzz/${target_source[$t]}.cpp" -lfmt \
    -o "$out/$t-fuzz"
done
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t"
  # New inputs go to the first folder; the seeds stay as made. Seeds are far below max_len.
  "$out/$t-fuzz" -max_total_time="$share" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out/$t-" -print_final_stats=1 ${target_options[$t]:-} "$out/corpus/$t" "$out/seeds/${target_seeds[$t]}"
done

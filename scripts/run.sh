#!/usr/bin/env bash
# Sets up, builds and runs a headless demo battle: one of each preset unit a side. Arguments, when
# given, go to `kranix battle` instead (for example --demo turtles --per-team 6 --seed 3).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target kranix
if [ $# -eq 0 ]; then
  set -- --demo mixed
fi
exec ./build/app/kranix battle "$@"

#!/usr/bin/env bash
# Sets up, builds and runs a headless demo battle of Turtles. Extra arguments go to
# `kranix battle` (for example --per-team 6 --seed 3).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target kranix
exec ./build/app/kranix battle --demo turtles "$@"

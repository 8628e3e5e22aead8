#!/usr/bin/env bash
# Sets up, builds and runs the game headless. Extra arguments go to `kranix run`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target kranix
exec ./build/app/kranix run "$@"

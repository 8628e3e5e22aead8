#!/usr/bin/env bash
# Quick checks before any build: every tracked source is formatted by the root .clang-format, and
# every header compiles on its own (included twice, so a missing #pragma once shows too).
# Usage: scripts/check.sh [headers|format]   (both when no argument)
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
what=${1:-all}
case $what in
all | headers | format) ;;
*)
    echo "usage: scripts/check.sh [headers|format]" >&2
    exit 2
    ;;
esac

# One header on its own, with the include paths its module has in CMake: Bullet and Detour are
# private to platform/physics and platform/navigation, so a header elsewhere that leaks them fails.
check_header() {
    local header=$1 paths=(-I.)
    case $header in
    platform/physics/*) paths+=(-isystem /usr/include/bullet) ;;
    platform/navigation/*) paths+=(-isystem /usr/include/recastnavigation) ;;
    esac
    local errors
    if ! errors=$(printf '#include "%s"\n#include "%s"\n' "$header" "$header" |
        "${CXX:-c++}" -std=c++20 -fsyntax-only "${paths[@]}" -x c++ - 2>&1); then
        printf 'header %s does not compile on its own:\n%s\n' "$header" "$(head -n 20 <<<"$errors")"
        return 1
    fi
}
export -f check_header

check_headers() {
    git ls-files -z '*.h' | xargs -0 -P "$jobs" -I{} bash -c 'check_header "$1"' _ {}
}

# The machine's clang-format: plain, or the newest versioned one.
find_clang_format() {
    if command -v clang-format >/dev/null; then
        echo clang-format
        return
    fi
    compgen -c clang-format- | grep -E '^clang-format-[0-9]+$' | sort -t- -k3 -n | tail -n 1
}

check_format() {
    local clang_format
    clang_format=$(find_clang_format)
    if [ -z "$clang_format" ]; then
        echo "check: no clang-format found (scripts/setup.sh installs it)" >&2
        return 1
    fi
    git ls-files -z '*.h' '*.cpp' | xargs -0 -P "$jobs" -n 32 "$clang_format" --dry-run --Werror
}

status=0
# Formatting first: it takes a second, the headers half a minute.
if [ "$what" = all ] || [ "$what" = format ]; then
    if check_format; then echo "check: sources are clang-formatted"; else status=1; fi
fi
if [ "$what" = all ] || [ "$what" = headers ]; then
    if check_headers; then echo "check: headers compile on their own"; else status=1; fi
fi
if [ "$status" -ne 0 ]; then
    echo "check: FAILED" >&2
fi
exit "$status"

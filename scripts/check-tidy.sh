#!/bin/sh
# clang-tidy over the project's own sources, with the checks of the root .clang-tidy.
# Usage: scripts/check-tidy.sh BUILD_DIR   (a configured build: CMake writes compile_commands.json)
# TIDY_JOBS sets how many files are checked at once (default: every processor).
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
run-clang-tidy-16 -quiet -j "${TIDY_JOBS:-$(nproc)}" -p "$build" \
    "$(pwd)/(src|tests|bench)/"

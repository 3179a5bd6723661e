#!/bin/sh
# clang-tidy over the project's own sources, with the checks of the root .clang-tidy.
# Usage: scripts/check-tidy.sh BUILD_DIR   (configured with compile_commands.json)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
run-clang-tidy-16 -quiet -p "$build" -warnings-as-errors='*' "$(pwd)/(src|tests|bench)/" 

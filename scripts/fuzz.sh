#!/bin/sh
# Builds the fuzz targets with clang and runs each for SECONDS (default 60) on its seed corpus.
# Usage: scripts/fuzz.sh [SECONDS]   (FUZZ_BUILD_DIR chooses the build folder)
set -eu

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${FUZZ_JOBS:-6}

for tool in clang-16 clang++-16; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "fuzz.sh: $tool is missing; install clang-16 and libclang-rt-16-dev (scripts/packages.txt)" >&2
        exit 1
    fi
done

cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 >/dev/null
cmake --build "$build" -j "$jobs"

status=0
for source in "$root"/fuzz/fuzz_*.cpp; do
    name=$(basename "$source" .cpp)
    seeds=$root/fuzz/corpus/${name#fuzz_}
    seeds=${seeds%_reader} # fuzz_project_reader.cpp: fuzz/corpus/project/
    # New inputs go to a scratch corpus so that the committed seeds stay as they are.
    work=$build/corpus/$name
    mkdir -p "$work" "$build/artifacts"
    echo "fuzz.sh: running $name for $seconds s"
    # A fixed seed (FUZZ_SEED) makes a run repeatable, so a finding shows again where it was
    # found; set FUZZ_SEED=0 for a fresh one each run.
    if ! "$build/$name" -seed="${FUZZ_SEED:-1}" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -artifact_prefix="$build/artifacts/$name-" -print_final_stats=1 \
        "$work" "$seeds"; then
        status=1
    fi
done
exit $status

#!/bin/sh
# clang-tidy over the project's own sources, with the checks of the root .clang-tidy (tests/ has
# its own on top). Prints each finding once, sorted, as "file:line:column: check: message", and
# fails when there is any.
# Usage: scripts/check-tidy.sh [BUILD_DIR]   (a configured build: CMake writes compile_commands.json)
# TIDY_JOBS sets how many files are checked at once (default: every processor).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-${NIVLARO_BUILD_DIR:-build}}
if [ ! -f "$build/compile_commands.json" ]; then
    echo "check-tidy: no $build/compile_commands.json; configure the build first" >&2
    exit 2
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
run-clang-tidy-16 -quiet -j "${TIDY_JOBS:-$(nproc)}" -p "$build" "$root/(src|tests|bench)/" \
    >"$log" 2>&1 || status=$?
# A header is reported once for every file that includes it, under as many spellings of its path.
findings=$(sed -n 's/^\(\/[^:]*\):\([0-9]*\):\([0-9]*\): \(warning\|error\): \(.*\) \[\([^],]*\)[^]]*\]$/\1\t\2:\3: \6: \5/p' "$log" |
    while IFS="$(printf '\t')" read -r file rest; do
        printf '%s:%s\n' "$(realpath -m --relative-to="$root" "$file")" "$rest"
    done | LC_ALL=C sort -u -t: -k1,1 -k2,2n -k3,3n -k4)
if [ -n "$findings" ]; then
    printf '%s\n' "$findings"
    echo "check-tidy: $(printf '%s\n' "$findings" | wc -l) finding(s)"
    exit 1
fi
if [ "$status" -ne 0 ]; then
    # No finding, yet clang-tidy failed: show why.
    tail -n 40 "$log"
    echo "check-tidy: clang-tidy failed (status $status)"
    exit 1
fi
echo "check-tidy: no findings"

#!/bin/sh
# Fails when a C++ file differs from what the root .clang-format gives (Debian clang-format 14).
set -eu
cd "$(dirname "$0")/.."
git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run -Werror

#!/usr/bin/env bash
# Installs what is missing, builds the two programs and makes the Debian package of them in the
# project's folder: nivlaro_VERSION_amd64.deb. With --check, also checks it (check-package.sh).
# Usage: scripts/package.sh [--check]   (NIVLARO_BUILD_DIR chooses the build folder)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
check=false
case ${1-} in
"") ;;
--check) check=true ;;
*)
    echo "usage: scripts/package.sh [--check]" >&2
    exit 2
    ;;
esac
"$root/scripts/setup.sh"
build="${NIVLARO_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$(nproc)" --target nivlaro nivlaro-cli nivlaro_packaging
(cd "$build" && cpack -G DEB >"$build/cpack.log") || {
    cat "$build/cpack.log" >&2
    exit 1
}
made=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' "$build/cpack.log")
package="$root/$(basename "$made")"
mv -f "$made" "$package"
echo "package.sh: $package"
if $check; then
    "$root/scripts/check-package.sh" "$package"
fi

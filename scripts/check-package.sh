#!/usr/bin/env bash
# Checks a Debian package of Nivlaro as a user's system would take it: lintian, the AppStream
# metadata, the menu entry and the file types, and both programs run from the unpacked files.
# Usage: scripts/check-package.sh nivlaro_VERSION_amd64.deb
set -euo pipefail
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    echo "usage: scripts/check-package.sh PACKAGE.deb" >&2
    exit 2
fi
package=$1
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT

# Any error or warning fails; the informational tags are listed.
lintian --fail-on error,warning --display-info "$package"

dpkg-deb -x "$package" "$unpacked"
share=$unpacked/usr/share
appstreamcli validate --no-net "$share/metainfo/io.github.nivlaro.Nivlaro.metainfo.xml"
desktop-file-validate "$share/applications/nivlaro.desktop"
# The file types' definitions compile into a database of their own (a copy, not the package's).
cp -r "$share/mime" "$unpacked/mime"
XDG_DATA_HOME=$unpacked update-mime-database "$unpacked/mime"
for type in application/x-nivlaro-project application/x-nivlaro-water-balance; do
    if [ ! -f "$unpacked/mime/$type.xml" ]; then
        echo "check-package.sh: the package defines no file type $type" >&2
        exit 1
    fi
done

# What lintian takes no note of: the guide and examples, the completion, the icons' sizes.
expected=(doc/nivlaro/user-guide.html doc/nivlaro/examples/riverside-zone.nfa
    bash-completion/completions/nivlaro-cli icons/hicolor/scalable/apps/nivlaro.svg)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("icons/hicolor/${size}x$size/apps/nivlaro.png")
done
for file in "${expected[@]}"; do
    if [ ! -f "$share/$file" ]; then
        echo "check-package.sh: the package has no /usr/share/$file" >&2
        exit 1
    fi
done

"$unpacked/usr/bin/nivlaro-cli" --version
"$unpacked/usr/bin/nivlaro" --help
echo "check-package.sh: $(basename "$package") passed"

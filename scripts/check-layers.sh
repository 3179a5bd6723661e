#!/bin/sh
# Fails when a file includes a header of a higher layer. Layers, lowest first: model, files,
# analysis (the engine: no Qt), then the tool and the GUI; in the GUI the common folder sits
# below the windows, and of the windows only the main window includes another folder's.
set -eu
cd "$(dirname "$0")/.."
status=0

# forbid FOLDER PATTERN WHY: every include line under FOLDER matching PATTERN is a finding.
forbid() {
    found=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*$2" "$1" \
        --include='*.h' --include='*.cpp' || true)
    if [ -n "$found" ]; then
        printf '%s\n' "$found" | sed "s|\$|   <- $3|"
        status=1
    fi
}

for engine in src/model src/files src/analysis; do
    forbid "$engine" '<Q' 'the engine uses no Qt'
    forbid "$engine" '"(gui|cli|app)/' 'the engine includes no tool or window'
done
forbid src/model '"(files|analysis)/' 'the model is the lowest layer'
forbid src/files '"analysis/' 'files sit below analysis'
forbid src/cli '"(gui|app)/' 'the tool uses the engine only'
forbid src/cli '<Q' 'the tool uses no Qt'
forbid src/gui '"(cli|app)/' 'the windows include no executable'
forbid src/gui/common '"gui/[^c]' 'the common folder sits below the windows'
for feature in src/gui/*/; do
    name=$(basename "$feature")
    case "$name" in common | main) continue ;; esac
    found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"gui/' "$feature" \
        --include='*.h' --include='*.cpp' | grep -vE "\"gui/(common|$name)/" || true)
    if [ -n "$found" ]; then
        printf '%s\n' "$found" | sed 's|$|   <- a window uses the common folder, not another window|'
        status=1
    fi
done
exit "$status"

#!/bin/sh
# Regenerates tests/golden from a built nivlaro-cli: every fixture and example through
# table, report, graph, indicators, sensitivity --seed, resave, summary and alarms; every water
# balance fixture through balance, alone and with --zones over two fixture projects (run from
# the root, so that the projects' names stay relative); and the logger zone of
# tests/fixtures/logger (two inlets, one outlet) through nights and import, run in its folder.
# Run it only in a commit that changes an output on purpose, and say so in the commit message.
# Usage: scripts/update-golden.sh PATH/TO/nivlaro-cli
set -eu
cli=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/tests/golden
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
rm -f "$out"/*.out "$out"/*.err
for input in "$root"/tests/fixtures/*.nfa "$root"/examples/*.nfa; do
    name=$(basename "$input" .nfa)
    for command in table report graph indicators sensitivity resave summary alarms; do
        case $command in
        sensitivity) set -- sensitivity "$input" --seed 12345 ;;
        resave) set -- resave "$input" "$tmp/resaved.nfa" ;;
        *) set -- "$command" "$input" ;;
        esac
        rm -f "$tmp/resaved.nfa"
        status=0
        "$cli" "$@" >"$tmp/stdout" 2>"$tmp/stderr" || status=$?
        if [ "$command" = resave ] && [ -f "$tmp/resaved.nfa" ]; then
            cat "$tmp/resaved.nfa" >>"$tmp/stdout"
        fi
        if [ "$command" = summary ]; then
            # its File column is the path as given
            sed "s|$root/||g" "$tmp/stdout" >"$out/$name.$command.out"
        else
            cp "$tmp/stdout" "$out/$name.$command.out"
        fi
        { echo "exit $status"; sed "s|$root/||g; s|$tmp/||g" "$tmp/stderr"; } >"$out/$name.$command.err"
    done
done
for input in "$root"/tests/fixtures/*.nwb; do
    name=$(basename "$input" .nwb)
    for run in balance balance-zones; do
        set -- balance "tests/fixtures/$name.nwb"
        if [ "$run" = balance-zones ]; then
            set -- "$@" --zones tests/fixtures/two_zones.nfa tests/fixtures/with_profile.nfa
        fi
        status=0
        (cd "$root" && "$cli" "$@") >"$tmp/stdout" 2>"$tmp/stderr" || status=$?
        cp "$tmp/stdout" "$out/$name.$run.out"
        { echo "exit $status"; sed "s|$root/||g" "$tmp/stderr"; } >"$out/$name.$run.err"
    done
done

# The logger zone, run in its folder so that the file names stored are as typed.
zone="north.csv --inlet east.csv --outlet outlet.csv:Outlet:m3/h"
for command in nights import; do
    rm -f "$tmp/imported.nfa" "$tmp/imported.nfa.json"
    status=0
    case $command in
    nights) (cd "$root/tests/fixtures/logger" && "$cli" nights $zone) \
        >"$tmp/stdout" 2>"$tmp/stderr" || status=$? ;;
    import) (cd "$root/tests/fixtures/logger" &&
        "$cli" import ../../../examples/riverside-zone.nfa $zone --out "$tmp/imported.nfa") \
        >"$tmp/stdout" 2>"$tmp/stderr" || status=$? ;;
    esac
    for written in "$tmp/imported.nfa" "$tmp/imported.nfa.json"; do
        if [ -f "$written" ]; then cat "$written" >>"$tmp/stdout"; fi
    done
    cp "$tmp/stdout" "$out/two_inlets_one_outlet.$command.out"
    { echo "exit $status"; sed "s|$root/||g; s|$tmp/||g" "$tmp/stderr"; } \
        >"$out/two_inlets_one_outlet.$command.err"
done

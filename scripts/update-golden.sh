#!/bin/sh
# Regenerates tests/golden from a built nivlaro-cli: every fixture and example through
# table, report, graph, indicators, sensitivity --seed, resave, summary and alarms. Run it only in a commit that
# changes an output on purpose, and say so in the commit message.
# Usage: scripts/update-golden.sh PATH/TO/nivlaro-cli
set -eu
cli=$1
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

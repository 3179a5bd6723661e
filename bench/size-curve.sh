#!/bin/sh
# The size curve of nivlaro-cli table, resave and report: time per zone from 10,000 to
# 4,000,000 zones, on 4 cores and on 2, as a table (size-curve.txt) and a plot
# (size-curve.png) beside this script. Runs bench_core_stream twice (taskset -c 0-3, then
# 0,1; its files go to TMPDIR, about 2.5 GB at most), or plots the CSV of two earlier runs.
# Usage: bench/size-curve.sh BUILD_DIR
#        bench/size-curve.sh --plot FOUR_CORES.csv TWO_CORES.csv
# Needs gnuplot (gnuplot-nox).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = --plot ]; then
    four=$2
    two=$3
else
    bench=${1:?usage: size-curve.sh BUILD_DIR}/bin/bench_core_stream
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    four=$work/four.csv
    two=$work/two.csv
    taskset -c 0-3 "$bench" --benchmark_repetitions=3 --benchmark_out_format=csv \
        --benchmark_out="$four" >/dev/null
    taskset -c 0,1 "$bench" --benchmark_repetitions=3 --benchmark_out_format=csv \
        --benchmark_out="$two" >/dev/null
fi

# The medians' rows as: command zones us_per_zone ratio peak_MB
medians() {
    awk -F, '
        /^name,/ {
            for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); column[$i] = i }
            next
        }
        /_median"/ {
            split($1, part, "/")
            command = tolower(substr(part[1], 5)) # "BM_Table -> table
            ratio = $column["x_yardstick"]
            print command, part[2], $column["us_per_zone"], ratio, $column["peak_MB"]
        }' "$1"
}
data=$(mktemp)
trap 'rm -f "$data"; [ -n "${work:-}" ] && rm -rf "$work"' EXIT
{
    printf '# command zones us_per_zone_4 ratio_4 peak_MB_4 us_per_zone_2 ratio_2 peak_MB_2\n'
    medians "$four" | sort >"$data.4"
    medians "$two" | sort >"$data.2"
    join -j1 -o 1.1,1.2,1.3,1.4,2.2,2.3,2.4 \
        "$(sed 's/ /_/' "$data.4" | sort >"$data.4j" && echo "$data.4j")" \
        "$(sed 's/ /_/' "$data.2" | sort >"$data.2j" && echo "$data.2j")" |
        sed 's/_/ /' | sort -k1,1 -k2,2n
} >"$data"
rm -f "$data.4" "$data.2" "$data.4j" "$data.2j"
{
    printf '%-8s %10s %14s %8s %9s %14s %8s %9s\n' command zones 'us/zone 4c' 'x 4c' \
        'MB 4c' 'us/zone 2c' 'x 2c' 'MB 2c'
    grep -v '^#' "$data" | awk '{ printf "%-8s %10d %14.3f %8.2f %9.1f %14.3f %8.2f %9.1f\n",
        $1, $2, $3, $4, $5, $6, $7, $8 }'
} >"$here/size-curve.txt"
cat "$here/size-curve.txt"

gnuplot <<PLOT
set terminal pngcairo size 900,560
set output "$here/size-curve.png"
set title "nivlaro-cli: time per zone against the project's size"
set logscale x
set xlabel "zones in the project file"
set ylabel "microseconds per zone (median)"
set key outside right
set grid
set yrange [0:*]
set xtics ("10,000" 1e4, "100,000" 1e5, "1,000,000" 1e6, "4,000,000" 4e6)
set xrange [7e3:6e6]
commands = "table resave report"
rows(c) = "< grep '^".c." ' $data"
plot for [i = 1:3] rows(word(commands, i)) using 2:3 with linespoints lw 2 lc i \
         title word(commands, i)." (4 cores)", \
     for [i = 1:3] rows(word(commands, i)) using 2:6 with linespoints dt 2 lw 2 lc i \
         title word(commands, i)." (2 cores)"
PLOT
rm -f "$data"
echo "wrote $here/size-curve.txt and $here/size-curve.png"

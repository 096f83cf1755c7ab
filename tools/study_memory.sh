#!/usr/bin/env bash
# The peak memory of whole runs of marvane study on the demonstration gear, on four cores
# (taskset -c 0-3), over a grid of rows and slide angles: a row keeps only its figures, so the
# peak stays the same however many rows there are (it grows only with the angles one row reads
# at a time on each core).
# usage: tools/study_memory.sh [path/to/marvane]     (GNU time: /usr/bin/time)
set -euo pipefail
bin=$(realpath "${1:-build/marvane}")
[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time) is missing: apt-get install time" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"  # no data file here: the demonstration gear
printf '%8s %8s %10s %12s\n' rows angles seconds "peak KiB"
for step in 0.05 0.0025; do
  angles=$(awk -v s="$step" 'BEGIN { printf "%d", 50 / s + 1.5 }')
  for rows in 16 64 256; do
    pn_step=$(awk -v r="$rows" 'BEGIN { printf "%.9f", 4 / (r - 1) }')
    /usr/bin/time -f "%e %M" -o "$work/usage" taskset -c 0-3 \
      "$bin" study --gear demo --vary "pn=18:22:$pn_step" --over="-25:25:$step" --format csv \
      >/dev/null
    read -r seconds peak <"$work/usage"
    printf '%8d %8d %10s %12d\n' "$rows" "$angles" "$seconds" "$peak"
  done
done

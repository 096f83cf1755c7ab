#!/usr/bin/env bash
# Times whole runs of the commands on the demonstration gear, on two cores (taskset -c 0,1): the
# default 21-row table of marvane events, a 10,001-row table (-25:25:0.005) in each format, and a
# trace; then the most memory a 100,000-row CSV holds. The goals: the 10,001-row CSV at most
# 30 ms, the 100,000-row one under 25 MB.
# usage: tools/time_commands.sh [path/to/marvane]     (hyperfine comes with make deps)
set -euo pipefail
bin=$(realpath "${1:-build/marvane}")
command -v hyperfine >/dev/null || { echo "hyperfine is missing: make deps installs it" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"  # no data file here: the demonstration gear
cores="taskset -c 0,1"
hyperfine --warmup 3 --min-runs 20 -N \
  -n "events, default 21 rows" "$cores $bin events" \
  -n "events, 10001 rows, table" "$cores $bin events --angles -25:25:0.005" \
  -n "events, 10001 rows, csv" "$cores $bin events --angles -25:25:0.005 --format csv" \
  -n "events, 10001 rows, json" "$cores $bin events --angles -25:25:0.005 --format json" \
  -n "trace, 361 rows, csv" "$cores $bin trace --angle 20"
# The rows are written as they are done: the memory of a long table is that of a short one.
/usr/bin/time -f "events, 100001 rows, csv: most memory held %M KiB, %e s" \
  $cores "$bin" events --angles -25:25:0.0005 --format csv >/dev/null

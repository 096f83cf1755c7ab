#!/usr/bin/env bash
# Times whole runs of marvane tolerance on the demonstration gear on two cores (taskset -c 0,1):
# a Monte Carlo of 10,000 gears made to tolerance and pin play, each read at the 21 notches of
# -25:25:2.5, with the first-order slopes. The goal is 1 s or less.
# usage: tools/time_tolerance.sh [path/to/marvane]     (hyperfine comes with make deps)
set -euo pipefail
bin=$(realpath "${1:-build/marvane}")
command -v hyperfine >/dev/null || { echo "hyperfine is missing: make deps installs it" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"  # no data file here: the demonstration gear
hyperfine --warmup 1 --min-runs 5 -N \
  -n "tolerance, 10000 gears at 21 notches" \
  "taskset -c 0,1 $bin tolerance --tol 0.005 --pin-clearance 0.002 --samples 10000 --format csv"

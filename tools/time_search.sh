#!/usr/bin/env bash
# Times whole runs of the design search on the demonstration gear on two cores (taskset -c 0,1):
# aq, jt, at, pn and cd within 15 %, the lead kept within 0.01 to 0.10, 20,000 evaluations, each a
# notch table of 14 slide angles. The goal is under 3 seconds. Also a study of 101 rows.
# usage: tools/time_search.sh [path/to/marvane]     (hyperfine comes with make deps)
set -euo pipefail
bin=$(realpath "${1:-build/marvane}")
command -v hyperfine >/dev/null || { echo "hyperfine is missing: make deps installs it" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"  # no data file here: the demonstration gear
cores="taskset -c 0,1"
search="$bin optimise --vary aq --vary jt --vary at --vary pn --vary cd --keep lead>=0.01 --keep lead<=0.10"
hyperfine --warmup 1 --min-runs 5 -N \
  -n "optimise, 20000 evaluations" "$cores $search --evaluations 20000" \
  -n "study, pn=15:25:0.1 (101 rows)" "$cores $bin study --vary pn=15:25:0.1"

#!/usr/bin/env bash
# Times the start of the program on two cores (taskset -c 0,1), beside a C program that does
# nothing: --version, the 21 rows of marvane events, the 10,001-row CSV, an SVG of the ovals and
# a PNG of the gear; for each the shared libraries it had loaded when it ended (LD_DEBUG) and its
# peak memory (/usr/bin/time, the least of five runs). The goals: events at most 5 ms and 5 MB,
# --version within twice the C program. Several programs (a build of main beside this one) are
# timed in the same run.
# usage: tools/time_start.sh [path/to/marvane ...]     (hyperfine comes with make deps)
set -euo pipefail
command -v hyperfine >/dev/null || { echo "hyperfine is missing: make deps installs it" >&2; exit 1; }
[ $# -gt 0 ] || set -- build/marvane
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'int main(void) { return 0; }\n' >"$work/nothing.c"
cc -O2 -o "$work/nothing" "$work/nothing.c"
bins=()
for bin in "$@"; do bins+=("$(realpath "$bin")"); done
cd "$work"  # no data file here: the demonstration gear

# The shared objects the dynamic loader opened for the run, the program's modules among them.
libraries() { LD_DEBUG=files "$@" 2>&1 >/dev/null | grep -c 'generating link map'; }
peak_kb() {
  for _ in 1 2 3 4 5; do taskset -c 0,1 /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; done |
    sort -n | head -1
}

runs=(-n "C program that does nothing" "$work/nothing")
printf '%-40s %-54s %9s %8s\n' program run libraries "peak KB"
printf '%-40s %-54s %9s %8s\n' "nothing.c" "" "$(libraries "$work/nothing")" "$(peak_kb "$work/nothing")"
for bin in "${bins[@]}"; do
  for run in "--version" "events --gear demo" \
    "events --gear demo --angles -25:25:0.005 --format csv" "draw ovals --output ovals.svg" \
    "draw gear --output gear.png"; do
    read -ra words <<<"$run"
    printf '%-40s %-54s %9s %8s\n' "$bin" "$run" \
      "$(libraries "$bin" "${words[@]}")" "$(peak_kb "$bin" "${words[@]}")"
    runs+=(-n "$bin $run" "$bin $run")
  done
done
# Pinned with every run it starts, so that no run pays for starting taskset.
taskset -c 0,1 hyperfine --warmup 5 --min-runs 50 -N "${runs[@]}" 2>&1 | grep -v '^ *$\|Warning\|outliers'


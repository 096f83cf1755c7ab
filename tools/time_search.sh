#!/usr/bin/env bash
# Times whole runs of the design search on the demonstration gear on 1, 2, 4 and 8 cores (taskset
# -c 0, 0-1, 0-3, 0-7): aq, jt, at, pn and cd within 15 %, the lead kept within 0.01 to 0.10,
# 20,000 evaluations, each a notch table of 14 slide angles; then the speed-up and efficiency
# against one core (t1 / (k * tk)), from the least time of the runs. A second program, when
# given, is timed beside the first in the same runs (another build, to compare). Also a study of
# 101 rows on two cores.
# usage: tools/time_search.sh [path/to/marvane [path/to/other/marvane]]
#        (hyperfine comes with make deps; RUNS=N sets the runs of each, default 7)
set -euo pipefail
bins=()
for b in "${1:-build/marvane}" ${2:+"$2"}; do bins+=("$(realpath "$b")"); done
command -v hyperfine >/dev/null || { echo "hyperfine is missing: make deps installs it" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"  # no data file here: the demonstration gear
search="optimise --vary aq --vary jt --vary at --vary pn --vary cd --keep lead>=0.01 --keep lead<=0.10 --evaluations 20000"
args=()
for bin in "${bins[@]}"; do
  for cores in 0 0-1 0-3 0-7; do
    args+=(-n "$bin on cores $cores" "taskset -c $cores $bin $search")
  done
done
hyperfine --warmup 1 --min-runs "${RUNS:-7}" -N --export-json "$work/times.json" "${args[@]}" >&2
python3 - "$work/times.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
by_bin = {}
for r in results:
    bin, cores = r["command"].split(" on cores ")
    by_bin.setdefault(bin, []).append((cores, min(r["times"])))
for bin, rows in by_bin.items():
    print(bin)
    t1 = rows[0][1]
    for cores, t in rows:
        k = 1 if "-" not in cores else int(cores.split("-")[1]) + 1
        print(f"  {k} core{'s' if k > 1 else ' '}  {t * 1000:7.0f} ms  speed-up {t1 / t:4.2f}x"
              f"  efficiency {100 * t1 / (k * t):3.0f} %")
PY
hyperfine --warmup 1 --min-runs 5 -N -n "study, pn=15:25:0.1 (101 rows)" \
  "taskset -c 0,1 ${bins[0]} study --vary pn=15:25:0.1"

#!/usr/bin/env bash
# Times whole headless sessions on the demonstration gear: five oval diagrams, and a moving picture
# stopped after 1000 frames of program time. Prints the wall time and peak memory of each run.
# usage: tools/time_session.sh [path/to/marvane]
set -euo pipefail
bin=$(realpath "${1:-build/marvane}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# title, "cannot open file", no changes; then the analysis
printf 'xxNO0.3\n20\n-20\n10\n-10\nq' > ovals.keys
# each frame holds 20 ms of program time: 1000 frames are 20 s
printf 'xxNM20\n{WAIT 20000}k99\nq' > movie.keys
for run in ovals movie; do
  rm -f mardata
  /usr/bin/time -f "$run: %e s wall, %M KB peak" "$bin" --headless --keys "$run.keys" > /dev/null
done

#!/usr/bin/env bash
# Times the real window on a virtual X display (3840 x 2160, no GPU): for each program given and
# each scale, the time from start to the title's pixels, the processor time of a waiting title
# screen (its cursor blinks) and of a waiting gear diagram, the processor time a frame of the
# moving picture of the demonstration gear, and the peak memory. Programs are measured one after
# another, each run on an X server of its own; the environment is passed on, so that
# SDL_RENDER_DRIVER=opengl (or software) chooses SDL's renderer.
# usage: tools/window_timing.sh X_PROBE PROGRAM... [-- SCALE...]   (scales default: 2 4)
set -euo pipefail

readonly hz=$(getconf CLK_TCK) movie_s=5 idle_s=3 frame_ms=20

# Processor time of the process so far, user and system, all threads, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
percent() { awk -v t="$1" -v s="$2" -v hz="$hz" 'BEGIN { printf "%.1f", 100 * t / hz / s }'; }

# One program at one scale, on the display this runs on.
measure() {
  local program=$1 scale=$2 pid title_ms t0 t1 c0 c1
  cd "$(mktemp -d)"
  read -r pid title_ms < <("$probe" time-title 170,170,170 "$program" --scale "$scale")
  c0=$(cpu_ticks "$pid"); sleep "$idle_s"; c1=$(cpu_ticks "$pid")
  local idle_text; idle_text=$(percent $((c1 - c0)) "$idle_s")
  "$probe" type xx >/dev/null
  sleep 1
  c0=$(cpu_ticks "$pid"); sleep "$idle_s"; c1=$(cpu_ticks "$pid")
  local idle_graphics; idle_graphics=$(percent $((c1 - c0)) "$idle_s")
  "$probe" type $'NM20\n' >/dev/null
  sleep 1
  t0=$(date +%s%N); c0=$(cpu_ticks "$pid")
  sleep "$movie_s"
  t1=$(date +%s%N); c1=$(cpu_ticks "$pid")
  local peak_kb; peak_kb=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")
  kill "$pid"
  # Each frame of the moving picture is drawn and then held for its 20 ms pause.
  awk -v ticks=$((c1 - c0)) -v ns=$((t1 - t0)) -v hz="$hz" -v frame="$frame_ms" \
      -v title="$title_ms" -v it="$idle_text" -v ig="$idle_graphics" -v kb="$peak_kb" \
      -v scale="$scale" 'BEGIN {
    cpu_s = ticks / hz; wall_s = ns / 1e9; frames = wall_s * 1000 / frame
    printf "  scale %d: title %6.1f ms | idle: title %4.1f %%, diagram %4.1f %% | movie %5.2f ms CPU a frame (%5.1f %% of a core) | peak %6.1f MB\n",
      scale, title, it, ig, 1000 * cpu_s / frames, 100 * cpu_s / wall_s, kb / 1024
  }'
}

if [ "${1:-}" = --measure ]; then probe=$2; shift 2; measure "$@"; exit; fi

probe=$(realpath "$1")
shift
programs=() scales=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do programs+=("$(realpath "$1")"); shift; done
[ $# -gt 0 ] && shift
scales=("$@")
[ ${#scales[@]} -gt 0 ] || scales=(2 4)
command -v xvfb-run >/dev/null || { echo "window timing: no xvfb-run"; exit 77; }

echo "renderer asked for: ${SDL_RENDER_DRIVER:-none, each program chooses}"
for program in "${programs[@]}"; do
  echo "$program"
  for scale in "${scales[@]}"; do
    env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
      xvfb-run -a -s "-screen 0 3840x2160x24" "$0" --measure "$probe" "$program" "$scale" </dev/null
  done
done

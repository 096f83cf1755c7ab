#!/usr/bin/env bash
# Opens the program's window on a virtual X display and checks the title screen by its pixels:
# blue text on light grey, the window at twice 640 x 480 (the largest multiple that fits), the text
# screen filling it as the graphics screen would, each pixel of the text doubled across.
# Usage: tools/window_smoke.sh [program]   (default build/marvane)
# Exit status 0 when the window looks right, 1 when it does not, 77 when there is no Xvfb here.
# Needs only Xvfb's own screen file (-fbdir, an XWD image) and coreutils to read it.
set -euo pipefail

program=$(realpath "${1:-build/marvane}")
command -v xvfb-run >/dev/null || { echo "window smoke: skipped, no xvfb-run"; exit 77; }

readonly screen_w=1600 screen_h=1200 scale=2
readonly win_w=$((640 * scale)) win_h=$((480 * scale))
# The window opens centred on the display (there is no window manager to move it).
readonly ox=$(((screen_w - win_w) / 2)) oy=$(((screen_h - win_h) / 2))

work=$(mktemp -d)
pid=
cleanup() {
  # The program ends; xvfb-run then stops its X server and ends itself.
  if [ -s "$work/program.pid" ]; then kill "$(cat "$work/program.pid")" 2>/dev/null || true; fi
  if [ -n "$pid" ]; then wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/fb" "$work/run"

# The program writes down its own process number, so that it alone is ended at the close.
(cd "$work/run" && exec env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  xvfb-run -a -s "-screen 0 ${screen_w}x${screen_h}x24 -fbdir $work/fb -br" \
  sh -c 'echo $$ >"$0"; exec "$1"' "$work/program.pid" "$program" </dev/null >"$work/output" 2>&1) &
pid=$!
shot=$work/fb/Xvfb_screen0

# One number of the XWD header (big-endian 32-bit words).
header() { od -An -tu4 --endian=big -j $(($1 * 4)) -N4 "$shot" | tr -d ' '; }

# The colour "R G B" at a point of the window.
pixel() {
  local offset=$((pixels_at + ($2 + oy) * line_bytes + ($1 + ox) * 4))
  od -An -tu1 -j "$offset" -N3 "$shot" | awk '{ print $3, $2, $1 }'  # stored B G R
}

# A run of window row y from x0 to x1, as bytes, for comparing rows.
row_bytes() {
  local offset=$((pixels_at + ($1 + oy) * line_bytes + ($2 + ox) * 4))
  od -An -tx1 -v -j "$offset" -N $((($3 - $2 + 1) * 4)) "$shot"
}

readonly grey="170 170 170" blue="0 0 170" black="0 0 0"
shown=no
for _ in $(seq 1 100); do
  if [ -s "$shot" ]; then
    pixels_at=$(($(header 0) + $(header 19) * 12))
    line_bytes=$(header 12)
    if [ "$(pixel $((win_w / 2)) $((win_h / 2)))" = "$grey" ]; then shown=yes; break; fi
  fi
  if ! kill -0 "$pid" 2>/dev/null; then break; fi
  sleep 0.2
done
if [ "$shown" != yes ]; then
  echo "window smoke: FAILED, no title screen appeared"; cat "$work/output"; exit 1
fi
[ "$(header 11)" = 32 ] || { echo "window smoke: FAILED, screen file not 32 bits a pixel"; exit 1; }

failures=0
expect() {  # expect NAME X Y COLOUR
  local got; got=$(pixel "$2" "$3")
  if [ "$got" != "$4" ]; then echo "window smoke: $1 at ($2, $3) is $got, not $4"; failures=$((failures + 1)); fi
}
expect "top edge, no band" $((win_w / 2)) 0 "$grey"
expect "bottom edge, no band" $((win_w / 2)) $((win_h - 1)) "$grey"
expect "bottom left corner" 0 $((win_h - 1)) "$grey"
expect "background, right edge" $((win_w - 1)) $((win_h / 2)) "$grey"
expect "display beside the window" "$win_w" $((win_h / 2)) "$black"
expect "display above the window" $((win_w / 2)) -1 "$black"

# "Marvane valve gear" on the first text row (16 of the 400 rows, so 38 window rows): blue pixels,
# each column of the text screen two window columns alike.
text_row_h=$((16 * win_h / 400))
first_row=$(for y in $(seq 0 $((text_row_h - 1))); do row_bytes "$y" 0 $((18 * 8 * scale - 1)); done)
if ! grep -q "aa 00 00 ff\|aa 00 00 00" <<<"$first_row"; then
  echo "window smoke: no blue text on the first row"; failures=$((failures + 1))
fi
for y in $(seq 0 4 $((text_row_h - 1))); do
  if ! row_bytes "$y" 0 $((18 * 8 * scale - 1)) | tr -s ' \n' ' ' |
      awk '{ for (i = 1; i + 7 <= NF; i += 8) if ($i$(i+1)$(i+2) != $(i+4)$(i+5)$(i+6)) exit 1 }'; then
    echo "window smoke: window row $y is not each text pixel twice across"
    failures=$((failures + 1))
  fi
done

if [ "$failures" -gt 0 ]; then echo "window smoke: FAILED"; exit 1; fi
echo "window smoke: passed (title screen, blue on light grey, filling the window at twice the size)"

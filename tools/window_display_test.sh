#!/usr/bin/env bash
# The program's window on a virtual X display of a given size, checked from outside with x_probe.
#   tools/window_display_test.sh fits PROGRAM PROBE WxH WINDOW_WxH [OPTION...]
#       the window opens whole on the display at WINDOW_WxH, centred; with --scale larger than
#       fits, one line on standard error says that it was reduced
#   tools/window_display_test.sh full PROGRAM PROBE WxH WINDOW_WxH
#       F11 makes the window fill the display, and F11 again gives it back its size, its place
#       and its picture, on an X server with no window manager
#   tools/window_display_test.sh taken PROGRAM PROBE destroy|kill
#       the window destroyed by another client, or its connection cut, while the program waits
#       on the title screen and while the moving picture runs: exit status 130, nothing printed
# Exit status 0 when all is as said, 1 when not, 77 when there is no Xvfb here.
# Each run has an X server of its own (xvfb-run -a), so that checks may run side by side.
set -uo pipefail

mode=$1 program=$(realpath "$2") probe=$(realpath "$3")
shift 3
command -v xvfb-run >/dev/null || { echo "window display test: skipped, no xvfb-run"; exit 77; }
[ -x "$program" ] && [ -x "$probe" ] || { echo "window display test: no $program or $probe"; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# In a sanitizer build: the system's D-Bus library keeps a buffer to the end of the process once
# SDL has looked at the display; that is not the program's leak.
echo "leak:libdbus-1.so" >"$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
failures=0
fail() { echo "window display test: $*"; failures=$((failures + 1)); }

# Runs the commands given in a shell on a new virtual display of the size given; "$program" and
# "$probe" are at hand there, and the program runs in a folder of its own, ended if it outstays
# the check.
on_display() {
  local size=$1
  shift
  mkdir -p "$work/run"
  (cd "$work/run" && env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER program="timeout 20 $program" probe="$probe" \
    xvfb-run -a -s "-screen 0 ${size}x24" bash -c "$*" </dev/null)
}

case $mode in
  fits)
    size=$1 window=$2
    shift 2
    want_w=${window%x*} want_h=${window#*x}
    options="$*"
    # The window's place is read, then the program is ended from outside.
    on_display "$size" "\$program $options 2>\"$work/stderr\" & sleep 0.1;
      \"\$probe\" geometry 'Marvane valve gear' >\"$work/geometry\"; \"\$probe\" kill 'Marvane valve gear'; wait"
    read -r x y w h screen_w screen_h <"$work/geometry" || fail "no window on $size"
    if [ "${w:-}" != "$want_w" ] || [ "${h:-}" != "$want_h" ]; then
      fail "on $size the window is ${w:-?} x ${h:-?}, not $want_w x $want_h"
    fi
    if [ -n "${x:-}" ] && { [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt "$screen_w" ] ||
        [ $((y + h)) -gt "$screen_h" ]; }; then
      fail "on $size the window at ($x, $y) stands off the display"
    fi
    if [ -n "${x:-}" ] && { [ "$x" != $(((screen_w - w) / 2)) ] || [ "$y" != $(((screen_h - h) / 2)) ]; }; then
      fail "on $size the window at ($x, $y) is not centred"
    fi
    if [[ " $options " == *" --scale "* ]]; then
      grep -q "^marvane: --scale .* does not fit .*at scale $((want_w / 640))$" "$work/stderr" ||
        fail "no word on standard error that the scale was reduced: $(cat "$work/stderr")"
    elif [ -s "$work/stderr" ]; then
      fail "unexpected standard error: $(cat "$work/stderr")"
    fi
    ;;
  full)
    size=$1 window=$2
    # The window's place and pixels at the start, in full screen, and back again. The first look
    # waits for the window and its first picture (a sanitized build starts slowly).
    look="\"\$probe\" geometry 'Marvane valve gear'; \"\$probe\" pixels 'Marvane valve gear'"
    on_display "$size" "\$program 2>\"$work/stderr\" &
      for i in \$(seq 50); do \"\$probe\" geometry 'Marvane valve gear' >/dev/null 2>&1 && break; sleep 0.2; done
      sleep 1; { $look; } >\"$work/before\";
      \"\$probe\" key F11; sleep 1; { $look; } >\"$work/full\";
      \"\$probe\" key F11; sleep 1; { $look; } >\"$work/after\";
      \"\$probe\" kill 'Marvane valve gear'; wait"
    { read -r x y w h _ _; read -r pixels; } <"$work/before" || fail "no window on $size"
    [ "${w:-}x${h:-}" = "$window" ] || fail "on $size the window opened ${w:-?} x ${h:-?}, not $window"
    { read -r fx fy fw fh _ _; read -r full_pixels; } <"$work/full" || fail "no window in full screen"
    [ "${fx:-}:${fy:-}:${fw:-}x${fh:-}" = "0:0:$size" ] ||
      fail "in full screen the window is ${fw:-?} x ${fh:-?} at (${fx:-?}, ${fy:-?}), not the display's $size"
    # The picture stays whole: its middle as before, the corners bands or picture.
    [ "${full_pixels##* }" = "${pixels##* }" ] ||
      fail "in full screen the middle of the picture is ${full_pixels##* }, not ${pixels##* }"
    [ "$(cat "$work/after")" = "$(cat "$work/before")" ] ||
      fail "back from full screen the window and its pixels are $(cat "$work/after" | paste -sd' '), not $(cat "$work/before" | paste -sd' ')"
    [ -s "$work/stderr" ] && fail "unexpected standard error: $(cat "$work/stderr")"
    ;;
  taken)
    how=$1
    # On the title screen, then in the moving picture of the demonstration gear.
    for keys in "" "xxNM20\n"; do
      on_display 1600x1200 "\$program 2>\"$work/stderr\" & pid=\$!;
        \"\$probe\" geometry 'Marvane valve gear' >/dev/null; \"\$probe\" type \$'$keys'; sleep 0.3;
        \"\$probe\" $how 'Marvane valve gear'; wait \$pid; echo \$? >\"$work/status\""
      where=${keys:+in the moving picture}
      where=${where:-on the title screen}
      [ "$(cat "$work/status" 2>/dev/null)" = 130 ] ||
        fail "window taken ($how) $where: exit status $(cat "$work/status" 2>/dev/null), not 130"
      [ -s "$work/stderr" ] && fail "window taken ($how) $where printed: $(cat "$work/stderr")"
    done
    ;;
  *)
    echo "usage: $0 fits|taken PROGRAM PROBE ..."; exit 2 ;;
esac

if [ "$failures" -gt 0 ]; then echo "window display test: FAILED"; exit 1; fi
echo "window display test: passed ($mode $*)"

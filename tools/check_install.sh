#!/usr/bin/env bash
# Installs the built program into a scratch DESTDIR and checks what a user gets there: the program
# runs from an empty folder, the desktop entry is valid and names the installed program and icon,
# the icons are PNGs of their sizes, and the manual page renders without warnings and holds every
# option that the program's --help and each of its commands' --help list.
# Usage: tools/check_install.sh BUILD_DIR VERSION
# Exit status 0 when all is well, 1 naming what is wrong, 77 when a tool it needs is missing here.
set -euo pipefail
build=$(realpath "$1")
version=$2
for tool in cmake desktop-file-validate help2man man col timeout curl; do
  command -v "$tool" >/dev/null || { echo "install check: skipped, no $tool"; exit 77; }
done
source "$(dirname "$0")/marvane_commands.sh"
source "$(dirname "$0")/check_studio.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "install check: $*"; failures=$((failures + 1)); }

DESTDIR=$work/root cmake --install "$build" --prefix /usr >"$work/install.log"
installed=$work/root/usr
program=$installed/bin/marvane
page=$installed/share/man/man1/marvane.1.gz
readonly icon_sizes="48 64 128 256"

for file in bin/marvane share/applications/marvane.desktop share/man/man1/marvane.1.gz \
  share/doc/marvane/copyright; do
  [ -e "$installed/$file" ] || fail "$file is not installed"
done
for size in $icon_sizes; do
  icon=$installed/share/icons/hicolor/${size}x$size/apps/marvane.png
  if [ ! -f "$icon" ]; then fail "no ${size}x$size icon"; continue; fi
  [ "$(od -An -tx1 -N8 "$icon" | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$icon is not a PNG"
  # The width and height of the PNG's header, big-endian after the signature and chunk head.
  read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$icon")
  [ "$width x $height" = "$size x $size" ] || fail "the ${size}x$size icon is $width x $height"
done
if [ "$failures" -gt 0 ]; then echo "install check: FAILED"; exit 1; fi

# The desktop entry: valid, and starting the installed program with the installed icon.
entry=$installed/share/applications/marvane.desktop
if ! report=$(desktop-file-validate "$entry" 2>&1) || [ -n "$report" ]; then
  fail "desktop-file-validate: $report"
fi
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -x "$installed/bin/$exec_program" ] || fail "the desktop entry starts '$exec_program', not installed"
[ "$(sed -n 's/^Icon=//p' "$entry")" = marvane ] || fail "the desktop entry's icon is not marvane"

# The installed program from a folder of its own, with no data file in it.
empty=$work/empty
mkdir "$empty"
cd "$empty"
"$program" --help >"$work/help" 2>&1 || fail "--help ended with status $?"
grep -q -- --headless "$work/help" || fail "--help does not list --headless"
[[ "$("$program" --version 2>&1)" == *"$version"* ]] || fail "--version does not say $version"
status=0
printf x | "$program" --headless >"$work/title" 2>&1 || status=$?
[ "$status" = 3 ] || fail "the headless run of the title ended with status $status, not 3"
grep -q "Marvane valve gear" "$work/title" || fail "the headless run showed no title screen"
mapfile -t commands < <(marvane_commands "$program")
for command in "${commands[@]}"; do
  if [ "$command" = events ]; then
    "$program" events >"$work/events" 2>&1 || fail "marvane events ended with status $?"
    [ -s "$work/events" ] || fail "marvane events printed nothing"
  fi
done
[ -z "$(ls -A "$empty")" ] || fail "the runs left files in an empty folder: $(ls -A "$empty")"
# A drawing, through cairo's module in lib/marvane/modules of the prefix.
for module in marvane-cairo.so marvane-server.so; do
  [ -f "$installed/lib/marvane/modules/$module" ] || fail "lib/marvane/modules/$module is not installed"
done
drawn=$work/drawn
mkdir "$drawn"
(cd "$drawn" && "$program" draw ovals --output ovals.svg) >"$work/draw" 2>&1 ||
  fail "marvane draw ovals ended with status $?: $(cat "$work/draw")"
grep -q '<svg' "$drawn/ovals.svg" 2>/dev/null || fail "marvane draw ovals drew no SVG"

# The studio, served from the installed web folder (the build tree is out of the installed
# program's sight), when there is a web build to install.
web=$installed/share/marvane/web
if [ -f "$build/../build-web/index.html" ] || [ -d "$web" ]; then
  [ -f "$web/index.html" ] || fail "the web build is not installed in share/marvane/web"
  check_studio "$program" "$web" "$work/studio"
  studio_checked=" studio"
fi

# The manual page: no warnings from groff, the sections a reader looks for, and every option.
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man cannot render the page"
[ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"
wide=$(MANWIDTH=80 man -l "$page" 2>/dev/null | awk 'length > 80' | head -3)
[ -z "$wide" ] || fail "the manual page has lines over 80 columns: $wide"
LC_ALL=C MANWIDTH=200 man -l "$page" 2>/dev/null | col -b >"$work/page.txt"
headings="NAME SYNOPSIS DESCRIPTION OPTIONS INTERACTIVE_KEYS EXIT_STATUS FILES EXAMPLES"
if [ "${#commands[@]}" -gt 0 ]; then headings+=" COMMANDS"; fi
for heading in $headings; do
  grep -qx "${heading//_/ }" "$work/page.txt" || fail "the manual page has no ${heading//_/ } section"
done
grep -q "marvane $version" "$work/page.txt" || fail "the manual page is not of version $version"

# The options a help text lists: the words opening with a dash in the option column of each line
# that starts with one (before the gap to the description).
options_of() {
  grep -E '^[[:space:]]+-' | sed -E 's/^[[:space:]]+//; s/ {2,}.*//' |
    grep -oE '(^|[[:space:],=])--?[[:alnum:]][[:alnum:]-]*' | sed -E 's/^[[:space:],=]+//' | sort -u
}
# The rendered lines from the line that is exactly START up to the next heading.
part_of_page() {
  awk -v start="$1" '
    $0 == start { inside = 1; next }
    inside && (/^[A-Z]/ || /^   marvane [a-z]+( [a-z]+)?$/) { exit }
    inside' "$work/page.txt"
}
check_options() {  # check_options HEADING WHOSE HELP...
  local heading=$1 whose=$2 option
  shift 2
  part_of_page "$heading" >"$work/part.txt"
  [ -s "$work/part.txt" ] || { fail "the manual page has no part for $whose"; return; }
  "$@" </dev/null 2>&1 | options_of >"$work/options"
  [ -s "$work/options" ] || fail "the help of $whose lists no options"
  while read -r option; do
    grep -qE -- "(^|[^[:alnum:]-])$option([^[:alnum:]-]|\$)" "$work/part.txt" ||
      fail "the manual page lacks $option of $whose"
  done <"$work/options"
}
check_options OPTIONS marvane "$program" --help
for command in "${commands[@]}"; do
  check_options "   marvane $command" "marvane $command" "$program" "$command" --help
  # The kinds a command lists under "commands:", such as draw ovals.
  for kind in $("$program" "$command" --help </dev/null | awk -v c="$command" '
      /^[^ \t]/ { listing = ($0 == "commands:"); next }
      listing && $1 == "marvane" && $2 == c { print $3 }'); do
    check_options "   marvane $command $kind" "marvane $command $kind" "$program" "$command" "$kind" --help
  done
done

if [ "$failures" -gt 0 ]; then echo "install check: FAILED"; exit 1; fi
echo "install check: passed (program, desktop entry, icons $icon_sizes, manual page${studio_checked:-};" \
  "commands: ${commands[*]:-none})"

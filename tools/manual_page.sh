#!/usr/bin/env bash
# Makes the manual page from the program's own --help and that of each of its commands, with the
# sections of data/marvane.h2m around them, so the page lists what the program accepts today.
# Usage: tools/manual_page.sh PROGRAM VERSION INCLUDE OUTPUT
set -euo pipefail
program=$1 version=$2 include=$3 output=$4
source "$(dirname "$0")/marvane_commands.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mapfile -t commands < <(marvane_commands "$program")

# Help text as it stands, safe in roff: backslashes and option dashes escaped, no line taken as a
# request.
verbatim() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^[.']/\\\\\\&&/"; }

{
  echo "[SYNOPSIS]"
  echo "\\fBmarvane\\fR [\\fIoption\\fR ...]"
  if ((${#commands[@]})); then
    echo ".br"
    echo "\\fBmarvane\\fR \\fIcommand\\fR [\\fIoption\\fR ...]"
    echo
    echo "[COMMANDS]"
    echo "A command reads a gear and prints its analysis as data, with no screen: data to standard"
    echo "output, messages to standard error. It ends with status 0, 1 when some result failed, or"
    echo "2 for a bad command line. The options of each, as its"
    echo ".B \\-\\-help"
    echo "gives them:"
    # Each command's help as the terminal of the page shows it (man indents it by 7 of its 80
    # columns), then that of each kind it lists under "commands:" (draw ovals, gear, events).
    for command in "${commands[@]}"; do
      mapfile -t kinds < <(COLUMNS=72 "$program" "$command" --help </dev/null | awk -v c="$command" '
        /^[^ \t]/ { listing = ($0 == "commands:"); next }
        listing && $1 == "marvane" && $2 == c { print $3 }')
      for line in "$command" "${kinds[@]/#/$command }"; do
        echo ".SS \"marvane $line\""
        echo ".nf"
        # shellcheck disable=SC2086 # the line is the command's words
        COLUMNS=72 "$program" $line --help </dev/null | verbatim
        echo ".fi"
      done
    done
  fi
  echo
  cat "$include"
} >"$work/include.h2m"

help2man --no-info --version-string="$version" --section=1 --manual="User Commands" \
  --include="$work/include.h2m" --output="$work/page" "$program"

# help2man takes the synopsis only from a capitalised "Usage:" and opens OPTIONS only at an
# "Options:" heading; a help without them gets its usage line dropped (the synopsis above says
# it) and OPTIONS opened at the first option.
has_options=$(grep -c '^\.SH OPTIONS' "$work/page" || true)
awk -v has_options="$has_options" '
  /^\.SH / { section = $0 }
  section == ".SH DESCRIPTION" && /^usage: / { next }
  section == ".SH DESCRIPTION" && /^\.TP/ && !has_options { print ".SH OPTIONS"; has_options = 1 }
  { print }
' "$work/page" >"$output"

# The commands of a marvane program, one name a line: those its --help lists under a heading of
# commands, then those of the program's design, each kept only if it answers --help.
# Sourced by manual_page.sh and check_install.sh. Usage: marvane_commands PROGRAM
marvane_commands() {
  local program=$1 name
  {
    "$program" --help 2>/dev/null </dev/null | awk '
      /^[^ \t]/ { listing = tolower($0) ~ /commands:[ \t]*$/; next }
      listing && $1 == "marvane" { print $2; next }
      listing && /^[ \t]+[a-z]/ { sub(/,$/, "", $1); print $1 }'
    printf '%s\n' events trace draw report study optimise tolerance indicator zeuner scale studio
  } | awk '!seen[$0]++' | while read -r name; do
    if timeout 10 "$program" "$name" --help </dev/null >/dev/null 2>&1; then echo "$name"; fi
  done
}

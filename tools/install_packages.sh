#!/bin/sh
# Installs the Debian packages of the build that the machine lacks: with apt-get as root, through
# sudo as another user, or says the command to run where neither can.
#   install_packages.sh WORD... [--no-recommends WORD...]
# A WORD is a package, or PACKAGE:COMMAND for a package wanted only where COMMAND is not found
# (Node.js and npm may come from elsewhere). The words after --no-recommends are installed
# without the packages they recommend (a browser's desktop services are not wanted).
set -u

plain=""
bare=""
group=plain
for word in "$@"; do
  if [ "$word" = --no-recommends ]; then group=bare; continue; fi
  package=${word%%:*}
  case $word in
    *:*) command -v "${word#*:}" >/dev/null 2>&1 && continue ;;
    *) dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q 'install ok installed' &&
         continue ;;
  esac
  # One list on one line, each package once, whichever group named it first.
  case " $plain $bare " in *" $package "*) continue ;; esac
  if [ $group = plain ]; then plain="${plain:+$plain }$package"; else bare="${bare:+$bare }$package"; fi
done
[ -z "$plain$bare" ] && exit 0

run() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

if [ "$(id -u)" != 0 ] && ! command -v sudo >/dev/null 2>&1; then
  echo "missing packages: $plain${plain:+${bare:+ }}$bare; run as root:" >&2
  echo "  apt-get update" >&2
  [ -n "$plain" ] && echo "  apt-get install -y $plain" >&2
  [ -n "$bare" ] && echo "  apt-get install -y --no-install-recommends $bare" >&2
  exit 1
fi
echo "installing: $plain${plain:+${bare:+ }}$bare"
run apt-get update || exit 1
if [ -n "$plain" ]; then
  # shellcheck disable=SC2086 # the list is split into its packages
  run env DEBIAN_FRONTEND=noninteractive apt-get install -y $plain || exit 1
fi
if [ -n "$bare" ]; then
  # shellcheck disable=SC2086
  run env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $bare || exit 1
fi
exit 0

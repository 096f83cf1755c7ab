#!/usr/bin/env bash
# The deb-src entry that tools/nlopt_web.sh takes from apt's sources: the Debian archive of the
# machine's own release with its main component, in deb822 and one-line form, never the security
# archive; none where the sources serve another release.
# Usage: tests/nlopt_sources_test.sh TOOLS_DIR
set -euo pipefail
script=$1/nlopt_web.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
expect() {  # expect ETC RELEASE WANTED
  local got
  got=$(MARVANE_APT_ETC=$work/$1 MARVANE_OS_RELEASE=$work/$2 "$script" --entry)
  if [ "$got" != "$3" ]; then
    echo "sources $1, release $2: got '$got', wanted '$3'"
    failures=$((failures + 1))
  fi
}
mkdir -p "$work/deb822/sources.list.d" "$work/one_line/sources.list.d"
printf 'VERSION_CODENAME=trixie\n' >"$work/trixie"
printf 'VERSION_CODENAME=bookworm\n' >"$work/bookworm"
cat >"$work/deb822/sources.list.d/debian.sources" <<'SOURCES'
# the security archive first, then the archive with two addresses
Types: deb
URIs: http://mirror.invalid/debian-security
Suites: trixie-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb deb-src
URIs: http://mirror.invalid/debian http://other.invalid/debian
Suites: trixie trixie-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
printf '%s\n' 'deb http://old.invalid/debian-security bookworm-security main' \
  '# deb http://commented.invalid/debian bookworm main' \
  'deb [arch=amd64 signed-by=/k.gpg] http://old.invalid/debian bookworm non-free main' \
  >"$work/one_line/sources.list"

expect deb822 trixie \
  "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://mirror.invalid/debian trixie main"
expect one_line bookworm "deb-src [arch=amd64 signed-by=/k.gpg] http://old.invalid/debian bookworm main"
expect one_line trixie \
  "NLopt for the web build: no Debian archive for trixie in the apt sources; the studio's design search is left out of the web build"
[ "$failures" = 0 ] || exit 1
echo "nlopt sources: passed"

#!/usr/bin/env bash
# A Debian source package, fetched with apt-get source from the Debian archive this machine already
# uses and unpacked into DIR (its patches applied). Everything (the deb-src entry, apt's lists and
# cache, the sources) stays in DIR; the system's apt lists are never touched. The web build's NLopt
# (tools/nlopt_web.sh) and the studio server's cpp-httplib (the whole header, which Debian's
# -dev package ships split) come this way.
# Usage: tools/debian_source.sh PACKAGE VERSION DIR   (VERSION empty: the archive's own)
#        tools/debian_source.sh --entry               (the deb-src entry it would use, only)
# Prints the unpacked source tree; where it cannot be had (no archive in the apt sources, no
# network, no apt-get or dpkg-source) it says why on standard error and exits 1.
set -uo pipefail
# Where apt's sources and the release's name are read (another folder only for the tests).
apt_etc=${MARVANE_APT_ETC:-/etc/apt}
os_release=${MARVANE_OS_RELEASE:-/etc/os-release}
fail() {
  echo "$1" >&2
  exit 1
}
# The archive: the first Debian source of the machine's apt sources that serves its own release
# with the main component, in either format (deb822 .sources files or one-line .list files).
codename=$(. "$os_release" 2>/dev/null && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || fail "$os_release names no release"
archive_entry() {
  local file
  for file in "$apt_etc"/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v want="$codename" '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " want " ") && comps ~ /(^| )main( |$)/ &&
            uris != "" && !done) {
          split(uris, u, " ")
          print (key != "" ? "[signed-by=" key "] " : "") u[1]; done = 1
        }
        types = uris = suites = comps = key = ""
      }
      /^[[:space:]]*$/ { flush(); next }
      /^[[:space:]]*#/ { next }
      { line = $0; sub(/^[^:]*:[[:space:]]*/, "", line) }
      tolower($1) == "types:" { types = line }
      tolower($1) == "uris:" { uris = line }
      tolower($1) == "suites:" { suites = line }
      tolower($1) == "components:" { comps = line }
      tolower($1) == "signed-by:" { key = line }
      END { flush() }' "$file"
  done
  for file in "$apt_etc"/sources.list "$apt_etc"/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    awk -v want="$codename" '
      $1 == "deb" {
        opts = ""; i = 2
        if ($2 ~ /^\[/) { while ($i !~ /\]$/) { opts = opts " " $i; i++ } opts = opts " " $i; i++ }
        if ($(i + 1) == want) { for (j = i + 2; j <= NF; j++) if ($j == "main") { print substr(opts, 2) (opts != "" ? " " : "") $i; exit } }
      }' "$file"
  done
}
entry=$(archive_entry | head -n 1)
[ -n "$entry" ] || fail "no Debian archive for $codename in the apt sources"
if [ "${1:-}" = --entry ]; then
  echo "deb-src $entry $codename main"
  exit 0
fi
[ $# -eq 3 ] || fail "usage: tools/debian_source.sh PACKAGE VERSION DIR"
package=$1 version=$2
command -v apt-get >/dev/null || fail "no apt-get"
command -v dpkg-source >/dev/null || fail "no dpkg-source (Debian: dpkg-dev)"
dir=$(mkdir -p "$3" && cd "$3" && pwd) || fail "cannot make the folder $3"
tree=$(find "$dir/source" -mindepth 1 -maxdepth 1 -type d -name "$package-*" 2>/dev/null | head -n 1)
if [ -z "$tree" ]; then
  state=$dir/apt
  mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$state/parts" "$dir/source"
  echo "deb-src $entry $codename main" >"$state/sources.list"
  apt_options=(-o "Dir::Etc::SourceList=$state/sources.list" -o "Dir::Etc::SourceParts=$state/parts"
    -o "Dir::State::Lists=$state/lists" -o "Dir::Cache=$state/cache" -o "APT::Sandbox::User=root"
    -o "Debug::NoLocking=1" -o "Acquire::Retries=1" -o "Acquire::http::Timeout=30")
  apt-get -q "${apt_options[@]}" update >"$dir/apt.log" 2>&1 ||
    fail "apt-get update with the deb-src entry failed (see $dir/apt.log)"
  # The version asked for (that of the -dev package installed), or else the archive's own.
  (cd "$dir/source" && apt-get -q "${apt_options[@]}" source "$package${version:+=$version}") \
    >>"$dir/apt.log" 2>&1 ||
    (cd "$dir/source" && apt-get -q "${apt_options[@]}" source "$package") >>"$dir/apt.log" 2>&1 ||
    fail "apt-get source $package failed (see $dir/apt.log)"
  tree=$(find "$dir/source" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1)
  [ -n "$tree" ] || fail "no source tree after apt-get source $package"
fi
echo "$tree"

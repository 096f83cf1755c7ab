#!/usr/bin/env bash
# NLopt for the browser's design search: Debian's source package of the NLopt the native build
# links, fetched with apt-get source from the Debian archive this machine already uses, and built
# by Emscripten as a static library. Everything (the deb-src entry, apt's lists and cache, the
# sources, the build) stays in DIR; the system's apt lists are never touched.
# Usage: tools/nlopt_web.sh DIR    (or --entry: print the deb-src entry only)
# Leaves DIR/install/lib/libnlopt.a and DIR/install/include/nlopt.hpp. Where NLopt cannot be had
# (no archive in the apt sources, no network, no emcmake) it says why and exits 0 without them, so
# that the web build goes on without the search.
set -uo pipefail
# Where apt's sources and the release's name are read (another folder only for the tests).
apt_etc=${MARVANE_APT_ETC:-/etc/apt}
os_release=${MARVANE_OS_RELEASE:-/etc/os-release}
skip() {
  echo "NLopt for the web build: $1; the studio's design search is left out of the web build"
  exit 0
}
if [ "${1:-}" != --entry ]; then
  dir=$(mkdir -p "$1" && cd "$1" && pwd)
  install=$dir/install
  [ -f "$install/lib/libnlopt.a" ] && [ -f "$install/include/nlopt.hpp" ] && exit 0
fi

# The archive: the first Debian source of the machine's apt sources that serves its own release
# with the main component, in either format (deb822 .sources files or one-line .list files).
codename=$(. "$os_release" 2>/dev/null && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || skip "$os_release names no release"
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
[ -n "$entry" ] || skip "no Debian archive for $codename in the apt sources"
# `nlopt_web.sh --entry` prints the deb-src entry it would use, and does nothing else.
if [ "${1:-}" = --entry ]; then
  echo "deb-src $entry $codename main"
  exit 0
fi

command -v emcmake >/dev/null || skip "no emcmake"
command -v apt-get >/dev/null || skip "no apt-get"
command -v dpkg-source >/dev/null || skip "no dpkg-source (Debian: dpkg-dev)"

state=$dir/apt
mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$state/parts" "$dir/source"
echo "deb-src $entry $codename main" >"$state/sources.list"
apt_options=(-o "Dir::Etc::SourceList=$state/sources.list" -o "Dir::Etc::SourceParts=$state/parts"
  -o "Dir::State::Lists=$state/lists" -o "Dir::Cache=$state/cache" -o "APT::Sandbox::User=root"
  -o "Debug::NoLocking=1" -o "Acquire::Retries=1" -o "Acquire::http::Timeout=30")
# The source package of the NLopt the native build uses, so that both search the same way.
version=$(dpkg-query -W -f='${source:Version}' libnlopt-dev 2>/dev/null)
package=nlopt${version:+=$version}
echo "NLopt for the web build: fetching the source package $package into $dir/source"
apt-get -q "${apt_options[@]}" update >"$dir/apt.log" 2>&1 ||
  skip "apt-get update with the deb-src entry failed (see $dir/apt.log)"
(cd "$dir/source" && apt-get -q "${apt_options[@]}" source "$package") >>"$dir/apt.log" 2>&1 ||
  (cd "$dir/source" && apt-get -q "${apt_options[@]}" source nlopt) >>"$dir/apt.log" 2>&1 ||
  skip "apt-get source nlopt failed (see $dir/apt.log)"
tree=$(find "$dir/source" -mindepth 1 -maxdepth 1 -type d -name 'nlopt-*' | head -n 1)
[ -n "$tree" ] || skip "no source tree after apt-get source"

# The C library with its C++ header; nothing of the languages' bindings, tests or shared objects.
echo "NLopt for the web build: building $tree with Emscripten"
emcmake cmake -S "$tree" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
  -DNLOPT_CXX=OFF -DNLOPT_PYTHON=OFF -DNLOPT_OCTAVE=OFF -DNLOPT_MATLAB=OFF -DNLOPT_GUILE=OFF \
  -DNLOPT_SWIG=OFF -DNLOPT_TESTS=OFF -DCMAKE_INSTALL_PREFIX="$install" >"$dir/build.log" 2>&1 &&
  cmake --build "$dir/build" -j "${JOBS:-2}" >>"$dir/build.log" 2>&1 &&
  cmake --install "$dir/build" >>"$dir/build.log" 2>&1 ||
  skip "building it failed (see $dir/build.log)"
# CMake may put the library under lib64 or a multiarch folder.
library=$(find "$install" -name libnlopt.a | head -n 1)
[ -n "$library" ] || skip "the build left no libnlopt.a"
[ "$library" = "$install/lib/libnlopt.a" ] || { mkdir -p "$install/lib" && cp "$library" "$install/lib/"; }
[ -f "$install/include/nlopt.hpp" ] || skip "the build left no nlopt.hpp"
echo "NLopt for the web build: $install/lib/libnlopt.a"

#!/usr/bin/env bash
# NLopt for the browser's design search: Debian's source package of the NLopt the native build
# links, fetched by tools/debian_source.sh from the Debian archive this machine already uses, and
# built by Emscripten as a static library. Everything (the sources, the build) stays in DIR.
# Usage: tools/nlopt_web.sh DIR    (or --entry: print the deb-src entry only)
# Leaves DIR/install/lib/libnlopt.a and DIR/install/include/nlopt.hpp. Where NLopt cannot be had
# (no archive in the apt sources, no network, no emcmake) it says why and exits 0 without them, so
# that the web build goes on without the search.
set -uo pipefail
skip() {
  echo "NLopt for the web build: $1; the studio's design search is left out of the web build"
  exit 0
}
if [ "${1:-}" != --entry ]; then
  dir=$(mkdir -p "$1" && cd "$1" && pwd)
  install=$dir/install
  [ -f "$install/lib/libnlopt.a" ] && [ -f "$install/include/nlopt.hpp" ] && exit 0
fi

# The source package of the NLopt the native build uses, so that both search the same way.
sources=$(dirname "$0")/debian_source.sh
if [ "${1:-}" = --entry ]; then
  entry=$("$sources" --entry 2>&1) || skip "$entry"
  echo "$entry"
  exit 0
fi
command -v emcmake >/dev/null || skip "no emcmake"
echo "NLopt for the web build: fetching its source package into $dir/source"
tree=$("$sources" nlopt "$(dpkg-query -W -f='${source:Version}' libnlopt-dev 2>/dev/null)" \
  "$dir" 2>"$dir/fetch.log") || skip "$(cat "$dir/fetch.log")"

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

#!/usr/bin/env bash
# What the program's modules take from the C++ runtime that the program carries inside: the
# symbols they leave undefined that libstdc++.a defines. Written as a dynamic list, which the
# program exports, as a version script, which puts them under a version of the program's own
# (MARVANE_CXX_RUNTIME), and as a linker script of EXTERNs, which makes the program link each of
# them from libstdc++.a even where it uses none itself. Run at build time, before the program
# links.
# The version keeps the two apart where a library loaded later brings libstdc++.so in (a GL
# driver that SDL loads on a Wayland display): the modules' references, made without versions,
# bind to the program's; that library's, and libstdc++.so's own, all versioned GLIBCXX_* and
# CXXABI_*, bind to libstdc++.so alone, so that no object of one runtime is handled by the other.
# Usage: tools/module_runtime_needs.sh LIBSTDCXX_ARCHIVE OUT.list OUT.map OUT.ld MODULE...
set -euo pipefail
archive=$1 list=$2 versions=$3 script=$4
shift 4
needs=$(comm -12 \
  <(nm -D --undefined-only "$@" | awk '$1 == "U" { print $2 }' | sort -u) \
  <(nm --defined-only --extern-only "$archive" 2>/dev/null | awk 'NF == 3 { print $3 }' | sort -u))
{
  echo "/* Made by tools/module_runtime_needs.sh: what the modules take from the C++ runtime. */"
  echo "{"
  for symbol in $needs; do echo "  $symbol;"; done
  echo "};"
} >"$list.new"
{
  echo "/* Made by tools/module_runtime_needs.sh: what the modules take from the C++ runtime. */"
  echo "MARVANE_CXX_RUNTIME {"
  echo "  global:"
  for symbol in $needs; do echo "    $symbol;"; done
  echo "};"
} >"$versions.new"
{
  echo "/* Made by tools/module_runtime_needs.sh: what the modules take from the C++ runtime. */"
  for symbol in $needs; do echo "EXTERN($symbol)"; done
} >"$script.new"
mv "$list.new" "$list"
mv "$versions.new" "$versions"
mv "$script.new" "$script"

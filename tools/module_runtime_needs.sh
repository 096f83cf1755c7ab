#!/usr/bin/env bash
# What the program's modules take from the C++ runtime that the program carries inside: the
# symbols they leave undefined that libstdc++.a defines. Written as a dynamic list, which the
# program exports, and as a linker script of EXTERNs, which makes the program link each of them
# from libstdc++.a even where it uses none itself. Run at build time, before the program links.
# Usage: tools/module_runtime_needs.sh LIBSTDCXX_ARCHIVE OUT.list OUT.ld MODULE...
set -euo pipefail
archive=$1 list=$2 script=$3
shift 3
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
  for symbol in $needs; do echo "EXTERN($symbol)"; done
} >"$script.new"
mv "$list.new" "$list"
mv "$script.new" "$script"

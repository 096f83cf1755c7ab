#!/usr/bin/env bash
# A module of the program finds every symbol it leaves undefined, or it would load only to fail:
# in the libraries it needs itself (as the system's loader finds them), or among the symbols the
# program exports for its modules: the emulated PC's screens that the window takes
# (src/window/taken_from_program.list) and, where the program carries the C++ runtime inside,
# that runtime (tools/module_runtime_needs.sh). Weak symbols may stay undefined.
# Usage: tests/module_symbols_check.sh PROGRAM MODULE
set -euo pipefail
program=$1 module=$2
defined() { nm -D --defined-only "$@" 2>/dev/null | awk '{ print $NF }' | sed 's/@.*//'; }
libraries=$(ldd "$module" | awk '$2 == "=>" && $3 ~ /^\// { print $3 }')
[ -n "$libraries" ] || libraries=/dev/null
missing=$(comm -23 \
  <(nm -D --undefined-only "$module" | awk '$1 == "U" { print $2 }' | sed 's/@.*//' | sort -u) \
  <({ defined "$program"; for library in $libraries; do defined "$library"; done; } | sort -u))
if [ -n "$missing" ]; then
  echo "$module needs what neither $program nor its libraries define:"
  echo "$missing" | c++filt
  exit 1
fi
echo "$(basename "$module") finds every symbol it needs in $(basename "$program") and its libraries"

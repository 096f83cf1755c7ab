#!/usr/bin/env bash
# The window's module takes the emulated PC's screens from the program that loads it: every
# symbol of the program's own (namespace marvane: functions, vtables, type information) that the
# module leaves undefined must be one the program exports (src/window/taken_from_program.list),
# or the module would load only to fail at its first window.
# Usage: tests/module_symbols_check.sh PROGRAM MODULE
set -euo pipefail
program=$1 module=$2
missing=$(comm -23 \
  <(nm -D --undefined-only "$module" | awk '{ print $NF }' | grep '7marvane' | sort -u) \
  <(nm -D --defined-only "$program" | awk '{ print $NF }' | sort -u))
if [ -n "$missing" ]; then
  echo "$module needs what $program does not export:"
  echo "$missing" | c++filt
  exit 1
fi
echo "every symbol of the program that $(basename "$module") needs is exported"

#!/usr/bin/env bash
# The AVX-512 sweep is built for that processor alone, so it must share no code with the rest of
# the program: the one entry out of it and nothing but memcpy (and a sanitizer's runtime) into it.
# An inline function of a common header compiled there could be the copy the linker keeps for
# every caller, and end the program on a processor without AVX-512.
# Usage: tests/avx512_symbols_check.sh OBJECT...   (the objects of marvane_gear)
set -euo pipefail
object=""
# CMake hands the objects over as one list, parted by semicolons.
IFS=';' read -r -a objects <<<"$(IFS=';'; echo "$*")"
for candidate in "${objects[@]}"; do
  case "$candidate" in *sweep_batch_avx512.cpp.o) object=$candidate ;; esac
done
[ -n "$object" ] || { echo "no sweep_batch_avx512.cpp.o among the objects" >&2; exit 1; }
shared=$(nm -C --defined-only "$object" | awk '$2 !~ /^[tbdrn]$/' | grep -v ' marvane::detail::sweep_lanes_avx512(' || true)
taken=$(nm -C --undefined-only "$object" | grep -vE ' U (memcpy|__(asan|ubsan|sanitizer)[A-Za-z0-9_]*)$' || true)
[ -z "$shared$taken" ] || { echo "the AVX-512 sweep shares code:"; echo "$shared"; echo "$taken"; exit 1; }
echo "the AVX-512 sweep keeps its code to itself"

#!/usr/bin/env bash
# One row of the analysis (the sweep at slide angle 20 and its valve events) timed in headless
# Chromium and natively on each path this machine has, on the same cores (TIMING_CORES, default
# 2; the native program on the first of them), with the digests of their sweeps, which match
# where the arithmetic is the same bit for bit. The browser's row is the studio's: the gear model
# built as the studio's module builds it, with WebAssembly SIMD and WebAssembly's own exceptions.
# usage: [TIMING_CORES=2] tools/time_row_browser.sh [build-web-cmake/row_timing] [build/bench/row_timing]
# (make web builds the first, make the second; the browser tests' puppeteer-core drives Chromium)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
site=$(realpath "${1:-$here/build-web-cmake/row_timing}")
native=$(realpath "${2:-$here/build/bench/row_timing}")
cores=${TIMING_CORES:-2}
[ -f "$site/row_timing.wasm" ] || { echo "no row timing in $site: make web builds it" >&2; exit 1; }
[ -x "$native" ] || { echo "no native row timing at $native: make builds it" >&2; exit 1; }
for path in wide vector fallback; do
  echo -n "native:  "
  taskset -c "${cores%%,*}" "$native" "$path" 2>&1 | paste -sd ' ' || true
done
for path in vector fallback; do
  echo -n "browser: "
  NODE_PATH=/usr/share/nodejs taskset -c "$cores" node "$here/tests/web/time_row.mjs" "$site" "$path" |
    paste -sd ' '
done

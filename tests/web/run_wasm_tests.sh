#!/usr/bin/env bash
# The batched sweep's tests as the web build compiled them for WebAssembly, run by Node.js: the
# browser's SIMD and fallback paths against the one-at-a-time solver, bit for bit.
# Usage: tests/web/run_wasm_tests.sh TEST_FOLDER  (make web builds build-web-cmake/wasm_tests)
# Exit status 0 when they pass, 1 when one fails, 77 when this machine cannot run them (no web
# build, which needs emscripten; no Node.js).
set -euo pipefail
folder=$1
skip() {
  echo "WebAssembly sweep tests: skipped, $1"
  exit 77
}
command -v node >/dev/null || skip "no node"
[ -f "$folder/sweep_batch_wasm_test.js" ] || skip "no web build in $folder (make web)"
# The paths one after another; the browser's module has no threads for the test that sweeps on
# several at once; the wide digests, pinned to what the native build gives.
exec node "$folder/sweep_batch_wasm_test.js" --gtest_filter='Paths/*:WideDigest.*'

#!/usr/bin/env bash
# The browser tests of the web version: headless Chromium drives the page in SITE (make web builds
# it) with real key events and compares it with headless runs of the native PROGRAM.
# Usage: tests/web/run.sh SITE PROGRAM [TEST_MODULE]  (default browser_test.mjs)
# Exit status 0 when they pass, 1 when one fails, 77 when this machine cannot run them (no web
# build, which needs emscripten; no Chromium; no Node.js; puppeteer-core not installed).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
site=$1 program=$2 tests=${3:-browser_test.mjs}
skip() {
  echo "browser tests: skipped, $1"
  exit 77
}
command -v node >/dev/null || skip "no node"
[ -n "${CHROMIUM:-}" ] || command -v chromium >/dev/null || skip "no chromium"
[ -f "$site/marvane.wasm" ] && [ -f "$site/marvane.js" ] || skip "no web build in $site (make web)"
[ -d "$here/node_modules/puppeteer-core" ] || skip "puppeteer-core is not installed (make web-test-deps)"
exec node "$here/$tests" "$site" "$program"

#!/usr/bin/env bash
# The browser tests of the design studio: headless Chromium drives build-web/studio.html and its
# answers are compared with the native PROGRAM's commands.
# Usage: tests/web/run_studio.sh SITE PROGRAM [TEST_SCRIPT]  (studio_test.mjs unless named)
# Exit status 0 when they pass, 1 when one fails, 77 when this machine cannot run them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
site=$1 program=$2
skip() {
  echo "studio browser tests: skipped, $1"
  exit 77
}
command -v node >/dev/null || skip "no node"
[ -n "${CHROMIUM:-}" ] || command -v chromium >/dev/null || skip "no chromium"
[ -f "$site/studio.wasm" ] && [ -f "$site/studio.html" ] || skip "no studio in $site (make web)"
[ -f "$site/marvane.wasm" ] || skip "no classic page in $site (make web)"
[ -d "$here/node_modules/puppeteer-core" ] || skip "puppeteer-core is not installed (make web-test-deps)"
exec node "$here/${3:-studio_test.mjs}" "$site" "$program"

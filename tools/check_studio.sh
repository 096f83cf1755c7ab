#!/usr/bin/env bash
# Checks that an installed marvane serves the studio from its own share folder: started from an
# empty folder as `marvane studio --no-browser --port 0`, it prints its address, serves the page
# there, the studio's page and the WebAssembly of the web folder byte for byte and with their
# types, and ends with status 0 on SIGTERM. Sourced by check_install.sh and check_package.sh.
# Usage: check_studio PROGRAM WEB_FOLDER SCRATCH  (calls fail for what is wrong)
check_studio() {
  local program=$1 web=$2 scratch=$3 address="" file status type
  mkdir -p "$scratch/empty"
  (cd "$scratch/empty" && exec "$program" studio --no-browser --port 0 >"$scratch/studio.out" \
    2>"$scratch/studio.err") &
  local pid=$!
  for _ in $(seq 100); do
    address=$(sed -n 's|^\(http://127\.0\.0\.1:[0-9]*/\)[^ ]*$|\1|p' "$scratch/studio.out")
    [ -n "$address" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$address" ]; then
    fail "marvane studio printed no address: $(cat "$scratch/studio.err")"
    kill "$pid" 2>/dev/null
    return
  fi
  curl -sf "$(cat "$scratch/studio.out")" -o /dev/null || fail "the address $(cat "$scratch/studio.out") does not answer"
  for file in studio.html index.html marvane.wasm marvane.js; do
    [ -f "$web/$file" ] || { [ "$file" = studio.html ] && continue; fail "$file is not installed"; continue; }
    type=$(curl -sf -o "$scratch/fetched" -w '%{content_type}' "$address$file") ||
      { fail "marvane studio does not serve $file"; continue; }
    cmp -s "$scratch/fetched" "$web/$file" || fail "marvane studio serves another $file"
    case $file in
      *.html) [[ $type == text/html* ]] || fail "$file is served as $type" ;;
      *.wasm) [ "$type" = application/wasm ] || fail "$file is served as $type" ;;
      *.js) [[ $type == text/javascript* ]] || fail "$file is served as $type" ;;
    esac
  done
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  [ "$status" = 0 ] || fail "marvane studio ended with status $status on SIGTERM"
  [ -z "$(ls -A "$scratch/empty")" ] || fail "marvane studio left files: $(ls -A "$scratch/empty")"
}

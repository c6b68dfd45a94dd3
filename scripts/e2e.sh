#!/usr/bin/env bash
# The browser tests: builds the web game with its test query and runs it in Debian's headless
# Chromium with a touch screen (tests/e2e/smoke.mjs, tests/e2e/game.mjs, the platform faults of
# tests/e2e/faults.mjs, then the game continued after a reload, tests/e2e/resume.mjs, the stored
# game and records through kills of the browser, tests/e2e/durable.mjs, Web Audio's
# failures and late start, tests/e2e/audio.mjs, the loading bar and first screen on a slow
# network, tests/e2e/loading.mjs, pinch, pan,
# the start view, forgiving taps, the taps' feedback, the aim and the view's fit of
# tests/e2e/touch.mjs, and every screen's
# controls and, in Chinese, texts of tests/e2e/screens.mjs).
#
#   scripts/e2e.sh [game.mjs options, e.g. --only portrait]
#
# Installs what is missing (Debian packages, then npm ci for playwright-core), bakes the pictures
# with the art baker on its own (build/web-test-art) and makes the sounds beside them
# (tools/soundgen), builds the web game configured with
# -DTS_TEST_HOOKS=ON and the front end's own tests (build/web-test); each check serves the build
# on a free localhost port. Screenshots go to test-results/e2e/. Exits non-zero when a build or
# any check fails, after a summary of them all.
set -euo pipefail
cd "$(dirname "$0")/.."

started=$(date +%s)
elapsed() { echo "$(( $(date +%s) - $1 )) s"; }

scripts/deps.sh build art web browser
# npm ci only when node_modules is missing or older than the lock file.
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi

step=$(date +%s)
cmake -S tools/artbake -B build/web-test-art -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/web-test-art --target ts_assets
cmake -S tools/soundgen -B build/web-test-sound -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTS_SOUNDS_DIR="$PWD/build/web-test-art/assets/Sounds" >/dev/null
cmake --build build/web-test-sound --target ts_sounds
cmake --preset web -B build/web-test -DTS_ASSETS_DIR="$PWD/build/web-test-art/assets" \
  -DTS_TEST_HOOKS=ON >/dev/null
cmake --build build/web-test --target tilestack ts_web_tests
echo "e2e: built in $(elapsed "$step")"

mkdir -p test-results/e2e
results=()
status=0
run() {
  local name=$1
  shift
  local t
  t=$(date +%s)
  if node "$@"; then
    results+=("ok   $name ($(elapsed "$t"))")
  else
    results+=("FAIL $name ($(elapsed "$t"))")
    status=1
  fi
}
run "smoke (tests/e2e/smoke.mjs)" tests/e2e/smoke.mjs --build build/web-test --out test-results/e2e/smoke
run "game (tests/e2e/game.mjs)" tests/e2e/game.mjs --build build/web-test --out test-results/e2e "$@"
run "faults (tests/e2e/faults.mjs)" tests/e2e/faults.mjs --build build/web-test --out test-results/e2e/faults
run "resume (tests/e2e/resume.mjs)" tests/e2e/resume.mjs --build build/web-test --out test-results/e2e/resume
run "durable (tests/e2e/durable.mjs)" tests/e2e/durable.mjs --build build/web-test --out test-results/e2e/durable
run "loading (tests/e2e/loading.mjs)" tests/e2e/loading.mjs --build build/web-test --out test-results/e2e/loading
run "audio (tests/e2e/audio.mjs)" tests/e2e/audio.mjs --build build/web-test --out test-results/e2e/audio
run "touch (tests/e2e/touch.mjs)" tests/e2e/touch.mjs --build build/web-test --out test-results/e2e/touch
run "screens (tests/e2e/screens.mjs)" tests/e2e/screens.mjs --build build/web-test --out test-results/e2e/screens

echo
echo "e2e summary:"
printf '  %s\n' "${results[@]}"
echo "  screenshots in test-results/e2e/; $(elapsed "$started") in all"
exit $status

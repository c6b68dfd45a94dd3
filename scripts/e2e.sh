#!/usr/bin/env bash
# The browser tests: builds the web game with its test query and runs it in Debian's headless
# Chromium with a touch screen (tests/e2e/smoke.mjs, tests/e2e/game.mjs, the platform faults of
# tests/e2e/faults.mjs, then the game continued after a reload, tests/e2e/resume.mjs, the loading
# bar and first screen on a slow network, tests/e2e/loading.mjs, Web Audio's failures and late
# start, tests/e2e/audio.mjs, pinch, pan, the start view, forgiving taps, the taps' feedback, the
# aim and the view's fit of tests/e2e/touch.mjs, and every screen's controls and, in Chinese,
# texts of tests/e2e/screens.mjs), all in one browser, a few suites at a time (tests/e2e/run.mjs;
# TS_E2E_JOBS=1 runs them one after another); beside them the stored game and records through
# kills of the browser, tests/e2e/durable.mjs, which starts and kills browsers of its own.
#
#   scripts/e2e.sh [game.mjs options, e.g. --only portrait]
#
# Installs what is missing (Debian packages, then npm ci for playwright-core). The pictures and
# sounds come from $TS_E2E_ASSETS when it names a folder that a build baked (./test passes the
# debug build's), else the art baker and tools/soundgen are built and run on their own
# (build/web-test-art). Builds the web game configured with -DTS_TEST_HOOKS=ON and the front
# end's own tests (build/web-test); each suite serves the build on a free localhost port.
# Screenshots go to test-results/e2e/. Exits non-zero when a build or any check fails, after a
# summary of them all.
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
assets=${TS_E2E_ASSETS:-}
if [ -z "$assets" ] || [ ! -f "$assets/manifest.txt" ] || [ ! -d "$assets/Sounds" ]; then
  assets=$PWD/build/web-test-art/assets
  cmake -S tools/artbake -B build/web-test-art -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/web-test-art --target ts_assets
  cmake -S tools/soundgen -B build/web-test-sound -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTS_SOUNDS_DIR="$assets/Sounds" >/dev/null
  cmake --build build/web-test-sound --target ts_sounds
fi
cmake --preset web -B build/web-test -DTS_ASSETS_DIR="$assets" -DTS_TEST_HOOKS=ON \
  -DTS_WEB_RECOMPRESS=OFF >/dev/null
cmake --build build/web-test --target tilestack ts_web_tests
echo "e2e: built in $(elapsed "$step")"

mkdir -p test-results/e2e
game_args=()
[ $# -gt 0 ] && game_args=(--args "game=$*")
status=0
# The durable suite starts and kills browsers of its own; it runs beside the others, which share
# one browser a few suites at a time (the longest first), and its lines follow theirs.
t=$(date +%s)
node tests/e2e/durable.mjs --build build/web-test --out test-results/e2e/durable \
  > test-results/e2e/durable.log 2>&1 &
durable=$!
node tests/e2e/run.mjs --build build/web-test --out test-results/e2e "${game_args[@]}" \
  touch game screens faults resume smoke loading audio || status=$?
durable_status=0
wait "$durable" || durable_status=$?
echo "--- durable (tests/e2e/durable.mjs)"
cat test-results/e2e/durable.log
if [ "$durable_status" -eq 0 ]; then
  echo "  ok   durable (tests/e2e/durable.mjs, $(elapsed "$t"))"
else
  echo "  FAIL durable (tests/e2e/durable.mjs, $(elapsed "$t"))"
  status=1
fi
echo "  screenshots in test-results/e2e/; $(elapsed "$started") in all"
exit $status

#!/usr/bin/env bash
# The long soak: builds the debug game (AddressSanitizer and UndefinedBehaviorSanitizer) and lets
# the bot play 1000 games in one process, all 222 levels in turn, every game from the menu with
# its own tile style and background. After each game, when the menu shows again, it samples the
# live objects, the registered resources, the holds on them and the heap in use. Exits non-zero
# when a count changes, the heap grows past its tolerance after the warm-up, a game is not
# cleared, or a sanitizer reports anything (a leak at exit included).
#
# Usage: scripts/soak.sh [GAMES]          (default 1000; takes about an hour on a busy machine)
#   SOAK_BUILD=build/soak scripts/soak.sh   another debug build folder (default build/debug)
#   SOAK_SEED=7 scripts/soak.sh             seed of the game's random numbers (default 1)
# Every game's line goes to $SOAK_BUILD/soak.jsonl, the bot's complaints and any sanitizer
# report to $SOAK_BUILD/soak.log; the summary line and the wall time are printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

games=${1:-1000}
build=${SOAK_BUILD:-build/debug}
seed=${SOAK_SEED:-1}
[[ "$games" =~ ^[1-9][0-9]*$ ]] || { echo "soak.sh: GAMES must be a positive number" >&2; exit 2; }

scripts/deps.sh build art desktop
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTS_SANITIZE=ON >/dev/null
cmake --build "$build" --target tilestack

out="$build/soak.jsonl"
log="$build/soak.log"
echo "== soak: $games games, seed $seed; lines in $out"
start=$(date +%s)
status=0
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/tilestack" --headless --soak "$games" --seed "$seed" >"$out" 2>"$log" || status=$?
seconds=$(($(date +%s) - start))

played=$(grep -c '^{"game"' "$out" || true)
summary=$(grep '^{"soak"' "$out" || true)
echo "== $played games in ${seconds} s (exit status $status)"
if [ -n "$summary" ]; then
  echo "$summary"
else
  echo "soak.sh: no summary line; the run ended early" >&2
fi
if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log"; then
  echo "soak.sh: sanitizer report in $log:" >&2
  grep -m 5 -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log" >&2
  [ "$status" -ne 0 ] || status=1
fi
[ -s "$log" ] && { echo "-- $log:"; tail -n 20 "$log"; }
exit "$status"

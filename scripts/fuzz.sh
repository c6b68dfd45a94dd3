#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan, UBSan) into build/fuzz and runs each for a
# fixed time from its committed seed corpus. Exits non-zero on any crash, sanitizer report,
# failed check, time-out or leak.
#
# Usage: scripts/fuzz.sh [target...]       (default: every target)
#   FUZZ_SECONDS=600 scripts/fuzz.sh       seconds per target (default 10)
#   FUZZ_JOBS=1 scripts/fuzz.sh            targets at a time (default: the cores, nproc)
# Targets: fuzz_board_layout fuzz_preview_layout fuzz_menu_layout fuzz_tile_name fuzz_prefs_file
#          fuzz_saved_game
#
# New inputs found during a run go to a scratch copy of the corpus, not into the repository; a
# crashing input is kept under build/fuzz/crashes/<target>/ and its path is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

all=(fuzz_board_layout fuzz_preview_layout fuzz_menu_layout fuzz_tile_name fuzz_prefs_file
     fuzz_saved_game)
seconds=${FUZZ_SECONDS:-10}
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
for t in "${targets[@]}"; do
  [[ " ${all[*]} " == *" $t "* ]] || { echo "fuzz.sh: unknown target $t" >&2; exit 2; }
done

# Longest input per target: a little past the most characters each decoder reads.
max_len() {
  case "$1" in
    fuzz_board_layout) echo 5200 ;;
    fuzz_preview_layout) echo 13200 ;;
    fuzz_menu_layout) echo 1200 ;;
    fuzz_tile_name) echo 2048 ;;
    fuzz_prefs_file) echo 8192 ;;
    fuzz_saved_game) echo 16384 ;;
  esac
}

scripts/deps.sh build
cc=$(command -v clang++-14 || command -v clang++)
build=build/fuzz
cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cc" >/dev/null
cmake --build "$build" --target "${targets[@]}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# One target: its lines go to $scratch/$t.out, its summary line to $scratch/$t.line, and
# $scratch/$t.failed marks a failure.
fuzz_one() {
  local t=$1 corpus="$scratch/$1" log="$build/$1.log" out="$scratch/$1.out"
  mkdir -p "$corpus" "$build/crashes/$t"
  cp -R "tests/fuzz/corpus/$t/." "$corpus/"
  local dict=()
  [ -f "tests/fuzz/$t.dict" ] && dict=(-dict="tests/fuzz/$t.dict")
  echo "== $t: ${seconds} s from $(ls "$corpus" | wc -l) seed inputs" >"$out"
  local start status=0
  start=$(date +%s%N)
  touch "$scratch/$t.start"
  # One input that takes over 25 s counts as a hang. A fixed seed (FUZZ_SEED, default 1) makes a
  # run repeatable up to how far it gets in its time; set another seed to explore elsewhere.
  TMPDIR="$scratch" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/$t" "$corpus" "${dict[@]}" -max_total_time="$seconds" -max_len="$(max_len "$t")" \
    -seed="${FUZZ_SEED:-1}" -timeout=25 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$root/$build/crashes/$t/" >"$log" 2>&1 || status=$?
  local ms elapsed execs rate line
  ms=$((($(date +%s%N) - start) / 1000000))
  elapsed="$((ms / 1000)).$((ms % 1000 / 100))"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  line=$(printf '%-20s %10s executions in %6s s (%s/s)' "$t" "${execs:-?}" "$elapsed" "${rate:-?}")
  if [ "$status" -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|fuzz check failed' "$log"; then
    touch "$scratch/$t.failed"
    line="$line  FAILED (exit $status)"
    {
      echo "---- $log (last 60 lines)"
      tail -n 60 "$log"
      find "$build/crashes/$t" -type f -newer "$scratch/$t.start" | sed 's|^|  kept: |'
    } >>"$out"
  fi
  echo "$line" >>"$out"
  echo "$line" >"$scratch/$t.line"
}

# The targets run as many at a time as there are cores (FUZZ_JOBS to choose), each for its
# whole time; their lines are printed in the targets' order.
jobs=${FUZZ_JOBS:-$(nproc)}
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  fuzz_one "$t" &
  running=$((running + 1))
done
wait
failed=()
summary=()
for t in "${targets[@]}"; do
  cat "$scratch/$t.out"
  summary+=("$(cat "$scratch/$t.line")")
  if [ -f "$scratch/$t.failed" ]; then failed+=("$t"); fi
done

echo "== fuzz summary"
printf '%s\n' "${summary[@]}"
echo "fuzz: $((${#targets[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: failed: ${failed[*]} (logs in $build/, inputs in $build/crashes/)" >&2
  exit 1
fi

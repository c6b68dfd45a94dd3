#!/usr/bin/env bash
# Measures how the built catalogue plays and writes docs/levels.md: builds the release build,
# lets the bot play every level with seeds 1 to 5, then runs levelgen_report on those runs.
#   tools/levelgen/report.sh [extra levelgen_report options]
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset release >/dev/null
cmake --build --preset release -j4 --target tilestack levelgen_report
runs=$(mktemp -d)
trap 'rm -rf "$runs"' EXIT
for seed in 1 2 3 4 5; do
  echo "bot, seed $seed" >&2
  build/release/tilestack --headless --autoplay all --seed "$seed" >"$runs/seed$seed.jsonl"
done
build/release/tools/levelgen/levelgen_report --out docs/levels.md "$@" "$runs"/seed*.jsonl

#!/usr/bin/env bash
# Takes a screenshot of every level at the game's start view (the desktop release build under
# Xvfb, a phone's 844x390 in pixels; the bot opens the level through the real screens and
# stops after its first pair, when the view is still the start view) and composes the contact
# sheets docs/levels/contact_1.png and contact_2.png (tools/levelgen/contact_sheet.py).
#   tools/levelgen/contact_sheet.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs="${1:-4}"
cmake --preset release >/dev/null
cmake --build --preset release --target tilestack ts_assets
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
echo "# tilestack preferences 1" >"$shots/prefs.txt"
export shots
seq 0 221 | xargs -P "$jobs" -I{} bash -c 'xvfb-run -a -s "-screen 0 1000x1000x24" \
  build/release/tilestack --size 844x390 --prefs "$shots/prefs.txt" \
  --screenshot "$shots/level_$(printf %03d {}).png" --autoplay {} --pairs 1 --seed 3 >/dev/null 2>&1'
mkdir -p docs/levels
/usr/bin/python3 tools/levelgen/contact_sheet.py "$shots" docs/levels/contact

#!/usr/bin/env bash
# Takes the README's screenshots from the desktop build under Xvfb: the menu in English and
# Chinese, the level list, and a board of each tile style on two backgrounds, a few pairs into
# a game played by the autoplay bot.
#   scripts/screenshots.sh [OUTDIR]    (default docs/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshots}"
mkdir -p "$out"
scripts/deps.sh build art desktop
cmake --preset release >/dev/null
cmake --build --preset release --target tilestack ts_assets
exe=build/release/tilestack
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

shot() { # name WxH prefs-lines... -- tilestack args...
  local name=$1 size=$2; shift 2
  local prefs="$tmp/$name.prefs"
  echo "# tilestack preferences 1" >"$prefs"
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do echo "$1" >>"$prefs"; shift; done
  shift
  xvfb-run -a -s "-screen 0 2000x2000x24" "$exe" --size "$size" --prefs "$prefs" \
    --screenshot "$out/$name.png" "$@" >/dev/null
  command -v pngquant >/dev/null && pngquant --force --quality 70-90 --output "$out/$name.png" "$out/$name.png" || true
  echo "screenshots: $out/$name.png"
}

shot menu 1280x720 -- --frames 90
shot menu_portrait_zh 540x1100 -- --lang ChineseSimplified --frames 90
shot level_list 1280x720 "RecordScore0_0=830" "RecordCount0_0=2" -- --scene LevelRandom --frames 40
styles=(mahjong animal summer)
for style in 0 1 2; do
  for bg in 0 2; do
    shot "board_${styles[$style]}_$bg" 1280x720 "SelStyle=$style" "SelBackground=$bg" -- \
      --autoplay 12 --pairs 6 --seed 3
  done
done
shot game 1280x720 "SelBackground=1" -- --autoplay 85 --pairs 10 --seed 5
shot game_portrait 390x844 -- --autoplay 30 --pairs 4 --seed 3
shot hint 1280x720 "SelStyle=1" -- --autoplay 40 --pairs 3 --hint --seed 3
shot start_animation 1280x720 "SelStyle=2" "SelBackground=3" -- --scene MainGame --frames 40

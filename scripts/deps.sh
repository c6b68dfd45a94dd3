#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Usage: scripts/deps.sh [group...]   groups: build (default), art, desktop, web, browser, bench
set -euo pipefail

groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(build)

pkgs=()
for g in "${groups[@]}"; do
  case "$g" in
    build) pkgs+=(cmake ninja-build g++ clang clang-format libclang-rt-14-dev libgtest-dev
                  libgmock-dev libbenchmark-dev libglm-dev) ;;
    desktop) pkgs+=(libsdl2-dev libgles-dev xvfb xauth) ;;
    art) pkgs+=(pkg-config libpng-dev libjpeg-dev libfreetype-dev libcairo2-dev libstb-dev fonts-noto-cjk
                fonts-noto-color-emoji fonts-dejavu-core) ;;
    # A NodeSource nodejs brings its own npm, which Debian's npm package conflicts with.
    web) pkgs+=(emscripten nodejs node-terser zopfli)
         command -v npm >/dev/null 2>&1 || pkgs+=(npm) ;;
    browser) pkgs+=(chromium) ;;
    # The two games the benchmark compares with, and what starts and watches them under Xvfb.
    bench) pkgs+=(gnome-mahjongg kmahjongg x11-utils x11-apps dbus-daemon) ;;
    *) echo "deps.sh: unknown group $g" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

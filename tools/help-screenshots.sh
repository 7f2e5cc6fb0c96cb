#!/usr/bin/env bash
# Makes the manual's pictures from the program itself: builds the small
# help_screenshots tool (on top of tarn's windows) and lets it open every
# window on a sample project and save it as help/images/<window>.png.
#
#   bash tools/help-screenshots.sh [BUILD-FOLDER] [OUTPUT-FOLDER]
#
# The windows are drawn offscreen unless DISPLAY is set (for instance an
# Xvfb display: Xvfb :99 -screen 0 900x710x24 & DISPLAY=:99 ...). Set
# QT_SCALE_FACTOR=1.5 for pictures at 150 %.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-help/images}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCORVANE_TESTS=OFF
fi
cmake --build "$build" --target help_screenshots --parallel 2
if [ -z "${DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi
"$build/program/help_screenshots" "$out"

#!/usr/bin/env bash
# Cross-builds the core and its tests for 32-bit Windows (mingw-w64, the
# target of the disc's menu player) and runs them under wine, one at a time,
# in one wine prefix kept in the build folder. tools/test.sh calls it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-win
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake \
      -DCMAKE_BUILD_TYPE=Debug -DCORVANE_GUI=OFF -DCORVANE_CRYPTO=OFF -DCORVANE_TESTS=ON
cmake --build "$build" --parallel "$(nproc)"

export WINEPREFIX="$PWD/$build/wine" WINEARCH=win32 WINEDEBUG=-all
if [ ! -d "$WINEPREFIX/drive_c" ]; then
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w
fi
# One wine server for all the tests, with the prefix's services started
# outside ctest: a service started by a test would hold ctest's output open.
wineserver -p
trap 'wineserver -k || true' EXIT
wineboot </dev/null >/dev/null 2>&1
cd "$build"
ctest --output-on-failure --timeout 600

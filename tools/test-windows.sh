#!/usr/bin/env bash
# Cross-builds the core and its tests for Windows with mingw-w64 and runs them
# under wine, one at a time, in one wine prefix kept in build-win/wine.
# tools/test.sh calls it.
#
# The shipped player is 32-bit (x86, build-win); the same sources build for
# 64-bit Windows (x64, build-win64). Each architecture this machine can run is
# tested (tools/windows-archs.sh decides, once); the output names those that
# ran and says why another did not. A machine that runs neither fails.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$PWD/build-win/wine
mkdir -p build-win
echo "== Which Windows programs this machine runs"
if ! bash tools/windows-archs.sh "$prefix"; then
  echo "No Windows program can run on this machine, so the Windows tests cannot run." >&2
  exit 1
fi
archs=$(awk -F'\t' '$2 == "yes" { print $1 }' "$prefix/corvane-archs.txt")

export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
# One wine server for all the tests, with the prefix's services started
# outside ctest: a service started by a test would hold ctest's output open.
wineserver -p
trap 'wineserver -k || true' EXIT
wineboot </dev/null >/dev/null 2>&1

ran=()
for arch in $archs; do
  case $arch in
    x86) build=build-win toolchain=cmake/mingw-w64-i686.cmake ;;
    x64) build=build-win64 toolchain=cmake/mingw-w64-x86_64.cmake ;;
  esac
  echo "== Windows tests, $arch ($build)"
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=$toolchain \
        -DCMAKE_BUILD_TYPE=Debug -DCORVANE_GUI=OFF -DCORVANE_CRYPTO=OFF -DCORVANE_TESTS=ON >/dev/null
  cmake --build "$build" --parallel "$(nproc)"
  (cd "$build" && ctest --output-on-failure --timeout 600)
  ran+=("$arch")
done
echo "Windows tests ran for: ${ran[*]}"

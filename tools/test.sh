#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test through CTest; the core's
# tests also run as Windows programs under wine (tools/test-windows.sh), for
# each Windows architecture this machine can run. Prints the time of each
# stage at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
stages=()
stage_start=$SECONDS
stage() {
  stages+=("$(printf '%-14s %4d s' "$1" $((SECONDS - stage_start)))")
  stage_start=$SECONDS
}
report() {
  echo "== Time by stage"
  printf '%s\n' "${stages[@]}"
}
trap report EXIT

bash tools/install-deps.sh
stage install
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON -DCORVANE_TESTS=ON
cmake --build build-test --parallel "$(nproc)"
stage build
bash tools/test-windows.sh
stage "Windows tests"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if ! (cd build-test && ctest --output-on-failure --parallel "$(nproc)" --timeout 600); then
  stage "Linux tests"
  # The first lines each failed case wrote, at the end where they are seen.
  echo "== What the failed tests said first"
  grep -h -A2 -E "^[^ ].*(Failure|failure)$|^Failed$|^FAIL!" build-test/Testing/Temporary/LastTest.log 2>/dev/null | head -24 || true
  exit 8
fi
stage "Linux tests"
# Which architectures the menu player's scenario tests ran with.
if [ -f build-test/player-wine/corvane-archs.txt ]; then
  echo "== The menu player's tests"
  bash tools/windows-archs.sh build-test/player-wine
fi

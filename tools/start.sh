#!/usr/bin/env bash
# Installs what is missing, builds Corvane and starts the authoring program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_TESTS=OFF
cmake --build build --parallel "$(nproc)"
if [ -x build/program/tarn ]; then
  exec build/program/tarn "$@"
else
  exec build/program/corvane-cli --help
fi

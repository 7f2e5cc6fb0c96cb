#!/usr/bin/env bash
# Peak memory and time of "corvane-cli catalogue show" on the 100,000-record
# catalogue of cli_catalogue_bench (about 42 MB), against the in-process load
# of the same file. Goal: peak under 150 MiB, the command under twice the load.
#
#   bench/catalogue_show.sh [BUILD_FOLDER]     (default build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
B=${1:-build-bench}
[ -x "$B/program/corvane-cli" ] && [ -x "$B/bench/cli_catalogue_bench" ] || {
  echo "build first: cmake -S . -B $B -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_BENCH=ON -DCORVANE_GUI=OFF" \
       "&& cmake --build $B --target corvane-cli cli_catalogue_bench" >&2
  exit 2
}
# The benchmark makes the catalogue on its first run and times the load.
"$B/bench/cli_catalogue_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
  grep -E "^BM_.*_median"
FILE=${TMPDIR:-/tmp}/corvane_bench_catalogue_42mb.cdc
printf "catalogue: %s bytes\n" "$(stat -c %s "$FILE")"
for i in 1 2 3; do
  /usr/bin/time -f "corvane-cli catalogue show: %e s elapsed, %U s user, %S s system, peak %M KiB" \
    "$B/program/corvane-cli" catalogue show "$FILE" > /dev/null
done

#!/usr/bin/env bash
# Times "corvane-cli build --copy-files" on a catalogue of COUNT files
# totalling TOTAL_MB megabytes against "cp -r" of the same files, in one run,
# and prints the ratio. Both start from an empty target each time; each is
# run ROUNDS times, alternating, and the best time of each counts.
#
#   bench/build_vs_cp.sh [path/to/corvane-cli]
#   COUNT=10000 TOTAL_MB=1000 ROUNDS=3 BENCH_DIR=/tmp bench/build_vs_cp.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/demo_project.sh
sync

now() { date +%s.%N; }
best_build=""
best_cp=""
for round in $(seq "$ROUNDS"); do
    rm -rf "$WORK/Demo/Build" "$WORK/Copy"; sync
    t0=$(now); cp -r "$WORK/Source" "$WORK/Copy"; t1=$(now)
    cp_time=$(echo "$t1 - $t0" | bc)
    rm -rf "$WORK/Demo/Build" "$WORK/Copy"; sync
    t0=$(now); "$WORK/Program/corvane-cli" build "$WORK/Demo/Demo.cdprj" --copy-files > "$WORK/summary.txt"; t1=$(now)
    build_time=$(echo "$t1 - $t0" | bc)
    grep -q "^The project was built at:" "$WORK/summary.txt" || { cat "$WORK/summary.txt" >&2; exit 1; }
    copied=$(find "$WORK/Demo/Build/Source" -type f | wc -l)
    [ "$copied" -eq "$COUNT" ] || { echo "only $copied of $COUNT files in the Build folder" >&2; exit 1; }
    echo "round $round: cp -r ${cp_time}s, build ${build_time}s"
    if [ -z "$best_cp" ] || [ "$(echo "$cp_time < $best_cp" | bc)" = 1 ]; then best_cp=$cp_time; fi
    if [ -z "$best_build" ] || [ "$(echo "$build_time < $best_build" | bc)" = 1 ]; then best_build=$build_time; fi
done
echo "files: $COUNT, total: ${TOTAL_MB} MB"
echo "best cp -r: ${best_cp}s, best build --copy-files: ${best_build}s"
echo "ratio build / cp -r: $(echo "scale=3; $best_build / $best_cp" | bc)"

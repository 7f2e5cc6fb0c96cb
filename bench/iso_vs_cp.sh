#!/usr/bin/env bash
# Times "corvane-cli image" of a Build folder of COUNT files totalling
# TOTAL_MB megabytes against "cp -r" of the same folder, in one run, and
# prints the ratio. The Build folder is made once by "build --copy-files";
# then each round copies it with cp -r and writes its image, both from an
# empty target, alternating; the best time of each counts.
#
#   bench/iso_vs_cp.sh [path/to/corvane-cli]
#   COUNT=10000 TOTAL_MB=1000 ROUNDS=3 BENCH_DIR=/tmp bench/iso_vs_cp.sh
set -euo pipefail
cd "$(dirname "$0")/.."
command -v osirrox >/dev/null || { echo "osirrox is needed to check the image (apt-get install xorriso)" >&2; exit 2; }
source bench/demo_project.sh
"$WORK/Program/corvane-cli" build "$WORK/Demo/Demo.cdprj" --copy-files > /dev/null
rm -rf "$WORK/Source"
BUILD="$WORK/Demo/Build"
files=$(find "$BUILD" -type f | wc -l)
bytes=$(du -sb "$BUILD" | cut -f1)
sync

now() { date +%s.%N; }
best_image=""
best_cp=""
for round in $(seq "$ROUNDS"); do
    rm -rf "$WORK/Copy" "$WORK/Demo.iso"; sync
    t0=$(now); cp -r "$BUILD" "$WORK/Copy"; t1=$(now)
    cp_time=$(echo "$t1 - $t0" | bc)
    rm -rf "$WORK/Copy" "$WORK/Demo.iso"; sync
    t0=$(now); "$WORK/Program/corvane-cli" image "$BUILD" "$WORK/Demo.iso" > /dev/null; t1=$(now)
    image_time=$(echo "$t1 - $t0" | bc)
    echo "round $round: cp -r ${cp_time}s, image ${image_time}s"
    if [ -z "$best_cp" ] || [ "$(echo "$cp_time < $best_cp" | bc)" = 1 ]; then best_cp=$cp_time; fi
    if [ -z "$best_image" ] || [ "$(echo "$image_time < $best_image" | bc)" = 1 ]; then best_image=$image_time; fi
done
# The last image holds every file of the Build folder.
in_image=$(osirrox -indev "$WORK/Demo.iso" -find / -type f 2>/dev/null | wc -l)
[ "$in_image" -eq "$files" ] || { echo "the image holds $in_image of $files files" >&2; exit 1; }
echo "files: $files, Build folder: $bytes bytes, image: $(stat -c %s "$WORK/Demo.iso") bytes"
echo "best cp -r: ${best_cp}s, best image: ${best_image}s"
echo "ratio image / cp -r: $(echo "scale=3; $best_image / $best_cp" | bc)"

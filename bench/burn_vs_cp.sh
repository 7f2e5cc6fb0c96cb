#!/usr/bin/env bash
# Times "corvane-cli burn" of the disc image of a Build folder of COUNT files
# totalling TOTAL_MB megabytes (300 by default) to a stdio: pseudo-drive (a
# regular file) against "cp" of the same image, in one run, and prints the
# ratio. The image is made once; each round copies it with cp and burns it,
# both to a target that does not exist yet, alternating; the best time of
# each counts. libburn syncs a pseudo-drive every 16 MB and at the end; cp
# does not, so a second ratio adds "sync" to cp's time.
#
#   bench/burn_vs_cp.sh [path/to/corvane-cli]
#   COUNT=1000 TOTAL_MB=300 ROUNDS=3 BENCH_DIR=/tmp bench/burn_vs_cp.sh
set -euo pipefail
cd "$(dirname "$0")/.."
CLI=${1:-build-rel/program/corvane-cli}
COUNT=${COUNT:-1000}
TOTAL_MB=${TOTAL_MB:-300}
ROUNDS=${ROUNDS:-3}
[ -x "$CLI" ] || { echo "no corvane-cli at $CLI (build with: cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DCORVANE_GUI=OFF -DCORVANE_TESTS=OFF -DCORVANE_PLAYER=OFF && cmake --build build-rel --target corvane-cli)" >&2; exit 2; }
WORK=$(mktemp -d "${BENCH_DIR:-/tmp}/corvane-bench-XXXXXX")
[ -n "${KEEP:-}" ] || trap 'rm -rf "$WORK"' EXIT
# A Build folder as the perf trees have it: COUNT files of random bytes in
# folders of 100.
python3 - "$WORK/Build" "$COUNT" "$TOTAL_MB" <<'PY'
import os, sys
root, count, total_mb = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
size = total_mb * 1000 * 1000 // count
block = os.urandom(size)
for i in range(count):
    folder = os.path.join(root, "Data", "d%03d" % (i // 100))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "file%05d.bin" % i), "wb") as f:
        f.write(i.to_bytes(8, "little") + block[8:])
PY
"$CLI" image "$WORK/Build" "$WORK/Demo.iso" > /dev/null
rm -rf "$WORK/Build"
IMAGE="$WORK/Demo.iso"
sync

now() { date +%s.%N; }
best() { if [ -z "$1" ] || [ "$(echo "$2 < $1" | bc)" = 1 ]; then echo "$2"; else echo "$1"; fi; }
best_burn=""; best_cp=""; best_cp_sync=""
for round in $(seq "$ROUNDS"); do
    rm -f "$WORK/copy.iso" "$WORK/medium.bin"; sync
    t0=$(now); cp "$IMAGE" "$WORK/copy.iso"; t1=$(now); sync; t2=$(now)
    cp_time=$(echo "$t1 - $t0" | bc); cp_sync_time=$(echo "$t2 - $t0" | bc)
    rm -f "$WORK/copy.iso" "$WORK/medium.bin"; sync
    t0=$(now); "$CLI" burn "$IMAGE" --drive "stdio:$WORK/medium.bin" --quiet; t1=$(now)
    burn_time=$(echo "$t1 - $t0" | bc)
    echo "round $round: cp ${cp_time}s (with sync ${cp_sync_time}s), burn ${burn_time}s"
    best_cp=$(best "$best_cp" "$cp_time"); best_cp_sync=$(best "$best_cp_sync" "$cp_sync_time")
    best_burn=$(best "$best_burn" "$burn_time")
done
# The last burn holds the image, padded to whole 2 KiB blocks.
cmp -n "$(stat -c %s "$IMAGE")" "$IMAGE" "$WORK/medium.bin" || { echo "the medium differs from the image" >&2; exit 1; }
echo "image: $(stat -c %s "$IMAGE") bytes ($COUNT files, ${TOTAL_MB} MB)"
echo "best cp: ${best_cp}s, best cp + sync: ${best_cp_sync}s, best burn: ${best_burn}s"
echo "ratio burn / cp: $(echo "scale=3; $best_burn / $best_cp" | bc)"
echo "ratio burn / (cp + sync): $(echo "scale=3; $best_burn / $best_cp_sync" | bc)"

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
CLI=${1:-build-rel/program/corvane-cli}
COUNT=${COUNT:-10000}
TOTAL_MB=${TOTAL_MB:-1000}
ROUNDS=${ROUNDS:-3}
[ -x "$CLI" ] || { echo "no corvane-cli at $CLI (build with: cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DCORVANE_GUI=OFF -DCORVANE_TESTS=OFF && cmake --build build-rel --target corvane-cli)" >&2; exit 2; }
command -v osirrox >/dev/null || { echo "osirrox is needed to check the image (apt-get install xorriso)" >&2; exit 2; }

WORK=$(mktemp -d "${BENCH_DIR:-/tmp}/corvane-bench-XXXXXX")
[ -n "${KEEP:-}" ] || trap 'rm -rf "$WORK"' EXIT

mkdir -p "$WORK/Program"
cp "$CLI" "$WORK/Program/"
cp delivered/Menu.exe delivered/UnzDll.dll delivered/UNRAR.dll "$WORK/Program/"

python3 - "$WORK" "$COUNT" "$TOTAL_MB" <<'PY'
import json, os, sys
work, count, total_mb = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
size = total_mb * 1000 * 1000 // count
block = os.urandom(size)
records = []
for i in range(count):
    folder = os.path.join(work, "Source", "d%03d" % (i // 100))
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "file%05d.bin" % i)
    with open(path, "wb") as f:
        f.write(i.to_bytes(8, "little") + block[8:])
    records.append({"Title": "File %d" % i, "FilePath": path,
                    "CDPath": "..\\Source\\d%03d\\file%05d.bin" % (i // 100, i)})
os.makedirs(os.path.join(work, "Demo"))
with open(os.path.join(work, "project.json"), "w") as f:
    json.dump({"Name": "Demo", "HasZipSupport": True, "HasRarSupport": True}, f)
with open(os.path.join(work, "catalogue.json"), "w") as f:
    json.dump({"Records": records}, f)
with open(os.path.join(work, "Demo", "Menu.cfg"), "wb") as f:
    f.write(b"object frmDesignClassic: TfrmDesignClassic\r\nend\r\n")
PY
"$WORK/Program/corvane-cli" project write "$WORK/Demo/Demo.cdprj" < "$WORK/project.json"
"$WORK/Program/corvane-cli" catalogue write "$WORK/Demo/Demo.cdc" < "$WORK/catalogue.json"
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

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
CLI=${1:-build-rel/program/corvane-cli}
COUNT=${COUNT:-10000}
TOTAL_MB=${TOTAL_MB:-1000}
ROUNDS=${ROUNDS:-3}
[ -x "$CLI" ] || { echo "no corvane-cli at $CLI (build with: cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DCORVANE_GUI=OFF -DCORVANE_TESTS=OFF && cmake --build build-rel --target corvane-cli)" >&2; exit 2; }

WORK=$(mktemp -d "${BENCH_DIR:-/tmp}/corvane-bench-XXXXXX")
[ -n "${KEEP:-}" ] || trap 'rm -rf "$WORK"' EXIT

# The program folder is corvane-cli's own: give it the delivered files.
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
        # Each file differs in its first bytes, so no layer can share them.
        f.write(i.to_bytes(8, "little") + block[8:])
    records.append({"Title": "File %d" % i, "FilePath": path,
                    "CDPath": "..\\Source\\d%03d\\file%05d.bin" % (i // 100, i)})
os.makedirs(os.path.join(work, "Demo"))
with open(os.path.join(work, "project.json"), "w") as f:
    json.dump({"Name": "Demo", "HasZipSupport": True, "HasRarSupport": True}, f)
with open(os.path.join(work, "catalogue.json"), "w") as f:
    json.dump({"Records": records}, f)
with open(os.path.join(work, "Demo", "Menu.cfg"), "wb") as f:
    f.write(b"object frmDesignClassic: TfrmDesignClassic\r\n  OnActivate = FormActivate\r\nend\r\n")
PY
"$WORK/Program/corvane-cli" project write "$WORK/Demo/Demo.cdprj" < "$WORK/project.json"
"$WORK/Program/corvane-cli" catalogue write "$WORK/Demo/Demo.cdc" < "$WORK/catalogue.json"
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

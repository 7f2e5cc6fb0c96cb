# Sourced by the timing scripts: a program folder for corvane-cli (the one
# given as the first argument, or build-rel's) with the delivered files, and a
# project "Demo" whose catalogue names COUNT files of TOTAL_MB megabytes in
# all under $WORK/Source. Sets CLI, COUNT, TOTAL_MB, ROUNDS and WORK.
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

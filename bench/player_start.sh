#!/usr/bin/env bash
# Time from starting the disc's "Menu.exe" under wine to its "ready" line
# (window shown and painted), with a warm wineserver, on a display of its own.
# The disc is a template (Classic) with its entries (three), built by
# corvane-cli. Goals: under 0.1 s for the Classic disc, under 0.3 s for a
# 5,000-entry tree (Categories 5000). Prints every round and min/median/max,
# then the same for a bare window with the menu's manifest (the floor: what
# wine and the display cost before a menu does any work of its own).
# A BACKGROUND of WIDTHxHEIGHT gives the window a background picture of that
# size (a 256-colour BMP, as large a picture as a menu file holds):
# 4000x3000 is a photograph straight from a camera.
#
#   bench/player_start.sh [BUILD_FOLDER] [ROUNDS] [TEMPLATE] [ENTRIES] [BACKGROUND]
#                                        (default build-test, 15, Classic, 3, none)
#
# The wine prefix is the scenario tests' (BUILD_FOLDER/player-wine, made when
# missing); do not run this while those tests run. The shipped 32-bit player
# is timed where this machine runs 32-bit programs, else its 64-bit build
# (BUILD_FOLDER/player-x64/bin); the output says which.
set -euo pipefail
cd "$(dirname "$0")/.."
B=${1:-build-test}
ROUNDS=${2:-15}
TEMPLATE=${3:-Classic}
ENTRIES=${4:-3}
BACKGROUND=${5:-}
[ -f "$B/program/Menu.exe" ] && [ -x "$B/program/corvane-cli" ] || {
  echo "build first: cmake --build $B --target player corvane-cli" >&2
  exit 2
}
for tool in wine wineserver Xvfb; do
  command -v $tool >/dev/null || { echo "$tool is missing (bash tools/install-deps.sh)" >&2; exit 2; }
done
export WINEPREFIX=$(realpath -m "$B/player-wine") WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/corvane-player-start-XXXXXX")
XVFB=
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null && wait "$XVFB" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# The disc.
mkdir -p "$WORK/source"
for i in $(seq "$ENTRIES"); do
  # Ten entries to a folder, so a tree shows categories.
  mkdir -p "$WORK/source/Folder$(( i / 10 ))"
  printf 'MZ' > "$WORK/source/Folder$(( i / 10 ))/program$i.exe"
done
CLI=$B/program/corvane-cli
"$CLI" new Demo --folder "$WORK" --search "$WORK/source" --template "$TEMPLATE" --file-types EXE > /dev/null
"$CLI" search "$WORK/Demo/Demo.cdprj" --quiet
"$CLI" build "$WORK/Demo/Demo.cdprj" --copy-files > /dev/null
DISC=$WORK/Demo/Build
if [ -n "$BACKGROUND" ]; then
  # The window's background picture, put into the built menu file.
  python3 - "$DISC/Data/Menu.cfg" "$BACKGROUND" <<'PY'
import struct, sys
path, size = sys.argv[1], sys.argv[2]
w, h = (int(v) for v in size.lower().split('x'))
stride = (w + 3) & ~3
palette = b''.join(bytes((i, 255 - i, (i * 7) & 255, 0)) for i in range(256))
rows = bytearray()
for y in range(h):
    row = bytes(((x // 16 + y // 16) * 5) & 255 for x in range(w))
    rows += row + bytes(stride - w)
offset = 14 + 40 + len(palette)
bmp = b'BM' + struct.pack('<IHHI', offset + len(rows), 0, 0, offset)
bmp += struct.pack('<IiiHHIIiiII', 40, w, h, 1, 8, 0, len(rows), 3780, 3780, 256, 0) + palette + bytes(rows)
data = (struct.pack('<i', len(bmp)) + bmp).hex().upper()
lines = '\r\n'.join('      ' + data[i:i + 64] for i in range(0, len(data), 64))
text = open(path, 'rb').read().decode('latin-1')
hook = 'TCoolFormHook\r\n'
at = text.index(hook) + len(hook)
text = text[:at] + '    Options = [ocPaintWallpaper]\r\n    Wallpaper.Data = {\r\n' + lines + '}\r\n' + text[at:]
open(path, 'wb').write(text.encode('latin-1'))
PY
fi

# The prefix, and which architectures run here.
bash tools/windows-archs.sh "$WINEPREFIX" >&2 || exit 1
if grep -q $'^x86\tyes' "$WINEPREFIX/corvane-archs.txt"; then
  echo "Timing the 32-bit player (x86)."
  BARE=$B/player/doubles/bare_window/bare_window.exe
else
  BARE=$B/player-x64/doubles/bare_window/bare_window.exe
  [ -f "$B/player-x64/bin/Menu.exe" ] || { echo "build first: cmake --build $B --target player64" >&2; exit 2; }
  cp "$B/player-x64/bin/Menu.exe" "$B/player-x64/bin/UnzDll.dll" "$DISC/"
  echo "Timing the 64-bit player (x64): this machine runs no 32-bit programs."
fi

# A display of its own.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$WORK/display" 2>/dev/null &
XVFB=$!
for _ in $(seq 300); do [ -s "$WORK/display" ] && break; sleep 0.01; done
export DISPLAY=:$(head -n1 "$WORK/display")

# A wineserver that stays until the end.
wineserver -p < /dev/null > /dev/null 2>&1

LOG=$WORK/player.log
export CORVANE_PLAYER_LOG="Z:${LOG//\//\\}"
round() {
  rm -f "$LOG"
  local start end pid
  start=$(date +%s%N)
  wine "$1" > /dev/null 2>&1 &
  pid=$!
  until grep -qs '^ready' "$LOG"; do
    kill -0 "$pid" 2>/dev/null || { echo "$1 ended without ready" >&2; exit 1; }
    # A minute is far beyond any start: something is wrong.
    (( $(date +%s%N) - start < 60000000000 )) || { echo "no ready after a minute" >&2; exit 1; }
  done
  end=$(date +%s%N)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  # The next round starts once wine has put this one away.
  sleep 0.5
  echo $(( (end - start) / 1000000 ))
}
# Rounds of one program; prints each, then "min median max" on its last line.
rounds() {
  local times=() t i
  round "$1" > /dev/null # warms the wineserver and the page cache
  for i in $(seq "$ROUNDS"); do
    t=$(round "$1")
    times+=("$t")
    printf 'round %2d: %4d ms\n' "$i" "$t" >&2
  done
  local sorted=($(printf '%s\n' "${times[@]}" | sort -n)) n median
  n=${#sorted[@]}
  if (( n % 2 )); then median=${sorted[n / 2]}; else median=$(( (sorted[n / 2 - 1] + sorted[n / 2]) / 2 )); fi
  echo "$n ${sorted[0]} $median ${sorted[n - 1]}"
}
read -r n min median max < <(rounds "$DISC/Menu.exe")
printf '%s, %d entries%s, start to ready, %d rounds: min %d ms, median %d ms, max %d ms\n' "$TEMPLATE" "$ENTRIES" \
  "${BACKGROUND:+, background $BACKGROUND}" "$n" "$min" "$median" "$max"
# What the system costs before a menu does anything: a bare window with the
# menu's manifest, started and timed the same way.
if [ -f "$BARE" ]; then
  read -r n min median max < <(rounds "$BARE" 2>/dev/null)
  printf 'A bare window (the floor), %d rounds: min %d ms, median %d ms, max %d ms\n' "$n" "$min" "$median" "$max"
fi

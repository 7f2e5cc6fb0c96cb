#!/usr/bin/env bash
# Time of "corvane-cli catalogue write" of 10,000 records whose texts are in
# Windows-1252 (a project without a language) and in Windows-1251 (its menu
# window names RUSSIAN_CHARSET): every disc text of every record goes through
# the code page's converter. Goal: 1251 costs about what 1252 does (the
# converters are opened once, not for each field).
#
#   bench/catalogue_write.sh [CORVANE_CLI] [RECORDS]
#     (default build-bench/program/corvane-cli, 10000 records)
set -euo pipefail
cd "$(dirname "$0")/.."
CLI=${1:-build-bench/program/corvane-cli}
N=${2:-10000}
[ -x "$CLI" ] || {
  echo "build first: cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_BENCH=ON" \
       "-DCORVANE_GUI=OFF && cmake --build build-bench --target corvane-cli" >&2
  exit 2
}
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
# JSON of N records: a title, a category, a two-line description, a CD path
# and a viewer name in the language's letters, and the host paths.
records() {
  awk -v n="$N" -v word="$1" 'BEGIN {
    printf "{\"Records\": [\n"
    for (i = 0; i < n; i++) {
      printf "%s{\"Title\": \"%s %d\", \"Category\": \"%s\", \"Description\": \"%s %d, %s.\\r\\n%s %d\",", \
        (i ? ",\n" : ""), word, i, word, word, i, word, word, i
      printf " \"FilePath\": \"/media/cd/Folder%d/setup%d.exe\", \"CDPath\": \"..\\\\%s\\\\Folder%d\\\\setup%d.exe\",", \
        i, i, word, i, i
      printf " \"IncludeInMenu\": true, \"Picture\": \"/media/cd/Folder%d/shot.bmp\", \"InstallViewer\": %s,", \
        i, (i % 10 == 0 ? "true" : "false")
      printf " \"ViewerName\": \"%s\", \"ViewerPath\": \"/media/cd/viewer.exe\"}", word
    }
    printf "\n]}\n"
  }'
}
mkdir -p "$W/1252" "$W/1251"
printf 'object frmDesignClassic: TfrmDesignClassic\r\n  Caption = %s\r\n  Font.Charset = RUSSIAN_CHARSET\r\nend\r\n' \
  "'Disc'" > "$W/1251/Menu.cfg"
records "Caf$(printf '\303\251') r$(printf '\303\251')sum$(printf '\303\251')" > "$W/1252/in.json"
records "$(printf '\320\237\321\200\320\276\320\263\321\200\320\260\320\274\320\274\320\260')" > "$W/1251/in.json"
for page in 1252 1251; do
  for i in 1 2 3; do
    /usr/bin/time -f "catalogue write, $N records, Windows-$page: %e s elapsed, %U s user" \
      "$CLI" catalogue write "$W/$page/Demo.cdc" < "$W/$page/in.json"
  done
done

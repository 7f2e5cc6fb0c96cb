#!/usr/bin/env bash
# wine_prefix.sh make|end PREFIX
#
# make: the 64-bit wine prefix the player's tests share is made once and
# reused, and which Windows architectures run here is decided
# (tools/windows-archs.sh); a wineserver is started that stays 10 seconds
# after its last program, so that the tests start warm one after the other.
# Fails with the reason when no Windows program can run here.
# end: that wineserver is ended.
# Exit code 77 (skipped) when wine is not installed.
set -euo pipefail
action=$1
export WINEPREFIX=$2 WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null; then
  echo "wine is not installed (bash tools/install-deps.sh)"
  exit 77
fi
case $action in
  make)
    tools=$(cd "$(dirname "$0")/../../tools" && pwd)
    if ! bash "$tools/windows-archs.sh" "$WINEPREFIX"; then
      echo "No Windows program can run on this machine: the menu player cannot be tested." >&2
      exit 1
    fi
    # The server must not hold the test's output open (the test would not
    # end), and its waiting time runs only once a program has come and gone.
    wineserver -p10 </dev/null >/dev/null 2>&1
    wine cmd /c exit </dev/null >/dev/null 2>&1
    # The screen at the design's 96 DPI, whatever a test cut short left behind.
    wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f </dev/null >/dev/null 2>&1 || true
    ;;
  end)
    [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null || true
    ;;
  *)
    echo "usage: wine_prefix.sh make|end PREFIX" >&2
    exit 2
    ;;
esac

#!/usr/bin/env bash
# Installs the Debian packages Corvane needs to build and test, when missing.
set -euo pipefail
packages=(cmake ninja-build g++ clang pkg-config libssl-dev libisofs-dev xorriso
          # Burning to disc, and Authenticode signatures on the disc's programs.
          libburn-dev osslsigncode
          libgtest-dev libgmock-dev libbenchmark-dev googletest nlohmann-json3-dev
          qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
          # zlib for the player's zip reader in the tests and fuzz target.
          xvfb xauth zlib1g-dev
          # The Windows build of the core and its tests, run under wine, and
          # the disc's menu player (Menu.exe, UnzDll.dll) with its static zlib:
          # the shipped 32-bit build, and the 64-bit build of the same sources
          # that machines without 32-bit support test.
          g++-mingw-w64-i686-posix binutils-mingw-w64-i686
          g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev wine wine64
          # The menu player's scenario tests: clicks and keys, screenshots.
          xdotool imagemagick)
# 32-bit wine only where the kernel runs 32-bit programs at all.
if bash "$(dirname "$0")/runs-32bit.sh"; then
  packages+=(wine32:i386)
else
  echo "This machine's kernel executes no 32-bit code: only 64-bit Windows programs will run under wine."
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # wine32 is a 32-bit package: its architecture must be known before the
  # package lists are read.
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

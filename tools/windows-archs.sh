#!/usr/bin/env bash
# windows-archs.sh PREFIX
#
# Which Windows architectures this machine runs under wine, decided once per
# wine prefix: a tiny 32-bit (x86) and a tiny 64-bit (x64) Windows program are
# built with mingw-w64 and started in PREFIX, a 64-bit prefix (made here when
# missing; a 64-bit prefix also runs 32-bit programs where wine32 is there).
#
# Writes PREFIX/corvane-archs.txt, one line per architecture:
#   x86<TAB>yes
#   x64<TAB>no<TAB>the reason
# and prints the same as sentences. A later call reads that file again.
# Exit 0 when at least one architecture runs, 1 when none does.
set -uo pipefail
prefix=$1
here=$(cd "$(dirname "$0")" && pwd)
result=$prefix/corvane-archs.txt

say() {
  while IFS=$'\t' read -r arch runs reason; do
    case $arch in x86) bits=32 ;; *) bits=64 ;; esac
    if [ "$runs" = yes ]; then
      echo "$bits-bit Windows programs ($arch) run on this machine under wine."
    else
      echo "$bits-bit Windows programs cannot run on this machine: $reason"
    fi
  done <"$result"
  grep -q $'\tyes' "$result"
}

if [ -f "$result" ]; then
  say
  exit $?
fi

export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
reason_wine=""
if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null; then
  reason_wine="wine is not installed (bash tools/install-deps.sh)"
else
  # A prefix made 32-bit by an earlier version of the tests cannot run 64-bit
  # programs: it is made again.
  if [ -f "$prefix/system.reg" ] && ! grep -q '^#arch=win64' "$prefix/system.reg"; then
    rm -rf "$prefix"
  fi
  if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$(dirname "$prefix")"
    wineboot -i </dev/null >/dev/null 2>&1
    # The prefix is complete only once its first wineserver has written it.
    wineserver -w
  fi
  if [ ! -f "$prefix/system.reg" ]; then
    reason_wine="wine could not make its prefix $prefix"
  fi
fi

probe_dir=$prefix/corvane-probe
mkdir -p "$probe_dir"
printf 'int main(void) { return 42; }\n' >"$probe_dir/probe.c"
lines=()
for arch in x86 x64; do
  case $arch in
    x86) cc=i686-w64-mingw32-gcc ;;
    x64) cc=x86_64-w64-mingw32-gcc ;;
  esac
  reason=""
  if [ -n "$reason_wine" ]; then
    reason=$reason_wine
  elif [ $arch = x86 ] && ! bash "$here/runs-32bit.sh"; then
    reason="the kernel executes no 32-bit code"
  elif ! command -v $cc >/dev/null; then
    reason="$cc is not installed (bash tools/install-deps.sh)"
  elif ! $cc -O0 -o "$probe_dir/probe-$arch.exe" "$probe_dir/probe.c" 2>"$probe_dir/cc-$arch.txt"; then
    reason="$cc cannot build a program: $(head -c 300 "$probe_dir/cc-$arch.txt")"
  else
    wine "$probe_dir/probe-$arch.exe" </dev/null >"$probe_dir/wine-$arch.txt" 2>&1
    code=$?
    if [ $code -ne 42 ]; then
      if [ $arch = x86 ] && [ -e /usr/lib/wine/wine64 ] && [ ! -e /usr/lib/wine/wine ]; then
        reason="32-bit wine (wine32) is not installed (bash tools/install-deps.sh)"
      else
        reason="wine could not start a $arch program (exit $code: $(head -c 300 "$probe_dir/wine-$arch.txt" | tr '\n\t' '  '))"
      fi
    fi
  fi
  if [ -z "$reason" ]; then
    lines+=("$arch"$'\tyes')
  else
    lines+=("$arch"$'\tno\t'"$reason")
  fi
done
# The probes' wineserver has ended when this returns: the caller may start
# one of its own.
[ -z "$reason_wine" ] && wineserver -w
printf '%s\n' "${lines[@]}" >"$result.new" && mv "$result.new" "$result"
say

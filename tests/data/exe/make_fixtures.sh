#!/usr/bin/env bash
# Rebuilds the small Windows executables the version reader's tests read.
# Needs the mingw-w64 cross tools from Debian:
#   apt-get install -y gcc-mingw-w64-x86-64 gcc-mingw-w64-i686 binutils-mingw-w64
# The outputs are committed, so the tests themselves need no cross compiler.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The smallest program that links: no C library, one entry point.
cat > "$work/entry.c" <<'C'
int entry(void) { return 0; }
C

# build ARCH NAME [RC]: links entry.c (and the compiled resource script, if
# any) into NAME.exe for i686 (PE32) or x86_64 (PE32+).
build() {
    local arch=$1 name=$2 rc=${3:-}
    local objs=("$work/entry.c") entry=entry
    [ "$arch" = i686 ] && entry=_entry  # 32-bit names carry an underscore
    if [ -n "$rc" ]; then
        printf '%s' "$rc" > "$work/$name.rc"
        "$arch-w64-mingw32-windres" -c 1252 -i "$work/$name.rc" -o "$work/$name.res.o"
        objs+=("$work/$name.res.o")
    fi
    "$arch-w64-mingw32-gcc" -Os -s -nostdlib -Wl,-e,"$entry" -Wl,--subsystem,windows \
        -Wl,--no-insert-timestamp -o "$name.exe" "${objs[@]}"
}

# English (US), Windows-1252: every field, a version of four parts, blanks
# around a value, a value longer than 259 characters.
long=$(printf 'Lorem ipsum %.0s' $(seq 1 30))
build i686 english32 "$(cat <<RC
LANGUAGE 0x09, 0x01
1 VERSIONINFO
FILEVERSION 5,0,5,2
PRODUCTVERSION 5,0,5,0
FILEOS 0x4
FILETYPE 0x1
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904E4"
    BEGIN
      VALUE "CompanyName", "  Halvern Software\t \0"
      VALUE "FileDescription", "Foo Setup\0"
      VALUE "FileVersion", "5.0.5.2\0"
      VALUE "InternalName", "setup\0"
      VALUE "LegalCopyright", "Copyright \251 2005 Halvern\0"
      VALUE "LegalTrademarks", "Foo is a trademark\0"
      VALUE "OriginalFilename", "setup.exe\0"
      VALUE "ProductName", "Foo\0"
      VALUE "ProductVersion", "5.0 Beta\0"
      VALUE "Comments", "${long}END\0"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x409, 1252
  END
END
RC
)"

# German, Unicode code page, 64-bit, a two-part version and no Comments.
build x86_64 german64 "$(cat <<RC
LANGUAGE 0x07, 0x01
1 VERSIONINFO
FILEVERSION 1,2,0,0
PRODUCTVERSION 1,2,0,0
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040704b0"
    BEGIN
      VALUE "CompanyName", "M\374ller GmbH\0"
      VALUE "FileVersion", "1.2\0"
      VALUE "ProductName", "Werkzeug\0"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x407, 1200
  END
END
RC
)"

# Two translations: the first one listed decides which table is read.
build i686 twolang "$(cat <<RC
1 VERSIONINFO
FILEVERSION 2,0,0,0
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904b0"
    BEGIN
      VALUE "ProductName", "English name\0"
    END
    BLOCK "040c04e4"
    BEGIN
      VALUE "ProductName", "Nom fran\347ais\0"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x40c, 1252, 0x409, 1200
  END
END
RC
)"

# The translation names a table the file does not have: nothing is found.
build x86_64 mismatch "$(cat <<RC
1 VERSIONINFO
FILEVERSION 3,0,0,0
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904e4"
    BEGIN
      VALUE "ProductName", "Unreachable\0"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x409, 1200
  END
END
RC
)"

# No version resource at all.
build i686 noversion

ls -l ./*.exe

#pragma once
// Paths written in disc text: a catalogue entry's CD path ("..\Tools\setup.exe")
// names its file below the disc's root in the disc's code page. In a
// double-byte code page the second byte of a character may be the backslash
// (Shift-JIS "ソ" is 83 5C, "表" 95 5C), so such a path is cut at its
// separators here, a character at a time, and nowhere else: the running menu,
// the build's checks and copies, and the search all take their parts from
// these functions.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Whether bytes[i] is a separator ('\' or '/') of its own: it starts a
// character, not the second byte of a two-byte one.
bool IsDiscPathSeparatorAt(std::string_view path, size_t i, int codePage);

// The path cut at its separators. Every part is kept, empty ones too:
// "a\b\" gives "a", "b", "".
std::vector<std::string_view> SplitDiscPath(std::string_view path, int codePage);

// The position of the path's last separator; npos when it has none.
size_t LastDiscPathSeparator(std::string_view path, int codePage);

// A CD path is "..\" (or "../") and the folders and name below the disc's
// root; the part below the root (a path without the prefix is taken as it is).
std::string_view CDPathBelowRoot(std::string_view cdPath);

// The folders and the name a CD path names below the disc's root, "." left
// out and each ".." taking back the part before it; nullopt when it names no
// place on the disc: a drive ("C:\") or a stream (a ':' in any part), a
// separator right after the prefix (a root or a network path), a ".." above
// the root, or nothing left.
std::optional<std::vector<std::string>> CDPathParts(std::string_view cdPath, int codePage);

} // namespace corvane

#pragma once
// File names as Windows compares them: two names are the same file when their
// UTF-16 code units are equal after upper-casing each one by the file
// system's table (every letter, not ASCII only; no expansions such as
// "ß" -> "SS"). Used wherever names meet a Windows file system: the disc
// image, the build's copy list and the player's zip reader (which links this
// file alone, without the rest of the core).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {

// The capital Windows compares a UTF-16 code unit by.
char16_t WindowsUpper(char16_t c);

// A name upper-cased unit by unit: equal results mean one file on Windows.
std::u16string FoldName(std::u16string_view name);

// A name's bytes as UTF-16: UTF-8 when they are valid UTF-8, otherwise the
// program's 8-bit text (Windows-1252), the rule of the disc image.
std::u16string NameBytesToUtf16(std::string_view bytes);
std::u16string FoldNameBytes(std::string_view bytes);

// The names that differ only in case, for a message: each group "a, A" in the
// order its names first came, groups joined by "; "; "" when there are none.
// Each name is {the bytes compared (FoldNameBytes), the text listed}; a listed
// text given twice counts once.
std::string CaseCollisions(const std::vector<std::pair<std::string, std::string>>& names);

} // namespace corvane

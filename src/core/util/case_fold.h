#pragma once
// File names as Windows compares them: two names are the same file when their
// UTF-16 code units are equal after upper-casing each one by the file
// system's table (every letter, not ASCII only; no expansions such as
// "ß" -> "SS"). Used wherever names meet a Windows file system: the disc
// image, the build's copy list and the player's zip reader (which links this
// file alone, without the rest of the core).
#include <string>
#include <string_view>

namespace corvane {

// The capital Windows compares a UTF-16 code unit by.
char16_t WindowsUpper(char16_t c);

// A name upper-cased unit by unit: equal results mean one file on Windows.
std::u16string FoldName(std::u16string_view name);

// A name's bytes as UTF-16: UTF-8 when they are valid UTF-8, otherwise the
// program's 8-bit text (Windows-1252), the rule of the disc image.
std::u16string NameBytesToUtf16(std::string_view bytes);
std::u16string FoldNameBytes(std::string_view bytes);

} // namespace corvane

// Entry names of archives (zip and RAR): the check that keeps every entry
// inside the target folder, and the conversions of names between encodings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane::player {

// Checks one entry name of an archive (zip or RAR), either slash kind. A safe
// name is relative, has no empty, "." or ".." part, no drive ("C:"), no
// stream (":"), no server ("\\server"), no device name ("CON", "nul.txt",
// "COM1") as a part, no part ending in a dot or a blank (Windows would cut
// it), and no character Windows refuses in a file name. On success parts
// holds the name's parts; on failure reason holds a sentence fragment saying
// what is wrong with it.
bool IsSafeEntryName(std::u16string_view name, std::vector<std::u16string>* parts, std::string* reason);

// UTF-8 <-> UTF-16 for names and messages. FromUtf8 fails on invalid bytes.
bool FromUtf8(std::string_view text, std::u16string* out);
std::string ToUtf8(std::u16string_view text);
// Code page 437, the zip format's default for names, to Unicode.
std::u16string FromCodePage437(std::string_view bytes);

}  // namespace corvane::player

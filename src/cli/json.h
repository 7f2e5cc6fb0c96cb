#pragma once
// corvane-cli's JSON: nlohmann's ordered value (keys stay in the order they
// were set), plus the rule that turns the files' byte strings into JSON text
// and back:
//
//   A string whose bytes are valid UTF-8 and hold at least one character
//   beyond U+00FF is shown as that UTF-8 text; every other string shows each
//   byte as its Latin-1 character (U+0000..U+00FF).
//   A JSON string holding a character beyond U+00FF is written as its UTF-8
//   bytes; every other string writes each character as one byte.
//
// So show and write are inverse for every byte string: the writer can tell
// the two cases apart by the characters alone.
//
// The catalogue's and the project's fields follow what they carry
// (text/field_text.h) instead:
//   Disc text - each byte shows as its Windows-1252 character (the five
//     bytes the code page leaves undefined as the control codes of the same
//     value); writing takes each character back to its byte, a character in
//     U+0080..U+00FF the code page lacks to its Latin-1 byte, and refuses a
//     character the code page cannot hold. That is the rule of 1252, the
//     default; a disc whose menu window names another language (another code
//     page) shows its characters, and a byte that code page leaves undefined
//     (alone, or as a lead byte without its trail) as U+F700 + byte, as a
//     host path does; writing refuses every other character the code page
//     lacks.
//   Host path - valid UTF-8 shows as its characters; a name the file system
//     gave as bytes that are not UTF-8 shows each byte from 80 up as the
//     private-use character U+F700 + byte (so "caf\xE9" and "café" in UTF-8
//     stay apart). Writing reverses both.
// Both are inverse for every byte string as well.
#include "core/text/code_page.h"
#include "core/text/field_text.h"

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::cli {

using Json = nlohmann::ordered_json;

// Bytes of a file -> the UTF-8 text of the JSON string.
std::string ShowBytes(std::string_view bytes);
// The UTF-8 text of a JSON string -> the bytes for the file.
std::string BytesOfText(std::string_view text);

// A JSON string value holding the bytes by the rule above.
inline Json JsonText(std::string_view bytes) { return Json(ShowBytes(bytes)); }
Json JsonTextArray(const std::vector<std::string>& items);

// The same by what the field carries; disc texts are in the disc's code
// page (the one the project's menu window names).
std::string ShowText(TextKind kind, std::string_view bytes, int codePage = DefaultDiscCodePage);
// Throws std::runtime_error naming key when a disc text holds a character
// the code page cannot hold.
std::string BytesOfText(TextKind kind, std::string_view text, const std::string& key,
                        int codePage = DefaultDiscCodePage);
inline Json JsonText(TextKind kind, std::string_view bytes, int codePage = DefaultDiscCodePage)
{
    return Json(ShowText(kind, bytes, codePage));
}
Json JsonTextArray(TextKind kind, const std::vector<std::string>& items, int codePage = DefaultDiscCodePage);
void AppendJsonText(std::string& out, TextKind kind, std::string_view bytes, int codePage = DefaultDiscCodePage);
std::optional<std::string> jsonString(const Json& obj, const std::string& key, TextKind kind,
                                      int codePage = DefaultDiscCodePage);
std::optional<std::vector<std::string>> jsonStringArray(const Json& obj, const std::string& key, TextKind kind,
                                                        int codePage = DefaultDiscCodePage);

// The layout of every command's output: two blanks per level.
std::string DumpJson(const Json& value);

// Appends the bytes as a JSON string literal (with its quotes) by the rule
// above, exactly as DumpJson writes JsonText(bytes); for output too large to
// build as a Json value first.
void AppendJsonText(std::string& out, std::string_view bytes);

// Parses a whole document; on failure returns nullopt and sets error.
std::optional<Json> ParseJson(const std::string& text, std::string& error);

// Helpers for commands that read an object of known keys: each throws
// std::runtime_error with a readable message when the type is wrong, and
// strings come back as bytes by the rule above.
std::optional<std::string> jsonString(const Json& obj, const std::string& key);
std::optional<bool> jsonBool(const Json& obj, const std::string& key);
std::optional<long long> jsonInteger(const Json& obj, const std::string& key);

// Reads the whole stream.
std::string readAll(std::istream& in);

} // namespace corvane::cli

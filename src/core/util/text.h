#pragma once
// Text helpers shared by the core. Text is 8-bit: every function works on the
// bytes as they are and never assumes an encoding beyond what it says.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Lower-cases ASCII letters and the Latin-1 / Windows-1252 capitals (C0-DE
// except D7), the locale's mapping on the systems the program ships for.
char LowerChar(char c);
char UpperChar(char c);
std::string LowerCase(std::string_view s);
std::string UpperCase(std::string_view s);

// Case-insensitive comparison: <0, 0, >0. Compares the lower-cased bytes.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);

// Removes characters with codes 32 or less from both ends (or one end).
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// Format versions are compared as texts, byte by byte by code.
inline bool VersionOlder(std::string_view version, std::string_view than) { return version < than; }

// The conversion error of a text that is not a whole number.
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const std::string& text);
};

// Reads a 32-bit whole number: leading blanks, an optional sign, then decimal
// digits or "$" / "0x" followed by hexadecimal digits. Throws ConvertError.
int StrToInt(std::string_view s);
std::optional<int> TryStrToInt(std::string_view s);

// Splits on CR LF (a lone LF ends a line too); the last line is kept only
// when it is not empty.
std::vector<std::string> SplitLines(std::string_view text);

bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
bool EndsWithText(std::string_view s, std::string_view suffix); // ignoring case

} // namespace corvane

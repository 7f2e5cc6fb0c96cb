#pragma once
// Character filters the program uses to make names from free text (project
// names, CD paths). ASCII only on purpose: other bytes are dropped, whatever
// code page they come from.
#include <string>
#include <string_view>

namespace corvane {

// True when the text is exactly one of "0" to "9".
bool IsDigitText(std::string_view text);
// True for the ASCII letters A-Z and a-z.
bool IsLetter(char c);
// The spaces, letters and digits of the text, in their order.
std::string KeepLettersDigitsSpaces(std::string_view text);
// The text without any character whose code is 32 or less.
std::string RemoveBlanks(std::string_view text);

} // namespace corvane

/*
 * Character tests for ASCII digits and letters, and filters that build a copy of a text from the
 * bytes they let through.
 */
#include "core/util/text_filters.h"

namespace corvane {

bool IsDigitText(std::string_view text) { return text.size() == 1 && text[0] >= '0' && text[0] <= '9'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string KeepLettersDigitsSpaces(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c == ' ' || IsLetter(c) || IsDigitText(std::string_view(&c, 1)))
            out += c;
    return out;
}

std::string RemoveBlanks(std::string_view text)
{
    std::string out;
    // Without the unsigned cast, bytes from 80 up would be negative where char is signed and be
    // dropped.
    for (char c : text)
        if (static_cast<unsigned char>(c) > 32)
            out += c;
    return out;
}

} // namespace corvane

#pragma once
// The order of catalogue texts (titles, categories, CD paths) as Windows' own
// comparison orders them: letters with accents beside their base letters
// ("Ete", "\u00c9te", "Eve"), case ignored; among texts that differ only there,
// the one without accents first, then the lower-case one. The Sort List command
// and the catalogue page's column sort both order by these keys.
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// The key of a text given as UTF-8: keys compare as byte strings
// (std::string's <) in the order above. Text that is not valid UTF-8 is read
// as Windows-1252.
std::string TitleSortKey(std::string_view utf8);
// The key of a disc text in the disc's code page (converted to Unicode by the
// text module; Windows-1252 when that code page cannot be converted here).
std::string DiscTextSortKey(std::string_view discText, int codePage);

// <0, 0 or >0 as a sorts before, with or after b; two disc texts in the code page.
int CompareDiscTexts(std::string_view a, std::string_view b, int codePage);

// A letter's base letter, upper case ("\u00e9" -> "E", "\u00c6" -> "AE",
// "\u0451" -> "\u0415"); other characters as Windows upper-cases them.
std::u32string BaseLetters(char32_t c);

} // namespace corvane

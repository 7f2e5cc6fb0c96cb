#pragma once
// The same texts through every path that carries text: an accented title with
// a dash and the euro sign, an accented folder name, the byte Windows-1252
// leaves undefined, and two scripts the code page cannot hold.
#include <string>
#include <vector>

namespace corvane::testing {

struct TextCase {
    const char* name;
    std::string utf8;      // the text as Unicode
    bool inCp1252;         // Windows-1252 holds it
    std::string cp1252;    // its Windows-1252 bytes, when it does
    int codePage;          // a code page that holds it
    std::string pageBytes; // its bytes there
    std::string missingName; // how messages name its first character, when 1252 cannot hold it
};

inline const std::vector<TextCase>& TextCases()
{
    static const std::vector<TextCase> cases = {
        {"accents", "Caf\xC3\xA9 \xE2\x80\x93 na\xC3\xAFve \xE2\x82\xAC", true, "Caf\xE9 \x96 na\xEFve \x80", 1252,
         "Caf\xE9 \x96 na\xEFve \x80", ""},
        {"folder", "\xC3\x9C" "berblick", true, "\xDC" "berblick", 1252, "\xDC" "berblick", ""},
        {"byte81", "a\xC2\x81z", true, "a\x81z", 1252, "a\x81z", ""},
        {"cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", false, "", 1251, "\xCF\xF0\xE8\xE2\xE5\xF2", "U+041F"},
        {"japanese", "\xE6\x97\xA5\xE6\x9C\xAC", false, "", 932, "\x93\xFA\x96\x7B", "U+65E5"},
    };
    return cases;
}

} // namespace corvane::testing

#include "core/catalogue/title_order.h"

#include "core/text/code_page.h"
#include "core/util/case_fold.h"

#include <vector>

namespace corvane {

namespace {

// The base letters of Latin-1's capitals C0-DF; a dot keeps the character.
constexpr const char* kLatin1Bases[32] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    "D", "N", "O", "O", "O", "O", "O", ".", "O", "U", "U", "U", "U", "Y", "TH", "SS",
};

// Latin Extended-A (0100-017F), upper and lower case alike, by ranges.
struct Range {
    char32_t first, last;
    const char* base;
};
constexpr Range kExtendedA[] = {
    {0x0100, 0x0105, "A"}, {0x0106, 0x010D, "C"}, {0x010E, 0x0111, "D"}, {0x0112, 0x011B, "E"},
    {0x011C, 0x0123, "G"}, {0x0124, 0x0127, "H"}, {0x0128, 0x0131, "I"}, {0x0132, 0x0133, "IJ"},
    {0x0134, 0x0135, "J"}, {0x0136, 0x0138, "K"}, {0x0139, 0x0142, "L"}, {0x0143, 0x014B, "N"},
    {0x014C, 0x0151, "O"}, {0x0152, 0x0153, "OE"}, {0x0154, 0x0159, "R"}, {0x015A, 0x0161, "S"},
    {0x0162, 0x0167, "T"}, {0x0168, 0x0173, "U"}, {0x0174, 0x0175, "W"}, {0x0176, 0x0178, "Y"},
    {0x0179, 0x017E, "Z"}, {0x017F, 0x017F, "S"},
};

// Greek capitals with tonos or dialytika, and the Cyrillic E with grave or
// diaeresis, whose base letters Windows sorts them beside.
char32_t GreekCyrillicBase(char32_t c)
{
    switch (c) {
    case 0x0386: return 0x0391; // Alpha
    case 0x0388: return 0x0395; // Epsilon
    case 0x0389: return 0x0397; // Eta
    case 0x038A: case 0x03AA: return 0x0399; // Iota
    case 0x038C: return 0x039F; // Omicron
    case 0x038E: case 0x03AB: return 0x03A5; // Upsilon
    case 0x038F: return 0x03A9; // Omega
    case 0x0400: case 0x0401: return 0x0415; // Ie
    default: return c;
    }
}

char32_t Upper(char32_t c) { return c <= 0xFFFF ? char32_t(WindowsUpper(char16_t(c))) : c; }

bool IsLower(char32_t c) { return Upper(c) != c; }

void AppendKey(std::string& key, const std::u32string& codes)
{
    for (char32_t c : codes)
        AppendUtf8(key, uint32_t(c));
}

std::string KeyOfCodes(const std::vector<uint32_t>& codes)
{
    // Three levels, each ended by a NUL so that a text that is the start of
    // another sorts first: base letters, then accents, then case.
    std::u32string base, accents;
    std::string cases;
    for (uint32_t code : codes) {
        const char32_t c = char32_t(code);
        const std::u32string letters = BaseLetters(c);
        base += letters;
        // A letter without an accent weighs least, whatever its code.
        accents += letters.size() == 1 && letters[0] == Upper(c) ? char32_t(1) : Upper(c);
        cases += IsLower(c) ? '0' : '1';
    }
    std::string key;
    key.reserve(base.size() * 2 + accents.size() * 2 + cases.size() + 2);
    AppendKey(key, base);
    key += '\0';
    AppendKey(key, accents);
    key += '\0';
    key += cases;
    return key;
}

} // namespace

std::u32string BaseLetters(char32_t c)
{
    const char32_t up = Upper(c);
    if (up >= 0xC0 && up <= 0xDF) {
        const char* base = kLatin1Bases[up - 0xC0];
        if (*base != '.')
            return std::u32string(base, base + std::char_traits<char>::length(base));
    }
    if (up >= 0x0100 && up <= 0x017F)
        for (const Range& r : kExtendedA)
            if (up >= r.first && up <= r.last)
                return std::u32string(r.base, r.base + std::char_traits<char>::length(r.base));
    return std::u32string(1, GreekCyrillicBase(up));
}

std::string TitleSortKey(std::string_view utf8)
{
    std::vector<uint32_t> codes;
    if (!DecodeUtf8(utf8, codes)) {
        codes.clear();
        for (char b : utf8)
            codes.push_back(Cp1252ToUnicode(static_cast<unsigned char>(b)));
    }
    return KeyOfCodes(codes);
}

std::string DiscTextSortKey(std::string_view discText, int codePage)
{
    std::string utf8;
    if (!DiscTextToUtf8(discText, codePage, utf8))
        utf8 = Cp1252ToUtf8(discText);
    return TitleSortKey(utf8);
}

int CompareDiscTexts(std::string_view a, std::string_view b, int codePage)
{
    return DiscTextSortKey(a, codePage).compare(DiscTextSortKey(b, codePage));
}

} // namespace corvane

/*
 * Byte-wise text helpers: case mapping, comparison, trimming, number reading and line splitting.
 * LowerChar is the base of the case-insensitive side, since CompareText folds both texts through
 * it and SameText and EndsWithText build on CompareText. TryStrToInt does the number parsing, and
 * StrToInt turns its empty result into a ConvertError.
 */
#include "core/util/text.h"

#include <climits>

namespace corvane {

char LowerChar(char c)
{
    auto u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z')
        return static_cast<char>(u + 32);
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7)
        return static_cast<char>(u + 32);
    return c;
}

char UpperChar(char c)
{
    auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z')
        return static_cast<char>(u - 32);
    // F7 is left alone as the counterpart of D7 in LowerChar. DF and FF lie outside both ranges
    // and stay unchanged.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
        return static_cast<char>(u - 32);
    return c;
}

std::string LowerCase(std::string_view s)
{
    std::string out(s);
    for (auto& c : out)
        c = LowerChar(c);
    return out;
}

std::string UpperCase(std::string_view s)
{
    std::string out(s);
    for (auto& c : out)
        c = UpperChar(c);
    return out;
}

int CompareText(std::string_view a, std::string_view b)
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so bytes from 80 up sort after ASCII even where char is signed.
        auto x = static_cast<unsigned char>(LowerChar(a[i]));
        auto y = static_cast<unsigned char>(LowerChar(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    // When one text begins the other, the shorter sorts first: "disc" before "Disc2".
    return a.size() < b.size() ? -1 : 1;
}

bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareText(a, b) == 0; }

std::string TrimLeft(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= 32)
        ++i;
    return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s)
{
    size_t n = s.size();
    while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= 32)
        --n;
    return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

ConvertError::ConvertError(const std::string& text)
    : std::runtime_error("'" + text + "' is not a valid integer value")
{
}

// The sign comes before the hexadecimal prefix, so "-$10" gives -16. Blanks are skipped only in
// front; one after the digits makes the text invalid.
std::optional<int> TryStrToInt(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < s.size() && s[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // No digits are left: an empty text, a lone sign, "$" or "0x".
    if (i >= s.size())
        return std::nullopt;
    long long value = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * (hex ? 16 : 10) + digit;
        // Checking after each digit keeps value far from overflowing, however long the text. The
        // negative limit is one higher, so "-2147483648" is read and "2147483648" is refused.
        if (hex ? value > 0xFFFFFFFFLL : value > (negative ? 2147483648LL : 2147483647LL))
            return std::nullopt;
    }
    if (hex) {
        // Hexadecimal texts cover the whole 32-bit range, as two's complement.
        auto bits = static_cast<unsigned int>(value);
        // "$FFFFFFFF" gives -1. The negation is done unsigned, where it wraps, because negating
        // the lowest int would overflow.
        int v = static_cast<int>(bits);
        return negative ? static_cast<int>(0u - bits) : v;
    }
    return static_cast<int>(negative ? -value : value);
}

int StrToInt(std::string_view s)
{
    auto v = TryStrToInt(s);
    if (!v)
        throw ConvertError(std::string(s));
    return *v;
}

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            // The test i > start keeps the look back inside the current line. "a\r\n\nb" gives
            // "a", "" and "b".
            size_t end = (i > start && text[i - 1] == '\r') ? i - 1 : i;
            lines.emplace_back(text.substr(start, end - start));
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

// substr stops at the end of s, so a text shorter than the prefix compares unequal.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool EndsWith(std::string_view s, std::string_view suffix)
{
    // The size test must come first: otherwise the subtraction would wrap and substr would throw.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool EndsWithText(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && SameText(s.substr(s.size() - suffix.size()), suffix);
}

} // namespace corvane

/*
 * Turns the raw bytes of a name into UTF-16, judges that name as a relative path, and turns UTF-16
 * back into UTF-8. The two decoders look only at the encoding: slashes, ".." and control codes
 * pass through them, and IsSafeEntryName, which works on the decoded text, is what refuses a bad
 * path. Its checks go from the whole name to the single part and stop at the first failure. The
 * functions share no state, so the one order that matters is decoding before checking.
 */
#include "core/zip/entry_name.h"

#include <cstdint>

namespace corvane::player {

// ---------------------------------------------------------------------------
// Text

bool FromUtf8(std::string_view text, std::u16string* out)
{
    // On failure out keeps the units decoded before the bad byte, so the result must be looked at
    // first.
    out->clear();
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t code = 0;
        int more = 0;
        if (c < 0x80) {
            code = c;
        } else if ((c & 0xE0) == 0xC0) {
            code = c & 0x1F;
            more = 1;
        } else if ((c & 0xF0) == 0xE0) {
            code = c & 0x0F;
            more = 2;
        } else if ((c & 0xF8) == 0xF0) {
            code = c & 0x07;
            more = 3;
        } else {
            return false;
        }
        // The lead byte and its followers must all be there: with two bytes left and more = 2, the
        // test 2 <= 2 fails the text, so text[i + k] below stays in range.
        if (text.size() - i <= static_cast<size_t>(more))
            return false;
        for (int k = 1; k <= more; ++k) {
            unsigned char n = static_cast<unsigned char>(text[i + k]);
            if ((n & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (n & 0x3F);
        }
        // kLeast[more] is the smallest code that needs that many extra bytes. C0 AF would decode
        // to 0x2F, below 0x80, and is refused, so a slash has only one spelling.
        static const uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (code < kLeast[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        if (code >= 0x10000) {
            // Splits the code into a surrogate pair: U+1F600 leaves 0xF600, which gives 0xD83D and
            // 0xDE00.
            code -= 0x10000;
            out->push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out->push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out->push_back(static_cast<char16_t>(code));
        }
        i += more + 1;
    }
    return true;
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t code = text[i];
        // A high half counts as a pair only with a low half right after it; 0xD83D 0xDE00 joins to
        // 0x1F600, and the extra ++i skips the second half.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            // A half without its partner has no UTF-8 form, so U+FFFD takes its place and the
            // output stays valid.
            code = 0xFFFD;
        }
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

std::u16string FromCodePage437(std::string_view bytes)
{
    static const char16_t kHigh[128] = {
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
        0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
        0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
        0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
        0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
        0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
        0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
        0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
        0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
        0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
        0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
        0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
        0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
        0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
        0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
        0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
    };
    std::u16string out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        unsigned char c = static_cast<unsigned char>(b);
        // The cast to unsigned above matters: with a signed char, bytes from 0x80 up would be
        // negative and miss the table. Each byte gives one unit, so the reserve is exact.
        out.push_back(c < 0x80 ? char16_t(c) : kHigh[c - 0x80]);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Entry names

namespace {

char16_t AsciiUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c;
}

bool IsDeviceName(std::u16string_view part)
{
    // Windows opens a device for these names, with any extension.
    std::u16string base(part.substr(0, part.find(u'.')));
    // Blanks before the dot do not hide a device: "nul .txt" is cut to "nul " and then to "nul". A
    // part that starts with a dot leaves an empty base and matches nothing.
    while (!base.empty() && base.back() == u' ')
        base.pop_back();
    for (auto& c : base)
        c = AsciiUpper(c);
    static const char16_t* const kDevices[] = {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$", u"CLOCK$"};
    for (const char16_t* device : kDevices) {
        if (base == device)
            return true;
    }
    // The fourth character may also be a superscript one, two or three, which Windows takes as a
    // port number too. "COM10" has five characters and passes.
    if (base.size() == 4 && (base.starts_with(u"COM") || base.starts_with(u"LPT"))) {
        char16_t n = base[3];
        return (n >= u'0' && n <= u'9') || n == 0x00B9 || n == 0x00B2 || n == 0x00B3;
    }
    return false;
}

}  // namespace

bool IsSafeEntryName(std::u16string_view name, std::vector<std::u16string>* parts, std::string* reason)
{
    // Every refusal goes through here, so parts is empty after a failure. Both pointers may be
    // null.
    auto refuse = [&](const char* why) {
        if (reason)
            *reason = why;
        if (parts)
            parts->clear();
        return false;
    };
    auto isSeparator = [](char16_t c) { return c == u'/' || c == u'\\'; };
    if (name.empty())
        return refuse("it has no name");
    if (name.size() > 1024)
        return refuse("its name is too long");
    // Must come before the test for a single leading separator, which would also match and give
    // the less exact reason.
    if (name.size() >= 2 && isSeparator(name[0]) && isSeparator(name[1]))
        return refuse("it names another computer");
    if (isSeparator(name[0]))
        return refuse("it starts at the root of a drive");
    if (name.size() >= 2 && name[1] == u':')
        return refuse("it names a drive");
    std::vector<std::u16string> found;
    size_t start = 0;
    // The test is <= so that a trailing separator still yields a last, empty part: for "a/" start
    // becomes 2, equal to the size, and the name is refused. Without one, start ends at size + 1
    // and the loop stops.
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !isSeparator(name[end]))
            ++end;
        std::u16string_view part = name.substr(start, end - start);
        if (part == u"..")
            return refuse("it would be written outside the target folder");
        if (part.empty() || part == u".")
            return refuse("it has an empty part");
        if (part.size() > 255)
            return refuse("a part of its name is too long");
        for (size_t i = 0; i < part.size(); ++i) {
            char16_t c = part[i];
            if (c == u':')
                return refuse("it names a stream of a file");
            if (c < 0x20 || c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u'?' || c == u'*')
                return refuse("it holds a character that file names cannot hold");
            // Only whole surrogate pairs pass. Otherwise ToUtf8 would turn different lone halves
            // into the same U+FFFD, and two names could become one path.
            bool high = c >= 0xD800 && c <= 0xDBFF;
            bool low = c >= 0xDC00 && c <= 0xDFFF;
            if (high && (i + 1 >= part.size() || part[i + 1] < 0xDC00 || part[i + 1] > 0xDFFF))
                return refuse("it holds a character that file names cannot hold");
            if (high)
                ++i;
            else if (low)
                return refuse("it holds a character that file names cannot hold");
        }
        // The part is not empty here, so back() is valid. This also catches "...", which the test
        // for ".." lets by.
        if (part.back() == u'.' || part.back() == u' ')
            return refuse("a part of its name ends with a dot or a blank");
        if (IsDeviceName(part))
            return refuse("it names a device");
        found.emplace_back(part);
        start = end + 1;
    }
    // Written only once every part has passed, so the caller never gets half a list.
    if (parts)
        *parts = std::move(found);
    return true;
}

}  // namespace corvane::player

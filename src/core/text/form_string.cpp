/*
 * Converts form text to and from UTF-16 units and host paths. The two UTF-16 functions are the
 * core, and the host path functions run text through both in turn to bring mixed input into one
 * regular form. Halves of surrogate pairs survive between the UTF-16 and form text sides, but are
 * refused when a host path is asked for.
 */
#include "core/text/form_string.h"

#include "core/text/code_page.h"

namespace corvane {

namespace {

bool IsHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The three bytes UTF-8's pattern gives a lone surrogate's code.
bool LoneSurrogateAt(std::string_view s, size_t i)
{
    // After ED, a second byte of A0..BF gives exactly the codes D800..DFFF; 80..9F would be
    // ordinary characters below them.
    return i + 2 < s.size() && static_cast<unsigned char>(s[i]) == 0xED &&
           static_cast<unsigned char>(s[i + 1]) >= 0xA0 && static_cast<unsigned char>(s[i + 1]) <= 0xBF &&
           (static_cast<unsigned char>(s[i + 2]) & 0xC0) == 0x80;
}

void AppendUnits(std::u16string& out, uint32_t code)
{
    // U+1F600 less 0x10000 is F600: its upper ten bits, 3D, give D83D and its lower ten, 200, give
    // DE00.
    if (code >= 0x10000) {
        code -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (code >> 10));
        out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
        out += static_cast<char16_t>(code);
    }
}

} // namespace

std::string FormTextOfUtf16(std::u16string_view units)
{
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t u = units[i];
        // The bounds test comes before the look at the next unit, so a high half at the very end
        // falls through and is written alone.
        if (IsHighSurrogate(u) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            u = 0x10000 + ((u - 0xD800) << 10) + (static_cast<uint32_t>(units[i + 1]) - 0xDC00);
            ++i;
        }
        AppendUtf8(out, u);
    }
    return out;
}

std::u16string Utf16OfFormText(std::string_view text)
{
    std::u16string out;
    // Enough for any input: no branch below adds more units than it consumes bytes.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // The order of the three tests matters. ED A0 BD is not valid UTF-8, so the second test
        // restores it to the unit D83D; read byte by byte it would become three Windows-1252
        // characters. A stray E9 fails both tests and becomes U+00E9.
        if (const size_t n = Utf8SequenceLength(text, i); n > 0) {
            AppendUnits(out, Utf8CodeAt(text, i, n));
            i += n;
        } else if (LoneSurrogateAt(text, i)) {
            out += static_cast<char16_t>(((static_cast<unsigned char>(text[i]) & 0x0F) << 12) |
                                         ((static_cast<unsigned char>(text[i + 1]) & 0x3F) << 6) |
                                         (static_cast<unsigned char>(text[i + 2]) & 0x3F));
            i += 3;
        } else {
            out += static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(text[i])));
            ++i;
        }
    }
    return out;
}

bool FormTextToHostPath(std::string_view text, std::string& host, uint32_t* firstMissing)
{
    // The round trip turns Windows-1252 bytes into UTF-8 and joins two halves held separately, so
    // the only invalid sequences left for the loop below are lone halves, three bytes each.
    const std::string utf8 = FormTextOfUtf16(Utf16OfFormText(text));
    // Half a surrogate pair names no file.
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = Utf8SequenceLength(utf8, i);
        if (n == 0) {
            if (firstMissing)
                *firstMissing = Utf16OfFormText(utf8.substr(i, 3))[0];
            return false;
        }
        i += n;
    }
#ifdef _WIN32
    return Utf8ToDiscText(utf8, DefaultDiscCodePage, host, firstMissing);
#else
    host = utf8;
    return true;
#endif
}

std::string HostPathToFormText(std::string_view host)
{
#ifdef _WIN32
    return Cp1252ToUtf8(host);
#else
    // A name that is not UTF-8 keeps its bytes, read as Windows-1252 like an
    // older file's.
    return FormTextOfUtf16(Utf16OfFormText(host));
#endif
}

} // namespace corvane

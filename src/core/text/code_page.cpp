/*
 * Converts text between Windows code pages and UTF-8, which is the pivot for recoding one page
 * into another. The default page goes through the built-in 1252 table; other pages go to the
 * Windows API or to iconv, behind two helpers that each platform defines its own way. Decoding
 * replaces what it cannot read with U+FFFD and goes on, while encoding stops at the first
 * character the page lacks and reports it through firstMissing. A reported 0 means malformed UTF-8
 * or an unusable converter instead of a character. The UTF-8 helpers walk a text by sequence
 * length, where 0 marks a malformed sequence.
 */
#include "core/text/code_page.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

namespace corvane {

namespace {

// Windows-1252 for the bytes 80..9F; the rest of the code page is Latin-1.
constexpr uint16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Put in place of undecodable bytes when decoding only; encoding fails instead of substituting.
constexpr uint32_t Replacement = 0xFFFD;

#ifdef _WIN32
// Codes above U+FFFF need a surrogate pair in UTF-16: U+1F600 leaves 0xF600 after the subtraction,
// which gives D83D and DE00.
std::wstring WideOfUtf8Codes(const std::vector<uint32_t>& codes)
{
    std::wstring wide;
    for (uint32_t c : codes) {
        if (c >= 0x10000) {
            c -= 0x10000;
            wide += static_cast<wchar_t>(0xD800 + (c >> 10));
            wide += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
        } else {
            wide += static_cast<wchar_t>(c);
        }
    }
    return wide;
}

// Fails only when Windows does not have the code page; bad bytes inside the text do not make it
// fail.
bool SystemToUtf8(std::string_view bytes, int codePage, std::string& utf8)
{
    utf8.clear();
    const UINT cp = static_cast<UINT>(codePage);
    if (!IsValidCodePage(cp))
        return false;
    // One character at a time: a byte the code page leaves undefined (Windows
    // gives its own default character, or a C1 control for a single byte) and
    // a lead byte without its trail become U+FFFD, as on every other system.
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = IsDBCSLeadByteEx(cp, static_cast<BYTE>(bytes[i])) ? 2 : 1;
        wchar_t wide[2] = {};
        // A lead byte at the very end would need a byte past the text, so the call is skipped and
        // n stays 0, which leads to the replacement.
        const int n = i + length <= bytes.size()
                          ? MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes.data() + i, static_cast<int>(length),
                                                wide, 2)
                          : 0;
        uint32_t c = n > 0 ? static_cast<uint16_t>(wide[0]) : Replacement;
        // Joins a surrogate pair back into one code, since AppendUtf8 would otherwise encode a
        // lone half: D83D DE00 becomes 0x10000 + 0xF400 + 0x200 = U+1F600.
        if (n == 2 && c >= 0xD800 && c <= 0xDBFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint16_t>(wide[1]) - 0xDC00);
        if (length == 1 && static_cast<unsigned char>(bytes[i]) >= 0x80 && c >= 0x80 && c <= 0x9F)
            c = Replacement;
        AppendUtf8(utf8, c);
        // After a failed pair only the lead byte is passed over, so the byte behind it is still
        // decoded on its own.
        i += n > 0 ? length : 1;
    }
    return true;
}

// One character at a time, so the first one the code page lacks is known.
bool SystemFromCodes(const std::vector<uint32_t>& codes, int codePage, std::string& bytes, uint32_t* firstMissing)
{
    bytes.clear();
    for (uint32_t code : codes) {
        const std::wstring wide = WideOfUtf8Codes({code});
        char out[8];
        BOOL usedDefault = FALSE;
        // Without WC_NO_BEST_FIT_CHARS Windows may substitute a similar-looking character without
        // setting usedDefault, and the loss would go unnoticed.
        const int n = WideCharToMultiByte(static_cast<UINT>(codePage), WC_NO_BEST_FIT_CHARS, wide.data(),
                                          static_cast<int>(wide.size()), out, sizeof out, nullptr, &usedDefault);
        if (n <= 0 || usedDefault) {
            if (firstMissing)
                *firstMissing = code;
            // The characters converted before this one stay in bytes, so the caller must go by the
            // result and not by the content.
            return false;
        }
        bytes.append(out, static_cast<size_t>(n));
    }
    return true;
}
#else
// The converter's name for a Windows code page.
std::string IconvName(int codePage)
{
    // The pages named here do not follow the general pattern, in which 1251 becomes "CP1251".
    if (codePage == 874)
        return "WINDOWS-874";
    if (codePage == 932)
        return "WINDOWS-31J";
    return "CP" + std::to_string(codePage);
}

// Owns one iconv descriptor and closes it once; a copy would close it a second time, hence the
// deleted copy operations. Ok() must be true before Run is called.
class Converter {
public:
    // iconv_open takes the target encoding first, and so does this constructor.
    Converter(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter()
    {
        if (Ok())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input; at a byte it cannot convert, calls onBad
    // (which may append a replacement to out and say whether to go on) and
    // skips skipBad bytes of input.
    template <typename OnBad>
    bool Run(std::string_view in, std::string& out, size_t skipBad, OnBad onBad)
    {
        out.clear();
        // Returns the descriptor to its initial state. It is reused between calls, and an earlier
        // run may have ended in the middle of a text.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // iconv's signature wants a non-const pointer, though it only reads the input.
        char* src = const_cast<char*>(in.data());
        size_t left = in.size();
        char buffer[256];
        while (left > 0) {
            char* dst = buffer;
            size_t room = sizeof buffer;
            const size_t r = iconv(cd_, &src, &left, &dst, &room);
            // Must come before the error check: iconv may have written good output ahead of the
            // point where it stopped.
            out.append(buffer, static_cast<size_t>(dst - buffer));
            if (r == static_cast<size_t>(-1)) {
                // The buffer is merely full. src and left already stand behind the converted part,
                // so the next round goes on from there with an empty buffer.
                if (errno == E2BIG)
                    continue;
                // EILSEQ or EINVAL (a sequence cut off at the end). Some
                // converters refuse a sequence after taking it in (glibc's
                // 949 does with A2 E8 at the end): nothing may then be
                // skipped past the end.
                const size_t length = skipBad == 0 ? Utf8SequenceLength({src, left}, 0) : skipBad;
                // The minimum keeps left from wrapping below zero, and the fallback of 1 makes the
                // loop advance even where no valid UTF-8 sequence starts.
                const size_t skip = std::min(left, length == 0 ? size_t(1) : length);
                if (!onBad(std::string_view(src, left), out))
                    return false;
                src += skip;
                left -= skip;
                // Drops whatever state the refused sequence left behind, so that it cannot affect
                // the next character.
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        char* dst = buffer;
        size_t room = sizeof buffer;
        // A call without input makes the converter write out what it still holds back; without it
        // the end of the text could be lost.
        iconv(cd_, nullptr, nullptr, &dst, &room);
        out.append(buffer, static_cast<size_t>(dst - buffer));
        return true;
    }

private:
    iconv_t cd_;
};

// The converter of a code page to UTF-8 (toUtf8) or back, opened once per
// thread and kept: opening one costs many times a field's conversion
// (corvane-cli's catalogue write converts every field of every record), and
// one descriptor must never serve two threads at once, so each thread has its
// own. A code page the system cannot convert is remembered as such too.
Converter& CachedConverter(int codePage, bool toUtf8)
{
    thread_local std::map<std::pair<int, bool>, std::unique_ptr<Converter>> converters;
    std::unique_ptr<Converter>& c = converters[{codePage, toUtf8}];
    // A converter that failed to open is still a non-null object, so the opening is not tried
    // again; callers find out through Ok().
    if (!c)
        c = toUtf8 ? std::make_unique<Converter>("UTF-8", IconvName(codePage))
                   : std::make_unique<Converter>(IconvName(codePage), "UTF-8");
    return *c;
}

// Skips one input byte for each failure, so a bad byte costs one U+FFFD and decoding resumes at
// the next byte. Once the converter is open, this returns true.
bool SystemToUtf8(std::string_view bytes, int codePage, std::string& utf8)
{
    Converter& c = CachedConverter(codePage, true);
    if (!c.Ok())
        return false;
    return c.Run(bytes, utf8, 1, [](std::string_view, std::string& out) {
        AppendUtf8(out, Replacement);
        return true;
    });
}

// The callback refuses to go on, so Run ends at the first character the page lacks. The output
// converted up to there stays in bytes.
bool SystemFromCodes(std::string_view utf8, int codePage, std::string& bytes, uint32_t* firstMissing)
{
    Converter& c = CachedConverter(codePage, false);
    if (!c.Ok()) {
        if (firstMissing)
            *firstMissing = 0;
        return false;
    }
    return c.Run(utf8, bytes, 0, [firstMissing](std::string_view rest, std::string&) {
        if (firstMissing) {
            // rest can be empty when the converter took the sequence in before refusing it; the
            // length is then 0, and 0 is reported.
            const size_t n = Utf8SequenceLength(rest, 0);
            *firstMissing = n == 0 ? 0 : Utf8CodeAt(rest, 0, n);
        }
        return false;
    });
}
#endif

} // namespace

// Returns 0 at the end of the text, for a stray continuation byte, for a sequence cut short and
// for forms UTF-8 forbids. Callers that loop must handle 0 themselves, or they would stand still.
size_t Utf8SequenceLength(std::string_view s, size_t i)
{
    if (i >= s.size())
        return 0;
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80)
        return 1;
    size_t len;
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    // C0 and C1 are left out because they could only start overlong forms of ASCII characters.
    if (c >= 0xC2 && c <= 0xDF)
        len = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        len = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        len = 4;
    else
        return 0;
    if (c == 0xE0)
        low = 0xA0; // no overlong forms
    else if (c == 0xED)
        high = 0x9F; // no surrogates
    else if (c == 0xF0)
        low = 0x90;
    else if (c == 0xF4)
        high = 0x8F; // nothing beyond U+10FFFF
    // The subtraction cannot wrap, because i was checked against the size at the top.
    if (s.size() - i < len)
        return 0;
    const auto second = static_cast<unsigned char>(s[i + 1]);
    if (second < low || second > high)
        return 0;
    // Only the second byte has a narrowed range; later ones just need the top bits 10, that is
    // 80..BF.
    for (size_t k = 2; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 0;
    return len;
}

bool IsValidUtf8(std::string_view s)
{
    for (size_t i = 0; i < s.size();) {
        const size_t n = Utf8SequenceLength(s, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

// Needs a non-zero length obtained from Utf8SequenceLength for the same position, as nothing is
// checked here. For E2 82 AC the lead leaves 2, the next byte makes it 0x82, and the last one
// 0x20AC.
uint32_t Utf8CodeAt(std::string_view s, size_t i, size_t length)
{
    static constexpr unsigned char LeadMask[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    uint32_t code = static_cast<unsigned char>(s[i]) & LeadMask[length];
    for (size_t k = 1; k < length; ++k)
        code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return code;
}

// All or nothing: one malformed sequence empties codes, so a partial result is not handed out.
bool DecodeUtf8(std::string_view s, std::vector<uint32_t>& codes)
{
    codes.clear();
    for (size_t i = 0; i < s.size();) {
        const size_t n = Utf8SequenceLength(s, i);
        if (n == 0)
            return codes.clear(), false;
        codes.push_back(Utf8CodeAt(s, i, n));
        i += n;
    }
    return true;
}

// Does not check the code: surrogates and values beyond U+10FFFF are the caller's to keep out.
// U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

uint32_t Cp1252ToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return Cp1252High[byte - 0x80];
    return byte;
}

// Returns -1 for a character the page lacks. U+0081 maps to itself because the table lists it, but
// U+0080 does not, since byte 80 is the euro sign.
int UnicodeToCp1252(uint32_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<int>(code);
    for (int i = 0; i < 32; ++i) {
        if (Cp1252High[i] == code)
            return 0x80 + i;
    }
    return -1;
}

bool CodePageAvailable(int codePage)
{
    if (codePage == DefaultDiscCodePage)
        return true;
    std::string ignored;
    // An empty text is enough as a probe, because both versions of SystemToUtf8 test the code page
    // before they look at the bytes.
    return SystemToUtf8("", codePage, ignored);
}

bool DiscTextToUtf8(std::string_view bytes, int codePage, std::string& utf8)
{
    if (codePage != DefaultDiscCodePage)
        return SystemToUtf8(bytes, codePage, utf8);
    utf8 = Cp1252ToUtf8(bytes);
    return true;
}

// The output is cleared first, so utf8 must not point into bytes. On failure bytes may hold the
// part converted so far.
bool Utf8ToDiscText(std::string_view utf8, int codePage, std::string& bytes, uint32_t* firstMissing)
{
    bytes.clear();
    if (codePage != DefaultDiscCodePage) {
        // Checked up front so that malformed text is told apart, by the 0, from a character the
        // page lacks; it also lets the decoding below go unchecked.
        if (!IsValidUtf8(utf8)) {
            if (firstMissing)
                *firstMissing = 0;
            return false;
        }
#ifdef _WIN32
        std::vector<uint32_t> codes;
        DecodeUtf8(utf8, codes);
        return SystemFromCodes(codes, codePage, bytes, firstMissing);
#else
        return SystemFromCodes(utf8, codePage, bytes, firstMissing);
#endif
    }
    for (size_t i = 0; i < utf8.size();) {
        // Here malformed text is found only on reaching it: n is 0, so code stays 0 and b becomes
        // -1, which ends the conversion with 0 reported.
        const size_t n = Utf8SequenceLength(utf8, i);
        const uint32_t code = n == 0 ? 0 : Utf8CodeAt(utf8, i, n);
        const int b = n == 0 ? -1 : UnicodeToCp1252(code);
        if (b < 0) {
            if (firstMissing)
                *firstMissing = code;
            return false;
        }
        bytes += static_cast<char>(b);
        i += n;
    }
    return true;
}

bool RecodeDiscText(std::string_view bytes, int fromCodePage, int toCodePage, std::string& out,
                    uint32_t* firstMissing)
{
    out.clear();
    // Equal pages mean a plain copy, which keeps even undecodable bytes unchanged.
    if (fromCodePage == toCodePage) {
        out.assign(bytes);
        return true;
    }
    std::string utf8;
    if (!DiscTextToUtf8(bytes, fromCodePage, utf8)) {
        if (firstMissing)
            *firstMissing = 0;
        return false;
    }
    // Bytes the source page could not decode arrive here as U+FFFD, so a target page without that
    // character fails and reports it as the missing one.
    return Utf8ToDiscText(utf8, toCodePage, out, firstMissing);
}

// Lists each missing character once, in order of first appearance. The whole text is tried first,
// so a text that fits costs one conversion; only a failure leads to the character-by-character
// pass.
std::vector<uint32_t> MissingCharacters(std::string_view utf8, int codePage)
{
    std::vector<uint32_t> missing;
    std::string bytes;
    if (Utf8ToDiscText(utf8, codePage, bytes))
        return missing;
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = Utf8SequenceLength(utf8, i);
        // Malformed bytes are stepped over and not listed, so an empty result does not prove that
        // the text converts.
        if (n == 0) {
            ++i;
            continue;
        }
        const uint32_t code = Utf8CodeAt(utf8, i, n);
        if (!Utf8ToDiscText(utf8.substr(i, n), codePage, bytes) &&
            std::find(missing.begin(), missing.end(), code) == missing.end())
            missing.push_back(code);
        i += n;
    }
    return missing;
}

// Uses fixed ranges and does not ask the system, so the answer is the same on every platform. In
// 932 the gap between 9F and E0 holds the single-byte half-width katakana.
bool IsLeadByte(int codePage, unsigned char byte)
{
    switch (codePage) {
    case 932:
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
        return byte >= 0x81 && byte <= 0xFE;
    default:
        return false;
    }
}

// A lead byte in last position counts as 1, so stepping by this length does not run past the end.
// The trail byte itself is not examined.
size_t DiscCharLength(std::string_view bytes, size_t i, int codePage)
{
    return i + 1 < bytes.size() && IsLeadByte(codePage, static_cast<unsigned char>(bytes[i])) ? 2 : 1;
}

// Host names are taken as 1252 bytes on Windows and as UTF-8 elsewhere, so only Windows can copy
// them unchanged for the default page.
bool HostNameToDiscText(std::string_view host, int codePage, std::string& disc, uint32_t* firstMissing)
{
#ifdef _WIN32
    if (codePage == DefaultDiscCodePage) {
        disc.assign(host);
        return true;
    }
    return Utf8ToDiscText(Cp1252ToUtf8(host), codePage, disc, firstMissing);
#else
    return Utf8ToDiscText(host, codePage, disc, firstMissing);
#endif
}

bool DiscTextToHostName(std::string_view disc, int codePage, std::string& host)
{
#ifdef _WIN32
    if (codePage == DefaultDiscCodePage) {
        host.assign(disc);
        return true;
    }
    std::string utf8;
    // Fails when a decoded character has no place in 1252, U+FFFD from an undecodable byte
    // included.
    return DiscTextToUtf8(disc, codePage, utf8) && Utf8ToDiscText(utf8, DefaultDiscCodePage, host);
#else
    return DiscTextToUtf8(disc, codePage, host);
#endif
}

bool HostNameToUtf8(std::string_view host, std::string& utf8)
{
#ifdef _WIN32
    utf8 = Cp1252ToUtf8(host);
    return true;
#else
    // A name that is not UTF-8 is refused, and utf8 keeps its previous content.
    if (!IsValidUtf8(host))
        return false;
    utf8.assign(host);
    return true;
#endif
}

// Writes no byte order mark, and malformed input gives an empty string because DecodeUtf8 clears
// its result. U+1F600 becomes the bytes 3D D8 00 DE.
std::string Utf8ToUtf16Le(std::string_view utf8)
{
    std::vector<uint32_t> codes;
    DecodeUtf8(utf8, codes);
    std::string out;
    auto unit = [&out](uint32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>((u >> 8) & 0xFF);
    };
    for (uint32_t c : codes) {
        if (c >= 0x10000) {
            c -= 0x10000;
            unit(0xD800 + (c >> 10));
            unit(0xDC00 + (c & 0x3FF));
        } else {
            unit(c);
        }
    }
    return out;
}

std::string CodePageName(int codePage) { return "Windows-" + std::to_string(codePage); }

// Cannot fail, as every byte has a code. The reserved size is just a lower bound: byte 80 alone
// grows to three bytes.
std::string Cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes)
        AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::string CodeName(uint32_t code)
{
    char text[16];
    // Pads to at least four digits, so 0x41 gives "U+0041" while 0x1F600 keeps its five; even
    // eight digits fit the buffer.
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    return text;
}

} // namespace corvane

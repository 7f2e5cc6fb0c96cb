/*
 * Turns byte strings into JSON text and back, and reads typed values out of parsed objects. Two
 * pairs mirror each other: ShowBytes with the one-argument BytesOfText, and ShowText with the
 * BytesOfText that takes a TextKind. What one half shows, the other has to read back, so a change
 * to one needs its match in the other. AppendJsonLiteral writes the same text straight into an
 * output string. The typed readers return nullopt for a missing key and throw, naming the key, for
 * a wrong type.
 */
#include "cli/json.h"

#include "core/text/code_page.h"

#include <array>
#include <cmath>
#include <istream>
#include <iterator>
#include <stdexcept>

namespace corvane::cli {

namespace {

bool ascii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Takes bytes from 80 up, which need two bytes in UTF-8. In hex, E9 gives C0 | 3 = C3 and 80 | 29
// = A9.
void appendLatin1(std::string& out, unsigned char c)
{
    const char pair[2] = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    out.append(pair, 2);
}

} // namespace

// True when the string shows as its own UTF-8 text: valid UTF-8 holding a
// character beyond U+00FF (a lead byte above C3). Pure ASCII shows the same
// either way.
static bool showsAsUtf8(std::string_view bytes)
{
    bool wide = false;
    for (size_t i = 0; i < bytes.size();) {
        // Length 0 means no valid sequence starts here, and one such place decides for the whole
        // string.
        size_t len = Utf8SequenceLength(bytes, i);
        if (len == 0)
            return false;
        if (static_cast<unsigned char>(bytes[i]) > 0xC3)
            wide = true;
        i += len;
    }
    return wide;
}

// The single byte E9 shows as "é". The valid UTF-8 pair C3 A9 has no lead byte above C3, so it
// shows as the two characters "Ã©", which BytesOfText takes back to C3 A9.
std::string ShowBytes(std::string_view bytes)
{
    if (ascii(bytes) || showsAsUtf8(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else
            appendLatin1(out, c);
    }
    return out;
}

namespace {

constexpr uint32_t EscapedByteBase = 0xF700; // host bytes that are not UTF-8

// Looks for U+F780 to U+F7FF, the characters that stand for raw bytes. Invalid UTF-8 met before
// one is found gives false, so ShowText tests validity separately.
bool HoldsEscapedByte(std::string_view utf8)
{
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = Utf8SequenceLength(utf8, i);
        if (n == 0)
            return false;
        const uint32_t c = Utf8CodeAt(utf8, i, n);
        if (c >= EscapedByteBase + 0x80 && c <= EscapedByteBase + 0xFF)
            return true;
        i += n;
    }
    return false;
}

// Appends text as a JSON string literal; utf8 says the text already is the
// UTF-8 to show, else the old rule decides.
void AppendJsonLiteral(std::string& out, std::string_view bytes, bool utf8);

} // namespace

namespace {

// One character of disc text at bytes[i] (one byte, or a lead byte and its
// trail) that the code page holds and gives back the same bytes: its UTF-8
// and length; length 0 when none starts there.
size_t DiscCharacterAt(std::string_view bytes, size_t i, int codePage, std::string& utf8)
{
    // One byte is tried before two. The piece must come back unchanged from the round trip, and a
    // result holding U+FFFD, the replacement character, counts as no character.
    for (size_t length = 1; length <= 2 && i + length <= bytes.size(); ++length) {
        const std::string_view piece = bytes.substr(i, length);
        std::string back;
        if (DiscTextToUtf8(piece, codePage, utf8) && utf8.find("\xEF\xBF\xBD") == std::string::npos &&
            Utf8ToDiscText(utf8, codePage, back) && back == piece)
            return length;
    }
    return 0;
}

} // namespace

std::string ShowText(TextKind kind, std::string_view bytes, int codePage)
{
#ifdef _WIN32
    // The core's Windows paths are Windows-1252 bytes.
    if (kind != TextKind::DiscText)
        codePage = DefaultDiscCodePage;
    // Set after the code page is chosen, because that test needs the original kind. From here on
    // every kind takes the disc branch on Windows.
    kind = TextKind::DiscText;
#endif
    if (kind == TextKind::DiscText) {
        // A code page that cannot be converted here still shows, read as 1252; BytesOfText throws
        // for such a page instead.
        if (codePage == DefaultDiscCodePage || !CodePageAvailable(codePage))
            return Cp1252ToUtf8(bytes);
        std::string utf8, back;
        // A string that survives the round trip as a whole is done here; the walk below is for
        // strings that do not.
        if (DiscTextToUtf8(bytes, codePage, utf8) && Utf8ToDiscText(utf8, codePage, back) && back == bytes)
            return utf8;
        // A byte the code page does not define shows as a host path's byte
        // that is not text does (U+F780 + the byte), which BytesOfText
        // undoes: its Latin-1 character may be one the code page holds
        // elsewhere (932 has the division sign at 81 80).
        std::string out;
        for (size_t i = 0; i < bytes.size();) {
            std::string one;
            const size_t n = DiscCharacterAt(bytes, i, codePage, one);
            if (n == 0) {
                const auto c = static_cast<unsigned char>(bytes[i]);
                AppendUtf8(out, c < 0x80 ? c : EscapedByteBase + c);
                ++i;
            } else {
                out += one;
                i += n;
            }
        }
        return out;
    }
    // A real U+F7E9 in a valid name would be read back as the byte E9. Such a name is therefore
    // shown byte by byte: its bytes EF 9F A9 become U+F7EF U+F79F U+F7A9.
    if (IsValidUtf8(bytes) && !HoldsEscapedByte(bytes))
        return std::string(bytes);
    std::string out;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        AppendUtf8(out, c < 0x80 ? c : EscapedByteBase + c);
    }
    return out;
}

// Undoes ShowText for the same kind and code page; key serves the error messages alone.
std::string BytesOfText(TextKind kind, std::string_view text, const std::string& key, int codePage)
{
#ifdef _WIN32
    if (kind != TextKind::DiscText)
        codePage = DefaultDiscCodePage;
    kind = TextKind::DiscText;
#endif
    std::vector<uint32_t> codes;
    if (!DecodeUtf8(text, codes))
        throw std::runtime_error("\"" + key + "\" is not valid UTF-8");
    std::string out;
    if (kind == TextKind::DiscText) {
        if (codePage != DefaultDiscCodePage && !CodePageAvailable(codePage))
            throw std::runtime_error("\"" + key + "\" is a text of code page " + std::to_string(codePage) +
                                     ", which cannot be converted here");
        if (codePage != DefaultDiscCodePage && Utf8ToDiscText(text, codePage, out))
            return out;
        // The failed conversion of the whole text may have left part of a result in out.
        out.clear();
        for (uint32_t c : codes) {
            std::string one;
            AppendUtf8(one, c);
            std::string bytes;
            if (codePage == DefaultDiscCodePage) {
                // A result of 0 is a byte like any other: bytes then has length 1 and does not
                // count as empty below.
                const int b = UnicodeToCp1252(c);
                if (b >= 0)
                    bytes = std::string(1, static_cast<char>(b));
            } else if (!Utf8ToDiscText(one, codePage, bytes)) {
                bytes.clear();
            }
            if (!bytes.empty())
                out += bytes;
            else if (codePage == DefaultDiscCodePage ? c <= 0xFF
                                                     : c >= EscapedByteBase + 0x80 && c <= EscapedByteBase + 0xFF)
                out += static_cast<char>(c & 0xFF);
            else
                throw std::runtime_error("\"" + key + "\" holds " + CodeName(c) +
                                         ", which the disc's code page (" + CodePageName(codePage) +
                                         ") cannot hold");
        }
        return out;
    }
    if (!HoldsEscapedByte(text))
        return std::string(text);
    for (uint32_t c : codes) {
        if (c >= EscapedByteBase + 0x80 && c <= EscapedByteBase + 0xFF)
            out += static_cast<char>(c - EscapedByteBase);
        else
            AppendUtf8(out, c);
    }
    return out;
}

Json JsonTextArray(TextKind kind, const std::vector<std::string>& items, int codePage)
{
    Json a = Json::array();
    for (const auto& s : items)
        a.push_back(JsonText(kind, s, codePage));
    return a;
}

void AppendJsonText(std::string& out, TextKind kind, std::string_view bytes, int codePage)
{
    AppendJsonLiteral(out, ShowText(kind, bytes, codePage), true);
}

std::optional<std::string> jsonString(const Json& obj, const std::string& key, TextKind kind, int codePage)
{
    auto v = obj.find(key);
    if (v == obj.end())
        return std::nullopt;
    // A key set to null is present, so it throws here instead of counting as missing.
    if (!v->is_string())
        throw std::runtime_error("\"" + key + "\" must be a string");
    return BytesOfText(kind, v->get_ref<const std::string&>(), key, codePage);
}

std::optional<std::vector<std::string>> jsonStringArray(const Json& obj, const std::string& key, TextKind kind,
                                                        int codePage)
{
    auto v = obj.find(key);
    if (v == obj.end())
        return std::nullopt;
    if (!v->is_array())
        throw std::runtime_error("\"" + key + "\" must be an array of strings");
    std::vector<std::string> out;
    for (const auto& item : *v) {
        if (!item.is_string())
            throw std::runtime_error("\"" + key + "\" must be an array of strings");
        out.push_back(BytesOfText(kind, item.get_ref<const std::string&>(), key, codePage));
    }
    return out;
}

void AppendJsonText(std::string& out, std::string_view bytes) { AppendJsonLiteral(out, bytes, false); }

namespace {

// Unchanged bytes are gathered as a run and copied in one go when an escape interrupts them. For
// "a", newline, "b": at i = 1 the "a" goes out, run becomes 2, the escape follows, and the append
// after the loop adds "b".
void AppendJsonLiteral(std::string& out, std::string_view bytes, bool utf8)
{
    static const char hex[] = "0123456789abcdef";
    // Bytes that go out as they are, whatever the string holds.
    static const auto plain = [] {
        // Entries from 80 up stay false, so those bytes reach the UTF-8 decision in the loop.
        std::array<bool, 256> t{};
        for (int c = 0x20; c < 0x80; ++c)
            t[static_cast<size_t>(c)] = c != '"' && c != '\\';
        return t;
    }();
    int asUtf8 = utf8 ? 1 : -1; // decided at the first byte beyond ASCII
    out += '"';
    const char* data = bytes.data();
    size_t run = 0; // start of the bytes that go out unchanged
    for (size_t i = 0; i < bytes.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(data[i]);
        if (plain[c])
            continue;
        if (c >= 0x80) {
            // showsAsUtf8 walks the whole string, so its answer is kept and it runs at most once
            // per literal.
            if (asUtf8 < 0)
                asUtf8 = showsAsUtf8(bytes) ? 1 : 0;
            // The byte stays part of the current run and is copied with it later.
            if (asUtf8)
                continue;
        }
        out.append(data + run, i - run);
        run = i + 1;
        if (c >= 0x80) {
            appendLatin1(out, c);
            continue;
        }
        char escape[6] = {'\\', 0, 0, 0, 0, 0};
        size_t len = 2;
        switch (c) {
        case '"': escape[1] = '"'; break;
        case '\\': escape[1] = '\\'; break;
        case '\b': escape[1] = 'b'; break;
        case '\f': escape[1] = 'f'; break;
        case '\n': escape[1] = 'n'; break;
        case '\r': escape[1] = 'r'; break;
        case '\t': escape[1] = 't'; break;
        default:
            escape[1] = 'u';
            escape[2] = '0';
            escape[3] = '0';
            escape[4] = hex[c >> 4];
            escape[5] = hex[c & 0xF];
            len = 6;
        }
        out.append(escape, len);
    }
    out.append(data + run, bytes.size() - run);
    out += '"';
}

} // namespace

std::string BytesOfText(std::string_view text)
{
    // The parser hands over valid UTF-8 only, so a lead byte above C3 is a
    // character beyond U+00FF: the text is kept as UTF-8.
    for (char ch : text)
        if (static_cast<unsigned char>(ch) > 0xC3)
            return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0xC0 && i + 1 < text.size()) {
            // Joins a two-byte sequence into its Latin-1 byte. In hex, C3 A9 gives (3 << 6) | 29 =
            // C0 | 29 = E9.
            out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

Json JsonTextArray(const std::vector<std::string>& items)
{
    Json a = Json::array();
    for (const auto& s : items)
        a.push_back(JsonText(s));
    return a;
}

// dump throws on a string that is not valid UTF-8, so bytes from files have to pass through
// JsonText before they enter a value.
std::string DumpJson(const Json& value) { return value.dump(2); }

// The library's parse exception ends here and becomes the error text; on success error is left
// untouched.
std::optional<Json> ParseJson(const std::string& text, std::string& error)
{
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

std::optional<std::string> jsonString(const Json& obj, const std::string& key)
{
    auto v = obj.find(key);
    if (v == obj.end())
        return std::nullopt;
    if (!v->is_string())
        throw std::runtime_error("\"" + key + "\" must be a string");
    return BytesOfText(v->get_ref<const std::string&>());
}

std::optional<bool> jsonBool(const Json& obj, const std::string& key)
{
    auto v = obj.find(key);
    if (v == obj.end())
        return std::nullopt;
    if (!v->is_boolean())
        throw std::runtime_error("\"" + key + "\" must be true or false");
    return v->get<bool>();
}

// Accepts -2147483647 to 2147483647. A number written as 5.0 or 1e3 counts as whole and gives 5 or
// 1000, while 2.5 throws.
std::optional<long long> jsonInteger(const Json& obj, const std::string& key)
{
    auto v = obj.find(key);
    if (v == obj.end())
        return std::nullopt;
    // For a value that is no number, 0.5 makes the last test fail, since floor(0.5) is 0, and so
    // leads to the throw.
    double d = v->is_number() ? v->get<double>() : 0.5;
    // The library counts unsigned values as integers too. They are kept out here and compared as
    // unsigned below, because a very large one could turn negative as a long long.
    if (v->is_number_integer() && !v->is_number_unsigned()) {
        long long n = v->get<long long>();
        if (n >= -2147483647LL && n <= 2147483647LL)
            return n;
    } else if (v->is_number_unsigned()) {
        if (v->get<unsigned long long>() <= 2147483647ULL)
            return static_cast<long long>(v->get<unsigned long long>());
    } else if (std::floor(d) == d && std::fabs(d) <= 2147483647.0) {
        return static_cast<long long>(d);
    }
    throw std::runtime_error("\"" + key + "\" must be a whole number");
}

// Stream buffer iterators take the bytes as they are, including the white space that >> would
// skip.
std::string readAll(std::istream& in)
{
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace corvane::cli

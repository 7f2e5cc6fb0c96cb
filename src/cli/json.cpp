#include "json.h"

#include "text/code_page.h"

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
        size_t len = Utf8SequenceLength(bytes, i);
        if (len == 0)
            return false;
        if (static_cast<unsigned char>(bytes[i]) > 0xC3)
            wide = true;
        i += len;
    }
    return wide;
}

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

std::string ShowText(TextKind kind, std::string_view bytes)
{
#ifdef _WIN32
    // The core's Windows paths are Windows-1252 bytes.
    kind = TextKind::DiscText;
#endif
    if (kind == TextKind::DiscText)
        return Cp1252ToUtf8(bytes);
    if (IsValidUtf8(bytes) && !HoldsEscapedByte(bytes))
        return std::string(bytes);
    std::string out;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        AppendUtf8(out, c < 0x80 ? c : EscapedByteBase + c);
    }
    return out;
}

std::string BytesOfText(TextKind kind, std::string_view text, const std::string& key)
{
#ifdef _WIN32
    kind = TextKind::DiscText;
#endif
    std::vector<uint32_t> codes;
    if (!DecodeUtf8(text, codes))
        throw std::runtime_error("\"" + key + "\" is not valid UTF-8");
    std::string out;
    if (kind == TextKind::DiscText) {
        for (uint32_t c : codes) {
            const int b = UnicodeToCp1252(c);
            if (b >= 0)
                out += static_cast<char>(b);
            else if (c <= 0xFF)
                out += static_cast<char>(c);
            else
                throw std::runtime_error("\"" + key + "\" holds " + CodeName(c) +
                                         ", which the disc's code page (Windows-1252) cannot hold");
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

Json JsonTextArray(TextKind kind, const std::vector<std::string>& items)
{
    Json a = Json::array();
    for (const auto& s : items)
        a.push_back(JsonText(kind, s));
    return a;
}

void AppendJsonText(std::string& out, TextKind kind, std::string_view bytes)
{
    AppendJsonLiteral(out, ShowText(kind, bytes), true);
}

std::optional<std::string> jsonString(const Json& obj, const std::string& key, TextKind kind)
{
    auto v = obj.find(key);
    if (v == obj.end())
        return std::nullopt;
    if (!v->is_string())
        throw std::runtime_error("\"" + key + "\" must be a string");
    return BytesOfText(kind, v->get_ref<const std::string&>(), key);
}

std::optional<std::vector<std::string>> jsonStringArray(const Json& obj, const std::string& key, TextKind kind)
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
        out.push_back(BytesOfText(kind, item.get_ref<const std::string&>(), key));
    }
    return out;
}

void AppendJsonText(std::string& out, std::string_view bytes) { AppendJsonLiteral(out, bytes, false); }

namespace {

void AppendJsonLiteral(std::string& out, std::string_view bytes, bool utf8)
{
    static const char hex[] = "0123456789abcdef";
    // Bytes that go out as they are, whatever the string holds.
    static const auto plain = [] {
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
            if (asUtf8 < 0)
                asUtf8 = showsAsUtf8(bytes) ? 1 : 0;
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

std::string DumpJson(const Json& value) { return value.dump(2); }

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

std::optional<long long> jsonInteger(const Json& obj, const std::string& key)
{
    auto v = obj.find(key);
    if (v == obj.end())
        return std::nullopt;
    double d = v->is_number() ? v->get<double>() : 0.5;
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

std::string readAll(std::istream& in)
{
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace corvane::cli

#include "json.h"

#include <array>
#include <cmath>
#include <istream>
#include <iterator>
#include <stdexcept>

namespace corvane::cli {

namespace {

// Length of the valid UTF-8 sequence at i, or 0 when none starts there.
size_t utf8Length(std::string_view s, size_t i)
{
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80)
        return 1;
    size_t len;
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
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
    if (s.size() - i < len)
        return 0;
    unsigned char second = static_cast<unsigned char>(s[i + 1]);
    if (second < low || second > high)
        return 0;
    for (size_t k = 2; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 0;
    return len;
}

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
        size_t len = utf8Length(bytes, i);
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

void AppendJsonText(std::string& out, std::string_view bytes)
{
    static const char hex[] = "0123456789abcdef";
    // Bytes that go out as they are, whatever the string holds.
    static const auto plain = [] {
        std::array<bool, 256> t{};
        for (int c = 0x20; c < 0x80; ++c)
            t[static_cast<size_t>(c)] = c != '"' && c != '\\';
        return t;
    }();
    int asUtf8 = -1; // decided at the first byte beyond ASCII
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

std::optional<std::vector<std::string>> jsonStringArray(const Json& obj, const std::string& key)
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
        out.push_back(BytesOfText(item.get_ref<const std::string&>()));
    }
    return out;
}

std::string readAll(std::istream& in)
{
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace corvane::cli

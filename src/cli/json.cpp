#include "json.h"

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
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
}

} // namespace

std::string ShowBytes(std::string_view bytes)
{
    if (ascii(bytes))
        return std::string(bytes);
    // Valid UTF-8 holding a character beyond U+00FF is shown as itself.
    bool wide = false;
    for (size_t i = 0; i < bytes.size();) {
        size_t len = utf8Length(bytes, i);
        if (len == 0) {
            wide = false;
            break;
        }
        if (static_cast<unsigned char>(bytes[i]) > 0xC3)
            wide = true;
        i += len;
    }
    if (wide)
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

JsonStreamer::JsonStreamer(std::ostream& out)
    : serializer_(nlohmann::detail::output_adapter<char>(out), ' ')
{
}

void JsonStreamer::Write(const Json& value, unsigned indent) { serializer_.dump(value, true, false, 2, indent); }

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

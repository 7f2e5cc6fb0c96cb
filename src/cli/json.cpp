#include "json.h"

#include <cmath>
#include <cstdio>
#include <istream>
#include <iterator>
#include <stdexcept>

namespace corvane::cli {

Json Json::stringArray(const std::vector<std::string>& items)
{
    Json a = array();
    for (const auto& s : items)
        a.push(Json(s));
    return a;
}

void Json::set(const std::string& key, Json value)
{
    for (auto& m : members_) {
        if (m.first == key) {
            m.second = std::move(value);
            return;
        }
    }
    members_.emplace_back(key, std::move(value));
}

const Json* Json::find(const std::string& key) const
{
    for (const auto& m : members_)
        if (m.first == key)
            return &m.second;
    return nullptr;
}

static void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Length of a valid UTF-8 sequence starting at i, or 0 when the byte does not
// start one.
static size_t validUtf8Length(const std::string& s, size_t i)
{
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    size_t len;
    uint32_t cp;
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
    else return 0;
    if (i + len > s.size())
        return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

void appendJsonString(std::string& out, const std::string& bytes)
{
    out += '"';
    for (size_t i = 0; i < bytes.size();) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        size_t len = validUtf8Length(bytes, i);
        if (len == 0) {
            appendUtf8(out, c); // Latin-1 character of the byte
            ++i;
            continue;
        }
        if (len > 1) {
            out.append(bytes, i, len);
            i += len;
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    out += '"';
}

std::string Json::dump(int indent) const
{
    std::string out;
    dumpTo(out, indent, 0);
    return out;
}

void Json::dumpTo(std::string& out, int indent, int depth) const
{
    auto newline = [&](int d) {
        if (indent > 0) {
            out += '\n';
            out.append(static_cast<size_t>(indent * d), ' ');
        }
    };
    switch (type_) {
    case Type::Null: out += "null"; break;
    case Type::Bool: out += bool_ ? "true" : "false"; break;
    case Type::Number: {
        char buf[64];
        if (std::floor(number_) == number_ && std::fabs(number_) < 1e15)
            std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(number_));
        else
            std::snprintf(buf, sizeof buf, "%.17g", number_);
        out += buf;
        break;
    }
    case Type::String: appendJsonString(out, string_); break;
    case Type::Array:
        out += '[';
        for (size_t i = 0; i < items_.size(); ++i) {
            if (i)
                out += ',';
            newline(depth + 1);
            items_[i].dumpTo(out, indent, depth + 1);
        }
        if (!items_.empty())
            newline(depth);
        out += ']';
        break;
    case Type::Object:
        out += '{';
        for (size_t i = 0; i < members_.size(); ++i) {
            if (i)
                out += ',';
            newline(depth + 1);
            appendJsonString(out, members_[i].first);
            out += indent > 0 ? ": " : ":";
            members_[i].second.dumpTo(out, indent, depth + 1);
        }
        if (!members_.empty())
            newline(depth);
        out += '}';
        break;
    }
}

namespace {

class Parser {
public:
    explicit Parser(const std::string& t) : text(t) {}

    Json document()
    {
        Json v = value(0);
        skipSpace();
        if (pos != text.size())
            fail("unexpected text after the JSON value");
        return v;
    }

private:
    [[noreturn]] void fail(const std::string& what)
    {
        throw std::runtime_error(what + " at offset " + std::to_string(pos));
    }

    void skipSpace()
    {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
            ++pos;
    }

    bool consume(const char* word)
    {
        size_t n = std::char_traits<char>::length(word);
        if (text.compare(pos, n, word) == 0) {
            pos += n;
            return true;
        }
        return false;
    }

    Json value(int depth)
    {
        if (depth > 200)
            fail("nesting too deep");
        skipSpace();
        if (pos >= text.size())
            fail("unexpected end of input");
        char c = text[pos];
        if (c == '{')
            return object(depth);
        if (c == '[')
            return arrayValue(depth);
        if (c == '"')
            return Json(string());
        if (consume("true"))
            return Json(true);
        if (consume("false"))
            return Json(false);
        if (consume("null"))
            return Json();
        if (c == '-' || (c >= '0' && c <= '9'))
            return number();
        fail("unexpected character");
    }

    Json object(int depth)
    {
        ++pos;
        Json obj = Json::object();
        skipSpace();
        if (pos < text.size() && text[pos] == '}') {
            ++pos;
            return obj;
        }
        for (;;) {
            skipSpace();
            if (pos >= text.size() || text[pos] != '"')
                fail("expected a key");
            std::string key = string();
            skipSpace();
            if (pos >= text.size() || text[pos] != ':')
                fail("expected ':'");
            ++pos;
            obj.set(key, value(depth + 1));
            skipSpace();
            if (pos < text.size() && text[pos] == ',') {
                ++pos;
                continue;
            }
            if (pos < text.size() && text[pos] == '}') {
                ++pos;
                return obj;
            }
            fail("expected ',' or '}'");
        }
    }

    Json arrayValue(int depth)
    {
        ++pos;
        Json arr = Json::array();
        skipSpace();
        if (pos < text.size() && text[pos] == ']') {
            ++pos;
            return arr;
        }
        for (;;) {
            arr.push(value(depth + 1));
            skipSpace();
            if (pos < text.size() && text[pos] == ',') {
                ++pos;
                continue;
            }
            if (pos < text.size() && text[pos] == ']') {
                ++pos;
                return arr;
            }
            fail("expected ',' or ']'");
        }
    }

    unsigned hex4()
    {
        if (pos + 4 > text.size())
            fail("bad \\u escape");
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            char h = text[pos++];
            v <<= 4;
            if (h >= '0' && h <= '9') v |= unsigned(h - '0');
            else if (h >= 'a' && h <= 'f') v |= unsigned(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') v |= unsigned(h - 'A' + 10);
            else fail("bad \\u escape");
        }
        return v;
    }

    std::string string()
    {
        ++pos; // opening quote
        std::string out;
        for (;;) {
            if (pos >= text.size())
                fail("unterminated string");
            char c = text[pos++];
            if (c == '"')
                return out;
            if (static_cast<unsigned char>(c) < 0x20)
                fail("control character in string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos >= text.size())
                fail("unterminated escape");
            char e = text[pos++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                uint32_t cp = hex4();
                if (cp >= 0xD800 && cp <= 0xDBFF && pos + 1 < text.size() && text[pos] == '\\' && text[pos + 1] == 'u') {
                    pos += 2;
                    uint32_t low = hex4();
                    if (low < 0xDC00 || low > 0xDFFF)
                        fail("bad surrogate pair");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xD800 && cp <= 0xDFFF) {
                    fail("lone surrogate");
                }
                appendUtf8(out, cp);
                break;
            }
            default: fail("bad escape");
            }
        }
    }

    Json number()
    {
        size_t start = pos;
        if (text[pos] == '-')
            ++pos;
        while (pos < text.size() && ((text[pos] >= '0' && text[pos] <= '9') || text[pos] == '.' || text[pos] == 'e'
                                     || text[pos] == 'E' || text[pos] == '+' || text[pos] == '-'))
            ++pos;
        std::string n = text.substr(start, pos - start);
        try {
            size_t used = 0;
            double d = std::stod(n, &used);
            if (used != n.size())
                fail("bad number");
            return Json(d);
        } catch (const std::logic_error&) {
            fail("bad number");
        }
    }

    const std::string& text;
    size_t pos = 0;
};

} // namespace

std::optional<Json> Json::parse(const std::string& text, std::string& error)
{
    try {
        return Parser(text).document();
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

std::optional<std::string> jsonString(const Json& obj, const std::string& key)
{
    const Json* v = obj.find(key);
    if (!v)
        return std::nullopt;
    if (!v->isString())
        throw std::runtime_error("\"" + key + "\" must be a string");
    return v->asString();
}

std::optional<bool> jsonBool(const Json& obj, const std::string& key)
{
    const Json* v = obj.find(key);
    if (!v)
        return std::nullopt;
    if (!v->isBool())
        throw std::runtime_error("\"" + key + "\" must be true or false");
    return v->asBool();
}

std::optional<long long> jsonInteger(const Json& obj, const std::string& key)
{
    const Json* v = obj.find(key);
    if (!v)
        return std::nullopt;
    if (!v->isNumber() || std::floor(v->asNumber()) != v->asNumber() || std::fabs(v->asNumber()) > 2147483647.0)
        throw std::runtime_error("\"" + key + "\" must be a whole number");
    return static_cast<long long>(v->asNumber());
}

std::optional<std::vector<std::string>> jsonStringArray(const Json& obj, const std::string& key)
{
    const Json* v = obj.find(key);
    if (!v)
        return std::nullopt;
    if (!v->isArray())
        throw std::runtime_error("\"" + key + "\" must be an array of strings");
    std::vector<std::string> out;
    for (const auto& item : v->items()) {
        if (!item.isString())
            throw std::runtime_error("\"" + key + "\" must be an array of strings");
        out.push_back(item.asString());
    }
    return out;
}

std::string readAll(std::istream& in)
{
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace corvane::cli

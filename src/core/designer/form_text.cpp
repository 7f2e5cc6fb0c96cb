/*
 * Turns the text form of menu forms into a tree of objects, properties and values, and writes
 * single values back as such text. Reading is one pass of recursive descent: ParseFormText and
 * ParseFormValue each make a Parser whose methods share one cursor, one line counter and one error
 * text, and the first fault returns false all the way up. ReadFormStringValue gathers the rows of
 * a string value and hands them to the same parser, so both ways of reading decode alike. The
 * Append functions only add to the caller's string, and break long values over indented lines.
 */
#include "core/designer/form_text.h"

#include "core/text/form_string.h"
#include "core/util/text.h"

#include <charconv>

namespace corvane {

namespace {

// Deeper nesting than any menu window has is taken for damage, not design.
constexpr int MaxDepth = 200;
// Counted in UTF-16 units of the value, not in characters written: a carriage return counts as one
// here but takes three in the file, "#13".
constexpr size_t LineLength = 64;
constexpr size_t BytesPerLine = 32;

bool IsIdentStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Works on a view, so the text must outlive the parser. One instance serves one parse: nothing
// resets the cursor, the line or the error. Except for SkipBlanks, which the methods call between
// tokens, each reader expects the cursor on the first character of what it reads and leaves it
// just behind.
class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    // The tree is filled in place while reading, so after a failure root keeps what was read up to
    // the fault. Exactly one root object is accepted; a second one counts as text after the end.
    bool ParseRoot(FormTextObject& root)
    {
        SkipBlanks();
        if (!ObjectKeywordAhead())
            return Fail("\"object\" expected");
        return ParseObject(root, 0) && AtEndOfText();
    }

    bool ParseSingleValue(FormValue& v)
    {
        SkipBlanks();
        if (!ParseValue(v, 0))
            return false;
        SkipBlanks();
        return p_ == s_.size() || Fail("text after the value");
    }

    const std::string& Error() const { return error_; }

private:
    std::string_view s_;
    size_t p_ = 0;
    // Advanced in SkipBlanks alone. That is enough because no other reader steps over a line
    // break: a quoted piece fails on one, and names and numbers stop before it.
    int line_ = 1;
    std::string error_;

    // Keeps the first message, with the line the cursor has reached, and returns false so that a
    // caller can report and leave in one statement.
    bool Fail(const std::string& what)
    {
        if (error_.empty())
            error_ = "line " + std::to_string(line_) + ": " + what;
        return false;
    }

    bool AtEnd() const { return p_ >= s_.size(); }
    // Gives '\0' at the end, which matches no token, so callers can test a character without a
    // bounds check. A NUL byte in the text looks the same here; AtEnd tells the two apart.
    char Peek() const { return AtEnd() ? '\0' : s_[p_]; }

    // Every control character and the blank separate tokens; line breaks
    // carry no meaning of their own.
    void SkipBlanks()
    {
        while (p_ < s_.size()) {
            unsigned char c = static_cast<unsigned char>(s_[p_]);
            if (c == '\n')
                ++line_;
            else if (c == 0 || c > ' ')
                break;
            ++p_;
        }
    }

    bool AtEndOfText()
    {
        SkipBlanks();
        return AtEnd() || Fail("text after the last \"end\"");
    }

    // Looks ahead without moving the cursor; the result is empty when no name starts here.
    // Keywords are compared with the whole name, so a property called "Endless" is not taken for
    // "end".
    std::string_view IdentAhead() const
    {
        size_t q = p_;
        if (q >= s_.size() || !IsIdentStart(s_[q]))
            return {};
        while (q < s_.size() && IsIdentChar(s_[q]))
            ++q;
        return s_.substr(p_, q - p_);
    }

    bool KeywordAhead(std::string_view word) const { return SameText(IdentAhead(), word); }
    bool ObjectKeywordAhead() const
    {
        return KeywordAhead("object") || KeywordAhead("inherited") || KeywordAhead("inline");
    }

    bool ReadIdent(std::string& out)
    {
        std::string_view id = IdentAhead();
        if (id.empty())
            return Fail("name expected");
        out.assign(id);
        p_ += id.size();
        return true;
    }

    bool Expect(char c)
    {
        SkipBlanks();
        if (Peek() != c)
            return Fail(std::string("\"") + c + "\" expected");
        ++p_;
        return true;
    }

    // Reads one object from its keyword to its "end", calling itself for children. The caller has
    // checked that a keyword is ahead. The root has depth 0, and an object at depth 200 is still
    // accepted.
    bool ParseObject(FormTextObject& obj, int depth)
    {
        if (depth > MaxDepth)
            return Fail("objects nested too deeply");
        obj.line = line_;
        p_ += IdentAhead().size(); // the keyword
        SkipBlanks();
        // Whether the first word is a name or a class shows only at the colon: "object Ok:
        // TButton" gives name "Ok" and class "TButton", while "object TButton" leaves the name
        // empty.
        std::string first;
        if (!ReadIdent(first))
            return false;
        SkipBlanks();
        if (Peek() == ':') {
            ++p_;
            SkipBlanks();
            obj.name = std::move(first);
            if (!ReadIdent(obj.className))
                return false;
        } else {
            obj.className = std::move(first);
        }
        SkipBlanks();
        if (Peek() == '[') { // creation order of an inherited object
            ++p_;
            SkipBlanks();
            // The number is checked for its form and then dropped; the tree keeps children in file
            // order.
            FormValue ignored;
            if (!ParseNumber(ignored) || !Expect(']'))
                return false;
        }
        // Properties come first. Once a child has started, the second loop takes only further
        // objects or "end", so a property line after a child is an error.
        for (;;) {
            SkipBlanks();
            if (AtEnd())
                return Fail("\"end\" expected");
            if (KeywordAhead("end") || ObjectKeywordAhead())
                break;
            FormTextProperty prop;
            if (!ParseProperty(prop, depth))
                return false;
            // Added only when complete, so the property in which a fault lies is missing from the
            // tree, unlike an object, which is added before it is read.
            obj.properties.push_back(std::move(prop));
        }
        for (;;) {
            SkipBlanks();
            if (KeywordAhead("end")) {
                p_ += 3;
                return true;
            }
            if (!ObjectKeywordAhead())
                return Fail("\"object\" or \"end\" expected");
            // The child is read in its final place, so a partly read one stays in the tree. The
            // reference stays valid because this vector grows again only after the child has
            // returned.
            obj.children.emplace_back();
            if (!ParseObject(obj.children.back(), depth + 1))
                return false;
        }
    }

    bool ParseProperty(FormTextProperty& prop, int depth)
    {
        if (!ReadIdent(prop.path))
            return false;
        // The dots must touch the names on both sides: no blanks are skipped here, so "Font.Name"
        // is one path and "Font .Name" fails at the missing "=".
        while (Peek() == '.') {
            ++p_;
            std::string part;
            if (!ReadIdent(part))
                return false;
            prop.path += '.';
            prop.path += part;
        }
        if (!Expect('='))
            return false;
        SkipBlanks();
        // Values count on from the depth of their object, so nested objects and nested lists share
        // one limit and together cannot exhaust the stack.
        return ParseValue(prop.value, depth + 1);
    }

    // The first character alone picks the reader, so no reader has to back out of a wrong choice.
    // Callers skip blanks first and pass a fresh value, since the readers of sets, lists and bytes
    // append to what is there.
    bool ParseValue(FormValue& v, int depth)
    {
        if (depth > MaxDepth)
            return Fail("values nested too deeply");
        char c = Peek();
        if (c == '-' || c == '$' || (c >= '0' && c <= '9'))
            return ParseNumber(v);
        if (c == '\'' || c == '#')
            return ParseString(v);
        if (IsIdentStart(c)) {
            v.kind = FormValueKind::Ident;
            if (!ReadIdent(v.text))
                return false;
            while (Peek() == '.') { // a reference such as "Form.Component"
                ++p_;
                std::string part;
                if (!ReadIdent(part))
                    return false;
                v.text += '.';
                v.text += part;
            }
            return true;
        }
        if (c == '[')
            return ParseSet(v);
        if (c == '(')
            return ParseList(v, depth);
        if (c == '{')
            return ParseBinary(v);
        if (c == '<')
            return ParseCollection(v, depth);
        return Fail("value expected");
    }

    // Reads an optional minus, then either "$" with hexadecimal digits or a decimal number. A
    // point or an exponent makes it a Float, so "12" is an Integer and "12.0" is not.
    bool ParseNumber(FormValue& v)
    {
        bool negative = false;
        if (Peek() == '-') {
            negative = true;
            ++p_;
        }
        if (Peek() == '$') {
            ++p_;
            uint64_t n = 0;
            size_t start = p_;
            while (!AtEnd() && HexDigit(s_[p_]) >= 0) {
                n = n * 16 + static_cast<uint64_t>(HexDigit(s_[p_]));
                // Sixteen digits fill the 64 bits; a seventeenth fails here, before the wrapped
                // value can be used.
                if (p_ - start >= 16)
                    return Fail("number too large");
                ++p_;
            }
            if (p_ == start)
                return Fail("hexadecimal digits expected");
            v.kind = FormValueKind::Integer;
            // Negated while unsigned, where wrapping is defined. All 64 bits are kept as a
            // pattern: "$FFFFFFFFFFFFFFFF" becomes -1 and "-$10" becomes -16.
            v.integer = static_cast<int64_t>(negative ? 0 - n : n);
            return true;
        }
        size_t start = p_;
        while (!AtEnd() && s_[p_] >= '0' && s_[p_] <= '9')
            ++p_;
        if (p_ == start)
            return Fail("digits expected");
        bool isFloat = false;
        if (Peek() == '.') {
            isFloat = true;
            ++p_;
            while (!AtEnd() && s_[p_] >= '0' && s_[p_] <= '9')
                ++p_;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            isFloat = true;
            ++p_;
            if (Peek() == '+' || Peek() == '-')
                ++p_;
            size_t digits = p_;
            while (!AtEnd() && s_[p_] >= '0' && s_[p_] <= '9')
                ++p_;
            if (p_ == digits)
                return Fail("exponent expected");
        }
        // The sign lies before start and is applied afterwards, so from_chars sees digits only. It
        // also ignores the locale, so the decimal point is a point on every system.
        std::string_view number = s_.substr(start, p_ - start);
        if (isFloat) {
            double d = 0;
            auto r = std::from_chars(number.data(), number.data() + number.size(), d);
            if (r.ec != std::errc())
                return Fail("bad number");
            // Currency, single and date suffixes of the streaming format.
            if (Peek() == 's' || Peek() == 'S' || Peek() == 'c' || Peek() == 'C' || Peek() == 'd' || Peek() == 'D')
                ++p_;
            v.kind = FormValueKind::Float;
            v.real = negative ? -d : d;
            return true;
        }
        uint64_t n = 0;
        auto r = std::from_chars(number.data(), number.data() + number.size(), n);
        // The magnitude may not pass INT64_MAX, which keeps both the cast and the negation below
        // free of overflow.
        if (r.ec != std::errc() || n > static_cast<uint64_t>(INT64_MAX))
            return Fail("number too large");
        v.kind = FormValueKind::Integer;
        v.integer = negative ? -static_cast<int64_t>(n) : static_cast<int64_t>(n);
        return true;
    }

    // A string value is read as UTF-16 units, the file's "#NNNN" codes, and
    // kept as form text: bytes 128..255 between quotes are an older file's
    // Windows-1252 characters; a code above FFFF is taken as the character.
    bool ParseString(FormValue& v)
    {
        v.kind = FormValueKind::String;
        // Units are gathered over all pieces and converted once at the end. A surrogate pair
        // written as two codes, even on two lines, would otherwise be converted as two lone
        // halves.
        std::u16string units;
        for (;;) {
            char c = Peek();
            if (c == '\'') {
                ++p_;
                for (;;) {
                    if (AtEnd() || s_[p_] == '\n' || s_[p_] == '\r' || s_[p_] == '\0')
                        return Fail("unterminated string");
                    if (s_[p_] == '\'') {
                        // A doubled quote stands for one quote and the string goes on: 'it''s'
                        // gives it's. A single quote ends only this piece; the outer loop then
                        // looks for another quote, a "#" or a "+".
                        if (p_ + 1 < s_.size() && s_[p_ + 1] == '\'') {
                            units += u'\'';
                            p_ += 2;
                            continue;
                        }
                        ++p_;
                        break;
                    }
                    units += static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(s_[p_++])));
                }
            } else if (c == '#') {
                ++p_;
                // The digit loops stop as soon as the code passes 10FFFF, so a long run of digits
                // cannot overflow it; the check behind them then refuses the value.
                uint64_t code = 0;
                size_t start = p_;
                if (Peek() == '$') {
                    ++p_;
                    start = p_;
                    while (!AtEnd() && HexDigit(s_[p_]) >= 0 && code <= 0x10FFFF)
                        code = code * 16 + static_cast<uint64_t>(HexDigit(s_[p_++]));
                } else {
                    while (!AtEnd() && s_[p_] >= '0' && s_[p_] <= '9' && code <= 0x10FFFF)
                        code = code * 10 + static_cast<uint64_t>(s_[p_++] - '0');
                }
                if (p_ == start)
                    return Fail("character code expected");
                if (code > 0x10FFFF)
                    return Fail("bad character code");
                if (code >= 0x10000) {
                    // Splits the code into a surrogate pair. For #$1F600 the rest is F600: its
                    // upper part 3D gives D83D, its lower ten bits 200 give DE00.
                    code -= 0x10000;
                    units += static_cast<char16_t>(0xD800 + (code >> 10));
                    units += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
                } else {
                    units += static_cast<char16_t>(code);
                }
            } else {
                // A piece may continue after " +" on the next line.
                size_t save = p_;
                int saveLine = line_;
                SkipBlanks();
                if (Peek() != '+') {
                    // No "+" follows, so the blanks belong to whoever reads next. The line is put
                    // back with the cursor, or the same line breaks would be counted twice.
                    p_ = save;
                    line_ = saveLine;
                    v.text = FormTextOfUtf16(units);
                    return true;
                }
                ++p_;
                SkipBlanks();
                if (Peek() != '\'' && Peek() != '#')
                    return Fail("string expected after \"+\"");
            }
        }
    }

    // Elements are plain names parted by commas. "[]" is an empty set, but "[fsBold,]" fails
    // because a name must follow each comma.
    bool ParseSet(FormValue& v)
    {
        v.kind = FormValueKind::Set;
        ++p_;
        SkipBlanks();
        if (Peek() == ']') {
            ++p_;
            return true;
        }
        for (;;) {
            SkipBlanks();
            std::string name;
            if (!ReadIdent(name))
                return false;
            v.names.push_back(std::move(name));
            SkipBlanks();
            if (Peek() == ']') {
                ++p_;
                return true;
            }
            if (Peek() != ',')
                return Fail("\",\" or \"]\" expected");
            ++p_;
        }
    }

    // Items need no separator other than blanks. Two strings in a row are two items, and only a
    // "+" between them joins them into one.
    bool ParseList(FormValue& v, int depth)
    {
        v.kind = FormValueKind::List;
        ++p_;
        for (;;) {
            SkipBlanks();
            if (AtEnd())
                return Fail("\")\" expected");
            if (Peek() == ')') {
                ++p_;
                return true;
            }
            v.items.emplace_back();
            if (!ParseValue(v.items.back(), depth + 1))
                return false;
        }
    }

    bool ParseBinary(FormValue& v)
    {
        v.kind = FormValueKind::Binary;
        ++p_;
        // A picture may be megabytes: its bytes are given room once (at most
        // half the characters up to the closing brace), and each line's run
        // of digits is read in one go.
        if (const size_t close = s_.find('}', p_); close != std::string_view::npos)
            v.text.reserve(v.text.size() + (close - p_) / 2);
        // The first digit of a byte waiting for its second, or -1. It lives outside the loops, so
        // a byte may be split by a line break; a digit still waiting at the brace is an error.
        int high = -1;
        for (;;) {
            SkipBlanks();
            if (AtEnd())
                return Fail("\"}\" expected");
            char c = s_[p_];
            if (c == '}') {
                ++p_;
                return high < 0 || Fail("odd number of hexadecimal digits");
            }
            int d = HexDigit(c);
            if (d < 0)
                return Fail("hexadecimal digit expected");
            for (; d >= 0; d = p_ < s_.size() ? HexDigit(s_[p_]) : -1) {
                ++p_;
                if (high < 0) {
                    high = d;
                } else {
                    v.text += static_cast<char>(high * 16 + d);
                    high = -1;
                }
            }
        }
    }

    // Collections ("<" items ">") are read for their syntax only; no class of
    // a menu window has one, so their content is never applied.
    bool ParseCollection(FormValue& v, int depth)
    {
        v.kind = FormValueKind::Collection;
        ++p_;
        for (;;) {
            SkipBlanks();
            if (Peek() == '>') {
                ++p_;
                return true;
            }
            if (!KeywordAhead("item"))
                return Fail("\"item\" or \">\" expected");
            p_ += 4;
            SkipBlanks();
            if (Peek() == '[') {
                ++p_;
                SkipBlanks();
                FormValue index;
                if (!ParseNumber(index) || !Expect(']'))
                    return false;
            }
            for (;;) {
                SkipBlanks();
                if (AtEnd())
                    return Fail("\"end\" expected");
                if (KeywordAhead("end")) {
                    p_ += 3;
                    break;
                }
                FormTextProperty prop;
                if (!ParseProperty(prop, depth + 1))
                    return false;
            }
        }
    }
};

// Printable ASCII goes between quotes; every other character, and the quote,
// is written as its UTF-16 code. Lengths count characters as the file does.
void AppendString(std::string& out, std::string_view text, int level)
{
    const std::u16string s = Utf16OfFormText(text);
    const size_t length = s.size();
    if (length == 0) {
        out += "''";
        return;
    }
    if (length > LineLength) {
        out += "\r\n";
        AppendIndent(out, level + 1);
    }
    auto plain = [](char16_t c) { return c >= u' ' && c < 128 && c != u'\''; };
    size_t i = 0;
    size_t pieceStart = 0;
    while (i < length) {
        bool lineBreak = false;
        if (plain(s[i])) {
            out += '\'';
            do
                out += static_cast<char>(s[i++]);
            while (i < length && plain(s[i]) && i - pieceStart < LineLength);
            if (i - pieceStart >= LineLength)
                lineBreak = true;
            out += '\'';
        } else {
            out += '#';
            out += std::to_string(static_cast<unsigned>(s[i]));
            ++i;
            if (i - pieceStart >= LineLength)
                lineBreak = true;
        }
        // No "+" after the last unit, even when it fills the line exactly: the parser insists on
        // another piece after a "+".
        if (lineBreak && i < length) {
            out += " +\r\n";
            AppendIndent(out, level + 1);
            pieceStart = i;
        }
    }
}

} // namespace

bool ParseFormText(std::string_view text, FormTextObject& root, std::string& error)
{
    Parser parser(text);
    bool ok = parser.ParseRoot(root);
    error = ok ? std::string() : parser.Error();
    return ok;
}

// The reason for a failure is not passed on, and value may then be partly filled, so only the
// result tells whether it can be used.
bool ParseFormValue(std::string_view text, FormValue& value)
{
    Parser parser(text);
    return parser.ParseSingleValue(value);
}

// Finds the last row first and parses afterwards. With "Caption =" on row 5, "'abc' +" on row 6
// and "'def'" on row 7, the value is "abcdef" and lastRow becomes 7.
std::optional<std::string> ReadFormStringValue(const std::vector<std::string>& lines, size_t index,
                                               size_t valueStart, size_t* lastRow)
{
    if (index >= lines.size())
        return std::nullopt;
    // The last character that is not a blank, as the parser counts blanks.
    auto lastChar = [](std::string_view s) {
        size_t n = s.size();
        while (n > 0 && s[n - 1] != '\0' && static_cast<unsigned char>(s[n - 1]) <= ' ')
            --n;
        return n == 0 ? '\0' : s[n - 1];
    };
    const std::string& first = lines[index];
    std::string text = valueStart < first.size() ? first.substr(valueStart) : std::string();
    size_t row = index;
    char last = lastChar(text);
    auto nextLine = [&] {
        ++row;
        text += "\r\n";
        text += lines[row];
        last = lastChar(lines[row]);
    };
    // A long string starts on the next line; its pieces end in " +".
    if (last == '\0' && row + 1 < lines.size())
        nextLine();
    while (last == '+' && row + 1 < lines.size())
        nextLine();
    // Set before the parse, so it is also filled in when the value turns out not to be a string.
    // With an index past the end it is left alone.
    if (lastRow)
        *lastRow = row;
    FormValue value;
    if (!ParseFormValue(text, value) || value.kind != FormValueKind::String)
        return std::nullopt;
    // A member is not moved by a plain return, which would copy the text.
    return std::move(value.text);
}

// The level must not be negative, as it is converted to an unsigned count.
void AppendIndent(std::string& out, int level) { out.append(static_cast<size_t>(level) * 2, ' '); }

void AppendFormString(std::string& out, std::string_view text, int level) { AppendString(out, text, level); }

void AppendFormBinary(std::string& out, std::string_view bytes, int level)
{
    static const char Hex[] = "0123456789ABCDEF";
    out += '{';
    // Up to 31 bytes stay on the property's line. From 32 on, every row starts on a line of its
    // own: 40 bytes give rows of 32 and 8, with the brace right behind the last digit.
    const bool multiLine = bytes.size() >= BytesPerLine;
    size_t i = 0;
    while (i < bytes.size()) {
        if (multiLine) {
            out += "\r\n";
            AppendIndent(out, level + 1);
        }
        size_t end = std::min(bytes.size(), i + BytesPerLine);
        for (; i < end; ++i) {
            // Taken as unsigned so that bytes from 128 up do not give a negative index into the
            // digits.
            unsigned char b = static_cast<unsigned char>(bytes[i]);
            out += Hex[b >> 4];
            out += Hex[b & 15];
        }
    }
    out += '}';
}

// Each entry becomes one string item on its own line, with no comma. An entry too long for a line
// continues one level deeper still. No entries give "()".
void AppendFormStrings(std::string& out, const std::vector<std::string>& lines, int level)
{
    out += '(';
    for (const auto& line : lines) {
        out += "\r\n";
        AppendIndent(out, level + 1);
        AppendFormString(out, line, level + 1);
    }
    out += ')';
}

} // namespace corvane

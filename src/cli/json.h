#pragma once
// A small JSON value, reader and writer for corvane-cli. Strings hold bytes:
// the writer shows bytes that are not valid UTF-8 as their Latin-1 characters,
// the reader keeps the UTF-8 bytes of the text it reads.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane::cli {

class Json {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };

    Json() = default;
    Json(std::nullptr_t) {}
    Json(bool b) : type_(Type::Bool), bool_(b) {}
    Json(int n) : type_(Type::Number), number_(n) {}
    Json(long long n) : type_(Type::Number), number_(static_cast<double>(n)) {}
    Json(double n) : type_(Type::Number), number_(n) {}
    Json(const char* s) : type_(Type::String), string_(s) {}
    Json(std::string s) : type_(Type::String), string_(std::move(s)) {}

    static Json array() { Json j; j.type_ = Type::Array; return j; }
    static Json object() { Json j; j.type_ = Type::Object; return j; }
    static Json stringArray(const std::vector<std::string>& items);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isBool() const { return type_ == Type::Bool; }
    bool isNumber() const { return type_ == Type::Number; }
    bool isString() const { return type_ == Type::String; }
    bool isArray() const { return type_ == Type::Array; }
    bool isObject() const { return type_ == Type::Object; }

    bool asBool() const { return bool_; }
    double asNumber() const { return number_; }
    const std::string& asString() const { return string_; }
    const std::vector<Json>& items() const { return items_; }
    const std::vector<std::pair<std::string, Json>>& members() const { return members_; }

    // Arrays
    void push(Json value) { items_.push_back(std::move(value)); }
    // Objects keep the order in which keys were set.
    void set(const std::string& key, Json value);
    const Json* find(const std::string& key) const;

    std::string dump(int indent = 2) const;

    // Parses a whole document; on failure returns nullopt and sets error.
    static std::optional<Json> parse(const std::string& text, std::string& error);

private:
    void dumpTo(std::string& out, int indent, int depth) const;

    Type type_ = Type::Null;
    bool bool_ = false;
    double number_ = 0;
    std::string string_;
    std::vector<Json> items_;
    std::vector<std::pair<std::string, Json>> members_;
};

// Writes the bytes as a JSON string literal (with quotes).
void appendJsonString(std::string& out, const std::string& bytes);

// Helpers for commands that read an object of known keys: each throws
// std::runtime_error with a readable message when the type is wrong.
std::optional<std::string> jsonString(const Json& obj, const std::string& key);
std::optional<bool> jsonBool(const Json& obj, const std::string& key);
std::optional<long long> jsonInteger(const Json& obj, const std::string& key);
std::optional<std::vector<std::string>> jsonStringArray(const Json& obj, const std::string& key);

// Reads the whole stream.
std::string readAll(std::istream& in);

} // namespace corvane::cli

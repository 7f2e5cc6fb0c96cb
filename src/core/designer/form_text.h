#pragma once
// The text form of component streaming, the format of menu form files:
// objects with property lines and child objects. This layer knows the syntax
// only; which classes and properties exist is the business of form_classes.h.
#include "core/text/code_page.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

enum class FormValueKind { Integer, Float, Ident, String, Set, List, Binary, Collection };

// One value as written after " = ".
struct FormValue {
    FormValueKind kind = FormValueKind::Integer;
    int64_t integer = 0;             // Integer
    double real = 0;                 // Float
    std::string text;                // Ident name, String bytes, Binary bytes
    std::vector<std::string> names;  // Set elements, in file order
    std::vector<FormValue> items;    // List items
};

struct FormTextProperty {
    std::string path;  // "Left", "Font.Name", "Items.Data"
    FormValue value;
};

struct FormTextObject {
    std::string name;       // may be empty ("object TKyButton")
    std::string className;
    int line = 0;           // line of the object keyword, for messages
    std::vector<FormTextProperty> properties;
    std::vector<FormTextObject> children;
};

// Parses a whole menu form file. False when the text is not valid text form;
// root then holds everything read before the fault (objects that were opened
// but not ended included) and error says where.
// Strings come back as form text (text/form_string.h): "#NNNN" codes are
// UTF-16 units, a surrogate pair makes one character, and bytes 128..255
// between quotes (older files) are Windows-1252 characters.
bool ParseFormText(std::string_view text, FormTextObject& root, std::string& error);

// Parses a single value ("12", "clRed", "[fsBold]", "'a'#13", "{0A}").
bool ParseFormValue(std::string_view text, FormValue& value);

// The string value of a property read from the lines of a menu form file,
// for readers that walk the file line by line: it starts at lines[index]
// right after the property's "=" (valueStart), or on the next line when
// nothing follows there, and goes on over lines ending in "+". Decoded as
// ParseFormValue decodes strings. nullopt when the value is not a string
// (e.g. "True"); lastRow (when given) receives the row it ended on.
std::optional<std::string> ReadFormStringValue(const std::vector<std::string>& lines, size_t index,
                                               size_t valueStart, size_t* lastRow = nullptr);

// Writing. Every function appends the text that follows " = " for a property
// line at nesting `level` (its indentation is 2 * level blanks); continuation
// lines go one level deeper. Lines end with CR LF.
// A string in form text: printable ASCII between quotes, every other
// character as "#" + its UTF-16 code.
void AppendFormString(std::string& out, std::string_view text, int level);
void AppendFormBinary(std::string& out, std::string_view bytes, int level);
void AppendFormStrings(std::string& out, const std::vector<std::string>& lines, int level);
void AppendIndent(std::string& out, int level);

} // namespace corvane

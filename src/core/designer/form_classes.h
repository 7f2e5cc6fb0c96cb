#pragma once
// The classes a menu form file may hold: for each its published properties in
// stream order, their types, stream defaults and the values its constructor
// gives. One table per class, kept as data in form_classes.cpp.
#include "core/designer/form_text.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

enum class PropertyType {
    Integer,    // signed 32-bit
    Boolean,    // "True" / "False"
    Enum,       // one identifier of the domain
    Set,        // identifiers of the domain, kept as a bit mask in domain order
    Colour,     // a colour name or a signed 32-bit number
    Charset,    // a character set name or a number 0..255
    String,     // form text (text/form_string.h): UTF-8, written with "#" codes
    WideString, // the component library's wide string; held and written as String
    Strings,    // string list ("Lines.Strings"), each line form text
    Binary,     // raw bytes ("Wallpaper.Data", "Items.Data", ...)
    Event,      // the name of a method of the design window
};

// A property's value in the model. Which member counts depends on the type:
// number for Integer, Boolean (0/1), Colour, Charset and Set (bit mask);
// text for Enum, Event, String, WideString and Binary; lines for Strings.
struct PropertyValue {
    int64_t number = 0;
    std::string text;
    std::vector<std::string> lines;
    bool operator==(const PropertyValue&) const = default;
};

struct PropertyDef {
    std::string path;                // "Left", "Font.Name", "Items.Data"
    PropertyType type = PropertyType::Integer;
    std::vector<std::string> domain; // enumeration values / set elements, in order
    PropertyValue defaultValue;      // the stream default
    bool alwaysStored = false;       // written whatever its value
    // Otherwise written when it differs from the stream default or from the
    // value the class's constructor gives (so every value survives a load).
    bool fontPart = false;           // written with the font, as long as ParentFont is False
    // How a Binary property's bytes are laid out; a file value that does not
    // follow the layout is skipped like any bad value.
    enum class Layout { Raw, Bitmap, Picture, TreeItems } layout = Layout::Raw;
};

enum class ClassRole {
    Window,    // the design window, root of the file
    Control,   // a menu control, on the window or in a panel
    Component, // a non-visual component of the window
    MenuItem,  // an item of the window's popup menu
};

struct FormClass {
    std::string name;
    std::string unit;
    ClassRole role = ClassRole::Control;
    bool container = false;      // holds controls (panels)
    bool windowed = false;       // a windowed control: has a tab order
    bool holdsMenuItems = false; // the popup menu
    std::vector<PropertyDef> properties;
    std::vector<PropertyValue> initialValues; // defaults with the constructor's values applied

    // Index of the property with this path (case ignored), -1 when none.
    int IndexOf(std::string_view path) const;
    const PropertyDef* Find(std::string_view path) const;
    bool HasFont() const { return IndexOf("Font.Name") >= 0; }
};

// The registered classes by name, case ignored; nullptr for any other class.
const FormClass* FindFormClass(std::string_view name);
const FormClass& DesignWindowClass();
// Whether an object of class `child` can live inside an object of `parent`.
bool CanHold(const FormClass& parent, const FormClass& child);

// Value conversions between the text form and the model.
// False (and out untouched) when the value does not suit the property.
// fault (when given) is set for binary data that ends before what it
// announces: the component library's reader fails there, and so does the
// read of the whole file.
bool ValueFromForm(const PropertyDef& def, const FormValue& value, PropertyValue& out, std::string* fault = nullptr);
// Appends the text after " = " for a property line at nesting `level`.
void AppendPropertyValue(std::string& out, const PropertyDef& def, const PropertyValue& value, int level);
// The value as text-form text on one line (strings unbroken): for messages,
// tests and generic viewers.
std::string PropertyValueText(const PropertyDef& def, const PropertyValue& value);

// Colours: a TColor is a signed 32-bit number; system colours have the top
// bit set and the system colour index in the low byte.
namespace Colors {
constexpr int32_t clBlack = 0x000000;
constexpr int32_t clMaroon = 0x000080;
constexpr int32_t clGreen = 0x008000;
constexpr int32_t clOlive = 0x008080;
constexpr int32_t clNavy = 0x800000;
constexpr int32_t clPurple = 0x800080;
constexpr int32_t clTeal = 0x808000;
constexpr int32_t clGray = 0x808080;
constexpr int32_t clSilver = 0xC0C0C0;
constexpr int32_t clRed = 0x0000FF;
constexpr int32_t clLime = 0x00FF00;
constexpr int32_t clYellow = 0x00FFFF;
constexpr int32_t clBlue = 0xFF0000;
constexpr int32_t clFuchsia = 0xFF00FF;
constexpr int32_t clAqua = 0xFFFF00;
constexpr int32_t clWhite = 0xFFFFFF;
constexpr int32_t clMoneyGreen = 0xC0DCC0;
constexpr int32_t clSkyBlue = 0xF0CAA6;
constexpr int32_t clCream = 0xF0FBFF;
constexpr int32_t clMedGray = 0xA4A0A0;
constexpr int32_t SystemColor(int index) { return static_cast<int32_t>(0x80000000u | static_cast<uint32_t>(index)); }
constexpr int32_t clWindow = SystemColor(5);
constexpr int32_t clWindowText = SystemColor(8);
constexpr int32_t clBtnFace = SystemColor(15);
constexpr int32_t clBtnText = SystemColor(18);
constexpr int32_t clNone = 0x1FFFFFFF;
constexpr int32_t clDefault = 0x20000000;
} // namespace Colors

// "clBtnFace" for the colour that has a name, "" otherwise.
std::string ColorName(int32_t color);
bool ColorFromName(std::string_view name, int32_t& color);
// The colour as 0xRRGGBB for drawing: system colours take the classic
// Windows scheme; clNone and clDefault give white.
uint32_t ColorToRgb(int32_t color);
// A TColor from red, green and blue.
constexpr int32_t RgbColor(int r, int g, int b) { return (b << 16) | (g << 8) | r; }

// Font character sets ("DEFAULT_CHARSET" is 1).
std::string CharsetName(int charset);
bool CharsetFromName(std::string_view name, int& charset);

} // namespace corvane

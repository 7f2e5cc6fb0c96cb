/*
 * Describes each class a menu form may hold as static table data, and converts property values
 * between parsed form text and the in-memory model. The compact tables are expanded once, on the
 * first lookup, into a shared read-only registry, and later lookups by name hand out pointers into
 * it. Defaults in the tables are written as form text and go through the same conversion as values
 * from a file, so both obey the same checks. Reading normalises names to the spelling in the
 * tables, and writing goes back from the model to text by way of the same domains and name tables.
 * Colour and character set names are searched in both directions, with a plain number written when
 * no name fits.
 */
#include "core/designer/form_classes.h"

#include "core/designer/form_binary.h"
#include "core/text/form_string.h"
#include "core/util/text.h"

#include <map>
#include <memory>

namespace corvane {

namespace {

// One entry of the colour and character set tables. Both are scanned linearly, by name when
// reading and by value when writing, so the order of entries decides which name is written for a
// value that occurs twice.
struct NamedValue {
    const char* name;
    int32_t value;
};

// First name wins when two name the same colour (clSilver before clLtGray).
const NamedValue ColorNames[] = {
    {"clBlack", Colors::clBlack},
    {"clMaroon", Colors::clMaroon},
    {"clGreen", Colors::clGreen},
    {"clOlive", Colors::clOlive},
    {"clNavy", Colors::clNavy},
    {"clPurple", Colors::clPurple},
    {"clTeal", Colors::clTeal},
    {"clGray", Colors::clGray},
    {"clSilver", Colors::clSilver},
    {"clRed", Colors::clRed},
    {"clLime", Colors::clLime},
    {"clYellow", Colors::clYellow},
    {"clBlue", Colors::clBlue},
    {"clFuchsia", Colors::clFuchsia},
    {"clAqua", Colors::clAqua},
    {"clWhite", Colors::clWhite},
    {"clMoneyGreen", Colors::clMoneyGreen},
    {"clSkyBlue", Colors::clSkyBlue},
    {"clCream", Colors::clCream},
    {"clMedGray", Colors::clMedGray},
    {"clActiveBorder", Colors::SystemColor(10)},
    {"clActiveCaption", Colors::SystemColor(2)},
    {"clAppWorkSpace", Colors::SystemColor(12)},
    {"clBackground", Colors::SystemColor(1)},
    {"clBtnFace", Colors::SystemColor(15)},
    {"clBtnHighlight", Colors::SystemColor(20)},
    {"clBtnShadow", Colors::SystemColor(16)},
    {"clBtnText", Colors::SystemColor(18)},
    {"clCaptionText", Colors::SystemColor(9)},
    {"clDefault", Colors::clDefault},
    {"clGradientActiveCaption", Colors::SystemColor(27)},
    {"clGradientInactiveCaption", Colors::SystemColor(28)},
    {"clGrayText", Colors::SystemColor(17)},
    {"clHighlight", Colors::SystemColor(13)},
    {"clHighlightText", Colors::SystemColor(14)},
    {"clHotLight", Colors::SystemColor(26)},
    {"clInactiveBorder", Colors::SystemColor(11)},
    {"clInactiveCaption", Colors::SystemColor(3)},
    {"clInactiveCaptionText", Colors::SystemColor(19)},
    {"clInfoBk", Colors::SystemColor(24)},
    {"clInfoText", Colors::SystemColor(23)},
    {"clMenu", Colors::SystemColor(4)},
    {"clMenuBar", Colors::SystemColor(30)},
    {"clMenuHighlight", Colors::SystemColor(29)},
    {"clMenuText", Colors::SystemColor(7)},
    {"clNone", Colors::clNone},
    {"clScrollBar", Colors::SystemColor(0)},
    {"cl3DDkShadow", Colors::SystemColor(21)},
    {"cl3DLight", Colors::SystemColor(22)},
    {"clWindow", Colors::SystemColor(5)},
    {"clWindowFrame", Colors::SystemColor(6)},
    {"clWindowText", Colors::SystemColor(8)},
    {"clLtGray", Colors::clSilver},
    {"clDkGray", Colors::clGray},
};

// The classic Windows scheme, by system colour index (0xRRGGBB).
const uint32_t SystemRgb[31] = {
    0xC0C0C0, 0x008080, 0x000080, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xC0C0C0, 0xC0C0C0, 0x808080, 0x000080, 0xFFFFFF, 0xC0C0C0,
    0x808080, 0x808080, 0x000000, 0xC0C0C0, 0xFFFFFF, 0x000000, 0xC0C0C0, 0x000000,
    0xFFFFE1, 0xB5B5B5, 0x0000FF, 0x1084D0, 0xB5B5B5, 0x000080, 0xC0C0C0,
};

// Each value occurs once here, so a name that is read is also the name written back. A number
// without an entry, such as 3, is still a valid character set and is written as digits.
const NamedValue CharsetNames[] = {
    {"ANSI_CHARSET", 0},       {"DEFAULT_CHARSET", 1},      {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},       {"SHIFTJIS_CHARSET", 128},   {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},    {"GB2312_CHARSET", 134},     {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},    {"TURKISH_CHARSET", 162},    {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},   {"ARABIC_CHARSET", 178},     {"BALTIC_CHARSET", 186},
    {"RUSSIAN_CHARSET", 204},  {"THAI_CHARSET", 222},       {"EASTEUROPE_CHARSET", 238},
    {"OEM_CHARSET", 255},
};

// ---- the tables ----------------------------------------------------------

enum Flags { None = 0, Always = 1, FontPart = 2 };

// One property as typed into the tables. TheRegistry turns it into a PropertyDef, splitting the
// domain and parsing the initial text.
struct Row {
    // The dotted path is compared as a whole; "Font.Name" is one property, not a member looked up
    // inside another.
    const char* path;
    PropertyType type;
    const char* domain;  // comma separated, "" for none
    const char* initial; // the stream default, in text form
    // Tested bit by bit, so a row could combine Always and FontPart.
    int flags;
};

using T = PropertyType;

// For an enumeration the order of names has no effect on the stored value, which is the name
// itself. For a set it does, as the position becomes the bit number.
const char* const Align = "taLeftJustify,taRightJustify,taCenter";
// Used as a set domain: ocPaintWallpaper is bit 0 and ocFlatBorder bit 4. Inserting a name in the
// middle shifts the bits of those after it, so code that tests the mask by number has to follow.
const char* const CoolOptions = "ocPaintWallpaper,ocPaintTransparently,ocNoCaption,ocRoundedForm,ocFlatBorder";
const char* const PanelAlign = "alTopLeft,alTopCenter,alTopRight,alBottomLeft,alBottomCenter,alBottomRight,"
                               "alLeftTop,alLeftCenter,alLeftBottom,alRightTop,alRightCenter,alRightBottom";
const char* const FontStyles = "fsBold,fsItalic,fsUnderline,fsStrikeOut";
// The domain of the event rows. ValueFromForm refuses a handler whose name is not listed, so a new
// method of the window has to be added here before a form can refer to it.
const char* const WindowMethods = "FormActivate,FormResize,mnuBringtoFrontClick,mnuSendToBackClick,mnuDeleteClick";

// A macro because it expands to several neighbouring rows inside a braced list, which a single
// constant cannot do. The rows land where the macro stands, and that place fixes their stream
// order.
#define BOUNDS                                                                                                  \
    {"Left", T::Integer, "", "0", Always}, {"Top", T::Integer, "", "0", Always},                                \
        {"Width", T::Integer, "", "0", Always}, {"Height", T::Integer, "", "0", Always}
// The initial texts are form text, which is why the font name carries its own single quotes inside
// the C string. Font.Name must stay among these rows, since HasFont looks for that path to tell
// whether a class has a font.
#define FONT                                                                                                    \
    {"Font.Charset", T::Charset, "", "DEFAULT_CHARSET", FontPart},                                              \
        {"Font.Color", T::Colour, "", "clWindowText", FontPart}, {"Font.Height", T::Integer, "", "-11", FontPart}, \
        {"Font.Name", T::String, "", "'MS Sans Serif'", FontPart},                                              \
        {"Font.Style", T::Set, FontStyles, "[]", FontPart}
// Components have a place on the design window but no size, so Width and Height are left out. Most
// of them list it last, after their own properties.
#define DESIGN_POSITION {"Left", T::Integer, "", "0", Always}, {"Top", T::Integer, "", "0", Always}

// A class as typed into the tables, before its texts are parsed. The pointers refer to string
// literals, so they outlive the temporary vector that Specs returns.
struct ClassSpec {
    const char* name;
    const char* unit;
    ClassRole role;
    // Only meaningful for controls. The window's own entry says true, but the registry drops that,
    // and CanHold recognises the window by its role.
    bool container;
    bool windowed;
    // The order here is the stream order, and a row's position becomes the property's index in
    // both vectors of FormClass.
    std::vector<Row> rows;
    // The values are form text, like Row::initial. Each path has to match one of the rows above,
    // or building the registry aborts.
    std::vector<std::pair<const char*, const char*>> constructed; // property, value set by the constructor
};

// Builds the whole table by value. It is needed once, while the registry is set up, and the result
// is discarded after that.
std::vector<ClassSpec> Specs()
{
    // A value set by a constructor does not replace the stream default in the row. TKyEdit has
    // ReadOnly as False in its rows and True in its constructed list, and both are kept: the first
    // as defaultValue, the second in initialValues.
    return {
        {"TfrmDesignClassic", "DesignClassic", ClassRole::Window, true, false,
         {BOUNDS,
          {"BorderIcons", T::Set, "biSystemMenu,biMinimize,biMaximize,biHelp", "[biSystemMenu, biMinimize, biMaximize]", None},
          {"BorderStyle", T::Enum, "bsNone,bsSingle,bsSizeable,bsDialog,bsToolWindow,bsSizeToolWin", "bsSizeable", None},
          {"Caption", T::String, "", "''", None},
          {"Color", T::Colour, "", "clBtnFace", Always},
          {"DragKind", T::Enum, "dkDrag,dkDock", "dkDrag", None},
          FONT,
          {"OldCreateOrder", T::Boolean, "", "False", Always},
          {"Position", T::Enum,
           "poDesigned,poDefault,poDefaultPosOnly,poDefaultSizeOnly,poScreenCenter,poDesktopCenter,poMainFormCenter,"
           "poOwnerFormCenter",
           "poDesigned", None},
          {"ShowHint", T::Boolean, "", "False", None},
          {"Visible", T::Boolean, "", "False", None},
          {"OnActivate", T::Event, WindowMethods, "", None},
          {"OnResize", T::Event, WindowMethods, "", None},
          {"Shaped", T::Boolean, "", "False", Always},
          {"SoundFile", T::String, "", "''", None},
          {"RepeatSoundFile", T::Boolean, "", "False", None},
          {"PixelsPerInch", T::Integer, "", "96", Always},
          {"TextHeight", T::Integer, "", "13", Always}},
         {{"Left", "10"}, {"Top", "10"}, {"Width", "347"}, {"Height", "467"}, {"BorderIcons", "[]"},
          {"Caption", "'Design Menu'"}, {"DragKind", "dkDock"}, {"Position", "poDefault"}, {"ShowHint", "True"},
          {"Visible", "True"}, {"OnActivate", "FormActivate"}, {"OnResize", "FormResize"}}},

        {"TCoolLabel", "CoolCtrls", ClassRole::Control, false, false,
         {BOUNDS,
          {"Alignment", T::Enum, Align, "taLeftJustify", None},
          {"Caption", T::String, "", "''", None},
          {"Color", T::Colour, "", "clBtnFace", None},
          FONT,
          {"ParentFont", T::Boolean, "", "True", None},
          {"ShadowSize", T::Integer, "", "1", None},
          {"Transparent", T::Boolean, "", "False", None},
          {"Wallpaper.Data", T::Binary, "", "{}", None}},
         {}},

        {"TKyLink", "KyLink", ClassRole::Control, false, true,
         {BOUNDS,
          {"Alignment", T::Enum, Align, "taLeftJustify", None},
          {"Caption", T::String, "", "''", None},
          {"Color", T::Colour, "", "clBtnFace", None},
          FONT,
          {"ParentFont", T::Boolean, "", "True", None},
          {"TabOrder", T::Integer, "", "-1", None},
          {"SoundFile", T::String, "", "''", None},
          {"DoAction", T::Integer, "", "0", None},
          {"SpecificFile", T::Integer, "", "0", None},
          {"URL", T::String, "", "''", None}},
         {}},

        {"TKyButton", "KyButton", ClassRole::Control, false, true,
         {BOUNDS,
          {"Caption", T::String, "", "''", None},
          {"Color", T::Colour, "", "clBtnFace", None},
          FONT,
          {"Options", T::Set, CoolOptions, "[]", None},
          {"ParentFont", T::Boolean, "", "True", None},
          {"ShadowSize", T::Integer, "", "1", None},
          {"TabOrder", T::Integer, "", "-1", None},
          {"URL", T::String, "", "''", None},
          {"DoAction", T::Integer, "", "0", None},
          {"SpecificFile", T::Integer, "", "0", None},
          {"SoundFile", T::String, "", "''", None},
          {"Wallpaper.Data", T::Binary, "", "{}", None}},
         {{"ShadowSize", "0"}}},

        {"TKyListBox", "KyListBox", ClassRole::Control, false, true,
         {BOUNDS,
          {"Color", T::Colour, "", "clWindow", None},
          FONT,
          {"Options", T::Set, CoolOptions, "[]", None},
          {"ParentFont", T::Boolean, "", "True", None},
          {"ShadowSize", T::Integer, "", "1", None},
          {"TabOrder", T::Integer, "", "-1", None},
          {"SoundFile", T::String, "", "''", None},
          {"Wallpaper.Data", T::Binary, "", "{}", None}},
         {{"ShadowSize", "0"}}},

        {"TKyTreeView", "KyTreeView", ClassRole::Control, false, true,
         {BOUNDS,
          {"Color", T::Colour, "", "clWindow", None},
          FONT,
          {"ParentFont", T::Boolean, "", "True", None},
          {"ReadOnly", T::Boolean, "", "False", None},
          {"TabOrder", T::Integer, "", "-1", None},
          {"SoundFile", T::String, "", "''", None},
          {"Items.Data", T::Binary, "", "{}", None}},
         {{"ReadOnly", "True"}}},

        {"TKyEdit", "KyEdit", ClassRole::Control, false, true,
         {BOUNDS,
          {"Color", T::Colour, "", "clWindow", None},
          FONT,
          {"Options", T::Set, CoolOptions, "[]", None},
          {"ParentFont", T::Boolean, "", "True", None},
          {"ReadOnly", T::Boolean, "", "False", None},
          {"TabOrder", T::Integer, "", "-1", None},
          {"Text", T::String, "", "''", None},
          {"TextAlign", T::Enum, Align, "taLeftJustify", None},
          {"ShowFileTitle", T::String, "", "''", None},
          {"Wallpaper.Data", T::Binary, "", "{}", None}},
         {{"ShowFileTitle", "'Title'"}, {"ReadOnly", "True"}}},

        {"TKyMemo", "KyMemo", ClassRole::Control, false, true,
         {BOUNDS,
          {"Color", T::Colour, "", "clWindow", None},
          FONT,
          {"Options", T::Set, CoolOptions, "[]", None},
          {"ParentFont", T::Boolean, "", "True", None},
          {"ReadOnly", T::Boolean, "", "False", None},
          {"TabOrder", T::Integer, "", "-1", None},
          {"TextAlign", T::Enum, Align, "taLeftJustify", None},
          {"ShowFileTitle", T::String, "", "''", None},
          {"Lines.Strings", T::Strings, "", "()", None},
          {"Wallpaper.Data", T::Binary, "", "{}", None}},
         {{"ShowFileTitle", "'Title'"}, {"ReadOnly", "True"}}},

        {"TKyImage", "KyImage", ClassRole::Control, false, false,
         {BOUNDS, {"Picture.Data", T::Binary, "", "{}", None}},
         {}},

        {"TKyFileImage", "KyFileImage", ClassRole::Control, false, false, {BOUNDS}, {}},

        {"TdxfGroupBox", "dxfGroupBox", ClassRole::Control, true, true,
         {BOUNDS,
          {"Alignment", T::Enum, PanelAlign, "alTopLeft", None},
          {"Caption", T::String, "", "''", None},
          {"Color", T::Colour, "", "clBtnFace", None},
          FONT,
          {"ParentFont", T::Boolean, "", "True", None},
          {"TabOrder", T::Integer, "", "-1", None}},
         {}},

        {"TActiveMovie", "ActiveMovie", ClassRole::Control, false, true,
         {BOUNDS,
          {"AutoStart", T::Boolean, "", "False", None},
          {"ClickToPlay", T::Boolean, "", "True", None},
          {"Color", T::Colour, "", "clBlack", None},
          {"FileName", T::WideString, "", "''", None},
          {"Loop", T::Boolean, "", "False", None},
          {"ShowControls", T::Boolean, "", "True", None},
          {"ShowPositionControls", T::Boolean, "", "True", None},
          {"TabOrder", T::Integer, "", "-1", None}},
         {{"Width", "320"}, {"Height", "285"}}},

        {"TCoolFormHook", "CoolForm", ClassRole::Component, false, false,
         {{"Options", T::Set, CoolOptions, "[]", None}, {"Wallpaper.Data", T::Binary, "", "{}", None}, DESIGN_POSITION},
         {}},

        {"TBitmapFormSkin", "FormSkin", ClassRole::Component, false, false,
         {{"TransparentColor", T::Colour, "", "clNone", Always},
          {"Skin.Data", T::Binary, "", "{}", None},
          {"Preview", T::Boolean, "", "False", Always},
          {"Options", T::Set, "soSkin,soAutoSize,soClientDrag", "[]", Always},
          {"Active", T::Boolean, "", "False", Always},
          DESIGN_POSITION},
         {}},

        {"TTBXPopupMenu", "TBX", ClassRole::Component, false, false, {DESIGN_POSITION}, {}},

        {"TTBXItem", "TBX", ClassRole::MenuItem, false, false,
         {{"Caption", T::String, "", "''", None},
          {"ImageIndex", T::Integer, "", "-1", None},
          {"OnClick", T::Event, WindowMethods, "", None}},
         {}},

        {"TTBXSeparatorItem", "TBX", ClassRole::MenuItem, false, false, {}, {}},

        {"TTBXSwitcher", "TBXSwitcher", ClassRole::Component, false, false,
         {{"Theme", T::String, "", "'Default'", None}, DESIGN_POSITION},
         {}},
    };
}

#undef BOUNDS
#undef FONT
#undef DESIGN_POSITION

// Cuts at commas without trimming, so the tables must not put a space after a comma: it would
// become part of the name. "dkDrag,dkDock" gives two names and "" gives an empty list.
std::vector<std::string> SplitDomain(const char* domain)
{
    std::vector<std::string> out;
    std::string current;
    for (const char* p = domain; *p; ++p) {
        if (*p == ',') {
            out.push_back(current);
            current.clear();
        } else {
            current += *p;
        }
    }
    // The last name has no comma after it and is still pending when the loop ends.
    if (!current.empty())
        out.push_back(current);
    return out;
}

// Runs a table text through the same parser and checks as a value from a file. This happens while
// the registry is still being built, so neither this function nor ValueFromForm may look up a
// class: re-entering the initialisation of a local static is undefined behaviour.
PropertyValue ParseInitial(const PropertyDef& def, const char* text)
{
    FormValue v;
    PropertyValue out;
    // Returns the empty value without parsing, as an empty text is not a value the parser is asked
    // to handle. The event rows rely on this.
    if (*text == '\0') // an event without a handler
        return out;
    // The tables are ours: a value that does not parse is a fault in them.
    if (!ParseFormValue(text, v) || !ValueFromForm(def, v, out))
        std::abort();
    return out;
}

// Owns the classes and indexes them by name. Each class sits in its own allocation, so the
// pointers in byName stay valid when the vector grows and when the registry is returned from the
// lambda.
struct Registry {
    std::vector<std::unique_ptr<FormClass>> classes;
    std::map<std::string, const FormClass*> byName; // lower-cased
};

// A local static, so it is built on the first call and its initialisation is thread-safe. It is
// const afterwards, and the pointers and references handed out stay good until static objects are
// destroyed at exit.
const Registry& TheRegistry()
{
    static const Registry registry = [] {
        Registry r;
        for (const auto& spec : Specs()) {
            auto cls = std::make_unique<FormClass>();
            cls->name = spec.name;
            cls->unit = spec.unit;
            cls->role = spec.role;
            // Narrowed to controls, so the flag means a panel and not the window. Of the present
            // tables only TdxfGroupBox ends up with it set.
            cls->container = spec.container && spec.role == ClassRole::Control;
            cls->windowed = spec.windowed;
            // Decided by the class name, not by a column in the table. Renaming that entry, or
            // adding a second menu class, means changing this line too.
            cls->holdsMenuItems = cls->name == "TTBXPopupMenu";
            for (const auto& row : spec.rows) {
                PropertyDef def;
                def.path = row.path;
                def.type = row.type;
                def.domain = SplitDomain(row.domain);
                def.alwaysStored = (row.flags & Always) != 0;
                def.fontPart = (row.flags & FontPart) != 0;
                // The layout follows from the path alone. A new Binary property with another path
                // stays Raw, and its bytes are then accepted unchecked.
                if (def.path == "Wallpaper.Data" || def.path == "Skin.Data")
                    def.layout = PropertyDef::Layout::Bitmap;
                else if (def.path == "Picture.Data")
                    def.layout = PropertyDef::Layout::Picture;
                else if (def.path == "Items.Data")
                    def.layout = PropertyDef::Layout::TreeItems;
                // Has to come after the type, domain and layout are filled in, because the
                // conversion reads them from def. Parsing a set before its domain was split would
                // reject every name in it.
                def.defaultValue = ParseInitial(def, row.initial);
                cls->properties.push_back(std::move(def));
            }
            // Starts initialValues as a copy of the defaults, one per property in the same order,
            // so that one index serves both vectors.
            for (const auto& def : cls->properties)
                cls->initialValues.push_back(def.defaultValue);
            for (const auto& [path, value] : spec.constructed) {
                // A path missing from the rows is a mistake in the tables, and stopping here shows
                // it on the first lookup of any class.
                int i = cls->IndexOf(path);
                if (i < 0)
                    std::abort();
                // Only the initial value changes. For the design window's Width the default stays
                // 0 while the initial value becomes 347.
                cls->initialValues[static_cast<size_t>(i)] = ParseInitial(cls->properties[static_cast<size_t>(i)], value);
            }
            // The index entry is made before the move on the next line, since cls is null
            // afterwards.
            r.byName[LowerCase(cls->name)] = cls.get();
            r.classes.push_back(std::move(cls));
        }
        return r;
    }();
    return registry;
}

// Position of a name in the domain, case ignored, or -1. Callers use it in two ways: as the bit
// number of a set element, and to fetch the table's spelling of an enumeration value or event.
int DomainIndex(const PropertyDef& def, std::string_view name)
{
    for (size_t i = 0; i < def.domain.size(); ++i) {
        if (SameText(def.domain[i], name))
            return static_cast<int>(i);
    }
    return -1;
}

// Takes 64 bits so that a number too large for the model can be seen before it is narrowed:
// -2147483648 passes and 2147483648 does not.
bool InInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

} // namespace

int FormClass::IndexOf(std::string_view path) const
{
    // A linear scan, since a class has few properties. The index found is also valid for
    // initialValues.
    for (size_t i = 0; i < properties.size(); ++i) {
        if (SameText(properties[i].path, path))
            return static_cast<int>(i);
    }
    return -1;
}

// The pointer leads into the properties vector, so it lasts as long as the class does and the
// vector is left unchanged.
const PropertyDef* FormClass::Find(std::string_view path) const
{
    int i = IndexOf(path);
    return i < 0 ? nullptr : &properties[static_cast<size_t>(i)];
}

const FormClass* FindFormClass(std::string_view name)
{
    const auto& r = TheRegistry();
    // The keys were lower-cased when the registry was built, so the name has to be lowered in the
    // same way to match.
    auto it = r.byName.find(LowerCase(name));
    return it == r.byName.end() ? nullptr : it->second;
}

// Dereferences the lookup without a test, so the tables must keep an entry of exactly this name,
// apart from case.
const FormClass& DesignWindowClass() { return *FindFormClass("TfrmDesignClassic"); }

// Decides by the child's role first, then by what the parent offers. It looks at one pair of
// classes only; the caller applies it at each level of nesting.
bool CanHold(const FormClass& parent, const FormClass& child)
{
    switch (child.role) {
    case ClassRole::Control:
        // The window needs its own test because its container flag is cleared in the registry. A
        // panel may hold another panel, as nothing here limits the depth.
        return parent.role == ClassRole::Window || parent.container;
    case ClassRole::Component:
        // Components belong directly to the window, so a panel refuses them even though it takes
        // controls.
        return parent.role == ClassRole::Window;
    case ClassRole::MenuItem:
        // A menu item does not take other items, because the flag is set for the popup menu class
        // alone.
        return parent.holdsMenuItems;
    case ClassRole::Window:
        return false;
    }
    return false;
}

// Works on a local value and moves it to out at the very end, so that each early return leaves out
// as it was. The kind of the parsed value is checked before its contents, and there is no
// conversion between kinds: a Boolean given as 1 is refused.
bool ValueFromForm(const PropertyDef& def, const FormValue& value, PropertyValue& out, std::string* fault)
{
    PropertyValue v;
    switch (def.type) {
    case PropertyType::Integer:
        if (value.kind != FormValueKind::Integer || !InInt32(value.integer))
            return false;
        v.number = value.integer;
        break;
    case PropertyType::Boolean:
        if (value.kind != FormValueKind::Ident)
            return false;
        // For False nothing is assigned, as the number already starts at 0. Any other identifier
        // fails.
        if (SameText(value.text, "True"))
            v.number = 1;
        else if (!SameText(value.text, "False"))
            return false;
        break;
    case PropertyType::Enum: {
        if (value.kind != FormValueKind::Ident)
            return false;
        int i = DomainIndex(def, value.text);
        if (i < 0)
            return false;
        // Stores the table's spelling, not the file's. BSSINGLE becomes bsSingle, so comparing
        // with the default is not upset by case.
        v.text = def.domain[static_cast<size_t>(i)];
        break;
    }
    case PropertyType::Event: {
        // An event names a method of the design window; any other is skipped.
        if (value.kind != FormValueKind::Ident)
            return false;
        int i = DomainIndex(def, value.text);
        if (i < 0)
            return false;
        v.text = def.domain[static_cast<size_t>(i)];
        break;
    }
    case PropertyType::Set:
        if (value.kind != FormValueKind::Set)
            return false;
        // One unknown name rejects the whole set. Order and repeats do not matter: [biMinimize,
        // biSystemMenu] gives 2 | 1 = 3, whichever comes first. The mask has 64 bits, far more
        // than the longest set domain needs.
        for (const auto& name : value.names) {
            int i = DomainIndex(def, name);
            if (i < 0)
                return false;
            v.number |= int64_t(1) << i;
        }
        break;
    case PropertyType::Colour:
        if (value.kind == FormValueKind::Integer) {
            // System colours have the top bit set and so are negative here. clBtnFace is
            // -2147483633; the same bits written as the positive number 2147483663 are out of
            // range and refused.
            if (!InInt32(value.integer))
                return false;
            v.number = value.integer;
        } else if (value.kind == FormValueKind::Ident) {
            int32_t c = 0;
            if (!ColorFromName(value.text, c))
                return false;
            v.number = c;
        } else {
            return false;
        }
        break;
    case PropertyType::Charset:
        if (value.kind == FormValueKind::Integer) {
            if (value.integer < 0 || value.integer > 255)
                return false;
            v.number = value.integer;
        } else if (value.kind == FormValueKind::Ident) {
            int c = 0;
            if (!CharsetFromName(value.text, c))
                return false;
            v.number = c;
        } else {
            return false;
        }
        break;
    case PropertyType::String:
    case PropertyType::WideString:
        if (value.kind != FormValueKind::String)
            return false;
        v.text = value.text;
        break;
    case PropertyType::Strings:
        if (value.kind != FormValueKind::List)
            return false;
        // A single item that is not a string fails the list as a whole, so no partly filled value
        // gets out.
        for (const auto& item : value.items) {
            if (item.kind != FormValueKind::String)
                return false;
            v.lines.push_back(item.text);
        }
        break;
    case PropertyType::Binary: {
        if (value.kind != FormValueKind::Binary)
            return false;
        // The decoded bitmap and nodes are thrown away. The readers are called only to check the
        // layout, and the model keeps the original bytes, so they can be written back unchanged.
        std::string bitmap;
        std::vector<TreeNodeData> nodes;
        bool shortData = false;
        // No bytes stand for no bitmap, picture or node.
        if (!value.text.empty()
            && ((def.layout == PropertyDef::Layout::Bitmap && !ReadBitmapData(value.text, bitmap))
            || (def.layout == PropertyDef::Layout::Picture && !ReadPictureData(value.text, bitmap))
            || (def.layout == PropertyDef::Layout::TreeItems && !ReadTreeItemsData(value.text, nodes, &shortData)))) {
            // The return value is false for any bad data; the message is what lets a caller tell
            // tree data that stops early from other faults. It is set only if the caller passed a
            // string for it.
            if (shortData && fault)
                *fault = def.path + ": the data ends before the nodes it announces";
            return false;
        }
        v.text = value.text;
        break;
    }
    }
    out = std::move(v);
    return true;
}

// The reverse of ValueFromForm, choosing the member to write by the property's type. It appends to
// out and never clears it, so a caller can build a line piece by piece. An event without a handler
// adds nothing.
void AppendPropertyValue(std::string& out, const PropertyDef& def, const PropertyValue& value, int level)
{
    switch (def.type) {
    case PropertyType::Integer:
        out += std::to_string(value.number);
        break;
    case PropertyType::Boolean:
        out += value.number ? "True" : "False";
        break;
    case PropertyType::Enum:
    case PropertyType::Event:
        out += value.text;
        break;
    case PropertyType::Set: {
        out += '[';
        bool first = true;
        // Goes through the domain, not the order in the file, so equal masks give equal text. With
        // CoolOptions the number 5 becomes [ocPaintWallpaper, ocNoCaption], and 0 becomes [].
        for (size_t i = 0; i < def.domain.size(); ++i) {
            if (value.number & (int64_t(1) << i)) {
                if (!first)
                    out += ", ";
                out += def.domain[i];
                first = false;
            }
        }
        out += ']';
        break;
    }
    case PropertyType::Colour: {
        // An empty name means the table has none, and the signed decimal number is written
        // instead: 0x123456 comes out as 1193046, which ValueFromForm reads back.
        std::string name = ColorName(static_cast<int32_t>(value.number));
        out += name.empty() ? std::to_string(value.number) : name;
        break;
    }
    case PropertyType::Charset: {
        std::string name = CharsetName(static_cast<int>(value.number));
        out += name.empty() ? std::to_string(value.number) : name;
        break;
    }
    case PropertyType::String:
    case PropertyType::WideString:
        AppendFormString(out, value.text, level);
        break;
    case PropertyType::Strings:
        AppendFormStrings(out, value.lines, level);
        break;
    case PropertyType::Binary:
        AppendFormBinary(out, value.text, level);
        break;
    }
}

std::string PropertyValueText(const PropertyDef& def, const PropertyValue& value)
{
    std::string out;
    if (def.type == PropertyType::String || def.type == PropertyType::WideString) {
        // One line, whatever the length.
        for (char16_t c : Utf16OfFormText(value.text)) {
            if (c < u' ' || c == u'\'' || c >= 128)
                out += "#" + std::to_string(static_cast<unsigned>(c));
            else
                out += static_cast<char>(c);
        }
        return "'" + out + "'";
    }
    // The other types share the file writer, so a set or colour in a message looks as it does in a
    // form.
    AppendPropertyValue(out, def, value, 0);
    return out;
}

std::string ColorName(int32_t color)
{
    for (const auto& c : ColorNames) {
        if (c.value == color)
            return c.name;
    }
    return {};
}

// Accepts the second names too. clLtGray is read as 0xC0C0C0 and later written as clSilver,
// because ColorName stops at the first entry with that value. On failure color is left alone.
bool ColorFromName(std::string_view name, int32_t& color)
{
    for (const auto& c : ColorNames) {
        if (SameText(c.name, name)) {
            color = c.value;
            return true;
        }
    }
    return false;
}

// Swaps the red and blue bytes of an ordinary colour, so clSkyBlue, 0xF0CAA6, becomes 0xA6CAF0.
// Bits above the low 24 are dropped on that path.
uint32_t ColorToRgb(int32_t color)
{
    uint32_t c = static_cast<uint32_t>(color);
    // These two have no top bit, so they must be caught before the byte swap. Without this test
    // clDefault, 0x20000000, would come out black.
    if (color == Colors::clNone || color == Colors::clDefault)
        return 0xFFFFFF;
    if (c & 0x80000000u) {
        // The low byte is the table index: clBtnFace, 0x8000000F, gives 15 and so 0xC0C0C0. The
        // check on the next line keeps an index of 31 or more from reading past the table and
        // gives black.
        uint32_t index = c & 0xFF;
        return index < 31 ? SystemRgb[index] : 0;
    }
    // A TColor keeps blue in the high byte.
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// An empty result tells the writer to fall back on the number; it is not an error.
std::string CharsetName(int charset)
{
    for (const auto& c : CharsetNames) {
        if (c.value == charset)
            return c.name;
    }
    return {};
}

// Knows names only. Numbers from a file are range-checked in ValueFromForm and do not come through
// here. When the name is unknown, charset keeps its former value.
bool CharsetFromName(std::string_view name, int& charset)
{
    for (const auto& c : CharsetNames) {
        if (SameText(c.name, name)) {
            charset = c.value;
            return true;
        }
    }
    return false;
}

} // namespace corvane

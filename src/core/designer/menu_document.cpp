/*
 * Keeps a designed window as a tree of components and edits it: adding, removing, moving,
 * renaming, restacking, tab ordering, and restoring saved states. A component's values run
 * parallel to its class's property list, so typed accessors turn a path into an index and check
 * the type before touching a value. Parents own their children, and the order of a child list is
 * also the stacking order. A name index points at the same components, so code that adds, renames
 * or destroys one must keep both in step. Caption, border and background settings live in two
 * helper components of the window.
 */
#include "core/designer/menu_document.h"

#include "core/designer/menu_controls.h"
#include "core/util/text.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// Rounds to the nearest integer, halves away from zero, and gives -1 for a zero divisor. 8 points
// at 96 pixels per inch is 8 * 96 / 72 = 10.67, so 11; back again, 11 * 72 / 96 = 8.25 gives 8, so
// the size survives the round trip.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    double r = static_cast<double>(a) * b / c;
    return static_cast<int>(std::lround(r));
}

// The position matters beyond the lookup: for a set property it is also the number of the
// element's bit, so reordering a domain changes what stored sets mean.
int ElementIndex(const PropertyDef& def, std::string_view element)
{
    for (size_t i = 0; i < def.domain.size(); ++i) {
        if (SameText(def.domain[i], element))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

// ---- FontInfo ----------------------------------------------------------

int FontInfo::PointSize(int pixelsPerInch) const
{
    // A font height may have either sign; the size is worked out from its magnitude, so -11 and 11
    // both give 8 points at 96 pixels per inch.
    return height < 0 ? MulDiv(-height, 72, pixelsPerInch) : MulDiv(height, 72, pixelsPerInch);
}

// The height is stored negative, which in Windows fonts means the character height without the
// internal leading.
void FontInfo::SetPointSize(int points, int pixelsPerInch) { height = -MulDiv(points, pixelsPerInch, 72); }

bool IsValidComponentName(std::string_view name)
{
    if (name.empty())
        return false;
    // Plain ASCII ranges keep the answer independent of the locale. Digits are allowed only after
    // the first character, so "Label0" passes and "0Label" does not.
    auto start = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!start(name[0]))
        return false;
    return std::all_of(name.begin() + 1, name.end(), [&](char c) { return start(c) || (c >= '0' && c <= '9'); });
}

// ---- FormComponent -----------------------------------------------------

FormComponent::FormComponent(const FormClass& cls, std::string name)
    : class_(&cls), name_(std::move(name)), values_(cls.initialValues)
{
}

int FormComponent::IndexInParent() const
{
    // The window is the root and has no parent, hence no position.
    if (!parent_)
        return -1;
    const auto& siblings = parent_->children_;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    }
    return -1;
}

std::vector<FormComponent*> FormComponent::Controls() const
{
    std::vector<FormComponent*> out;
    for (const auto& c : children_) {
        if (c->IsControl())
            out.push_back(c.get());
    }
    return out;
}

// The pointer leads into this component's own value list and is null for a path the class lacks.
// No type check is made, so the caller must know which field of the value the property uses.
const PropertyValue* FormComponent::Value(std::string_view path) const
{
    int i = class_->IndexOf(path);
    return i < 0 ? nullptr : &values_[static_cast<size_t>(i)];
}

bool FormComponent::SetValue(std::string_view path, const PropertyValue& value)
{
    int i = class_->IndexOf(path);
    if (i < 0)
        return false;
    values_[static_cast<size_t>(i)] = value;
    // Writing a font part gives the component a font of its own. ParentFont has to go off with it,
    // or EffectiveFont would still take the parent's font and StoredAt would leave the new part
    // out of the file.
    if (class_->properties[static_cast<size_t>(i)].fontPart) {
        int parentFont = class_->IndexOf("ParentFont");
        if (parentFont >= 0)
            values_[static_cast<size_t>(parentFont)].number = 0;
    }
    return true;
}

// The gate for the typed accessors: it gives the property's index only when the path exists and
// its type suits the request, else -1. Other types must match exactly; a String request is the one
// that accepts several.
int FormComponent::Index(std::string_view path, PropertyType type) const
{
    int i = class_->IndexOf(path);
    if (i < 0)
        return -1;
    PropertyType actual = class_->properties[static_cast<size_t>(i)].type;
    if (actual == type)
        return i;
    // The text accessors serve every property held as text.
    if (type == PropertyType::String
        && (actual == PropertyType::WideString || actual == PropertyType::Enum || actual == PropertyType::Event))
        return i;
    return -1;
}

// A missing property, or one of another type, reads as 0, so the result alone does not tell a real
// 0 from an absent property.
int FormComponent::GetInt(std::string_view path) const
{
    int i = Index(path, PropertyType::Integer);
    return i < 0 ? 0 : static_cast<int>(values_[static_cast<size_t>(i)].number);
}

bool FormComponent::SetInt(std::string_view path, int value)
{
    int i = Index(path, PropertyType::Integer);
    if (i < 0)
        return false;
    PropertyValue v;
    v.number = value;
    // Going through SetValue rather than writing the number here lets a font part such as the
    // height switch ParentFont off.
    return SetValue(class_->properties[static_cast<size_t>(i)].path, v);
}

bool FormComponent::GetBool(std::string_view path) const
{
    int i = Index(path, PropertyType::Boolean);
    return i >= 0 && values_[static_cast<size_t>(i)].number != 0;
}

bool FormComponent::SetBool(std::string_view path, bool value)
{
    int i = Index(path, PropertyType::Boolean);
    if (i < 0)
        return false;
    // Written in place, without SetValue, so setting a flag never has the side effect on
    // ParentFont.
    values_[static_cast<size_t>(i)].number = value ? 1 : 0;
    return true;
}

std::string FormComponent::GetString(std::string_view path) const
{
    int i = Index(path, PropertyType::String);
    return i < 0 ? std::string() : values_[static_cast<size_t>(i)].text;
}

bool FormComponent::SetString(std::string_view path, std::string_view value)
{
    int i = Index(path, PropertyType::String);
    if (i < 0)
        return false;
    const PropertyDef& def = class_->properties[static_cast<size_t>(i)];
    PropertyValue v;
    if (def.type == PropertyType::Enum || def.type == PropertyType::Event) {
        // An event may be cleared; otherwise only the domain's names go.
        if (!(def.type == PropertyType::Event && value.empty())) {
            // Stores the domain's own spelling rather than the caller's, so the text held for an
            // enum or event is one of the domain's entries. An unknown name changes nothing.
            int e = ElementIndex(def, value);
            if (e < 0)
                return false;
            v.text = def.domain[static_cast<size_t>(e)];
        }
    } else {
        v.text.assign(value);
    }
    return SetValue(def.path, v);
}

int32_t FormComponent::GetColor(std::string_view path) const
{
    int i = Index(path, PropertyType::Colour);
    return i < 0 ? 0 : static_cast<int32_t>(values_[static_cast<size_t>(i)].number);
}

bool FormComponent::SetColor(std::string_view path, int32_t color)
{
    int i = Index(path, PropertyType::Colour);
    if (i < 0)
        return false;
    PropertyValue v;
    v.number = color;
    return SetValue(class_->properties[static_cast<size_t>(i)].path, v);
}

bool FormComponent::HasElement(std::string_view path, std::string_view element) const
{
    int i = Index(path, PropertyType::Set);
    if (i < 0)
        return false;
    int e = ElementIndex(class_->properties[static_cast<size_t>(i)], element);
    // Element e of the domain is bit e of the number: with the first and third elements present
    // the value is 1 + 4 = 5, and testing the third looks at 4. The shift is done in 64 bits
    // because an int would run out after the first 31 elements.
    return e >= 0 && (values_[static_cast<size_t>(i)].number & (int64_t(1) << e)) != 0;
}

bool FormComponent::SetElement(std::string_view path, std::string_view element, bool present)
{
    int i = Index(path, PropertyType::Set);
    if (i < 0)
        return false;
    const PropertyDef& def = class_->properties[static_cast<size_t>(i)];
    int e = ElementIndex(def, element);
    if (e < 0)
        return false;
    // Works on a copy so that the other elements keep their bits and the change still passes
    // through SetValue.
    PropertyValue v = values_[static_cast<size_t>(i)];
    if (present)
        v.number |= int64_t(1) << e;
    else
        v.number &= ~(int64_t(1) << e);
    return SetValue(def.path, v);
}

// The names come out in domain order, not in the order they were set.
std::vector<std::string> FormComponent::GetElements(std::string_view path) const
{
    std::vector<std::string> out;
    int i = Index(path, PropertyType::Set);
    if (i < 0)
        return out;
    const PropertyDef& def = class_->properties[static_cast<size_t>(i)];
    for (size_t e = 0; e < def.domain.size(); ++e) {
        if (values_[static_cast<size_t>(i)].number & (int64_t(1) << e))
            out.push_back(def.domain[e]);
    }
    return out;
}

bool FormComponent::SetElements(std::string_view path, const std::vector<std::string>& elements)
{
    int i = Index(path, PropertyType::Set);
    if (i < 0)
        return false;
    const PropertyDef& def = class_->properties[static_cast<size_t>(i)];
    // Builds the whole set from nothing, so elements not listed are removed. One unknown name
    // returns before SetValue, leaving the old set as it was; a repeated name merely sets the same
    // bit again.
    PropertyValue v;
    for (const auto& element : elements) {
        int e = ElementIndex(def, element);
        if (e < 0)
            return false;
        v.number |= int64_t(1) << e;
    }
    return SetValue(def.path, v);
}

std::vector<std::string> FormComponent::GetLines(std::string_view path) const
{
    int i = Index(path, PropertyType::Strings);
    return i < 0 ? std::vector<std::string>() : values_[static_cast<size_t>(i)].lines;
}

bool FormComponent::SetLines(std::string_view path, const std::vector<std::string>& lines)
{
    int i = Index(path, PropertyType::Strings);
    if (i < 0)
        return false;
    // Replaces the lines only; like SetBool it does not pass through SetValue.
    values_[static_cast<size_t>(i)].lines = lines;
    return true;
}

std::string FormComponent::GetBinary(std::string_view path) const
{
    int i = Index(path, PropertyType::Binary);
    return i < 0 ? std::string() : values_[static_cast<size_t>(i)].text;
}

bool FormComponent::SetBinary(std::string_view path, std::string_view bytes)
{
    int i = Index(path, PropertyType::Binary);
    if (i < 0)
        return false;
    values_[static_cast<size_t>(i)].text.assign(bytes);
    return true;
}

// Works for a property of any type, since the conversion is chosen by the property's definition
// and not by the caller.
std::string FormComponent::GetValueText(std::string_view path) const
{
    int i = class_->IndexOf(path);
    if (i < 0)
        return {};
    return PropertyValueText(class_->properties[static_cast<size_t>(i)], values_[static_cast<size_t>(i)]);
}

bool FormComponent::SetValueText(std::string_view path, std::string_view text)
{
    int i = class_->IndexOf(path);
    if (i < 0)
        return false;
    const PropertyDef& def = class_->properties[static_cast<size_t>(i)];
    FormValue parsed;
    PropertyValue v;
    // The text must parse and also suit this property's definition before anything is stored, so a
    // failure leaves the old value in place.
    if (!ParseFormValue(text, parsed) || !ValueFromForm(def, parsed, v))
        return false;
    return SetValue(def.path, v);
}

bool FormComponent::StoredAt(size_t i) const
{
    const PropertyDef& def = class_->properties[i];
    // Font parts ignore their defaults: they are written as a group when ParentFont is off or the
    // class has no such property, and left out while the parent's font is in use.
    if (def.fontPart) {
        int parentFont = class_->IndexOf("ParentFont");
        return parentFont < 0 || values_[static_cast<size_t>(parentFont)].number == 0;
    }
    // A value equal to the stream default is left out, as the component
    // library's writer does, except where the constructor gives another value
    // (a button's ShadowSize 0, a description box's ReadOnly): left out, the
    // value would come back as the constructor's on the next load.
    return def.alwaysStored || !(values_[i] == def.defaultValue) || !(values_[i] == class_->initialValues[i]);
}

bool FormComponent::IsStored(std::string_view path) const
{
    int i = class_->IndexOf(path);
    return i >= 0 && StoredAt(static_cast<size_t>(i));
}

// SetInt refuses a property the class lacks, so a component without a width or height simply takes
// the position.
void FormComponent::SetBounds(int left, int top, int width, int height)
{
    SetInt("Left", left);
    SetInt("Top", top);
    SetInt("Width", width);
    SetInt("Height", height);
}

FontInfo FormComponent::Font() const
{
    FontInfo f;
    // This check must come first: Value gives null for a path the class lacks, and the reads of
    // Charset and Style below dereference it. Without a font the caller gets a default FontInfo.
    if (!class_->HasFont())
        return f;
    f.charset = static_cast<int>(Value("Font.Charset")->number);
    f.color = GetColor("Font.Color");
    f.height = GetInt("Font.Height");
    f.name = GetString("Font.Name");
    f.style = static_cast<int>(Value("Font.Style")->number);
    return f;
}

bool FormComponent::SetFont(const FontInfo& font)
{
    if (!class_->HasFont())
        return false;
    PropertyValue v;
    // Only the low byte of the charset and, below, the low four style bits are kept: a style of 18
    // is stored as 18 & 15 = 2.
    v.number = font.charset & 0xFF;
    SetValue("Font.Charset", v);
    SetColor("Font.Color", font.color);
    SetInt("Font.Height", font.height);
    SetString("Font.Name", font.name);
    v.number = font.style & 15;
    SetValue("Font.Style", v);
    return true;
}

// Climbs while each component says it uses its parent's font, and stops at the first that does
// not, at a class without ParentFont, or at the window. Nothing is cached, so a change to an
// ancestor's font shows at the next call.
FontInfo FormComponent::EffectiveFont() const
{
    const FormComponent* c = this;
    while (c->parent_ && c->Has("ParentFont") && c->GetBool("ParentFont"))
        c = c->parent_;
    return c->Font();
}

std::string FormComponent::GetBitmap(std::string_view path) const
{
    std::string bmp;
    ReadBitmapData(GetBinary(path), bmp);
    return bmp;
}

bool FormComponent::SetBitmap(std::string_view path, std::string_view bmpFile)
{
    // An empty file clears the property to no bytes at all, instead of storing a wrapper around an
    // empty bitmap. SetPicture and SetTreeNodes treat empty input the same way.
    return SetBinary(path, bmpFile.empty() ? std::string() : MakeBitmapData(bmpFile));
}

std::string FormComponent::GetPicture() const
{
    std::string bmp;
    ReadPictureData(GetBinary("Picture.Data"), bmp);
    return bmp;
}

bool FormComponent::SetPicture(std::string_view bmpFile)
{
    return SetBinary("Picture.Data", bmpFile.empty() ? std::string() : MakePictureData(bmpFile));
}

std::vector<TreeNodeData> FormComponent::GetTreeNodes() const
{
    std::vector<TreeNodeData> nodes;
    ReadTreeItemsData(GetBinary("Items.Data"), nodes);
    return nodes;
}

bool FormComponent::SetTreeNodes(const std::vector<TreeNodeData>& nodes)
{
    return SetBinary("Items.Data", nodes.empty() ? std::string() : MakeTreeItemsData(nodes));
}

// ---- MenuDocument ------------------------------------------------------

MenuDocument::MenuDocument()
{
    // The window is the root of the tree. It is held here rather than through AddComponent, so it
    // has no parent and no entry in names_; several methods below rely on the missing parent to
    // recognise it.
    window_ = std::make_unique<FormComponent>(DesignWindowClass(), "frmDesignClassic");
    FormComponent& w = *window_;

    // The class lookups in this constructor are dereferenced unchecked, so the class names used
    // must exist in the form class table and the window's class must be able to hold them.
    FormComponent* hook = AddComponent(w, *FindFormClass("TCoolFormHook"), "CoolFormHook1");
    hook->SetInt("Left", 184);
    hook->SetInt("Top", 136);

    FormComponent* skin = AddComponent(w, *FindFormClass("TBitmapFormSkin"), "BitmapFormSkin1");
    skin->SetInt("Left", 88);
    skin->SetInt("Top", 64);

    FormComponent* popup = AddComponent(w, *FindFormClass("TTBXPopupMenu"), "PopupMenu");
    popup->SetInt("Left", 56);
    popup->SetInt("Top", 248);
    const FormClass& item = *FindFormClass("TTBXItem");
    struct MenuItem {
        const char* name;
        const char* caption;
        const char* handler;
    };
    const MenuItem items[] = {{"mnuBringtoFront", "Bring To Front", "mnuBringtoFrontClick"},
                              {"mnuSendToBack", "Send To Back", "mnuSendToBackClick"}};
    // The items are added in the order they appear in the menu. For an event property SetString
    // takes only names in its domain and its result is not looked at, so a new handler name must
    // be in that domain too.
    for (const auto& m : items) {
        FormComponent* c = AddComponent(*popup, item, m.name);
        c->SetString("Caption", m.caption);
        c->SetInt("ImageIndex", 3);
        c->SetString("OnClick", m.handler);
    }
    AddComponent(*popup, *FindFormClass("TTBXSeparatorItem"), "TBXSeparatorItem1");
    FormComponent* del = AddComponent(*popup, item, "TBXItem3");
    del->SetString("Caption", "Delete");
    del->SetInt("ImageIndex", 3);
    del->SetString("OnClick", "mnuDeleteClick");

    FormComponent* switcher = AddComponent(w, *FindFormClass("TTBXSwitcher"), "TBXSwitcher1");
    switcher->SetString("Theme", "OfficeXP");
    switcher->SetInt("Left", 72);
    switcher->SetInt("Top", 96);
}

// Empties the tree but keeps the window object and its property values. The index is emptied along
// with the children because its pointers would otherwise lead to destroyed components. The helpers
// go too; EnsureHook and EnsureSkin can bring those two back.
void MenuDocument::Clear()
{
    window_->children_.clear();
    window_->name_.clear();
    names_.clear();
}

FormComponent* MenuDocument::FindComponent(std::string_view name) const
{
    // Keys are lower case, so names that differ only in case count as the same component. The
    // window is not in the index and is not found here.
    auto it = names_.find(LowerCase(name));
    return it == names_.end() ? nullptr : it->second;
}

void MenuDocument::ForEachControl(const std::function<void(FormComponent&)>& visit) const
{
    // A control is visited before its own children, and siblings go from back to front. Components
    // that are not controls are passed over together with whatever they hold. The visitor must not
    // add or remove siblings of the control it is given, since that would invalidate the loop over
    // them.
    std::function<void(const FormComponent&)> walk = [&](const FormComponent& parent) {
        for (const auto& c : parent.children_) {
            if (c->IsControl()) {
                visit(*c);
                walk(*c);
            }
        }
    };
    walk(*window_);
}

static FormComponent* OwnComponent(const FormComponent& window, const char* name, const char* className)
{
    for (const auto& c : window.Children()) {
        // Both name and class must match: a component of another class that bears a helper's name
        // must not be taken for the helper, whose properties it would lack.
        if (SameText(c->Name(), name) && c->ClassName() == className)
            return c.get();
    }
    return nullptr;
}

FormComponent* MenuDocument::CoolFormHook() const { return OwnComponent(*window_, "CoolFormHook1", "TCoolFormHook"); }
FormComponent* MenuDocument::BitmapFormSkin() const
{
    return OwnComponent(*window_, "BitmapFormSkin1", "TBitmapFormSkin");
}
FormComponent* MenuDocument::PopupMenu() const { return OwnComponent(*window_, "PopupMenu", "TTBXPopupMenu"); }
FormComponent* MenuDocument::Switcher() const { return OwnComponent(*window_, "TBXSwitcher1", "TTBXSwitcher"); }

FormComponent* MenuDocument::AddComponent(FormComponent& parent, const FormClass& cls, std::string_view name,
                                          bool assignTabOrder)
{
    // All refusals come before anything is created, so a null result leaves the document
    // unchanged. An empty name is allowed, even repeatedly; such a component stays out of the
    // index.
    if (!CanHold(parent.Class(), cls))
        return nullptr;
    if (!name.empty() && (!IsValidComponentName(name) || FindComponent(name)))
        return nullptr;
    auto component = std::make_unique<FormComponent>(cls, std::string(name));
    component->parent_ = &parent;
    // The raw pointer stays valid after the move and when the child list grows, because the list
    // moves its unique_ptrs and not the components. The index depends on this.
    FormComponent* c = component.get();
    parent.children_.push_back(std::move(component));
    if (!name.empty())
        names_[LowerCase(name)] = c;
    // A caller that passes false keeps the class's initial number and can have the numbers settled
    // afterwards by NormalizeTabOrders.
    if (assignTabOrder && c->IsWindowed())
        AppendTabOrder(*c);
    return c;
}

FormComponent* MenuDocument::CreateControl(std::string_view kindWord, FormComponent& parent, int x, int y)
{
    const ControlKind* kind = FindControlKind(kindWord);
    if (!kind || !parent.IsContainer())
        return nullptr;
    const FormClass* cls = FindFormClass(kind->className);
    // The name comes from the kind's name base, so a "List" control is called ListBox0, ListBox1
    // and so on.
    FormComponent* c = AddComponent(parent, *cls, UniqueControlName(kind->nameBase));
    if (!c)
        return nullptr;
    c->SetInt("Left", x);
    c->SetInt("Top", y);
    const std::string word(kindWord);
    // The player gets no width or height here and keeps the size its class starts with.
    if (word == "AVIPlayer") {
        c->SetBool("ShowControls", true);
        c->SetBool("ShowPositionControls", false);
        c->SetBool("ClickToPlay", false);
    } else {
        c->SetInt("Width", NewControlSize);
        c->SetInt("Height", NewControlSize);
    }
    if (cls->HasFont()) {
        FontInfo font;
        font.name = NewControlFontName;
        font.SetPointSize(NewControlFontSize);
        font.color = Colors::clWindowText;
        if (word == "HyperLink")
            font.style = FontInfo::Underline;
        // SetFont writes the parts through SetValue, so the new control has this font as its own
        // and does not follow its parent's.
        c->SetFont(font);
    }
    if (word == "Label") {
        c->SetString("Caption", "Label");
        c->SetInt("ShadowSize", 0);
    } else if (word == "HyperLink") {
        c->SetString("Caption", "Link");
    } else if (word == "Button") {
        c->SetString("Caption", "OK");
    } else if (word == "Panel") {
        c->SetString("Caption", "Panel");
    } else if (word == "TreeView") {
        TreeNodeData root;
        root.text = "Category File List";
        root.children.resize(2);
        root.children[0].text = "File 1";
        root.children[1].text = "File 2";
        c->SetTreeNodes({root});
    } else if (word == "Edit") {
        c->SetString("Text", "");
    } else if (word == "Memo") {
        c->SetLines("Lines.Strings", {"Long Description"});
    }
    // Grow the window to show the control, in the control's own coordinates.
    FormComponent& w = *window_;
    // The window only grows, never shrinks. A control at top 300 with height 50 needs a window
    // height of 300 + 50 + 30 = 380; at left 300 with width 50 it needs a width of 360.
    if (w.Height() < c->Top() + c->Height() + 30)
        w.SetInt("Height", c->Top() + c->Height() + 30);
    if (w.Width() < c->Left() + c->Width() + 10)
        w.SetInt("Width", c->Left() + c->Width() + 10);
    return c;
}

void MenuDocument::ForgetNames(const FormComponent& component)
{
    if (!component.name_.empty()) {
        auto it = names_.find(LowerCase(component.name_));
        // The entry is erased only while it still points at this component, so that a name since
        // taken over by another keeps its owner. The whole subtree must be forgotten before it is
        // destroyed, or the index would hold dangling pointers.
        if (it != names_.end() && it->second == &component)
            names_.erase(it);
    }
    for (const auto& c : component.children_)
        ForgetNames(*c);
}

bool MenuDocument::RemoveComponent(FormComponent& component)
{
    FormComponent* parent = component.parent_;
    if (!parent)
        return false;
    // The order matters: closing the gap in the tab order needs the control's number and its place
    // under the parent, and forgetting names needs the subtree alive. The erase below destroys the
    // component, so the caller's reference is dead after a true result.
    if (component.IsWindowed())
        DetachTabOrder(component);
    ForgetNames(component);
    auto& siblings = parent->children_;
    siblings.erase(std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &component; }));
    return true;
}

void MenuDocument::BringToFront(FormComponent& control)
{
    FormComponent* parent = control.parent_;
    if (!parent)
        return;
    auto& siblings = parent->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &control; });
    // Front is the end of the child list. The rotation moves one entry and keeps the order of the
    // rest: bringing B to the front of A B C D gives A C D B. Tab order is not touched.
    std::rotate(it, it + 1, siblings.end());
}

void MenuDocument::SendToBack(FormComponent& control)
{
    FormComponent* parent = control.parent_;
    if (!parent)
        return;
    auto& siblings = parent->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &control; });
    // The mirror of BringToFront: sending C to the back of A B C D gives C A B D.
    std::rotate(siblings.begin(), it, it + 1);
}

bool MenuDocument::MoveControl(FormComponent& control, FormComponent& newParent, size_t index)
{
    if (!control.parent_ || !CanHold(newParent.Class(), control.Class()))
        return false;
    // Walking up from the new parent refuses a move into the control itself or into one of its
    // descendants, which would cut the subtree off from the window and make it own itself.
    for (const FormComponent* p = &newParent; p; p = p->parent_) {
        if (p == &control)
            return false;
    }
    // Done while the control is still under its old parent, because the siblings to renumber are
    // found through parent_.
    if (control.IsWindowed())
        DetachTabOrder(control);
    auto& from = control.parent_->children_;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &control; });
    std::unique_ptr<FormComponent> owned = std::move(*it);
    from.erase(it);
    auto& to = newParent.children_;
    // The index counts children after the removal, which matters when both parents are the same:
    // moving A in A B C to index 1 gives B A C. A larger index means the front.
    index = std::min(index, to.size());
    control.parent_ = &newParent;
    to.insert(to.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
    // The control goes last in its new parent's tab order, also when the parent has not changed.
    // parent_ must be set by now, since the siblings are counted through it.
    if (control.IsWindowed())
        AppendTabOrder(control);
    return true;
}

bool MenuDocument::RenameComponent(FormComponent& component, std::string_view name)
{
    if (!IsValidComponentName(name))
        return false;
    FormComponent* other = FindComponent(name);
    // Finding the component itself is fine: that is a change of case only, such as Label0 to
    // LABEL0.
    if (other && other != &component)
        return false;
    if (&component != window_.get()) {
        // The old key is derived from name_, so it must be erased before the name is replaced. The
        // window's name is changed without touching the index.
        if (!component.name_.empty())
            names_.erase(LowerCase(component.name_));
        names_[LowerCase(name)] = &component;
    }
    component.name_.assign(name);
    return true;
}

std::string MenuDocument::UniqueControlName(std::string_view base) const
{
    // The lowest number no component has (the names of the window's own
    // controls are among them), found through the name index so that a
    // paste of hundreds of controls stays quick.
    const std::string b(base);
    // Gaps are filled again: with Label0 and Label2 present the next name is Label1.
    int k = 0;
    while (FindComponent(b + std::to_string(k)))
        ++k;
    return b + std::to_string(k);
}

std::vector<FormComponent*> MenuDocument::TabOrderList(const FormComponent& container) const
{
    std::vector<FormComponent*> list;
    for (const auto& c : container.children_) {
        if (c->IsWindowed())
            list.push_back(c.get());
    }
    // The sort is stable, so controls with the same number keep their stacking order and the
    // result does not vary between calls.
    std::stable_sort(list.begin(), list.end(),
                     [](const FormComponent* a, const FormComponent* b) { return a->GetInt("TabOrder") < b->GetInt("TabOrder"); });
    return list;
}

void MenuDocument::DetachTabOrder(FormComponent& control)
{
    if (!control.parent_)
        return;
    int order = control.GetInt("TabOrder");
    // Closes the gap the control leaves: with numbers 0, 1, 2, detaching 1 turns the 2 into 1. The
    // control itself is then marked -1, as having no place.
    for (const auto& c : control.parent_->children_) {
        if (c.get() != &control && c->IsWindowed() && c->GetInt("TabOrder") > order)
            c->SetInt("TabOrder", c->GetInt("TabOrder") - 1);
    }
    control.SetInt("TabOrder", -1);
}

void MenuDocument::AppendTabOrder(FormComponent& control)
{
    // Numbers start at 0, so the count of the other windowed siblings is the next free place: with
    // two others the control gets 2. This holds as long as their numbers run without gaps.
    int count = 0;
    for (const auto& c : control.parent_->children_) {
        if (c.get() != &control && c->IsWindowed())
            ++count;
    }
    control.SetInt("TabOrder", count);
}

void MenuDocument::SetTabOrder(FormComponent& control, int order)
{
    if (!control.parent_ || !control.IsWindowed())
        return;
    std::vector<FormComponent*> list = TabOrderList(*control.parent_);
    // Taken out first, so the requested place counts the other controls only. A negative or too
    // large order puts the control last. With A B C, giving C order 0 renumbers to C 0, A 1, B 2.
    list.erase(std::find(list.begin(), list.end(), &control));
    size_t at = order < 0 ? list.size() : std::min(static_cast<size_t>(order), list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), &control);
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->SetInt("TabOrder", static_cast<int>(i));
}

// Gives the windowed children of each container the numbers 0, 1, 2 and so on, going down from the
// window. Siblings numbered -1, 4, 4, 1 end up as 3, 1, 2, 0: the equal pair keeps its stacking
// order and the unnumbered one goes last.
void MenuDocument::NormalizeTabOrders()
{
    std::function<void(FormComponent&)> walk = [&](FormComponent& container) {
        std::vector<FormComponent*> list = TabOrderList(container);
        // Controls without a stored number (-1) go after the numbered ones.
        std::stable_partition(list.begin(), list.end(), [](const FormComponent* c) { return c->GetInt("TabOrder") >= 0; });
        for (size_t i = 0; i < list.size(); ++i)
            list[i]->SetInt("TabOrder", static_cast<int>(i));
        for (const auto& c : container.children_) {
            if (c->IsContainer())
                walk(*c);
        }
    };
    walk(*window_);
}

// A step of a path counts only the siblings of the same sort: controls by
// their stacking order (n), other components by their order (-1 - n). The
// file keeps both orders but writes the controls first, so a path stays
// valid when the document is read back from its text.
std::vector<int> MenuDocument::PathOf(const FormComponent& component) const
{
    // The window's path is empty. The third control inside the window's first control has the path
    // 0, 2, and the window's second component that is not a control has -2. Steps are gathered
    // from the component upwards, hence the reversal at the end.
    std::vector<int> path;
    for (const FormComponent* c = &component; c->parent_; c = c->parent_) {
        int n = 0;
        for (const auto& sibling : c->parent_->children_) {
            if (sibling.get() == c)
                break;
            if (sibling->IsControl() == c->IsControl())
                ++n;
        }
        path.push_back(c->IsControl() ? n : -1 - n);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

FormComponent* MenuDocument::AtPath(const std::vector<int>& path) const
{
    FormComponent* c = window_.get();
    for (int step : path) {
        const bool control = step >= 0;
        // Undoes the encoding of PathOf: a step of -3 gives -1 - -3 = 2, the third component that
        // is not a control.
        int n = control ? step : -1 - step;
        FormComponent* next = nullptr;
        for (const auto& child : c->children_) {
            if (child->IsControl() != control)
                continue;
            if (n-- == 0) {
                next = child.get();
                break;
            }
        }
        // The tree has no such child, so the path does not fit the document as it is now; an empty
        // path never gets here and gives the window.
        if (!next)
            return nullptr;
        c = next;
    }
    return c;
}

// Copies the name and values of this component alone, not its children. The path finds it again
// only while the siblings counted on the way keep their order.
ComponentState MenuDocument::CaptureState(const FormComponent& component) const
{
    return {PathOf(component), component.name_, component.values_};
}

FormComponent* MenuDocument::RestoreState(const ComponentState& state)
{
    FormComponent* c = AtPath(state.path);
    // Values are matched to properties by position, so a list of another length belongs to another
    // class and is refused before anything changes.
    if (!c || c->values_.size() != state.values.size())
        return nullptr;
    if (c != window_.get() && !SameText(c->name_, state.name)) {
        if (!c->name_.empty()) {
            auto it = names_.find(LowerCase(c->name_));
            // Another component may own the key by now. When two states swap the names A and B,
            // restoring the first points "b" at it; restoring the second must then leave that
            // entry alone and only claim "a".
            if (it != names_.end() && it->second == c)
                names_.erase(it);
        }
        if (!state.name.empty())
            names_[LowerCase(state.name)] = c;
    }
    // Replaced after the index work, which needed the old name. It is assigned even when only the
    // case differs, where the key stays the same.
    c->name_ = state.name;
    c->values_ = state.values;
    return c;
}

FormComponent* MenuDocument::EnsureHook()
{
    FormComponent* hook = CoolFormHook();
    // A file without the hook leaves none; the window's settings still need
    // one, so it comes back as the class would make it (unless a component of
    // another class took its name, when the settings have nowhere to go).
    if (!hook && (hook = AddComponent(*window_, *FindFormClass("TCoolFormHook"), "CoolFormHook1"))) {
        // The same position the constructor gives, so a hook brought back matches that of a new
        // document.
        hook->SetInt("Left", 184);
        hook->SetInt("Top", 136);
    }
    return hook;
}

FormComponent* MenuDocument::EnsureSkin()
{
    FormComponent* skin = BitmapFormSkin();
    if (!skin && (skin = AddComponent(*window_, *FindFormClass("TBitmapFormSkin"), "BitmapFormSkin1"))) {
        skin->SetInt("Left", 88);
        skin->SetInt("Top", 64);
    }
    return skin;
}

void MenuDocument::ShowCaption(bool show)
{
    // The option states the opposite of the argument: showing the caption removes ocNoCaption.
    // ShowSquare is inverted in the same way, while ShowFlatBorder is direct.
    if (FormComponent* hook = EnsureHook())
        hook->SetElement("Options", "ocNoCaption", !show);
}

void MenuDocument::ShowSquare(bool square)
{
    if (FormComponent* hook = EnsureHook())
        hook->SetElement("Options", "ocRoundedForm", !square);
}

void MenuDocument::ShowFlatBorder(bool flat)
{
    if (FormComponent* hook = EnsureHook())
        hook->SetElement("Options", "ocFlatBorder", flat);
}

void MenuDocument::ShowBackGround(std::string_view bmpFile)
{
    FormComponent* hook = EnsureHook();
    if (hook) {
        hook->SetBitmap("Wallpaper.Data", bmpFile);
        hook->SetElement("Options", "ocPaintWallpaper", !bmpFile.empty());
    }
    // Without a picture there is nothing to cut the window's shape from, so the shape is switched
    // off too. Setting a picture does not switch it on.
    if (bmpFile.empty())
        window_->SetBool("Shaped", false);
    if (FormComponent* skin = EnsureSkin())
        skin->SetBinary("Skin.Data", hook ? hook->GetBinary("Wallpaper.Data") : std::string());
}

void MenuDocument::SetIgnoreColor(int32_t color)
{
    if (FormComponent* skin = EnsureSkin())
        skin->SetColor("TransparentColor", color);
}

bool MenuDocument::IsShowCaption() const
{
    // The queries look for the helper without creating it, so asking never changes the document.
    // With no hook the answers are those of unset options: caption shown, square, no background,
    // no flat border.
    FormComponent* hook = CoolFormHook();
    return !hook || !hook->HasElement("Options", "ocNoCaption");
}

bool MenuDocument::IsSquare() const
{
    FormComponent* hook = CoolFormHook();
    return !hook || !hook->HasElement("Options", "ocRoundedForm");
}

bool MenuDocument::IsBackGround() const
{
    FormComponent* hook = CoolFormHook();
    return hook && hook->HasElement("Options", "ocPaintWallpaper");
}

bool MenuDocument::IsFlatBorder() const
{
    FormComponent* hook = CoolFormHook();
    return hook && hook->HasElement("Options", "ocFlatBorder");
}

int32_t MenuDocument::GetIgnoreColor() const
{
    FormComponent* skin = BitmapFormSkin();
    // clNone tells the caller that there is no skin to hold a colour.
    return skin ? skin->GetColor("TransparentColor") : Colors::clNone;
}

} // namespace corvane

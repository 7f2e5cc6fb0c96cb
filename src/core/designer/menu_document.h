#pragma once
// The menu window as a document: the design window (root), its menu controls
// (panels hold their own) and its non-visual components. The design window,
// the property panel and the build work on this model; the widgets on screen
// are a view of it, and the menu form file is its stored form.
#include "core/designer/form_binary.h"
#include "core/designer/form_classes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corvane {

class MenuDocument;

// What one component holds apart from its children: where it sits (its
// path from the window, see MenuDocument::PathOf), its name and every property value. The designer's
// undo keeps these for edits that change properties only.
struct ComponentState {
    std::vector<int> path;
    std::string name;
    std::vector<PropertyValue> values;
    bool operator==(const ComponentState&) const = default;
};

// Font sub-properties of a control or the window ("Font.Charset" ...).
struct FontInfo {
    enum Style { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 }; // bits of "Font.Style"
    int charset = 1;                        // DEFAULT_CHARSET
    int32_t color = Colors::clWindowText;
    int height = -11;                       // negative: character height in pixels
    std::string name = "MS Sans Serif";
    int style = 0;
    // Points from the height at the given pixels per inch, and back (rounded).
    int PointSize(int pixelsPerInch = 96) const;
    void SetPointSize(int points, int pixelsPerInch = 96);
    bool operator==(const FontInfo&) const = default;
};

// One object of the menu window: the window itself, a control, a
// non-visual component or a popup menu item.
class FormComponent {
public:
    FormComponent(const FormClass& cls, std::string name);
    FormComponent(const FormComponent&) = delete;
    FormComponent& operator=(const FormComponent&) = delete;

    const std::string& Name() const { return name_; }
    const FormClass& Class() const { return *class_; }
    const std::string& ClassName() const { return class_->name; }
    // The window or panel holding it (the popup menu for a menu item); none for the window.
    FormComponent* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<FormComponent>>& Children() const { return children_; }
    int IndexInParent() const;

    bool IsWindow() const { return class_->role == ClassRole::Window; }
    bool IsControl() const { return class_->role == ClassRole::Control; }
    bool IsContainer() const { return class_->container || IsWindow(); }
    bool IsWindowed() const { return class_->windowed; }
    // The controls directly inside, in stacking order (back-most first).
    std::vector<FormComponent*> Controls() const;

    // ---- properties by path ("Caption", "Font.Name", "Items.Data") --------
    bool Has(std::string_view path) const { return class_->IndexOf(path) >= 0; }
    const PropertyDef* Definition(std::string_view path) const { return class_->Find(path); }
    // nullptr when the class has no such property.
    const PropertyValue* Value(std::string_view path) const;
    // Stores a value as it is (the caller keeps it within the property's
    // type). A font part clears ParentFont, as setting a font does. False
    // when the class has no such property.
    bool SetValue(std::string_view path, const PropertyValue& value);

    // Typed access. Getters give the type's zero for a missing property;
    // setters return false for a missing property, a property of another
    // type, or a value outside the property's domain.
    int GetInt(std::string_view path) const;                  // Integer
    bool SetInt(std::string_view path, int value);
    bool GetBool(std::string_view path) const;                // Boolean
    bool SetBool(std::string_view path, bool value);
    std::string GetString(std::string_view path) const;       // String, WideString, Enum, Event
    bool SetString(std::string_view path, std::string_view value);
    int32_t GetColor(std::string_view path) const;            // Colour
    bool SetColor(std::string_view path, int32_t color);
    bool HasElement(std::string_view path, std::string_view element) const; // Set
    bool SetElement(std::string_view path, std::string_view element, bool present);
    std::vector<std::string> GetElements(std::string_view path) const;
    bool SetElements(std::string_view path, const std::vector<std::string>& elements);
    std::vector<std::string> GetLines(std::string_view path) const; // Strings
    bool SetLines(std::string_view path, const std::vector<std::string>& lines);
    std::string GetBinary(std::string_view path) const;       // Binary, raw bytes
    bool SetBinary(std::string_view path, std::string_view bytes);
    // The value in text-form notation ("clRed", "[fsBold]", "'Title'"), and
    // setting from such text; for generic viewers and tests.
    std::string GetValueText(std::string_view path) const;
    bool SetValueText(std::string_view path, std::string_view text);
    // Whether the writer puts this property into the file (it differs from
    // the stream default, or the class always writes it).
    bool IsStored(std::string_view path) const;

    // ---- convenience -----------------------------------------------------
    int Left() const { return GetInt("Left"); }
    int Top() const { return GetInt("Top"); }
    int Width() const { return GetInt("Width"); }
    int Height() const { return GetInt("Height"); }
    void SetBounds(int left, int top, int width, int height);
    std::string Caption() const { return GetString("Caption"); }

    // The font properties; ParentFont is cleared by SetFont.
    FontInfo Font() const;
    bool SetFont(const FontInfo& font);
    // The font it shows: its own, or its parent's while ParentFont is True.
    FontInfo EffectiveFont() const;

    // Bitmaps by property path ("Wallpaper.Data", "Skin.Data"): the BMP file, "" for none.
    std::string GetBitmap(std::string_view path) const;
    bool SetBitmap(std::string_view path, std::string_view bmpFile);
    // The picture of a TKyImage ("Picture.Data").
    std::string GetPicture() const;
    bool SetPicture(std::string_view bmpFile);
    // The nodes of a TKyTreeView ("Items.Data").
    std::vector<TreeNodeData> GetTreeNodes() const;
    bool SetTreeNodes(const std::vector<TreeNodeData>& nodes);

private:
    friend class MenuDocument;
    int Index(std::string_view path, PropertyType type) const;
    bool StoredAt(size_t index) const;

    const FormClass* class_;
    std::string name_;
    FormComponent* parent_ = nullptr;
    std::vector<PropertyValue> values_;
    std::vector<std::unique_ptr<FormComponent>> children_;
};

class MenuDocument {
public:
    // The design window as its class creates it: the class values and the
    // components CoolFormHook1, BitmapFormSkin1, PopupMenu (with its four
    // items) and TBXSwitcher1.
    MenuDocument();

    FormComponent& Window() { return *window_; }
    const FormComponent& Window() const { return *window_; }

    // Frees every component the window owns and clears its name: what a load
    // does before it reads.
    void Clear();

    // Any component of the window by name, case ignored.
    FormComponent* FindComponent(std::string_view name) const;
    // Every control, parents before their children, in stacking order.
    void ForEachControl(const std::function<void(FormComponent&)>& visit) const;

    // The window's own components, found by name and class; nullptr when the
    // window does not hold one (a file may lack it).
    FormComponent* CoolFormHook() const;
    FormComponent* BitmapFormSkin() const;
    FormComponent* PopupMenu() const;
    FormComponent* Switcher() const;

    // ---- editing ---------------------------------------------------------
    // Adds a component of the class at the top of the parent's stacking
    // order. nullptr when the parent cannot hold the class or the name is
    // taken (an empty name is allowed, as in the file).
    // A windowed control is put last in its parent's tab order unless
    // assignTabOrder is false (a load numbers them all at the end).
    FormComponent* AddComponent(FormComponent& parent, const FormClass& cls, std::string_view name,
                                bool assignTabOrder = true);
    // Creates a control of a palette kind at (x, y) in the parent as the
    // palette does: its class's constructor values, the kind's content and
    // font, 50 by 50 pixels (the AVI player keeps its own size), named
    // UniqueControlName of the kind's name base; then grows the window so
    // that 30 pixels stay below and 10 to the right of it (in the control's
    // own coordinates). nullptr for an unknown kind or a parent that holds
    // no controls.
    FormComponent* CreateControl(std::string_view kindWord, FormComponent& parent, int x, int y);
    // Frees the component with everything inside it. False for the window.
    bool RemoveComponent(FormComponent& component);
    // Stacking order among the control's siblings.
    void BringToFront(FormComponent& control);
    void SendToBack(FormComponent& control);
    // Moves a control into another container at an index of its children
    // (clamped). False when the target cannot hold it or lies inside it.
    bool MoveControl(FormComponent& control, FormComponent& newParent, size_t index);
    // False when the name is not an identifier or another component has it.
    bool RenameComponent(FormComponent& component, std::string_view name);
    // base + the lowest free number from 0 ("Label0", "Label1", ...).
    std::string UniqueControlName(std::string_view base) const;

    // ---- tab order of windowed controls -----------------------------------
    // The windowed controls directly in the container, in tab order.
    std::vector<FormComponent*> TabOrderList(const FormComponent& container) const;
    // Moves the control to that place of its parent's tab order (clamped);
    // the others close up, as the platform does.
    void SetTabOrder(FormComponent& control, int order);
    // Renumbers every container's tab order 0, 1, ... keeping the order of
    // the stored numbers (used after a load).
    void NormalizeTabOrders();

    // ---- the window's decoration (TfrmDesign) ----------------------------
    void ShowCaption(bool show);     // removes / adds ocNoCaption
    void ShowSquare(bool square);    // removes / adds ocRoundedForm
    void ShowFlatBorder(bool flat);  // adds / removes ocFlatBorder
    // A BMP file as background, or "" for none (which also clears Shaped);
    // the skin's bitmap becomes a copy of the background either way.
    void ShowBackGround(std::string_view bmpFile);
    void SetIgnoreColor(int32_t color);
    bool IsShowCaption() const;
    bool IsSquare() const;
    bool IsBackGround() const;
    bool IsFlatBorder() const;
    int32_t GetIgnoreColor() const;

    // ---- snapshots ---------------------------------------------------------
    // The way from the window down to the component (empty for the window):
    // at each level its place among the controls, or (negative) among the
    // other components, so that a path survives writing and reading back.
    std::vector<int> PathOf(const FormComponent& component) const;
    // nullptr when the path leads nowhere.
    FormComponent* AtPath(const std::vector<int>& path) const;
    ComponentState CaptureState(const FormComponent& component) const;
    // Puts back the name and values of the component at the state's path;
    // nullptr (nothing changed) when there is none of that class's size.
    FormComponent* RestoreState(const ComponentState& state);

private:
    FormComponent* EnsureHook();
    FormComponent* EnsureSkin();
    void DetachTabOrder(FormComponent& control);
    void AppendTabOrder(FormComponent& control);
    void ForgetNames(const FormComponent& component);

    std::unique_ptr<FormComponent> window_;
    // Every owned component by lower-cased name, so that a window of
    // thousands of controls still names and finds them quickly.
    std::unordered_map<std::string, FormComponent*> names_;
};

// True for a valid component name: a letter or "_", then letters, digits, "_".
bool IsValidComponentName(std::string_view name);

} // namespace corvane

/*
 * Converts between a MenuDocument and its text form. Writing walks the component tree and emits
 * nested objects; reading parses the text into a FormTextObject tree first, then applies
 * properties before children at each level and renumbers the tab orders last. Pasting wraps the
 * copied objects in a window object so that they pass through the same parser and checks. The
 * upgrade works on lines of text and leaves the document model out, except for a trial read into a
 * scratch document.
 */
#include "core/designer/menu_form_file.h"

#include "core/designer/menu_controls.h"
#include "core/util/file_util.h"
#include "core/util/text.h"

namespace corvane {

namespace {

// A component without a name gets no colon either: "object TPanel" instead of "object Panel1:
// TPanel". Nesting is shown by level alone, so a caller passes 0 for a root.
void WriteObject(std::string& out, const FormComponent& c, int level)
{
    AppendIndent(out, level);
    out += "object ";
    if (!c.Name().empty()) {
        out += c.Name();
        out += ": ";
    }
    out += c.ClassName();
    out += "\r\n";
    const auto& props = c.Class().properties;
    // Properties go out in the order of the class definition, so the order they had in a file that
    // was read is not kept.
    for (size_t i = 0; i < props.size(); ++i) {
        const PropertyDef& def = props[i];
        if (!c.IsStored(def.path))
            continue;
        AppendIndent(out, level + 1);
        out += def.path;
        out += " = ";
        AppendPropertyValue(out, def, *c.Value(def.path), level + 1);
        out += "\r\n";
    }
    // Controls first, in stacking order; then the window's other components.
    for (const auto& child : c.Children()) {
        if (child->IsControl())
            WriteObject(out, *child, level + 1);
    }
    for (const auto& child : c.Children()) {
        if (!child->IsControl())
            WriteObject(out, *child, level + 1);
    }
    AppendIndent(out, level);
    out += "end\r\n";
}

// False, with the reason in error, when a value ends the read.
bool ApplyProperties(FormComponent& c, const FormTextObject& obj, std::string& error)
{
    // An unknown property leaves fault empty and is passed over, as is a value refused without a
    // fault text. Only a fault text ends the read, and the properties applied before it stay.
    for (const auto& prop : obj.properties) {
        const PropertyDef* def = c.Definition(prop.path);
        PropertyValue value;
        std::string fault;
        if (def && ValueFromForm(*def, prop.value, value, &fault))
            c.SetValue(def->path, value);
        if (!fault.empty()) {
            error = "object " + obj.name + ": " + fault;
            return false;
        }
    }
    return true;
}

// Works depth first: a component is added, gets its properties, then its children. A skipped
// object takes its whole subtree with it, while a false result passes up through every level and
// keeps what was added so far.
bool ApplyChildren(MenuDocument& doc, FormComponent& parent, const FormTextObject& obj, std::string& error)
{
    for (const auto& child : obj.children) {
        const FormClass* cls = FindFormClass(child.className);
        if (!cls || !CanHold(parent.Class(), *cls))
            continue;
        // Has to come before AddComponent, which answers a taken name with nullptr; that would
        // look like a skipped object instead of ending the read. Empty names are exempt, so
        // several nameless components can stand side by side.
        if (!child.name.empty() && doc.FindComponent(child.name)) {
            error = "line " + std::to_string(child.line) + ": a component named " + child.name + " already exists";
            return false;
        }
        // No tab order is assigned here because the stored numbers arrive with the properties;
        // ReadMenuForm renumbers them once everything is in place.
        FormComponent* c = doc.AddComponent(parent, *cls, child.name, false);
        if (!c)
            continue;
        if (!ApplyProperties(*c, child, error) || !ApplyChildren(doc, *c, child, error))
            return false;
    }
    return true;
}

// The name base of a pasted control: its kind's, else the old name without
// its trailing number.
std::string NameBase(const FormClass& cls, const std::string& oldName)
{
    if (const ControlKind* kind = ControlKindOfClass(cls.name))
        return kind->nameBase;
    // "Gauge12" gives "Gauge". "12" would leave nothing, which is no valid name, so the class name
    // without its first letter is used instead.
    std::string base = oldName;
    while (!base.empty() && base.back() >= '0' && base.back() <= '9')
        base.pop_back();
    return IsValidComponentName(base) ? base : std::string(cls.name.size() > 1 ? cls.name.substr(1) : "Control");
}

// Accepts controls only, so a non-visual component in the pasted text is dropped. The results for
// nested children are ignored: one that does not fit loses its own subtree, and the caller hears
// only of the outermost control.
FormComponent* PasteObject(MenuDocument& doc, FormComponent& parent, const FormTextObject& obj)
{
    const FormClass* cls = FindFormClass(obj.className);
    if (!cls || cls->role != ClassRole::Control || !CanHold(parent.Class(), *cls))
        return nullptr;
    FormComponent* c = doc.AddComponent(parent, *cls, doc.UniqueControlName(NameBase(*cls, obj.name)), false);
    if (!c)
        return nullptr;
    std::string fault; // the paste reads its text completely before it adds anything
    ApplyProperties(*c, obj, fault);
    for (const auto& child : obj.children)
        PasteObject(doc, *c, child);
    return c;
}

} // namespace

// Each control brings its children along, so a list holding both a panel and a control inside it
// would write that control twice. The order of the list becomes the order of pasting.
std::string ComposeControls(const std::vector<const FormComponent*>& controls)
{
    std::string out;
    for (const FormComponent* c : controls)
        WriteObject(out, *c, 0);
    return out;
}

std::vector<FormComponent*> PasteControls(MenuDocument& doc, FormComponent& parent, std::string_view text)
{
    std::vector<FormComponent*> added;
    if (!parent.IsContainer())
        return added;
    // The objects are read as the children of a window around them.
    std::string wrapped = "object Clipboard: TfrmDesignClassic\r\n";
    wrapped.append(text);
    // The closing "end" needs a line of its own, also when the copied text lacks a final line
    // break.
    if (!wrapped.empty() && wrapped.back() != '\n')
        wrapped += "\r\n";
    wrapped += "end\r\n";
    FormTextObject root;
    std::string error;
    // A property directly under the wrapper means the text did not consist of whole objects, so
    // nothing is pasted.
    if (!ParseFormText(wrapped, root, error) || !root.properties.empty())
        return added;
    // Text with a value the reader refuses (picture or tree data claiming more
    // than it holds) is not a menu form either.
    if (!IsCompleteMenuForm(wrapped))
        return added;
    for (const auto& obj : root.children) {
        if (FormComponent* c = PasteObject(doc, parent, obj)) {
            if (c->IsWindowed())
                doc.SetTabOrder(*c, -1);
            added.push_back(c);
        }
    }
    // Controls inside pasted panels keep the order they were copied in.
    if (!added.empty())
        doc.NormalizeTabOrders();
    return added;
}

std::string ComposeMenuForm(const MenuDocument& doc)
{
    std::string out;
    WriteObject(out, doc.Window(), 0);
    return out;
}

bool ReadMenuForm(MenuDocument& doc, std::string_view text, CustomError& error)
{
    // Clearing comes first so that the duplicate check sees only names from this text. The former
    // content is therefore gone even when the read fails.
    doc.Clear();
    FormTextObject root;
    std::string parseError;
    // A parse error does not return at once: whatever root holds by then is still applied below.
    bool parsed = ParseFormText(text, root, parseError);
    FormComponent& window = doc.Window();
    // A window without a name would write an object line without one.
    doc.RenameComponent(window, IsValidComponentName(root.name) ? root.name : "frmDesignClassic");
    std::string applyError;
    bool applied = ApplyProperties(window, root, applyError) && ApplyChildren(doc, window, root, applyError);
    // Runs after a failed read too, so that a partly read document also has its tab orders
    // renumbered. If both steps failed, the parse error is the one reported.
    doc.NormalizeTabOrders();
    if (!parsed || !applied) {
        error.SetError(!parsed ? parseError : applyError);
        return false;
    }
    return true;
}

bool UpgradeMenuFormText(std::string_view text, std::string& upgraded, bool& changed)
{
    changed = false;
    // This success leaves upgraded untouched, so callers must look at changed before using it.
    if (LowerCase(text).find("object bitmapformskin1") != std::string::npos)
        return true;
    // Lines end with CR LF, LF or a lone CR, as the platform's string list
    // reads them; a trailing empty line is not counted.
    std::vector<std::string> lines;
    // start marks the beginning of the current line. "a\r\nb" gives "a" and "b", and "a\r\n" gives
    // just "a", because nothing is left after the last break.
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    if (lines.empty())
        return false;
    // When the last line is the window's "end", removing it puts the skin object inside the
    // window; the final entry of the table closes the window again.
    lines.pop_back();
    static const char* const skin[] = {
        "  object BitmapFormSkin1: TBitmapFormSkin",
        "    TransparentColor = clWhite",
        "    Preview = False",
        "    Options = [soAutoSize, soClientDrag]",
        "    Active = False",
        "    Left = 88",
        "    Top = 64",
        "  end",
        "end",
    };
    for (const char* line : skin)
        lines.emplace_back(line);
    // Every line is written back with CR LF, whichever line ending it had.
    upgraded.clear();
    for (const auto& line : lines) {
        upgraded += line;
        upgraded += "\r\n";
    }
    changed = true;
    return true;
}

bool LoadMenuForm(MenuDocument& doc, const std::filesystem::path& path, FormMessageSink& messages, CustomError* error)
{
    CustomError local;
    CustomError& e = error ? *error : local;
    std::string bytes;
    bool ok;
    if (!ReadFileBytes(path, bytes)) {
        // Leaves an empty window under the same default name ReadMenuForm falls back to, so an
        // unreadable file does not leave the previous design in place.
        doc.Clear();
        doc.RenameComponent(doc.Window(), "frmDesignClassic");
        e.SetError("cannot read " + FromPath(path));
        ok = false;
    } else {
        ok = ReadMenuForm(doc, bytes, e);
    }
    if (!ok)
        messages.ShowMessage(ErrorLoadingForm);
    return ok;
}

bool SaveMenuForm(const MenuDocument& doc, const std::filesystem::path& path, FormMessageSink& messages,
                  CustomError* error)
{
    if (WriteFileReplacing(path, ComposeMenuForm(doc)))
        return true;
    if (error)
        error->SetError("cannot write " + FromPath(path));
    messages.ShowMessage(ErrorSavingForm);
    return false;
}

// Reads into a scratch document, so no caller's document changes. Objects and properties the
// reader skips silently do not count as faults.
bool IsCompleteMenuForm(std::string_view text, CustomError* error)
{
    MenuDocument scratch;
    CustomError local;
    return ReadMenuForm(scratch, text, error ? *error : local);
}

bool UpgradeMenuForm(const std::filesystem::path& path, FormMessageSink& messages, CustomError* error)
{
    if (path.empty())
        return true;
    std::string bytes, upgraded;
    bool changed = false;
    std::string reason;
    // The order of the tests matters: the trial read takes the original bytes, and only when an
    // upgrade is due. A file that fails it returns true without a message, before anything is
    // written.
    if (!ReadFileBytes(path, bytes))
        reason = "cannot read " + FromPath(path);
    else if (!UpgradeMenuFormText(bytes, upgraded, changed))
        reason = "no line to replace in " + FromPath(path);
    else if (changed && !IsCompleteMenuForm(bytes))
        return true;
    else if (changed && !WriteFileReplacing(path, upgraded))
        reason = "cannot write " + FromPath(path);
    if (reason.empty())
        return true;
    if (error)
        error->SetError(reason);
    messages.ShowMessage(ErrorUpgradingForm);
    return false;
}

} // namespace corvane

/*
 * Keeps the state of a running disc menu without drawing it: selected entry, focus, pressed
 * control and scroll positions. Input comes back as a list of effects (run a file, play a sound,
 * open a folder) for the caller to carry out. The constructor fixes the entries, tree rows and tab
 * order, and later calls index into them. Mouse and keys meet in SelectRow and Click, which lead
 * to Select for rows and through Action to RunEntry for files. files_.disc decides whether paths
 * are used as stored or looked up below the disc's folders. LoadDiscMenu reads the document and
 * catalogue from a disc, turning failures into a message.
 */
#include "core/player/menu_session.h"

#include "core/designer/disc_code_page.h"
#include "core/designer/menu_controls.h"
#include "core/designer/menu_form_file.h"
#include "core/exe/exe_version.h"
#include "core/text/code_page.h"
#include "core/text/disc_path.h"
#include "core/text/form_string.h"
#include "core/util/file_util.h"
#include "core/util/text.h"

#include <algorithm>
#include <unordered_map>

namespace corvane {

namespace {

// The separator is read off the folder's last character, so a folder in "/" style must end in "/"
// to be recognised; an empty one or one without it counts as backslash style.
char SeparatorOf(const std::string& folder) { return !folder.empty() && folder.back() == '/' ? '/' : '\\'; }

bool IsRowsClass(const std::string& cls) { return cls == "TKyListBox" || cls == "TKyTreeView"; }
bool IsDescriptionClass(const std::string& cls) { return cls == "TKyEdit" || cls == "TKyMemo"; }

// Walks depth first: a container's controls take the container's own place in the order, before
// its next sibling. The list holds pointers into the document, so its controls must outlive the
// list.
void CollectTabOrder(const MenuDocument& doc, const FormComponent& container, std::vector<const FormComponent*>& out)
{
    for (FormComponent* c : doc.TabOrderList(container)) {
        const std::string& cls = c->ClassName();
        // The description boxes too: a keyboard or screen-reader user reads
        // and scrolls them.
        if (cls == "TKyButton" || cls == "TKyLink" || IsRowsClass(cls) || IsDescriptionClass(cls))
            out.push_back(c);
        else if (c->IsContainer())
            CollectTabOrder(doc, *c, out);
    }
}

} // namespace

std::string Describe(const PlayerEffect& e)
{
    // Indexed by e.kind, so the order here must match the order of the enumeration's values.
    static const char* const names[] = {"RunFile", "RunViewer", "Browse",  "OpenUrl",
                                        "PlaySound", "ExtractAndRun", "Exit", "ShowMessage"};
    std::string out = names[e.kind];
    if (!e.target.empty())
        out += " " + e.target;
    if (!e.text.empty())
        out += " \"" + e.text + "\"";
    if (e.repeat)
        out += " (repeat)";
    return out;
}

MenuSession::MenuSession(const MenuDocument& doc, const DataStore& store, PlayerFiles files, const PlayerHost& host,
                         const TextMeasure& measure)
    : doc_(doc), store_(store), files_(std::move(files)), host_(host), measure_(measure),
      discCodePage_(corvane::DiscCodePage(doc))
{
    // From here on an entry is known by its position in included_, not by its record number. With
    // records 0 to 3 and record 1 left out, included_ is {0, 2, 3} and entry 1 means record 2.
    for (int i = 0; i < store.Count(); ++i)
        if (store.Record(i).GetIncludeInMenu())
            included_.push_back(i);
    // Categories in order of first appearance, their entries beneath, then
    // the entries without a category.
    std::vector<TreeNodeData> loose;
    std::unordered_map<std::string, size_t> categoryNodes;
    for (size_t k = 0; k < included_.size(); ++k) {
        const ApplicationRecord& r = store.Record(included_[k]);
        TreeNodeData node;
        node.text = r.GetTitle();
        // The node carries the entry's position in included_; -1 marks a category heading.
        node.data = int32_t(k);
        const std::string category = r.GetCategory();
        if (category.empty()) {
            loose.push_back(std::move(node));
            continue;
        }
        // Found by an index: a catalogue may hold as many categories as entries.
        const auto [at, added] = categoryNodes.try_emplace(category, tree_.size());
        // try_emplace was offered tree_.size(), the index the new heading is about to get, so the
        // push must follow at once. An index stays good when tree_ grows and moves its nodes; a
        // pointer would not.
        if (added) {
            TreeNodeData cat;
            cat.text = category;
            cat.data = -1;
            tree_.push_back(std::move(cat));
        }
        tree_[at->second].children.push_back(std::move(node));
    }
    // Appended after the loop, so that no loose entry stands between the categories.
    for (TreeNodeData& n : loose)
        tree_.push_back(std::move(n));
    treeRowOf_.assign(included_.size(), -1);
    // Flattens the tree into rows and records both directions. For entries A (category X), B (no
    // category) and C (category X) the rows are X, A, C, B: treeRows_ is {-1, 0, 2, 1}, treeRowOf_
    // is {1, 3, 2} and treeEntryRows_ is {1, 2, 3}.
    auto addRow = [this](int data) {
        if (data >= 0) {
            treeRowOf_[size_t(data)] = int(treeRows_.size());
            // Rows are added top to bottom, which keeps this list ascending; the binary search in
            // Key depends on that.
            treeEntryRows_.push_back(int(treeRows_.size()));
        }
        treeRows_.push_back(data);
    };
    for (const TreeNodeData& n : tree_) {
        addRow(n.data);
        for (const TreeNodeData& child : n.children)
            addRow(child.data);
    }
    // selected_ is -1 or a valid position in included_. Select keeps to this, so other methods
    // test for a negative value and then index without a range check.
    selected_ = included_.empty() ? -1 : 0;
    CollectTabOrder(doc, doc.Window(), tabOrder_);
    focus_ = tabOrder_.empty() ? nullptr : tabOrder_.front();
}

// The opening sound is the one effect that can repeat; the sounds of clicks and selections pass
// false.
PlayerEffects MenuSession::Start() const
{
    const FormComponent& w = doc_.Window();
    const std::string sound = w.GetString("SoundFile");
    if (sound.empty())
        return {};
    return {{PlayerEffect::PlaySound, ResolveFormFile(sound), {}, w.GetBool("RepeatSoundFile")}};
}

std::vector<std::string> MenuSession::ListRows() const
{
    std::vector<std::string> rows;
    rows.reserve(included_.size());
    for (int i : included_)
        rows.push_back(store_.Record(i).GetTitle());
    return rows;
}

std::string MenuSession::ListRow(int row) const
{
    // A row outside the list gives an empty string, so a caller may ask past the end.
    return row < 0 || row >= int(included_.size()) ? std::string() : store_.Record(included_[size_t(row)]).GetTitle();
}

const ApplicationRecord* MenuSession::SelectedRecord() const
{
    // Two steps: the selection is a position in included_, which in turn holds the record's number
    // in the store.
    return selected_ < 0 ? nullptr : &store_.Record(included_[size_t(selected_)]);
}

std::string MenuSession::ShownText(const FormComponent& box) const
{
    const ApplicationRecord* r = SelectedRecord();
    if (!r)
        return {};
    // Any value but "Description", an unset one included, shows the title.
    return box.GetString("ShowFileTitle") == "Description" ? r->GetDescription() : r->GetTitle();
}

std::string MenuSession::ShownUnicodeText(const FormComponent& box) const
{
    const std::string bytes = ShownText(box);
    std::string utf8;
    // Bytes that do not convert in the disc's code page are read as Windows-1252 instead, so the
    // box still shows some text.
    if (!DiscTextToUtf8(bytes, discCodePage_, utf8))
        utf8 = Cp1252ToUtf8(bytes);
    return utf8;
}

std::string MenuSession::ShownPicture() const
{
    const ApplicationRecord* r = SelectedRecord();
    if (!r || r->GetPicture().empty())
        return {};
    return ResolveFile(r->GetPicture());
}

bool MenuSession::IsRows(const FormComponent& control) const { return IsRowsClass(control.ClassName()); }

// Tree rows count the category headings too. For a memo the text is wrapped anew on each call, so
// the count follows the current selection but is not free.
int MenuSession::RowCount(const FormComponent& control) const
{
    if (control.ClassName() == "TKyListBox")
        return int(included_.size());
    if (control.ClassName() == "TKyTreeView")
        return int(treeRows_.size());
    if (control.ClassName() == "TKyMemo")
        return int(DescriptionLines(control).size());
    return 0;
}

std::vector<std::string> MenuSession::DescriptionLines(const FormComponent& memo) const
{
    // Measured as the characters the disc's code page makes of the bytes:
    // a Japanese line is as wide as its characters, not as twice as many
    // Windows-1252 glyphs.
    std::string text;
    // Dropping the carriage returns leaves a line feed as the one mark of a CR LF pair, and keeps
    // a stray character out of the measured widths.
    for (char ch : ShownUnicodeText(memo))
        if (ch != '\r')
            text += ch;
    // A description longer than the box wraps beside its scroll bar.
    const SceneFont font = SceneFontOf(memo.EffectiveFont());
    const SceneRect area = RowsArea(memo);
    std::vector<std::string> lines = WrapText(measure_, font, text, area.w);
    // The first wrap uses the full width and stands if the lines fit. In an area 100 high with
    // lines of 14, seven fit; an eighth forces a second wrap, 16 pixels narrower, to make room for
    // the scroll bar.
    if (int(lines.size()) > std::max(1, area.h / DescriptionLineHeight(memo)))
        lines = WrapText(measure_, font, text, area.w - ScrollBarWidth);
    return lines;
}

int MenuSession::RowHeight(const FormComponent& control) const
{
    if (control.ClassName() == "TKyTreeView")
        return TreeRowHeight(control);
    if (control.ClassName() == "TKyMemo")
        return DescriptionLineHeight(control);
    return ListRowHeight(control);
}

int MenuSession::VisibleRows(const FormComponent& control) const
{
    // Whole rows only: a row cut off at the bottom edge is not counted. At least 1, so that the
    // page keys still move in a very low box.
    return std::max(1, RowsArea(control).h / RowHeight(control));
}

// Scroll positions are keyed by the control's address; a control without an entry stands at its
// first row.
int MenuSession::TopRow(const FormComponent& control) const
{
    const auto it = top_.find(&control);
    return it == top_.end() ? 0 : it->second;
}

void MenuSession::Scroll(const FormComponent& control, int rows)
{
    if (!IsRows(control) && control.ClassName() != "TKyMemo")
        return;
    const int last = std::max(0, RowCount(control) - VisibleRows(control));
    // Clamped so that the last page stays full: with 20 rows and 8 visible the top row is at most
    // 12, and 10 plus a page of 8 ends at 12. The sum is made in 64 bits so that a large step
    // cannot overflow.
    top_[&control] = int(std::clamp<int64_t>(int64_t(TopRow(control)) + rows, 0, last));
}

// The point is in the control's own coordinates, as RowsArea is. The border, and the blank space
// below the last row, give -1.
int MenuSession::RowAt(const FormComponent& control, int x, int y) const
{
    const SceneRect area = RowsArea(control);
    if (!IsRows(control) || !area.Contains(x, y))
        return -1;
    const int row = TopRow(control) + (y - area.y) / RowHeight(control);
    return row < RowCount(control) ? row : -1;
}

// A control that is not a list is taken for a tree, so ask this for row controls only.
int MenuSession::RowOfSelection(const FormComponent& control) const
{
    if (selected_ < 0)
        return -1;
    if (control.ClassName() == "TKyListBox")
        return selected_;
    return treeRowOf_[size_t(selected_)];
}

// Scrolls by the least that shows the selected row. With 5 rows visible and the top at 3, row 9
// moves the top to 5, so that rows 5 to 9 show; a row already in view changes nothing.
void MenuSession::EnsureVisible(const FormComponent& control)
{
    const int row = RowOfSelection(control);
    if (row < 0)
        return;
    const int top = TopRow(control), visible = VisibleRows(control);
    if (row < top)
        top_[&control] = row;
    else if (row >= top + visible)
        top_[&control] = row - visible + 1;
}

void MenuSession::EnsureAllVisible()
{
    doc_.ForEachControl([this](FormComponent& c) {
        if (IsRows(c))
            EnsureVisible(c);
    });
}

// Choosing the current entry again does nothing, so its sound is not repeated and a description
// keeps its scroll position. An index out of range, such as the -1 of a category row, ends here
// too.
PlayerEffects MenuSession::Select(int included, const FormComponent* source)
{
    if (included < 0 || included >= int(included_.size()) || included == selected_)
        return {};
    selected_ = included;
    // Must follow the assignment above, since the rows to show are worked out from selected_.
    // Lists and trees are all updated because they share the one selection.
    EnsureAllVisible();
    // Each description starts at its first line.
    doc_.ForEachControl([this](FormComponent& c) {
        // With its entry gone, TopRow answers 0 for the memo.
        if (c.ClassName() == "TKyMemo")
            top_.erase(&c);
    });
    PlayerEffects effects;
    if (source) {
        const std::string sound = source->GetString("SoundFile");
        if (!sound.empty())
            effects.push_back({PlayerEffect::PlaySound, ResolveFormFile(sound), {}, false});
    }
    return effects;
}

// A list's row number is the entry's position itself and Select checks its range; a tree's row
// must be checked here before it is looked up in treeRows_.
PlayerEffects MenuSession::SelectRow(const FormComponent& control, int row)
{
    if (control.ClassName() == "TKyListBox")
        return Select(row, &control);
    if (control.ClassName() == "TKyTreeView" && row >= 0 && row < int(treeRows_.size()))
        return Select(treeRows_[size_t(row)], &control);
    return {};
}

bool MenuSession::IsClickable(const FormComponent& control)
{
    return control.ClassName() == "TKyButton" || control.ClassName() == "TKyLink";
}

void MenuSession::SetFocus(const FormComponent& control)
{
    // A control outside the tab order leaves the focus where it was, so focus_ is null or a member
    // of tabOrder_.
    if (std::find(tabOrder_.begin(), tabOrder_.end(), &control) != tabOrder_.end())
        focus_ = &control;
}

// The point matters for lists and trees only. Buttons and links act wherever they are hit, which
// lets Key call this without one.
PlayerEffects MenuSession::Click(const FormComponent& control, int x, int y)
{
    if (std::find(tabOrder_.begin(), tabOrder_.end(), &control) != tabOrder_.end())
        focus_ = &control;
    if (IsRows(control)) {
        const int row = RowAt(control, x, y);
        return row < 0 ? PlayerEffects{} : SelectRow(control, row);
    }
    if (!IsClickable(control))
        return {};
    PlayerEffects effects;
    const std::string sound = control.GetString("SoundFile");
    if (!sound.empty())
        effects.push_back({PlayerEffect::PlaySound, ResolveFormFile(sound), {}, false});
    // The control's own sound goes into the list ahead of what its action does.
    for (PlayerEffect& e : Action(control))
        effects.push_back(std::move(e));
    return effects;
}

// The first Click selects the row, so RunEntry can work from selected_.
PlayerEffects MenuSession::DoubleClick(const FormComponent& control, int x, int y)
{
    if (!IsRows(control))
        return Click(control, x, y);
    PlayerEffects effects = Click(control, x, y);
    const int row = RowAt(control, x, y);
    // A double click on a category selects nothing; without the test of treeRows_ it would start
    // the entry selected earlier.
    if (row >= 0 && (control.ClassName() == "TKyListBox" || treeRows_[size_t(row)] >= 0))
        for (PlayerEffect& e : RunEntry(selected_))
            effects.push_back(std::move(e));
    return effects;
}

// Buttons and links take the focus now but act on release, so the user can still move off them.
// Other controls respond at once, which is when a row gets selected.
PlayerEffects MenuSession::Press(const FormComponent* control, int x, int y)
{
    pressed_ = control;
    if (!control)
        return {};
    if (IsClickable(*control)) {
        SetFocus(*control);
        return {};
    }
    return Click(*control, x, y);
}

// Gives back the control when press and release fell on the same button or link, otherwise null.
// The pressed control is cleared in either case, so a second release without a press yields null.
const FormComponent* MenuSession::Release(const FormComponent* control)
{
    const FormComponent* pressed = pressed_;
    pressed_ = nullptr;
    return control && control == pressed && IsClickable(*control) ? control : nullptr;
}

namespace {

// Changes a to z only, so the result does not depend on the locale.
char32_t AsciiUpper(char32_t c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// The underlined character of a caption: the one after the first single
// "&"; 0 for none, or when it is not ASCII.
char32_t UnderlinedKey(const std::string& caption)
{
    // Written as i + 1 < size so that an empty caption does not wrap around, and a "&" at the very
    // end, with nothing after it, is ignored.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&')
            continue;
        // A doubled "&" stands for the character itself and both are stepped over: "Save && E&xit"
        // gives X.
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(caption[i + 1]);
        return c < 0x80 ? AsciiUpper(c) : 0;
    }
    return 0;
}

// Depth first, a control before what lies inside it; when two captions share a letter, the first
// one met wins.
const FormComponent* FindMnemonic(const FormComponent& container, char32_t wanted)
{
    for (const FormComponent* c : container.Controls()) {
        if (MenuSession::IsClickable(*c) && UnderlinedKey(c->Caption()) == wanted)
            return c;
        if (const FormComponent* inside = FindMnemonic(*c, wanted))
            return inside;
    }
    return nullptr;
}

} // namespace

const FormComponent* MenuSession::MnemonicControl(char32_t key) const
{
    const char32_t wanted = AsciiUpper(key);
    // Besides limiting the keys, this keeps 0 out of the search: UnderlinedKey returns 0 for a
    // caption without a mnemonic, and a key of 0 would match it.
    const bool letterOrDigit = (wanted >= 'A' && wanted <= 'Z') || (wanted >= '0' && wanted <= '9');
    return letterOrDigit ? FindMnemonic(doc_.Window(), wanted) : nullptr;
}

PlayerEffects MenuSession::Key(PlayerKey key)
{
    switch (key) {
    case PlayerKey::Escape:
        if (files_.escapeCloses)
            return {{PlayerEffect::Exit, {}, {}, false}};
        return {};
    case PlayerKey::Tab:
    case PlayerKey::BackTab: {
        if (tabOrder_.empty())
            return {};
        const auto it = std::find(tabOrder_.begin(), tabOrder_.end(), focus_);
        const int n = int(tabOrder_.size());
        int i = it == tabOrder_.end() ? -1 : int(it - tabOrder_.begin());
        // Wraps at both ends. With three controls Tab goes from 2 to 0 and BackTab from 0 to 2;
        // from an unknown focus (-1) Tab starts at the first and BackTab at the last.
        i = key == PlayerKey::Tab ? (i + 1) % n : (i <= 0 ? n - 1 : i - 1);
        focus_ = tabOrder_[size_t(i)];
        return {};
    }
    default:
        break;
    }
    if (!focus_)
        return {};
    const FormComponent& f = *focus_;
    if (IsRows(f)) {
        if (key == PlayerKey::Enter)
            return selected_ < 0 ? PlayerEffects{} : RunEntry(selected_);
        // Positions among the rows that hold an entry (a tree's categories
        // are passed over); a list's rows all do.
        const bool list = f.ClassName() == "TKyListBox";
        const int count = list ? int(included_.size()) : int(treeEntryRows_.size());
        if (count == 0)
            return {};
        const int current = RowOfSelection(f);
        int pos = -1;
        if (list) {
            pos = current;
        } else if (current >= 0) {
            // Turns the selected row into its place among the entry rows. With rows X, A, Y, B,
            // where X and Y are categories, the entry rows are {1, 3}: A is at position 0, and
            // Down leads to position 1, which is row 3.
            const auto it = std::lower_bound(treeEntryRows_.begin(), treeEntryRows_.end(), current);
            if (it != treeEntryRows_.end() && *it == current)
                pos = int(it - treeEntryRows_.begin());
        }
        const int page = VisibleRows(f);
        const int last = count - 1;
        switch (key) {
        case PlayerKey::Up: pos = pos < 0 ? 0 : pos - 1; break;
        case PlayerKey::Down: pos = pos + 1; break;
        case PlayerKey::PageUp: pos = int(std::max<int64_t>(int64_t(pos) - page, 0)); break;
        case PlayerKey::PageDown: pos = int(std::min<int64_t>(int64_t(pos) + page, last)); break;
        case PlayerKey::Home: pos = 0; break;
        case PlayerKey::End: pos = last; break;
        default: return {};
        }
        // Steps past either end stop at the first or last entry. An unchanged position then
        // reaches Select, which returns no effects.
        pos = std::clamp(pos, 0, last);
        return SelectRow(f, list ? pos : treeEntryRows_[size_t(pos)]);
    }
    if (f.ClassName() == "TKyMemo") {
        // The arrows and the page keys scroll a long description.
        const int page = VisibleRows(f);
        switch (key) {
        case PlayerKey::Up: Scroll(f, -1); break;
        case PlayerKey::Down: Scroll(f, 1); break;
        case PlayerKey::PageUp: Scroll(f, -page); break;
        case PlayerKey::PageDown: Scroll(f, page); break;
        // A whole RowCount is more than enough either way; Scroll clamps it to the first or last
        // page.
        case PlayerKey::Home: Scroll(f, -RowCount(f)); break;
        case PlayerKey::End: Scroll(f, RowCount(f)); break;
        default: break;
        }
        return {};
    }
    if (IsClickable(f) && (key == PlayerKey::Enter || key == PlayerKey::Space))
        return Click(f);
    return {};
}

PlayerEffects MenuSession::Action(const FormComponent& control) const
{
    switch (NormalizeActionCode(control.GetInt("DoAction"))) {
    case ActionExecuteSelectedFile:
        // An empty menu and a menu with nothing selected get different messages.
        if (selected_ < 0)
            return {{PlayerEffect::ShowMessage, {}, included_.empty() ? MessageNoFiles : MessageNoSelection, false}};
        return RunEntry(selected_);
    case ActionBrowse: {
        // The folder of the selected entry's file, with its separator.
        if (const ApplicationRecord* r = SelectedRecord()) {
            if (!files_.disc) {
                if (std::optional<std::string> file = EntryFile(*r))
                    return {{PlayerEffect::Browse, ExtractFilePath(*file), {}, false}};
            } else if (const auto parts = CDPathParts(r->GetCDPath(), discCodePage_)) {
                // The last part is the file's name and is left out. For the disc folder "D:\" and
                // the parts "Tools" and "app.exe" this gives "D:\Tools", and the separator is
                // added next. A file directly on the disc leaves the disc folder itself, which
                // brings its own.
                std::string folder = BelowDiscFolder(*parts, parts->size() - 1, files_.cdPathsAsDiscText);
                if (parts->size() > 1)
                    folder += SeparatorOf(files_.discFolder);
                return {{PlayerEffect::Browse, std::move(folder), {}, false}};
            }
        }
        // Reached with no selection, or when the entry's disc path cannot be split into parts: the
        // top folder opens instead.
        return {{PlayerEffect::Browse, files_.disc ? files_.discFolder : files_.dataFolder, {}, false}};
    }
    case ActionExit:
        return {{PlayerEffect::Exit, {}, {}, false}};
    case ActionExecuteSpecificFile: {
        const int index = control.GetInt("SpecificFile");
        // The stored index counts from 0 among the included entries, while the message counts from
        // 1: index 4 is reported as 5. The sum is widened first so that the largest int does not
        // overflow.
        if (index < 0 || index >= int(included_.size()))
            return {{PlayerEffect::ShowMessage, {}, MessageNoSuchFile + std::to_string((long long)index + 1) + ".", false}};
        return RunEntry(index);
    }
    case ActionLaunchBrowser: {
        const std::string url = control.GetString("URL");
        for (std::string_view scheme : {"http://", "https://", "mailto:", "ftp://"})
            if (url.size() > scheme.size() && SameText(std::string_view(url).substr(0, scheme.size()), scheme))
                return {{PlayerEffect::OpenUrl, url, {}, false}};
        return {{PlayerEffect::ShowMessage, {}, MessageRefusedUrl + url, false}};
    }
    default:
        return {};
    }
}

// Empty only on a disc, when the entry's disc path cannot be split into parts; callers must check
// before using it.
std::optional<std::string> MenuSession::EntryFile(const ApplicationRecord& record) const
{
    if (!files_.disc)
        return record.GetFilePath();
    const auto parts = CDPathParts(record.GetCDPath(), discCodePage_);
    if (!parts)
        return std::nullopt;
    return BelowDiscFolder(*parts, parts->size(), files_.cdPathsAsDiscText);
}

// Joins the disc folder and the first count parts. asDiscText chooses the encoding: the disc's
// code page for messages, or the host's names for opening files.
std::string MenuSession::BelowDiscFolder(const std::vector<std::string>& parts, size_t count, bool asDiscText) const
{
    std::string path = files_.discFolder;
    std::string part;
    // A message is disc text: the disc folder too, where the code page holds its name.
    if (asDiscText && !files_.cdPathsAsDiscText && HostNameToDiscText(files_.discFolder, discCodePage_, part))
        path = part;
    const char sep = SeparatorOf(files_.discFolder);
    for (size_t i = 0; i < count && i < parts.size(); ++i) {
        // No separator before the first part, because the disc folder is expected to end in one.
        if (i)
            path += sep;
        // A name that cannot be converted for the host goes in with its bytes as they are.
        path += asDiscText || !DiscTextToHostName(parts[i], discCodePage_, part) ? parts[i] : part;
    }
    return path;
}

// On a disc the stored folder is dropped and the file is looked for by name in the data folder:
// "C:\Art\click.wav" becomes the data folder plus "click.wav". The folder is converted to form
// text so that both halves share one encoding.
std::string MenuSession::ResolveFormFile(const std::string& path) const
{
    if (!files_.disc || path.empty())
        return path;
    return HostPathToFormText(files_.dataFolder) + ExtractFileName(path);
}

std::string MenuSession::ResolveFile(const std::string& path) const
{
    if (!files_.disc || path.empty())
        return path;
    return files_.dataFolder + ExtractFileName(path);
}

// The order of the tests matters: the file must exist before its type is considered, and an
// archive the store supports is unpacked before any viewer is asked for. An unsupported archive
// goes on like an ordinary file.
PlayerEffects MenuSession::RunEntry(int included) const
{
    if (included < 0 || included >= int(included_.size()))
        return {};
    const ApplicationRecord& r = store_.Record(included_[size_t(included)]);
    const std::optional<std::string> file = EntryFile(r);
    if (!file)
        return {{PlayerEffect::ShowMessage, {}, MessageNotOnDisc + r.GetCDPath(), false}};
    if (!host_.FileExists(*file)) {
        // The message is disc text, as the menu's other texts are.
        const auto parts = CDPathParts(r.GetCDPath(), discCodePage_);
        const std::string shown = files_.disc && parts ? BelowDiscFolder(*parts, parts->size(), true) : *file;
        return {{PlayerEffect::ShowMessage, {}, MessageNotOnDisc + shown, false}};
    }
    if ((EndsWithText(*file, ".zip") && store_.GetHasZipSupport()) ||
        (EndsWithText(*file, ".rar") && store_.GetHasRarSupport()))
        return {{PlayerEffect::ExtractAndRun, *file, {}, false}};
    // The viewer's installer is offered in place of the file, not ahead of it: this result holds
    // no effect that opens the entry.
    if (r.GetInstallViewer() && !host_.HasProgramFor(*file)) {
        std::string installer = r.GetViewerPath();
        if (files_.disc)
            installer = files_.dataFolder + "Viewers" + SeparatorOf(files_.dataFolder) + ExtractFileName(installer);
        return {{PlayerEffect::RunViewer, installer, "This file needs " + r.GetViewerName() + ". Install it now?",
                 false}};
    }
    return {{PlayerEffect::RunFile, *file, {}, false}};
}

// Searches the whole list for setup.exe before trying install.exe, so the former wins even when
// listed later. Failing both, a single .exe is taken; two or more are ambiguous and give an empty
// string, as none does.
std::string MenuSession::ChooseSetup(const std::vector<std::string>& fileNames)
{
    for (const char* wanted : {"setup.exe", "install.exe"})
        for (const std::string& name : fileNames)
            if (SameText(ExtractFileName(name), wanted))
                return name;
    std::string only;
    for (const std::string& name : fileNames)
        if (EndsWithText(name, ".exe")) {
            if (!only.empty())
                return {};
            only = name;
        }
    return only;
}

// Without a clear program to start, the unpacked folder is opened for the user to choose. The
// folder must end in its separator, because the name is appended directly.
PlayerEffects MenuSession::AfterExtract(const std::string& folder, const std::vector<std::string>& fileNames) const
{
    const std::string setup = ChooseSetup(fileNames);
    if (setup.empty())
        return {{PlayerEffect::Browse, folder, {}, false}};
    std::string path = folder + setup;
    const char sep = SeparatorOf(folder);
    // Names from an archive may use the other slash. With the folder "C:\Temp\x\" the name
    // "sub/setup.exe" becomes "C:\Temp\x\sub\setup.exe".
    for (char& ch : path)
        if (ch == '\\' || ch == '/')
            ch = sep;
    return {{PlayerEffect::RunFile, path, {}, false}};
}

namespace {

// What the disc's user reads when a data file does not serve: which file, and
// what to do; the details follow for whoever made the disc.
std::string DataFileMessage(const std::filesystem::path& file, const std::string& fault, const std::string& details)
{
    // The fault is written to follow the file's name in the sentence, so it must begin with a
    // verb, as in "is damaged".
    return "The menu cannot open: its file " + FromPath(file.filename()) + " " + fault +
           ". Clean the disc and insert it again; if this message comes back, ask the disc's maker for a new "
           "copy.\r\n\r\nDetails: " + FromPath(file) + ": " + details;
}

// Accepts null, which gives an empty reason. Trailing line breaks are cut because the text closes
// the message.
std::string Reason(const CustomError* error)
{
    std::string reason = error ? error->Text() : std::string();
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r'))
        reason.pop_back();
    return reason;
}

// The document is read before the catalogue, so on a false return it may already be filled; use
// neither unless this returns true.
bool LoadDiscFiles(const std::filesystem::path& menuFile, const std::filesystem::path& catalogue, MenuDocument& doc,
                   DataStore& store, std::string& message)
{
    std::string text;
    // The size limit is applied while reading, so an oversized file is refused before it is
    // parsed.
    switch (ReadFileBytesUpTo(menuFile, text, MaxMenuFileBytes)) {
    case ReadBytesResult::Read:
        break;
    case ReadBytesResult::Unreadable:
        message = DataFileMessage(menuFile, "is missing or cannot be read", "the file is missing or cannot be opened.");
        return false;
    case ReadBytesResult::TooLarge:
        message = DataFileMessage(menuFile, "is damaged",
                                  "the file is larger than " + std::to_string(MaxMenuFileBytes >> 20) +
                                      " MiB, more than a menu window file holds.");
        return false;
    }
    CustomError error;
    // One reading: it fails on a file that stops part way, as the check
    // for a complete file does, and a large file is read only once.
    if (!ReadMenuForm(doc, text, error)) {
        message = DataFileMessage(menuFile, "is damaged", Reason(&error));
        return false;
    }
    if (!store.Load(catalogue)) {
        std::error_code ec;
        // Asked only after the load has failed, to choose between the two wordings. The error_code
        // form does not throw; a path that cannot be examined counts as missing.
        const bool there = std::filesystem::is_regular_file(catalogue, ec);
        message = DataFileMessage(catalogue, there ? "is damaged" : "is missing or cannot be read",
                                  Reason(store.Error()));
        return false;
    }
    return true;
}

} // namespace

bool LoadDiscMenu(const std::filesystem::path& dataFolder, MenuDocument& doc, DataStore& store, std::string& message)
{
    const std::filesystem::path menuFile = dataFolder / "Menu.cfg";
    const std::filesystem::path catalogue = dataFolder / "data.cdc";
    // Files within the limits may still hold more than a 32-bit process can
    // make of them: that ends in a message too, not in the end of the player.
    try {
        return LoadDiscFiles(menuFile, catalogue, doc, store, message);
    } catch (const std::bad_alloc&) {
        // The failure can strike in the middle of either file, so the document and the store may
        // be part filled here.
        message = "There is not enough memory to read " + FromPath(menuFile) + " and " + FromPath(catalogue) + ".";
        return false;
    }
}

} // namespace corvane

namespace corvane {

// Goes by the product name in the version data, so a renamed player is still recognised; a file
// whose version data cannot be loaded gives false.
bool IsMenuPlayerExe(const std::string& path)
{
    ExeVersionInfo info;
    return info.Load(path) && info.Text("ProductName") == PlayerProductName;
}

} // namespace corvane

#pragma once
// The running menu: what its lists and trees hold, which entry is selected,
// what the description boxes and the file picture show, where the lists are
// scrolled, and what an input does. It performs nothing: every input returns
// the effects that the front end carries out (run a file, play a sound, ...).
#include "core/designer/menu_document.h"
#include "core/player/menu_scene.h"
#include "core/project/data_store.h"

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace corvane {

struct PlayerEffect {
    enum Kind {
        RunFile,       // target: the file to open or run
        RunViewer,     // text: the question to ask; target: the viewer's installer
        Browse,        // target: the folder to open
        OpenUrl,       // target: the address (form text)
        PlaySound,     // target: the sound file (form text); repeat: loop it
        ExtractAndRun, // target: the archive; then AfterExtract picks its setup
        Exit,
        ShowMessage,   // text
    };
    Kind kind = ShowMessage;
    std::string target;
    std::string text;
    bool repeat = false;
    bool operator==(const PlayerEffect&) const = default;
};
using PlayerEffects = std::vector<PlayerEffect>;
// "RunFile D:\\setup.exe" and the like, for logs and test messages.
std::string Describe(const PlayerEffect& effect);
inline void PrintTo(const PlayerEffect& effect, std::ostream* out) { *out << Describe(effect); }

// What the session asks of the machine it runs on, without changing anything.
class PlayerHost {
public:
    virtual ~PlayerHost() = default;
    virtual bool FileExists(const std::string& path) const = 0;
    // Whether a program is registered to open files of this one's type.
    virtual bool HasProgramFor(const std::string& path) const = 0;
};

// Where the session finds the files that entries and controls name.
struct PlayerFiles {
    // Disc: an entry's file is the disc folder + its CD path, pictures and
    // sounds are in the data folder by file name, viewers in "Viewers" there.
    // Authoring (Test Menu before a build): the paths as the project holds them.
    bool disc = true;
    std::string discFolder; // with its trailing separator
    std::string dataFolder; // with its trailing separator
    bool escapeCloses = false; // Escape ends the menu as Exit does (Test Menu, the disc's player)
    // How an entry's path goes on below the disc folder. False: in the host's
    // names for the CD path's characters, as the build named the Build
    // folder's files (Test Built Disc, the tests). True: in the CD path's own
    // disc text, which the front end widens with the disc's code page
    // ("Menu.exe": player/menu/wide_text.h's DiscPaths). The separators are
    // the disc folder's either way.
    bool cdPathsAsDiscText = false;
};

enum class PlayerKey { Tab, BackTab, Up, Down, PageUp, PageDown, Home, End, Enter, Space, Escape };

// The message texts of the session.
inline constexpr const char* MessageNotOnDisc = "This file is not on the disc: ";
inline constexpr const char* MessageNoSelection = "Please select a file first.";
// Run on a menu whose catalogue lists nothing: no selection could help.
inline constexpr const char* MessageNoFiles = "This menu lists no files.";
inline constexpr const char* MessageNoSuchFile = "This menu has no file number ";
inline constexpr const char* MessageRefusedUrl = "This address cannot be opened: ";

class MenuSession {
public:
    // The document and the catalogue must outlive the session.
    MenuSession(const MenuDocument& doc, const DataStore& store, PlayerFiles files, const PlayerHost& host,
                const TextMeasure& measure);

    // What the window does when it opens: its sound.
    PlayerEffects Start() const;

    // ---- the catalogue as the menu shows it --------------------------------
    // Catalogue indices of the entries with "Include In Menu", in order.
    const std::vector<int>& Included() const { return included_; }
    // The file list's rows (titles of the included entries).
    std::vector<std::string> ListRows() const;
    int ListRowCount() const { return int(included_.size()); }
    std::string ListRow(int row) const;
    // The category tree: categories in order of first appearance with their
    // entries beneath, then the entries without a category. A node's data is
    // the included index of its entry, -1 for a category.
    const std::vector<TreeNodeData>& Tree() const { return tree_; }
    // The tree's rows top to bottom: the included index of each row (-1 for a category).
    const std::vector<int>& TreeRowEntries() const { return treeRows_; }

    // The selected entry as an index into Included(), -1 for none.
    int Selected() const { return selected_; }
    // The code page of the catalogue's texts (titles, categories,
    // descriptions, CD paths): the one the menu window names.
    int DiscCodePage() const { return discCodePage_; }
    const ApplicationRecord* SelectedRecord() const;
    // The text an edit or memo shows, and the picture file a file picture shows ("" for none).
    std::string ShownText(const FormComponent& box) const;
    // The same text as Unicode (UTF-8), converted with the disc's code page.
    std::string ShownUnicodeText(const FormComponent& box) const;
    std::string ShownPicture() const;

    // The first visible row of a list or tree (a long description: its first
    // visible line), and how many rows it shows.
    int TopRow(const FormComponent& control) const;
    int VisibleRows(const FormComponent& control) const;
    int RowCount(const FormComponent& control) const;
    int RowHeight(const FormComponent& control) const;
    // The row of a list or tree at a point of its own (relative to the
    // control's corner); -1 for none.
    int RowAt(const FormComponent& control, int x, int y) const;
    void Scroll(const FormComponent& control, int rows);
    // A long description's text as its lines (Unicode, UTF-8: converted with
    // the disc's code page before it is measured), wrapped to its width.
    std::vector<std::string> DescriptionLines(const FormComponent& memo) const;

    // The control with the keyboard focus (nullptr for none); the focusable
    // controls in tab order.
    const FormComponent* Focus() const { return focus_; }
    const std::vector<const FormComponent*>& TabOrder() const { return tabOrder_; }
    // The keyboard focus moved to a control by other means (a front end's own
    // list or edit took it); controls outside the tab order are ignored.
    void SetFocus(const FormComponent& control);

    // ---- inputs ------------------------------------------------------------
    // A click on a control (its whole rectangle); a click in a list or tree
    // selects the row there (x, y relative to the control).
    PlayerEffects Click(const FormComponent& control, int x = 0, int y = 0);
    // A list or tree row chosen.
    PlayerEffects SelectRow(const FormComponent& control, int row);
    // A double click runs what it selects in a list or tree.
    PlayerEffects DoubleClick(const FormComponent& control, int x, int y);
    PlayerEffects Key(PlayerKey key);

    // The pointer's rule for every front end: a press on a list or a tree
    // chooses its row at once; a button or a link takes the focus on the
    // press and acts on the release, only when the release is over the
    // control that was pressed (sliding off it cancels the click).
    PlayerEffects Press(const FormComponent* control, int x, int y);
    // The control whose click is due (the front end then calls Click), or
    // nullptr; control is the one under the release.
    const FormComponent* Release(const FormComponent* control);
    const FormComponent* Pressed() const { return pressed_; }

    // Alt and a letter or digit: the first button or link whose caption
    // underlines it ("&Run"; "&&" is an ampersand), case-insensitively;
    // nullptr for none. The front end acts on it as a click.
    const FormComponent* MnemonicControl(char32_t key) const;

    // Whether the control reacts to clicks (the front end shows a pointing hand).
    static bool IsClickable(const FormComponent& control);

    // ---- running files -----------------------------------------------------
    // Effects of running the included entry (index into Included()).
    PlayerEffects RunEntry(int included) const;
    // The file of an entry: the disc folder + its CD path (no ".." may leave
    // the disc; text/disc_path.h's CDPathParts cuts it, a character of the
    // disc's code page at a time), or its file path in the authoring program;
    // nullopt when the CD path leaves the disc.
    std::optional<std::string> EntryFile(const ApplicationRecord& record) const;
    // After the front end extracted an archive into folder (with its trailing
    // separator): run its setup, or open the folder.
    PlayerEffects AfterExtract(const std::string& folder, const std::vector<std::string>& fileNames) const;
    // "setup.exe", "install.exe" (any case) or the only ".exe"; "" for none.
    static std::string ChooseSetup(const std::vector<std::string>& fileNames);
    // An entry's picture, a host path.
    std::string ResolveFile(const std::string& path) const;
    // A file the menu file names (sound, AVI): on a disc, its copy in the
    // data folder. Form text, Unicode as the menu file holds it.
    std::string ResolveFormFile(const std::string& path) const;

private:
    // The disc folder + the first count parts of a CD path, joined by the
    // disc folder's separator; named as PlayerFiles::cdPathsAsDiscText says,
    // or as disc text throughout for a message (asDiscText).
    std::string BelowDiscFolder(const std::vector<std::string>& parts, size_t count, bool asDiscText) const;
    PlayerEffects Action(const FormComponent& control) const;
    PlayerEffects Select(int included, const FormComponent* source);
    bool IsRows(const FormComponent& control) const;
    int RowOfSelection(const FormComponent& control) const;
    void EnsureVisible(const FormComponent& control);
    void EnsureAllVisible();

    const MenuDocument& doc_;
    const DataStore& store_;
    PlayerFiles files_;
    const PlayerHost& host_;
    const TextMeasure& measure_;
    int discCodePage_;
    std::vector<int> included_;
    std::vector<TreeNodeData> tree_;
    std::vector<int> treeRows_;
    // For each included entry its tree row, and the tree rows that hold an
    // entry in order: a key or a selection then costs no walk over the rows.
    std::vector<int> treeRowOf_;
    std::vector<int> treeEntryRows_;
    int selected_ = -1;
    std::map<const FormComponent*, int> top_;
    std::vector<const FormComponent*> tabOrder_;
    const FormComponent* focus_ = nullptr;
    const FormComponent* pressed_ = nullptr;
};

// The product name in the version information of our own "Menu.exe".
inline constexpr const char* PlayerProductName = "Corvane Menu";
// Whether the file is our menu player (a Windows program whose version
// information names it so).
bool IsMenuPlayerExe(const std::string& path);

// The largest menu window file read (its pictures are held as hexadecimal text).
inline constexpr uint64_t MaxMenuFileBytes = uint64_t(64) << 20;

// Reads the disc's "Menu.cfg" and "data.cdc" from the data folder. False with
// a message that names the file and the reason when either is missing or
// damaged; a menu file that stops part way counts as damaged, and one
// larger than MaxMenuFileBytes (or a catalogue larger than
// MaxCatalogueBytes) as too large to read.
bool LoadDiscMenu(const std::filesystem::path& dataFolder, MenuDocument& doc, DataStore& store, std::string& message);

} // namespace corvane

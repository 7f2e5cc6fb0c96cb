#pragma once
// Disc folders for the player's scenario tests: "Menu.exe" and its libraries
// from the program folder, copies of the recording program standing for the
// disc's programs, and "Data\Menu.cfg" and "Data\data.cdc" written by the
// core's own writers.
#include "core/designer/menu_document.h"
#include "core/project/data_store.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace corvane::playertest {

namespace fs = std::filesystem;

// Where the build put what the tests need, for one Windows architecture:
// the shipped 32-bit player ("x86") or its 64-bit build ("x64"), chosen by
// CORVANE_TEST_WINDOWS_ARCH (x86 when unset).
struct PlayerBuild {
    std::string arch;       // "x86" or "x64"
    fs::path programFolder; // corvane-cli, Examples, the delivered files (and the 32-bit player)
    fs::path playerFolder;  // Menu.exe and UnzDll.dll of this architecture
    fs::path doublesFolder; // record/record.exe, unrar/UNRAR.dll of this architecture
    fs::path winePrefix;
    fs::path Menu() const { return playerFolder / "Menu.exe"; }
    fs::path UnzDll() const { return playerFolder / "UnzDll.dll"; }
    fs::path Record() const { return doublesFolder / "record" / "record.exe"; }
    fs::path Unrar() const { return doublesFolder / "unrar" / "UNRAR.dll"; }
    fs::path DpiChange() const { return doublesFolder / "dpi_change" / "dpi_change.exe"; }
};
PlayerBuild TheBuild();

// Why this machine cannot run the build's architecture under wine, as the
// wine prefix's probe found ("" when it can). Before the probe has run: a
// sentence saying so.
std::string ArchitectureCannotRun(const PlayerBuild& build);
PlayerBuild TheBuild();

// A folder below the temporary folder, removed with the object.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& stem = "corvane-player");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Writes bytes, making the folders on the way; false on failure.
bool WriteFileBytes(const fs::path& path, const std::string& bytes);

// The menu of a disc: a document and a catalogue, written into a folder with
// the player beside them.
struct DiscMenu {
    MenuDocument doc;
    DataStore store;

    DiscMenu();
    // A control of a palette kind at the rectangle, in the window or a panel.
    FormComponent& Add(const char* kind, int left, int top, int width, int height, FormComponent* parent = nullptr);
    FormComponent& Button(const char* caption, int action, int left, int top);
    // An entry whose file is at cdPath below the disc's root ("Programs\a.exe").
    void Entry(const std::string& title, const std::string& cdPath, const std::string& category = "",
               const std::string& description = "");
    // Menu.exe, UnzDll.dll, UNRAR.dll (the double) and the two data files.
    bool WriteDisc(const fs::path& disc, std::string& reason);
};


// A project made from a menu template by corvane-cli ("new", "search" over a
// folder holding the given programs, copies of the recording program, and
// "build --copy-files"): the Build folder, or "" with the reason.
fs::path BuildTemplateDisc(const fs::path& folder, const std::string& templateName,
                           const std::vector<std::string>& programs, std::string& reason);

} // namespace corvane::playertest

/*
 * Builds the disc folders that the scenario tests play from, either from controls and entries set
 * by a test through DiscMenu or by running the command-line tool on a template in
 * BuildTemplateDisc. Both routes take their binaries from the PlayerBuild that TheBuild picks from
 * the environment. A DiscMenu is filled in memory first, and its menu and catalogue reach the disk
 * only in WriteDisc. Failures come back as false or an empty path with a sentence in reason, so a
 * caller checks the result before using the folder.
 */
#include "disc_folder.h"

#include "core/designer/menu_controls.h"
#include "core/designer/menu_form_file.h"
#include "wine_display.h"

#include <cstdlib>
#include <fstream>
#include <random>

namespace corvane::playertest {

PlayerBuild TheBuild()
{
    const char* arch = std::getenv("CORVANE_TEST_WINDOWS_ARCH");
    // Only the exact text "x64" picks the 64-bit build; unset, empty or "X64" all give x86. The
    // variable is read again on each call, since nothing is cached.
    if (arch && std::string(arch) == "x64")
        return {"x64", CORVANE_TEST_PROGRAM_DIR, CORVANE_TEST_PLAYER64_DIR, CORVANE_TEST_DOUBLES64_DIR,
                CORVANE_TEST_WINE_PREFIX};
    return {"x86", CORVANE_TEST_PROGRAM_DIR, CORVANE_TEST_PROGRAM_DIR, CORVANE_TEST_DOUBLES_DIR,
            CORVANE_TEST_WINE_PREFIX};
}

// The first line naming the architecture decides, and later ones are not read. An empty result
// means "can run"; a missing file, a missing line and a "no" each give a sentence instead.
std::string ArchitectureCannotRun(const PlayerBuild& build)
{
    // Lines "x86<TAB>yes" or "x64<TAB>no<TAB>reason", written by
    // tools/windows-archs.sh when the test player.wine_prefix made the prefix.
    std::ifstream in(build.winePrefix / "corvane-archs.txt");
    if (!in)
        return "the wine prefix's probe has not run (the test player.wine_prefix makes it)";
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || line.substr(0, tab) != build.arch)
            continue;
        // For "x64<TAB>no<TAB>too old" rest is "no<TAB>too old", the second tab is at 2 and the
        // text shown is "too old". A bare "no" becomes "unknown reason".
        const std::string rest = line.substr(tab + 1);
        if (rest == "yes")
            return {};
        const size_t reason = rest.find('\t');
        const std::string bits = build.arch == "x86" ? "32" : "64";
        return bits + "-bit Windows programs cannot run on this machine: " +
               (reason == std::string::npos ? std::string("unknown reason") : rest.substr(reason + 1));
    }
    return "the wine prefix's probe says nothing of " + build.arch;
}

ScratchFolder::ScratchFolder(const std::string& stem)
{
    std::random_device rd;
    std::error_code ec;
    // create_directory returns false without an error when the name is taken, so another number is
    // drawn. A real error sets ec and ends the loop, which would otherwise never stop.
    do
        path_ = fs::temp_directory_path() / (stem + "-" + std::to_string(rd()));
    while (!fs::create_directory(path_, ec) && !ec);
}

ScratchFolder::~ScratchFolder()
{
    // The error code form keeps a file system error from being thrown out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

bool WriteFileBytes(const fs::path& path, const std::string& bytes)
{
    std::error_code ec;
    // The error is not looked at here: without the folder the open fails, the write does nothing
    // and the flush below reports false.
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out.flush());
}

DiscMenu::DiscMenu()
{
    doc.Window().SetString("Caption", "Scenario");
    doc.Window().SetBounds(10, 10, 480, 340);
}

FormComponent& DiscMenu::Add(const char* kind, int left, int top, int width, int height, FormComponent* parent)
{
    // A null parent means the window itself. CreateControl takes only a position, so SetBounds
    // must follow to give the size.
    FormComponent* c = doc.CreateControl(kind, parent ? *parent : doc.Window(), left, top);
    c->SetBounds(left, top, width, height);
    return *c;
}

FormComponent& DiscMenu::Button(const char* caption, int action, int left, int top)
{
    FormComponent& b = Add("Button", left, top, 90, 27);
    b.SetString("Caption", caption);
    b.SetInt("DoAction", action);
    return b;
}

void DiscMenu::Entry(const std::string& title, const std::string& cdPath, const std::string& category,
                     const std::string& description)
{
    // "Programs\a.exe" becomes "C:\Source\Programs\a.exe" and "..\Programs\a.exe"; seen from the
    // Data folder, the second leads to the disc's root. The description is passed before the
    // category, the reverse of this method's own parameters.
    store.AddRecord("C:\\Source\\" + cdPath, "..\\" + cdPath, title, description, category, true, "", false, "", "");
}

namespace {

// Collects the messages of a save as text, so that WriteDisc can add them to its reason.
class NoMessages : public FormMessageSink {
public:
    void ShowMessage(const std::string& text) override { messages += text + "\n"; }
    std::string messages;
};

} // namespace

namespace {

// Menu.exe, UnzDll.dll and the test double of UNRAR.dll into a disc folder.
bool CopyPlayer(const fs::path& disc, std::string& reason)
{
    const PlayerBuild build = TheBuild();
    std::error_code ec;
    fs::create_directories(disc, ec);
    const std::pair<fs::path, const char*> files[] = {
        {build.Menu(), "Menu.exe"}, {build.UnzDll(), "UnzDll.dll"}, {build.Unrar(), "UNRAR.dll"}};
    for (const auto& [from, name] : files) {
        // The archive libraries come later than the player itself; a disc
        // without one is still a disc (its entries then cannot extract).
        if (!fs::exists(from) && std::string(name) != "Menu.exe")
            continue;
        // A missing Menu.exe is not skipped above, so it fails here and is reported. Overwriting
        // lets the same folder be written again.
        fs::copy_file(from, disc / name, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            reason = "cannot copy " + from.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

} // namespace

bool DiscMenu::WriteDisc(const fs::path& disc, std::string& reason)
{
    if (!CopyPlayer(disc, reason))
        return false;
    const fs::path data = disc / "Data";
    std::error_code ec;
    fs::create_directories(data, ec);
    NoMessages messages;
    CustomError error;
    if (!SaveMenuForm(doc, data / "Menu.cfg", messages, &error)) {
        reason = "Menu.cfg: " + error.Text() + messages.messages;
        return false;
    }
    // A failed save may leave no error object, and then the reason is just "data.cdc: ".
    if (!store.Save(data / "data.cdc")) {
        reason = "data.cdc: " + (store.Error() ? store.Error()->Text() : std::string());
        return false;
    }
    return true;
}

fs::path BuildTemplateDisc(const fs::path& folder, const std::string& templateName,
                           const std::vector<std::string>& programs, std::string& reason)
{
    using namespace std::chrono_literals;
    const fs::path source = folder / "source";
    std::error_code ec;
    fs::create_directories(source, ec);
    for (const std::string& p : programs) {
        // A program may be given with folders, such as "sub/a.exe", so its parent is made before
        // the copy.
        fs::create_directories((source / p).parent_path(), ec);
        fs::copy_file(TheBuild().Record(), source / p, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            reason = "cannot copy the recording program: " + ec.message();
            return {};
        }
    }
    const std::string cli = CORVANE_TEST_CLI;
    const fs::path project = folder / "Demo" / "Demo.cdprj";
    const fs::path output = folder / "cli-output.txt";
    // The order matters: "new" makes the project file that "search" and "build" are given.
    const std::vector<std::vector<std::string>> commands = {
        {cli, "new", "Demo", "--folder", folder.string(), "--search", source.string(), "--template", templateName,
         "--file-types", "EXE"},
        {cli, "search", project.string(), "--quiet"},
        {cli, "build", project.string(), "--copy-files"}};
    for (const auto& command : commands) {
        // Each command has its own 300 seconds, and the first non-zero exit ends the work.
        // command[1] is the subcommand, so the reason reads for example "corvane-cli search
        // failed:".
        if (RunToEnd(command, {}, 300s, output) != 0) {
            reason = "corvane-cli " + command[1] + " failed:\n" + ReadWholeFile(output);
            return {};
        }
    }
    // The build copies the shipped 32-bit player; the 64-bit one takes its
    // place where that is the architecture under test.
    const PlayerBuild build = TheBuild();
    const fs::path disc = folder / "Demo" / "Build";
    // This must follow the build, which would otherwise put its own player back. Both files have
    // to exist here, while CopyPlayer passes over a missing library.
    if (build.arch != "x86")
        for (const fs::path& from : {build.Menu(), build.UnzDll()}) {
            fs::copy_file(from, disc / from.filename(), fs::copy_options::overwrite_existing, ec);
            if (ec) {
                reason = "cannot copy " + from.string() + ": " + ec.message();
                return {};
            }
        }
    return disc;
}

} // namespace corvane::playertest

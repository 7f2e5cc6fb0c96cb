// corvane-cli build PROJECT.cdprj [--copy-files]
#include "build_command.h"
#include "cli_support.h"
#include "command.h"

#include "build/build_engine.h"
#include "project/data_store.h"
#include "project/project_config.h"
#include "project/project_save.h"
#include "util/file_util.h"
#include "util/program_folder.h"

#include <ostream>
#include <system_error>

namespace corvane::cli {

static std::string& programFolderOverride()
{
    static std::string folder;
    return folder;
}

void SetBuildProgramFolder(const std::string& folder) { programFolderOverride() = folder; }

std::string BuildProgramFolder()
{
    if (!programFolderOverride().empty())
        return IncludeTrailingSeparator(programFolderOverride());
    std::string folder = RunningProgramFolder();
    if (!folder.empty())
        return folder;
    std::error_code ec;
    return IncludeTrailingSeparator(FromPath(fs::current_path(ec)));
}

// A box's text on one line: its line breaks become blanks.
static std::string oneLine(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += (text[i] == '\n' || text[i] == '\r') ? ' ' : text[i];
    }
    return out;
}

namespace {

class NoStatus : public BuildStatus {
public:
    void SetStatus(const std::string&) override {}
};

// The build as after the build dialog closed with OK: boxes go to stderr,
// the summary to stdout.
class StreamHost : public BuildHost {
public:
    StreamHost(ProjectConfig& config, DataStore& store, bool copyFiles, std::ostream& out, std::ostream& err)
        : config_(config), store_(store), copyFiles_(copyFiles), out_(out), err_(err)
    {
    }
    void ShowMessage(MessageKind, const std::string& text) override { err_ << oneLine(text) << "\n"; }
    bool SaveProject() override { return SaveProjectFiles(config_, store_); }
    std::optional<BuildOptions> AskBuildOptions() override { return BuildOptions{copyFiles_}; }
    BuildStatus& OpenStatus() override { return status_; }
    void CloseStatus() override {}
    void ShowSummary(const std::string& text) override { out_ << oneLine(text) << "\n"; }

private:
    ProjectConfig& config_;
    DataStore& store_;
    bool copyFiles_;
    std::ostream& out_;
    std::ostream& err_;
    NoStatus status_;
};

} // namespace

static int runBuild(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream& err)
{
    std::string projectFile;
    bool copyFiles = false;
    bool usage = args.empty() || args.size() > 2;
    for (const auto& a : args) {
        if (a == "--copy-files")
            copyFiles = true;
        else if (projectFile.empty() && !a.empty() && a[0] != '-')
            projectFile = a;
        else
            usage = true;
    }
    if (usage || projectFile.empty()) {
        err << "usage: corvane-cli build PROJECT.cdprj [--copy-files]\n";
        return ExitUsage;
    }
    // The build needs a folder it can make folders in from the root.
    std::error_code ec;
    fs::path path = fs::absolute(ToPath(projectFile), ec);
    std::string full = FromPath(path);
    // The catalogue is the project file's path with ".cdc" for its last six characters.
    std::string catalogue = (full.size() >= 6 ? full.substr(0, full.size() - 6) : std::string()) + ".cdc";
    ProjectConfig config;
    DataStore store;
    if (!config.Load(path) || !store.Load(ToPath(catalogue))) {
        err << "There was an error loading the project.\n";
        std::string reason = errorText(config.Error()->Text().empty() ? store.Error() : config.Error());
        if (!reason.empty())
            err << reason << "\n";
        return ExitUsage;
    }
    StreamHost host(config, store, copyFiles, out, err);
    BuildEngine engine(config, store, BuildProgramFolder(), host);
    return engine.Run() == BuildOutcome::Built ? ExitOk : ExitFailed;
}

static Registrar reg{{"build",
                      "  build PROJECT.cdprj [--copy-files]\n"
                      "                         build the CD files into the project's Build folder\n"
                      "                         (program folder: the folder of corvane-cli)",
                      &runBuild,
                      "build PROJECT.cdprj [--copy-files]\n"
                      "  Saves the project first (project file, catalogue, the menu window's working copy\n"
                      "  becomes Menu.cfg), then writes the project's Build folder anew (Menu.exe,\n"
                      "  Autorun.inf, the archive libraries, Data\\ with data.cdc, Menu.cfg and every file\n"
                      "  they name; --copy-files copies the catalogue's own files too).\n"
                      "  The summary (\"The project was built at: ...\") goes to stdout, messages to stderr.\n"
                      "Exit codes: 0 built; 1 a step of the build failed; 2 bad usage or the project cannot\n"
                      "            be loaded."}};

} // namespace corvane::cli

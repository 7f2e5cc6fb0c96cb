// corvane-cli search PROJECT.cdprj [--delete]
#include "cli_support.h"
#include "command.h"
#include "project/project_save.h"

#include "catalogue/file_search.h"
#include "project/data_store.h"
#include "project/project_config.h"
#include "util/file_util.h"
#include "util/progress.h"
#include "util/text.h"

#include <filesystem>
#include <ostream>

namespace corvane::cli {

namespace {

// The search window and the processing window, as lines on stderr.
class StderrProgress : public FileSearchReport, public ProgressSink {
public:
    explicit StderrProgress(std::ostream& err) : err_(err) {}

    void ShowProgress(const std::string& folder, int count) override
    {
        if (!folder.empty())
            err_ << "Searching " << folder << " (" << count << " found)\n";
    }
    void WalkEnded(bool cancelled) override
    {
        if (cancelled)
            err_ << "Search cancelled\n";
    }
    void SetCaption(const std::string& caption) override { caption_ = caption; }
    void SetRange(int, int maximum) override
    {
        maximum_ = maximum;
        shown_ = -1;
        err_ << caption_ << ": " << maximum << "\n";
    }
    void SetPosition(int position) override
    {
        // A line every tenth of the way is enough for a terminal or a log.
        int tenth = maximum_ > 0 ? position * 10 / maximum_ : 10;
        if (tenth != shown_) {
            shown_ = tenth;
            err_ << caption_ << ": " << position << " of " << maximum_ << "\n";
        }
    }

private:
    std::ostream& err_;
    std::string caption_;
    int maximum_ = 0;
    int shown_ = -1;
};

// The catalogue that goes with a project file: the same name with ".cdc".
std::string CataloguePathOf(const std::string& projectFile)
{
    if (EndsWithText(projectFile, ".cdprj"))
        return projectFile.substr(0, projectFile.size() - 6) + ".cdc";
    return FromPath(ToPath(projectFile).replace_extension(".cdc"));
}

// Writes the project file and the catalogue as the program's Save does,
// leaving the design's working copy alone.
bool SaveProjectFiles(ProjectConfig& project, DataStore& catalogue, std::ostream& err)
{
    if (corvane::SaveProjectFiles(project, catalogue, nullptr, false))
        return true;
    if (project.Error() && !project.Error()->Text().empty())
        err << "corvane-cli: cannot save the project: " << errorText(project.Error()) << "\n";
    else
        err << "corvane-cli: cannot save the catalogue: " << errorText(catalogue.Error()) << "\n";
    return false;
}

int runSearch(const std::vector<std::string>& args, std::istream&, std::ostream&, std::ostream& err)
{
    std::string projectFile;
    bool emptyFirst = false;
    bool bad = false;
    for (const auto& a : args) {
        if (a == "--delete") {
            bad = bad || emptyFirst;
            emptyFirst = true;
        } else if (projectFile.empty() && !a.empty() && a[0] != '-') {
            projectFile = a;
        } else {
            bad = true;
        }
    }
    if (bad || projectFile.empty()) {
        err << "usage: corvane-cli search PROJECT.cdprj [--delete]\n";
        return ExitUsage;
    }

    ProjectConfig project;
    if (!project.Load(ToPath(projectFile))) {
        err << "corvane-cli: cannot load the project " << projectFile << ": " << errorText(project.Error()) << "\n";
        return ExitFailed;
    }
    const std::string cataloguePath = CataloguePathOf(projectFile);
    DataStore catalogue;
    if (!catalogue.Load(ToPath(cataloguePath))) {
        err << "corvane-cli: cannot load the catalogue " << cataloguePath << ": " << errorText(catalogue.Error())
            << "\n";
        return ExitFailed;
    }
    if (emptyFirst)
        catalogue.Clear();

    StderrProgress progress(err);
    FileSearch search(project, catalogue);
    search.SetReport(&progress);
    search.SetProcessing(&progress);
    const int before = catalogue.Count();
    search.Execute();
    err << "Added " << catalogue.Count() - before << " entries; the catalogue holds " << catalogue.Count() << "\n";

    return SaveProjectFiles(project, catalogue, err) ? ExitOk : ExitFailed;
}

} // namespace

static Registrar reg{{"search",
                      "  search PROJECT.cdprj [--delete]\n"
                      "                         search the project's search folder and add what it finds to\n"
                      "                         the catalogue (--delete empties it first), then save both files",
                      &runSearch,
                      "search PROJECT.cdprj [--delete]\n"
                      "  Writes the project file and its catalogue (PROJECT.cdc) with the entries found;\n"
                      "  --delete empties the catalogue first. Progress lines and the count go to stderr;\n"
                      "  nothing goes to stdout.\n"
                      "Exit codes: 0 saved; 1 the project or its catalogue cannot be loaded or saved;\n"
                      "            2 bad usage."}};

} // namespace corvane::cli

// corvane-cli search PROJECT.cdprj [--delete]
#include "cli/cli_support.h"
#include "cli/progress_line.h"
#include "cli/command.h"
#include "core/project/project_save.h"

#include "core/catalogue/file_search.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "core/util/file_util.h"
#include "core/util/progress.h"
#include "core/util/text.h"

#include <filesystem>
#include <ostream>

namespace corvane::cli {

namespace {

// The search window and the processing window as one line on stderr: on a
// terminal it counts as the search goes; otherwise only the summary shows.
class SearchProgress : public FileSearchReport, public ProgressSink {
public:
    // One object takes both kinds of callback: ShowProgress and WalkEnded count during the walk,
    // SetRange and SetPosition follow the processing after it. All of them write through the same
    // line_, so one phase overwrites the other on a terminal.
    SearchProgress(std::ostream& err, bool quiet, std::optional<bool> terminal) : line_(err, quiet, terminal) {}

    // An empty folder text stands for one more file, any other text for one more folder.
    void ShowProgress(const std::string& folder, int) override
    {
        if (folder.empty())
            ++files_;
        else
            ++folders_;
        // The counters go up before Show decides whether to print, so the final summary is exact
        // even when many updates were held back.
        line_.Show("Searching: " + Counts());
    }
    void WalkEnded(bool cancelled) override
    {
        // A walk that was not cancelled leaves its line open, because the processing goes on in it
        // and Finish closes it later.
        if (cancelled)
            line_.Finish("Search cancelled after " + Counts());
    }
    void SetCaption(const std::string&) override {}
    void SetRange(int, int maximum) override { maximum_ = maximum; }
    void SetPosition(int position) override
    {
        // The last position is forced through; otherwise the 100 ms limit could leave the line at
        // an earlier number. SetRange has to come first, as maximum_ is 0 until then.
        line_.Show(Counts() + "; processing " + std::to_string(position) + " of " + std::to_string(maximum_),
                   position == maximum_);
    }
    // Called by runSearch, not through the two interfaces. With folders_ 2, files_ 12, added 1 and
    // total 40 it prints "Searched 3 folders, 12 files found; added 1 entry, the catalogue holds
    // 40".
    void Finish(int added, int total, size_t leftOut)
    {
        std::string text = "Searched " + Counts() + "; added " + std::to_string(added) +
                           (added == 1 ? " entry" : " entries") + ", the catalogue holds " + std::to_string(total);
        if (leftOut > 0)
            text += "; left out " + std::to_string(leftOut) + (leftOut == 1 ? " file whose name" : " files whose names") +
                    " the disc's code page cannot hold";
        line_.Finish(text);
    }

private:
    // The search folder itself counts as the first folder.
    std::string Counts() const
    {
        // The singular is chosen on folders_ == 0 because 1 is added for display: folders_ 0 and
        // files_ 1 give "1 folder, 1 file found".
        return std::to_string(folders_ + 1) + (folders_ == 0 ? " folder, " : " folders, ") + std::to_string(files_) +
               (files_ == 1 ? " file found" : " files found");
    }

    ProgressLine line_;
    long folders_ = 0;
    long files_ = 0;
    int maximum_ = 0;
};

// The catalogue that goes with a project file: the same name with ".cdc".
std::string CataloguePathOf(const std::string& projectFile)
{
    // The 6 is the length of ".cdprj", so "games/Demo.cdprj" gives "games/Demo.cdc". Any other
    // name has its extension replaced, or gets one when it has none.
    if (EndsWithText(projectFile, ".cdprj"))
        return projectFile.substr(0, projectFile.size() - 6) + ".cdc";
    return FromPath(ToPath(projectFile).replace_extension(".cdc"));
}

// Writes the project file and the catalogue as the program's Save does,
// leaving the design's working copy alone.
bool SaveProjectFiles(ProjectConfig& project, DataStore& catalogue, std::ostream& err)
{
    // The qualified name picks the core function, not this wrapper of the same name, which adds
    // the message on stderr.
    if (corvane::SaveProjectFiles(project, catalogue, nullptr, false))
        return true;
    // The core call returns one bool for two files. The project's error is looked at first, and
    // without text there the failure is put down to the catalogue.
    if (project.Error() && !project.Error()->Text().empty())
        err << "corvane-cli: cannot save the project: " << errorText(project.Error()) << "\n";
    else
        err << "corvane-cli: cannot save the catalogue: " << errorText(catalogue.Error()) << "\n";
    return false;
}

// Loads both files, changes them in memory and saves them together at the end, so bad usage or a
// failed load leaves the files on disk unchanged.
int runSearch(const std::vector<std::string>& args, std::istream&, std::ostream&, std::ostream& err, const RunContext& context)
{
    std::string projectFile;
    bool emptyFirst = false;
    bool quiet = false;
    bool bad = false;
    for (const auto& a : args) {
        if (a == "--delete") {
            // Tested before the flag is set, so the first --delete passes and a second one counts
            // as bad usage; --quiet works the same way.
            bad = bad || emptyFirst;
            emptyFirst = true;
        } else if (a == "--quiet") {
            bad = bad || quiet;
            quiet = true;
        } else if (projectFile.empty() && !a.empty() && a[0] != '-') {
            projectFile = a;
        } else {
            bad = true;
        }
    }
    if (bad || projectFile.empty()) {
        err << "usage: corvane-cli search PROJECT.cdprj [--delete] [--quiet]\n";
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
    // Empties the catalogue in memory; the file keeps its entries until the save at the end.
    if (emptyFirst)
        catalogue.Clear();

    // Declared before the search that holds pointers to it, so it is destroyed after it.
    SearchProgress progress(err, quiet, context.terminal);
    FileSearch search(project, catalogue);
    search.SetReport(&progress);
    search.SetProcessing(&progress);
    // Taken after the clearing, so it is the base for what this run adds. Going from 30 entries to
    // 34 reports 4 added; with --delete the base is 0 and 10 entries found report 10.
    const int before = catalogue.Count();
    if (search.Execute()) {
        // Ends the progress line first, so that the messages about left-out files begin on lines
        // of their own.
        progress.Finish(catalogue.Count() - before, catalogue.Count(), search.LeftOut().size());
        // Listed even with --quiet: these files are missing from the disc.
        for (const auto& file : search.LeftOut())
            err << "corvane-cli: left out " << file.path << ": "
                << (file.code == 0 ? std::string("the name is not valid UTF-8")
                                   : CodeName(file.code) + " cannot be written in the disc's code page")
                << "\n";
    }
    // Stands before the save so that a changed setting reaches the project file. The call is the
    // left operand, so it runs with --quiet as well and just the message is suppressed.
    if (TurnOnRarSupportAfterSearch(project, catalogue, before) && !quiet)
        err << "RAR support is on: the search found a RAR archive\n";

    return SaveProjectFiles(project, catalogue, err) ? ExitOk : ExitFailed;
}

} // namespace

// The line for the command list and the long help both describe --delete and --quiet, as does the
// usage text in runSearch; a new option belongs in all three.
static Registrar reg{{"search",
                      "  search PROJECT.cdprj [--delete] [--quiet]\n"
                      "                         search the project's search folder and add what it finds to\n"
                      "                         the catalogue (--delete empties it first), then save both files;\n"
                      "                         one progress line on a terminal, else a summary (--quiet: none)",
                      &runSearch,
                      "search PROJECT.cdprj [--delete] [--quiet]\n"
                      "  Writes the project file and its catalogue (PROJECT.cdc) with the entries found;\n"
                      "  --delete empties the catalogue first. On a terminal one progress line goes to\n"
                      "  stderr, otherwise one summary line at the end (--quiet: only errors); nothing\n"
                      "  goes to stdout. Files whose names the disc's code page cannot hold (Windows-1252\n"
                      "  unless the project's menu window names another language) are left out; the\n"
                      "  summary counts them and each is named on stderr.\n"
                      "Exit codes: 0 saved; 1 the project or its catalogue cannot be loaded or saved;\n"
                      "            2 bad usage."}};

} // namespace corvane::cli

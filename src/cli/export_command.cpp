// corvane-cli export-archive PROJECT.cdprj DATAFILE
#include "cli/cli_support.h"
#include "cli/command.h"

#include "core/auxiliary/archive_export.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "core/util/text.h"

#include <ostream>

namespace corvane::cli {

// Checks the arguments, loads the project and its catalogue, then hands both to ExportToArchive,
// which does the writing. A failed load ends the run before DATAFILE is passed on.
static int runExportArchive(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream& err, const RunContext&)
{
    // The suffix test also guards the substr below: a name that passes has at least the six
    // characters of ".cdprj", so size() - 6 cannot wrap.
    if (args.size() != 2 || !EndsWithText(args[0], ".cdprj")) {
        err << "usage: corvane-cli export-archive PROJECT.cdprj DATAFILE\n";
        return ExitUsage;
    }
    const std::string& projectFile = args[0];
    ProjectConfig project;
    if (!project.Load(projectFile)) {
        err << errorText(project.Error()) << "\n";
        return ExitFailed;
    }
    // The catalogue sits beside the project file under the same name.
    DataStore store;
    // Six characters come off and ".cdc" goes on: "demo.cdprj" has 10, so substr keeps the first 4
    // and the store loads "demo.cdc".
    if (!store.Load(projectFile.substr(0, projectFile.size() - 6) + ".cdc")) {
        err << errorText(store.Error()) << "\n";
        return ExitFailed;
    }
    switch (ExportToArchive(project, store, args[1])) {
    case ArchiveExportResult::Finished:
        out << ArchiveMessages::Finished << "\n";
        return ExitOk;
    case ArchiveExportResult::CannotOpenDataFile:
        err << ArchiveMessages::CannotOpen << "\n";
        return ExitFailed;
    case ArchiveExportResult::Failed:
    case ArchiveExportResult::Cancelled: // nothing here cancels
        break;
    }
    // Reached by break from the switch; the other two results have already returned, each with its
    // own message.
    err << ArchiveMessages::Failed << "\n";
    return ExitFailed;
}

// The exit codes promised in this help are the ones runExportArchive returns, so the two have to
// change together.
static Registrar reg{{"export-archive",
                      "  export-archive PROJECT.cdprj DATAFILE\n"
                      "                         append the catalogue to a Garnet for Windows data file",
                      &runExportArchive,
                      "export-archive PROJECT.cdprj DATAFILE\n"
                      "  Writes the catalogue's entries at the end of the archive program's DATAFILE;\n"
                      "  the finishing message goes to stdout, errors to stderr.\n"
                      "Exit codes: 0 done; 1 the project, its catalogue or DATAFILE cannot be read or\n"
                      "            written; 2 bad usage."}};

} // namespace corvane::cli

#pragma once
// The build command from the moment the design window is closed: stamps and
// saves the project, asks for the options, rebuilds the Build folder and
// reports the outcome through its host.
#include "core/disc/build_host.h"

#include <optional>
#include <string>

namespace corvane {

class ProjectConfig;
class DataStore;

enum class BuildOutcome {
    Built,        // "The project was built at:"
    Failed,       // "There was an error in creating the built files"
    Cancelled,    // the build dialog or the status window's Cancel; the project stays saved
                  // and a Build folder the build had begun is emptied
    SaveFailed,   // the project could not be saved; nothing was built
    CleanFailed,  // a file in the Data folder could not be deleted
};

class BuildEngine {
public:
    static constexpr const char* BuiltText = "The project was built at:\r\n";
    static constexpr const char* ErrorText = "There was an error in creating the built files";

    // programFolder is where "Menu.exe" and the archive libraries are.
    BuildEngine(ProjectConfig& config, DataStore& store, std::string programFolder, BuildHost& host,
                BuildFileSystem& files = BuildFileSystem::Host());

    // Both halves, one after the other.
    BuildOutcome Run();

    // The first half, quick and full of questions: stamps and saves the
    // project, asks for the options and refuses entries off the disc.
    // nullopt, with the outcome, when the build ends there.
    std::optional<BuildOptions> Prepare(BuildOutcome& outcome);
    // The long half, which may run on a worker thread (the host then hands
    // its calls to its own windows): cleans and fills the Build folder,
    // signs it and shows the summary. The status window's Cancel stops it
    // between two files.
    BuildOutcome Make(const BuildOptions& options);

    // project folder + "Build" + separator.
    std::string BuildFolder() const;

private:
    ProjectConfig& Config_;
    DataStore& Store_;
    std::string ProgramFolder_;
    BuildHost& Host_;
    BuildFileSystem& Files_;
};

} // namespace corvane

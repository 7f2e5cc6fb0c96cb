#include "core/disc/build_engine.h"

#include "core/disc/autorun_file.h"
#include "core/disc/build_steps.h"
#include "core/designer/disc_code_page.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "core/util/file_util.h"

#include <system_error>

namespace corvane {

BuildEngine::BuildEngine(ProjectConfig& config, DataStore& store, std::string programFolder, BuildHost& host,
                         BuildFileSystem& files)
    : Config_(config), Store_(store), ProgramFolder_(IncludeTrailingSeparator(programFolder)), Host_(host),
      Files_(files)
{
}

std::string BuildEngine::BuildFolder() const
{
    return IncludeTrailingSeparator(Config_.GetProjectFolder()) + "Build" + PathSeparator();
}

BuildOutcome BuildEngine::Run()
{
    BuildOutcome outcome = BuildOutcome::Cancelled;
    const std::optional<BuildOptions> options = Prepare(outcome);
    return options ? Make(*options) : outcome;
}

std::optional<BuildOptions> BuildEngine::Prepare(BuildOutcome& outcome)
{
    Store_.SetHasZipSupport(Config_.GetHasZipSupport());
    Store_.SetHasRarSupport(Config_.GetHasRarSupport());
    Store_.SetBuildDate(DateTime::Now());
    Host_.ProcessMessages();

    if (Config_.IsModified() || Store_.IsModified()) {
        // Building from the files of an earlier save would put a stale
        // catalogue on the CD and still report success.
        if (!Host_.SaveProject()) {
            Host_.ShowSummary(ErrorText);
            outcome = BuildOutcome::SaveFailed;
            return std::nullopt;
        }
    }
    Host_.ProcessMessages();

    auto options = Host_.AskBuildOptions();
    if (!options) {
        outcome = BuildOutcome::Cancelled;
        return std::nullopt;
    }

    // The menu file the disc gets names the code page "Menu.exe" reads the
    // catalogue in.
    const int codePage = MenuFileDiscCodePage(ToPath(IncludeTrailingSeparator(Config_.GetProjectFolder()) + "Menu.cfg"));
    // An entry whose CD path names no place on the disc could never run from
    // it: the build stops before the Build folder is touched.
    if (const std::string off = EntriesOffTheDisc(Store_, codePage); !off.empty()) {
        Host_.ShowMessage(MessageKind::Error, EntriesOffTheDiscText + off);
        Host_.ShowSummary(ErrorText);
        outcome = BuildOutcome::Failed;
        return std::nullopt;
    }
    return options;
}

BuildOutcome BuildEngine::Make(const BuildOptions& options)
{
    const char sep = PathSeparator();
    const std::string projectFolder = IncludeTrailingSeparator(Config_.GetProjectFolder());
    const std::string buildFolder = BuildFolder();
    const std::string dataFolder = buildFolder + "Data" + sep;
    std::error_code ec;
    // Without its trailing separator, so that a link is seen as the link.
    const fs::path buildPath = ToPath(buildFolder).parent_path();
    fs::file_status buildStatus = fs::symlink_status(buildPath, ec);
    if (fs::is_symlink(buildStatus)) {
        // A linked Build folder would have the build empty whatever it
        // points to: the link goes and a real folder takes its place.
        Files_.RemoveEntry(buildPath);
        fs::create_directory(buildPath, ec);
    } else if (fs::is_directory(buildStatus)) {
        ClearFolder(buildFolder, &Host_, Files_);
    } else {
        fs::create_directory(buildPath, ec);
    }

    const fs::path dataPath = ToPath(dataFolder).parent_path();
    if (!fs::is_directory(fs::symlink_status(dataPath, ec))) {
        fs::create_directory(dataPath, ec);
    } else {
        std::vector<fs::path> files;
        for (fs::directory_iterator it(dataPath, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code sec;
            std::string name = FromPath(it->path().filename());
            // Folders and hidden files are left where they are.
            if (it->is_directory(sec) || name.empty() || name[0] == '.')
                continue;
            files.push_back(it->path());
        }
        for (const auto& file : files) {
            if (!Files_.RemoveEntry(file)) {
                Host_.ShowMessage(MessageKind::Notice, "Unable to clean the Build Folder\r\nBecause of File " +
                                                           buildFolder + "Data" + sep + FromPath(file.filename()) +
                                                           " is Read Only.");
                return BuildOutcome::CleanFailed;
            }
        }
    }

    BuildStatus& status = Host_.OpenStatus();
    status.ProcessMessages();
    BuildContext ctx{Config_, Store_, ProgramFolder_, Host_, &status};
    ctx.CodePage = MenuFileDiscCodePage(ToPath(projectFolder + "Menu.cfg"));

    auto steps = [&] {
        status.SetStatus("Copying DataStore");
        if (!CopyFileOverwrite(ToPath(projectFolder + Config_.GetName() + ".cdc"), ToPath(dataFolder + "data.cdc")))
            return false;
        status.SetStatus("Creating Menu");
        if (!CopyFileOverwrite(ToPath(ProgramFolder_ + "Menu.exe"), ToPath(buildFolder + "Menu.exe")))
            return false;
        if (!CopyFileOverwrite(ToPath(projectFolder + "Menu.cfg"), ToPath(dataFolder + "Menu.cfg")))
            return false;
        if (!PrepareMenuConfig(dataFolder + "Menu.cfg", &status, Host_))
            return false;
        if (status.Cancelled() || !CopyCatalogueFiles(ctx, dataFolder, buildFolder))
            return false;
        if (status.Cancelled())
            return false;
        status.SetStatus("Creating Autorun.inf");
        return WriteAutorunFile(buildFolder, Config_.GetIconFile(), Host_,
                                {Config_.GetDiscLabel(), Config_.GetAutoPlayText(), ctx.CodePage});
    };
    bool built = steps();
    // A disc missing the catalogue's files is not built: the summary says so
    // and no disc image follows.
    if (options.CopyFileList && !status.Cancelled() && !CopyFileListToBuild(ctx, buildFolder))
        built = false;
    // Stopped half-way, the Build folder would pass for a disc: it is
    // emptied, and no summary claims anything.
    if (status.Cancelled()) {
        ClearFolder(buildFolder, nullptr, Files_);
        Host_.CloseStatus();
        return BuildOutcome::Cancelled;
    }
    // Signed last, so that the signature covers the programs as they go on
    // the disc; a program that cannot be signed fails the build.
    if (built && !Host_.SignPrograms(buildFolder, status))
        built = false;

    Host_.ShowSummary(built ? BuiltText + buildFolder : std::string(ErrorText));
    Host_.CloseStatus();
    Host_.ProcessMessages();
    return built ? BuildOutcome::Built : BuildOutcome::Failed;
}

} // namespace corvane

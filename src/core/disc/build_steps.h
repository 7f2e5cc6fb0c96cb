#pragma once
// The steps of the build that turn a project into the files for the CD.
// Folder arguments are byte texts ending with the host's separator.
#include "disc/build_host.h"
#include "text/code_page.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

class ProjectConfig;
class DataStore;

// What the copying steps read and where they report.
struct BuildContext {
    const ProjectConfig& Config;
    const DataStore& Store;
    std::string ProgramFolder;   // ends with a separator
    BuildMessages& Messages;
    BuildStatus* Status = nullptr; // may be null
    // The code page of the catalogue's disc texts, as the menu window names it.
    int CodePage = DefaultDiscCodePage;
};

// Empties the folder (files and subfolders, recursively); the folder itself
// stays. A link inside it is removed itself; what it points to is never
// touched. Failures to remove are ignored; false only when the walk itself
// broke down.
bool ClearFolder(const std::string& folder, MessagePump* pump = nullptr,
                 BuildFileSystem& files = BuildFileSystem::Host());

// Creates every missing folder along the path. The path must start at a root
// (a drive root on Windows, "/" elsewhere); a relative or network path fails.
bool ForceFolders(const std::string& path);

// Rewrites the designer's form lines for the player: event and designer-only
// lines go, the skin follows the form's "Shaped" property. Calls onFile for
// each sound or video file a line names, in order; stops and returns false
// when onFile does.
bool RewriteMenuLines(std::vector<std::string>& lines,
                      const std::function<bool(const std::string& path)>& onFile);

// Rewrites the copied menu file in place and copies the files it names into
// the menu file's folder. An empty path does nothing.
bool PrepareMenuConfig(const std::string& menuFile, BuildStatus* status, BuildMessages& messages);

// Pictures, AIP files and viewers of the catalogue, the archive libraries and
// the CD icon.
bool CopyCatalogueFiles(const BuildContext& ctx, const std::string& dataFolder, const std::string& buildFolder);

// Every catalogue file in its CD path's folder below the Build folder, under
// its own name. The CD path is disc text (in ctx.CodePage); the folder is made
// under the host's name for the same characters ("..\Caf\xE9" in 1252
// becomes "Café" in UTF-8 on Linux). Checks every record first and
// copies nothing when one fails: one message lists the folders that cannot be
// made (or lead out of the Build folder), one the files that cannot be read.
bool CopyFileListToBuild(const BuildContext& ctx, const std::string& buildFolder);

} // namespace corvane

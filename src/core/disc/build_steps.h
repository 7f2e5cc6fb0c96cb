#pragma once
// The steps of the build that turn a project into the files for the CD.
// Folder arguments are byte texts ending with the host's separator.
#include "core/disc/build_host.h"
#include "core/text/code_page.h"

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

// Whether the file is a Windows library (a PE file marked as a DLL): the
// stand-in "UNRAR.dll" that only carries the name is not.
bool IsWindowsLibrary(const std::string& path);

// A project with RAR support whose program folder holds no RAR library: the
// build fails when an entry is a RAR archive, and otherwise leaves RAR out
// with a notice. Both end with the program folder.
inline constexpr const char* RarLibraryMissingText =
    "This disc needs UNRAR.dll to open its RAR archives, and the program folder holds no such library. "
    "UNRAR.dll is the freely distributable Windows library of the maker of the RAR format (RARLAB, "
    "www.rarlab.com): put its 32-bit UNRAR.dll into the program folder and build again, or take the RAR "
    "archives out of the catalogue. The program folder: ";
inline constexpr const char* RarSupportLeftOutText =
    "RAR support is left out of this disc: no entry is a RAR archive, and the program folder holds no "
    "UNRAR.dll library (the freely distributable Windows library of RARLAB, www.rarlab.com). To ship it, put "
    "its 32-bit UNRAR.dll into the program folder: ";

// Whether a CD path (disc text in the code page) names a place on the disc:
// no drive, no stream, no leading separator and no ".." that climbs above
// the root (text/disc_path.h's CDPathParts).
bool CDPathIsOnDisc(const std::string& cdPath, int codePage);

// Every entry whose CD path is set but names no place on the disc
// ("C:\windows\notepad.exe"), as "title: CD path" lines in the host's text
// (the titles and CD paths are disc texts in the code page); empty when all do.
std::string EntriesOffTheDisc(const DataStore& store, int codePage);

// The message that refuses a build for such entries.
inline constexpr const char* EntriesOffTheDiscText =
    "These entries have a CD path that is not on the disc. A CD path is \"..\\\" followed by the folders and "
    "the file name below the disc's root: change them in the catalogue, then build again.\r\n";

// Every catalogue file in its CD path's folder below the Build folder, under
// its own name. The CD path is disc text (in ctx.CodePage); the folder is made
// under the host's name for the same characters ("..\Caf\xE9" in 1252
// becomes "Café" in UTF-8 on Linux). Checks every record first and
// copies nothing when one fails: one message lists the folders that cannot be
// made (or lead out of the Build folder), one the files that cannot be read.
bool CopyFileListToBuild(const BuildContext& ctx, const std::string& buildFolder);

} // namespace corvane

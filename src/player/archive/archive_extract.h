// Extraction of a zip or RAR archive named by a menu entry, through the
// archive libraries beside the player.
#pragma once

#include <string>
#include <vector>

namespace corvane::player {

struct ExtractResult {
    bool ok = false;
    std::wstring message;             // a sentence for the user when !ok
    std::vector<std::wstring> files;  // files written, relative to the folder, backslashes
};

// Extracts every entry of a zip archive (through UnzDll.dll) or a RAR archive
// (through UNRAR.dll), chosen by the extension ".zip"/".rar" (any case), into
// folder (existing, empty). The DLLs are loaded with LoadLibraryW by their full
// path in programFolder (never the search path), only when needed, and freed after.
ExtractResult ExtractArchive(const std::wstring& programFolder, const std::wstring& archive, const std::wstring& folder);

}  // namespace corvane::player

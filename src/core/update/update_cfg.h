#pragma once
// "update.cfg": the hand-over from the update check to the updater, written
// into the program folder.
#include "core/project/custom_error.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace corvane {

struct UpdateCfg {
    std::string AppName;
    std::string Url;
    bool Silent = false;
};

// The file's bytes: three sections of a tag line and a value line,
// separated by one empty line, every line ended by CR LF.
std::string ComposeUpdateCfg(const UpdateCfg& cfg);
// Replaces the file; false with the reason in error.
bool WriteUpdateCfg(const std::filesystem::path& path, const UpdateCfg& cfg, CustomError& error);

// Reads "[APP Name]", "[URL]" and "[SILENT]" in this order, each after the
// previous value; a missing tag keeps the start value. False with the
// conversion error when the "[SILENT]" value is not a whole number.
bool ReadUpdateCfg(std::string_view text, UpdateCfg& cfg, CustomError& error);
// The same from a file; false when it cannot be read.
bool LoadUpdateCfg(const std::filesystem::path& path, UpdateCfg& cfg, CustomError& error);

// The file name a download is saved under: the URL's last path component
// ("/" and "\" both separate, doubled separators count once). Empty when the
// URL names no file ("", ".", ".." or a trailing separator).
std::string DownloadFileName(std::string_view url);

// The folder inside the program folder where downloads are saved, under the
// name DownloadFileName gives: a download never takes a place in the program
// folder itself.
inline constexpr const char* DownloadFolderName = "Downloads";

// True for the names of the programs in the program folder and of the files
// they deliver or read there ("Menu.exe", "update.cfg", ...), compared as
// Windows does: case-insensitive, trailing dots and blanks ignored. A
// download of such a name is refused: it cannot be the setup program.
bool IsProgramFolderFile(std::string_view name);

} // namespace corvane

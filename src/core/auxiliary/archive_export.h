#pragma once
// Export of the catalogue to the data file of the Garnet for Windows archive
// program: one tab-separated, quoted line per record, appended to its file.
#include <filesystem>
#include <string>
#include <string_view>

namespace corvane {

class ApplicationRecord;
class DataStore;
class ProgressSink;
class ProjectConfig;

// The caption every line carries: the string value of the last "Caption ="
// line of the menu file (a button's, when one comes after the window's),
// read and decoded as the build reads the file's strings, long titles and
// quotes included. Lines whose value is not a string are passed over; empty
// when there is none. It comes back as the disc's Windows-1252 text, like the
// catalogue's texts beside it, "?" for a character that code page lacks.
std::string ReadMenuCaption(std::string_view menuFile);

// Reads the caption from the project folder's "Menutemp.cfg", or from its
// "Menu.cfg" when there is no working copy. False when neither can be read.
bool LoadMenuCaption(const std::string& projectFolder, std::string& caption);

// '"' caption TAB category TAB title TAB description-without-CRLF TAB '"' CR LF
std::string ArchiveLine(const std::string& caption, const ApplicationRecord& record);
// One line per record in list order, whether it is shown in the menu or not.
// The progress counts the records; when it is cancelled the lines stop
// short, and cancelled tells so.
std::string ArchiveLines(const std::string& caption, const DataStore& store, ProgressSink* progress = nullptr,
                         bool* cancelled = nullptr);

enum class ArchiveExportResult {
    Finished,           // every line was appended
    CannotOpenDataFile, // the data file could not be opened for writing; nothing written
    Failed,             // no menu file, or the write failed (the file is left as it was)
    Cancelled,          // stopped by the progress's Cancel; nothing written
};

// Appends to the end of an existing file; never creates or truncates it.
ArchiveExportResult AppendToDataFile(const std::filesystem::path& dataFile, std::string_view bytes);

// The whole export: caption, lines, append. The lines are made in full
// before the one append, so a cancelled export leaves the file as it was.
ArchiveExportResult ExportToArchive(const ProjectConfig& project, const DataStore& store,
                                    const std::filesystem::path& dataFile, ProgressSink* progress = nullptr);

// The program's texts for the export.
namespace ArchiveMessages {
inline constexpr const char* NoFile = "Please Select a Garnet For Windows data file to Process";
inline constexpr const char* CannotOpen = "Unable to open the Garnet for Windows Data File";
inline constexpr const char* Finished = "Processing Finished";
inline constexpr const char* Failed = "Error processing";
} // namespace ArchiveMessages

} // namespace corvane

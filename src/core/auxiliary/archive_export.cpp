/*
 * Turns the catalogue into text lines and appends them to an existing data file. ExportToArchive
 * drives the work: LoadMenuCaption supplies the one caption shared by the lines, ArchiveLines
 * builds the whole text in memory through ArchiveLine, and AppendToDataFile does the writing. No
 * state is kept between calls. A menu file that cannot be read, or a cancel, ends the export
 * before the data file is opened.
 */
#include "core/auxiliary/archive_export.h"

#include "core/designer/form_text.h"
#include "core/text/code_page.h"
#include "core/text/form_string.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "core/util/file_util.h"
#include "core/util/progress.h"
#include "core/util/text.h"

#include <cstdio>
#include <system_error>

namespace corvane {

std::string ReadMenuCaption(std::string_view menuFile)
{
    std::string caption;
    const std::vector<std::string> lines = SplitLines(menuFile);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        size_t at = line.find("Caption");
        if (at == std::string::npos)
            continue;
        // The word may stand anywhere in the line, but after its seven letters just blanks may
        // come before the '='. "ButtonCaption =" therefore counts and "Captions =" does not.
        size_t equals = line.find_first_not_of(' ', at + 7);
        if (equals == std::string::npos || line[equals] != '=')
            continue;
        // The value as the build reads the file's strings; the rows of a
        // long value are not looked at again.
        size_t lastRow = i;
        if (auto value = ReadFormStringValue(lines, i, equals + 1, &lastRow)) {
            caption = std::move(*value);
            i = lastRow;
        }
    }
    // The menu file's text is Unicode; the archive program's file holds the
    // disc's 8-bit text beside the catalogue's.
    std::string bytes;
    const std::u16string units = Utf16OfFormText(caption);
    for (size_t k = 0; k < units.size(); ++k) {
        const int b = UnicodeToCp1252(units[k]);
        bytes += b < 0 ? '?' : static_cast<char>(b);
        // A surrogate pair is two units, so 'a', a pair and 'b' make four units but three bytes.
        // An unpaired unit skips nothing.
        if (units[k] >= 0xD800 && units[k] <= 0xDBFF && k + 1 < units.size() && units[k + 1] >= 0xDC00 &&
            units[k + 1] <= 0xDFFF)
            ++k; // one character, one mark
    }
    return bytes;
}

bool LoadMenuCaption(const std::string& projectFolder, std::string& caption)
{
    std::error_code ec;
    fs::path working = ToPath(projectFolder + "Menutemp.cfg");
    // Existence alone decides, and an error while asking counts as absent. The names are joined on
    // directly, so projectFolder must end in a separator.
    fs::path file = fs::exists(working, ec) ? working : ToPath(projectFolder + "Menu.cfg");
    std::string bytes;
    if (!ReadFileBytes(file, bytes))
        return false;
    caption = ReadMenuCaption(bytes);
    return true;
}

// Drops CR LF pairs and puts nothing in their place: "one\r\ntwo" becomes "onetwo". A CR or LF
// standing alone is kept.
static std::string withoutLineBreaks(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

std::string ArchiveLine(const std::string& caption, const ApplicationRecord& record)
{
    std::string line = "\"";
    line += caption;
    line += '\t';
    line += record.GetCategory();
    line += '\t';
    line += record.GetTitle();
    line += '\t';
    line += withoutLineBreaks(record.GetDescription());
    line += '\t';
    line += "\"\r\n";
    return line;
}

std::string ArchiveLines(const std::string& caption, const DataStore& store, ProgressSink* progress,
                         bool* cancelled)
{
    std::string lines;
    const auto& records = store.Records();
    if (progress)
        progress->SetRange(0, int(records.size()));
    int done = 0;
    for (const auto& record : records) {
        // Asked before each record, so a cancel that comes during the last one goes unnoticed and
        // the export counts as complete.
        if (progress && progress->Cancelled()) {
            if (cancelled)
                *cancelled = true;
            return lines;
        }
        lines += ArchiveLine(caption, *record);
        if (progress)
            progress->SetPosition(++done);
    }
    if (cancelled)
        *cancelled = false;
    return lines;
}

ArchiveExportResult AppendToDataFile(const fs::path& dataFile, std::string_view bytes)
{
    // "r+" opens for writing without creating or truncating the file.
    std::FILE* f = OpenFile(dataFile, "r+b");
    if (!f)
        return ArchiveExportResult::CannotOpenDataFile;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    // -1 marks an unknown end; nothing is written then, and the cut below is skipped.
    long before = ok ? std::ftell(f) : -1;
    ok = ok && before >= 0;
    if (ok && !bytes.empty())
        ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The calls stand left of "&& ok" so that they run after an earlier failure too; otherwise the
    // file would stay open.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok && before >= 0) {
        // A half-written export would leave the archive with a broken last
        // record; cut the file back to where it ended.
        std::error_code ec;
        // Done after fclose, so no buffered bytes can land behind the cut. With 1000 bytes before
        // and 300 written before the failure, the file returns to 1000. An error here is ignored,
        // as the result is Failed already.
        fs::resize_file(dataFile, static_cast<std::uintmax_t>(before), ec);
    }
    return ok ? ArchiveExportResult::Finished : ArchiveExportResult::Failed;
}

ArchiveExportResult ExportToArchive(const ProjectConfig& project, const DataStore& store, const fs::path& dataFile,
                                    ProgressSink* progress)
{
    std::string caption;
    if (!LoadMenuCaption(project.GetProjectFolder(), caption))
        return ArchiveExportResult::Failed;
    bool cancelled = false;
    const std::string lines = ArchiveLines(caption, store, progress, &cancelled);
    if (cancelled)
        return ArchiveExportResult::Cancelled;
    // With no records the text is empty, yet the file is still opened, so CannotOpenDataFile
    // remains possible.
    return AppendToDataFile(dataFile, lines);
}

} // namespace corvane

/*
 * Ties ".cdprj" files to the program in two independent ways. Register writes registry keys
 * through the store it is given, while RegisterFreedesktop builds two texts and hands them to
 * writeIfDifferent, which leaves matching files alone. The program path is quoted differently in
 * each, as the two command formats have their own rules.
 */
#include "core/auxiliary/file_association.h"

#include "core/util/file_util.h"

#include <exception>
#include <system_error>

namespace corvane {

bool FileAssociation::Register(AssociationStore& store, const std::string& programPath)
{
    try {
        // Deepest first, as a registry key with subkeys may refuse deletion.
        store.DeleteKey("Applications\\CDCorvane.exe\\shell\\open\\command");
        store.DeleteKey("Applications\\CDCorvane.exe\\shell\\open");
        store.DeleteKey("Applications\\CDCorvane.exe\\shell");
        store.DeleteKey("Applications\\CDCorvane.exe");
        // This value names the key that holds the icon and the command, so the text must match the
        // "Corvane file" paths below.
        store.WriteDefaultValue(".cdprj", "Corvane file");
        store.WriteDefaultValue("Corvane file\\DefaultIcon", programPath + ",3");
        // Both quote pairs are needed: without them a path with blanks would split into several
        // arguments.
        store.WriteDefaultValue("Corvane file\\shell\\open\\command", "\"" + programPath + "\" \"%1\"");
        return store.Flush();
    } catch (const std::exception&) {
        // Nothing is rolled back: keys deleted or written before the exception stay that way.
        return false;
    }
}

std::string FileAssociation::MimeTypeXml()
{
    // The type name must equal the one in DesktopEntry, since the desktop finds the program for a
    // file through it.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"application/x-corvane-project\">\n"
           "    <comment>Corvane file</comment>\n"
           "    <glob pattern=\"*.cdprj\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

std::string FileAssociation::QuoteExecArgument(const std::string& argument)
{
    // Inside the quotes '"', '`', '$' and '\' take a backslash; the entry's
    // own string escaping then doubles every backslash, and '%' is a field
    // code unless doubled.
    std::string quoted = "\"";
    for (char c : argument) {
        switch (c) {
        case '"': quoted += "\\\\\""; break;
        case '`': quoted += "\\\\`"; break;
        case '$': quoted += "\\\\$"; break;
        // One backslash becomes four, two for the quoting and each of those doubled; '$' becomes
        // two backslashes and '$'.
        case '\\': quoted += "\\\\\\\\"; break;
        case '%': quoted += "%%"; break;
        default: quoted += c; break;
        }
    }
    quoted += '"';
    return quoted;
}

std::string FileAssociation::DesktopEntry(const std::string& programPath)
{
    // The %f stays outside the quoted path, as a field code is not expanded inside quotes.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Corvane\n"
           "Comment=Corvane file\n"
           "Exec=" + QuoteExecArgument(programPath) + " %f\n"
           "MimeType=application/x-corvane-project;\n"
           "NoDisplay=true\n"
           "Terminal=false\n";
}

static bool writeIfDifferent(const fs::path& file, const std::string& content, bool& changed)
{
    std::string old;
    // A file that cannot be read counts as different and is written.
    if (ReadFileBytes(file, old) && old == content)
        return true;
    std::error_code ec;
    // An error here is not checked, because the write that follows then fails and reports it.
    fs::create_directories(file.parent_path(), ec);
    if (!WriteFileReplacing(file, content))
        return false;
    changed = true;
    return true;
}

bool FileAssociation::RegisterFreedesktop(const fs::path& dataHome, const std::string& programPath, bool* changed)
{
    bool any = false;
    bool ok = writeIfDifferent(dataHome / "mime" / "packages" / MimeFileName, MimeTypeXml(), any);
    // The call comes before "&& ok" so the entry is tried even when the first file failed; the
    // result can then be false with *changed true.
    ok = writeIfDifferent(dataHome / "applications" / DesktopFileName, DesktopEntry(programPath), any) && ok;
    if (changed)
        *changed = any;
    return ok;
}

} // namespace corvane

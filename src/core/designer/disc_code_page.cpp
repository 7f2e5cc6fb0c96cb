#include "core/designer/disc_code_page.h"

#include "core/text/disc_language.h"
#include "core/util/file_util.h"

#include <system_error>

namespace corvane {

int DiscCodePage(const MenuDocument& doc) { return CharsetCodePage(doc.Window().Font().charset); }

int MenuFileDiscCodePage(const std::filesystem::path& menuFile)
{
    std::string bytes;
    if (!ReadFileBytes(menuFile, bytes))
        return DefaultDiscCodePage;
    MenuDocument doc;
    CustomError ignored;
    // A read that stops early has applied the window's own properties
    // already: they come before its first object.
    ReadMenuForm(doc, bytes, ignored);
    return DiscCodePage(doc);
}

std::filesystem::path ProjectMenuFile(const std::string& projectFolder)
{
    const std::string folder = IncludeTrailingSeparator(projectFolder);
    const fs::path working = ToPath(folder + "Menutemp.cfg");
    std::error_code ec;
    return fs::is_regular_file(working, ec) ? working : ToPath(folder + "Menu.cfg");
}

int ProjectDiscCodePage(const std::string& projectFolder)
{
    if (projectFolder.empty())
        return DefaultDiscCodePage;
    return MenuFileDiscCodePage(ProjectMenuFile(projectFolder));
}

bool SetProjectDiscCodePage(const std::string& projectFolder, int codePage, CustomError& error)
{
    int charset = 0;
    if (!CodePageCharset(codePage, charset)) {
        error.SetError("no character set names code page " + std::to_string(codePage));
        return false;
    }
    const fs::path source = ProjectMenuFile(projectFolder);
    std::string bytes;
    if (!ReadFileBytes(source, bytes)) {
        error.SetError("cannot read " + FromPath(source));
        return false;
    }
    MenuDocument doc;
    if (!ReadMenuForm(doc, bytes, error))
        return false;
    // A window that names the code page already (DEFAULT_CHARSET for 1252)
    // keeps its bytes.
    if (DiscCodePage(doc) == codePage)
        return true;
    PropertyValue value;
    value.number = charset;
    doc.Window().SetValue("Font.Charset", value);
    const fs::path target = ToPath(IncludeTrailingSeparator(projectFolder) + "Menutemp.cfg");
    if (!WriteFileReplacing(target, ComposeMenuForm(doc))) {
        error.SetError("cannot write " + FromPath(target));
        return false;
    }
    return true;
}

} // namespace corvane

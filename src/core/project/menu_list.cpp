/*
 * Finds the menu templates in the program's "Examples" folder and copies the chosen one into a
 * project, with both paths built from the same folder text.
 */
#include "core/project/menu_list.h"

#include "core/project/project_config.h"
#include "core/util/file_util.h"
#include "core/util/text.h"

#include <algorithm>
#include <system_error>

namespace corvane {

MenuList::MenuList(std::string programFolder) : ProgramFolder_(std::move(programFolder)) {}

std::string MenuList::TemplatesFolder() const
{
    return IncludeTrailingSeparator(ProgramFolder_) + "Examples" + PathSeparator();
}

bool MenuList::ListTemplates(std::vector<std::string>& list) const
{
    std::error_code ec;
    // With an error code, a missing folder is reported in ec instead of thrown, and listing goes
    // on to the sort.
    fs::directory_iterator it(ToPath(TemplatesFolder()), ec);
    if (!ec) {
        // Every entry whose name ends in ".cfg" in any case counts, folders
        // included, as a wildcard search would find them.
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            std::string name = FromPath(it->path().filename());
            // "Blue.CFG" is listed as "Blue".
            if (name.size() >= 4 && EndsWithText(name, ".cfg"))
                list.push_back(name.substr(0, name.size() - 4));
            if (ec)
                break;
        }
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    return true;
}

std::string MenuList::TemplatePath(const std::string& name) const
{
    return TemplatesFolder() + name + ".cfg";
}

bool MenuList::ApplyTemplate(const ProjectConfig& project) const
{
    // The folder and "Menu.cfg" are joined directly, so the project folder must already end in a
    // separator.
    return CopyFileOverwrite(ToPath(TemplatePath(project.GetMenuType())),
                             ToPath(project.GetProjectFolder() + "Menu.cfg"));
}

} // namespace corvane

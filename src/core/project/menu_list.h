#pragma once
// The menu templates: ready-made menu window files in the program's
// "Examples" folder. A template's name is its file name without ".cfg".
#include "core/project/custom_error.h"

#include <string>
#include <vector>

namespace corvane {

class ProjectConfig;

class MenuList {
public:
    // programFolder is the folder of the running program (with or without a
    // trailing separator).
    explicit MenuList(std::string programFolder);

    // Appends the names of all templates to the list and sorts the whole list
    // without regard to case. A missing or empty folder adds nothing; always
    // true.
    bool ListTemplates(std::vector<std::string>& list) const;
    // Program folder + "Examples" + separator + name + ".cfg".
    std::string TemplatePath(const std::string& name) const;
    // Copies the project's template (its MenuType) to the project folder's
    // "Menu.cfg", replacing it. False when the copy failed (no such template).
    bool ApplyTemplate(const ProjectConfig& project) const;

    // Nothing here fails in a way worth reporting, so it stays empty; the
    // wizard shows it when listing yields nothing.
    const CustomError& Error() const { return Error_; }

private:
    std::string TemplatesFolder() const;

    std::string ProgramFolder_;
    CustomError Error_;
};

} // namespace corvane

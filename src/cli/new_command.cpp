// corvane-cli new NAME --folder DIR [--search DIR] [--template NAME] [--file-types EXE,TXT,...]
#include "cli/build_command.h"
#include "cli/cli_support.h"
#include "cli/command.h"

#include "core/project/data_store.h"
#include "core/project/menu_list.h"
#include "core/project/new_project.h"
#include "core/project/project_config.h"
#include "core/project/string_validation.h"
#include "core/util/file_util.h"
#include "core/util/sorted_text_list.h"
#include "core/util/text.h"

#include <ostream>
#include <system_error>

namespace corvane::cli {

namespace {

const char* const Usage = "usage: corvane-cli new NAME --folder DIR [--search DIR] [--template NAME] "
                          "[--file-types EXE,TXT,...]\n";

// The template the wizard offers first: "List" when there is one, else the
// first in the list, else none.
std::string DefaultTemplate(const std::vector<std::string>& names)
{
    // Hands back the spelling found in the list, not the literal, so a non-empty result is an
    // entry of the list however loosely SameText compares.
    for (const auto& name : names)
        if (SameText(name, "List"))
            return name;
    // An empty list gives an empty name, which runNew passes on to SetMenuType without treating it
    // as an error.
    return names.empty() ? std::string() : names.front();
}

// Works on the text of the path and does not resolve symbolic links. With the working directory
// /work, "out/../games" becomes "/work/games/". Callers append a name directly, so they depend on
// the closing separator.
std::string AbsoluteFolder(const std::string& folder)
{
    // The overload with an error code reports a failing lookup of the working directory through ec
    // instead of throwing.
    std::error_code ec;
    return IncludeTrailingSeparator(FromPath(fs::absolute(ToPath(folder), ec).lexically_normal()));
}

// Checks everything that can be refused first and writes afterwards: arguments, name, template,
// file types and an existing project are settled before the first folder is made, so a refusal
// leaves the disk as it was.
int runNew(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream& err, const RunContext& context)
{
    std::string name, folder, search, templateName, fileTypes;
    // These record that an option was given, which an empty string could not tell apart from an
    // option with an empty value.
    bool haveName = false, haveSearch = false, haveTemplate = false, haveTypes = false;
    bool bad = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and moves the loop's own index past it, so the value
        // is not parsed again. With "Demo --folder out" the option is at index 1, the value at 2,
        // and the loop goes on at 3. An option at the end, or a second one where seen is passed,
        // marks the line as bad.
        auto value = [&](std::string& into, bool* seen) {
            if (i + 1 >= args.size() || (seen && *seen))
                bad = true;
            else
                into = args[++i];
            if (seen)
                *seen = true;
        };
        if (a == "--folder")
            value(folder, nullptr);
        else if (a == "--search")
            value(search, &haveSearch);
        else if (a == "--template")
            value(templateName, &haveTemplate);
        else if (a == "--file-types")
            value(fileTypes, &haveTypes);
        else if (!haveName && !a.empty() && a[0] != '-') {
            // A second bare word fails the haveName test and ends in the last branch as bad usage,
            // like an unknown option.
            name = a;
            haveName = true;
        } else
            bad = true;
    }
    // An empty folder stands for both a missing --folder and one given as "".
    if (bad || !haveName || folder.empty()) {
        err << Usage;
        return ExitUsage;
    }

    // The name becomes the project's file and folder names.
    if (name.empty() || StringValidation::ForNames().Validate(name) != name) {
        err << "corvane-cli: the project name '" << name
            << "' cannot be used: it must not be empty nor hold any of "
            << StringValidation::ForNames().ForbiddenCharacters() << "\n";
        return ExitFailed;
    }

    // The same folder serves for listing the templates, as the default search folder and for
    // CreateProjectFiles, so the template checked here and the one asked for later refer to one
    // place.
    const std::string programFolder = BuildProgramFolder(context);
    std::vector<std::string> templates;
    MenuList(programFolder).ListTemplates(templates);
    // A template named by the user must match a listed name exactly; DefaultTemplate compares
    // through SameText instead.
    if (haveTemplate) {
        bool found = false;
        for (const auto& t : templates)
            found = found || t == templateName;
        if (!found) {
            err << "corvane-cli: there is no template '" << templateName << "' in "
                << MenuList(programFolder).TemplatePath(templateName) << "\n";
            return ExitFailed;
        }
    } else {
        templateName = DefaultTemplate(templates);
    }

    // Filled in memory only. The name and the folder have to be set before ProjectFilePath is
    // asked for the path further down.
    ProjectConfig project;
    project.SetName(name);
    project.SetProjectFolder(AbsoluteFolder(folder) + name + PathSeparator());
    project.SetSearchDirectory(haveSearch ? AbsoluteFolder(search) : programFolder);
    project.SetMenuType(templateName);
    // No entry yet, so no RAR archive: RAR support is off until one is there.
    project.SetHasRarSupport(false);
    // Without the option the project keeps the file types a new ProjectConfig starts with.
    if (haveTypes) {
        SortedTextList types;
        size_t start = 0;
        // The bound includes the size itself so that a trailing comma yields one last empty piece.
        // "EXE, TXT," has size 9: the pieces start at 0, 4 and 9 and trim to "EXE", "TXT" and "",
        // the last is dropped, and start becomes 10, which ends the loop before substr could
        // throw.
        while (start <= fileTypes.size()) {
            size_t comma = fileTypes.find(',', start);
            if (comma == std::string::npos)
                comma = fileTypes.size();
            const std::string type = Trim(fileTypes.substr(start, comma - start));
            if (!type.empty())
                types.Add(type);
            start = comma + 1;
        }
        // Reached with input such as "" or ",", where each piece trims to nothing.
        if (types.Count() == 0) {
            err << "corvane-cli: --file-types needs at least one type\n" << Usage;
            return ExitUsage;
        }
        project.SetFileTypes(types);
    }

    const std::string projectFile = ProjectFilePath(project);
    std::error_code ec;
    // Must come before CreateProjectFiles, so that a project already there is reported and left as
    // it is.
    if (fs::exists(ToPath(projectFile), ec)) {
        err << "corvane-cli: a project of that name already exists: " << projectFile << "\n";
        return ExitFailed;
    }

    // The folder the project's own folder goes into is made when missing.
    fs::create_directories(ToPath(AbsoluteFolder(folder)), ec);
    DataStore catalogue;
    if (!CreateProjectFiles(project, catalogue, programFolder)) {
        // Two objects can hold the reason. The project's error wins when it has text, otherwise
        // the catalogue's is taken; errorText turns a null error into "", and then the colon is
        // left out too.
        const std::string reason = errorText(project.Error() && !project.Error()->Text().empty() ? project.Error()
                                                                                                 : catalogue.Error());
        err << "corvane-cli: cannot create the project " << projectFile << (reason.empty() ? "" : ": ") << reason
            << "\n";
        return ExitFailed;
    }
    out << "The project was created at: " << projectFile << "\n";
    return ExitOk;
}

} // namespace

// A namespace-scope object, so its constructor runs without a call from main. It passes on the
// address of runNew, which has no external linkage. The option list here repeats the one in Usage,
// so both need changing together.
static Registrar reg{{"new",
                      "  new NAME --folder DIR [--search DIR] [--template NAME] [--file-types EXE,TXT,...]\n"
                      "                         create the project DIR/NAME/NAME.cdprj with an empty catalogue and\n"
                      "                         the template's Menu.cfg (default template: List; default search\n"
                      "                         folder: the program folder, as the New Project wizard)",
                      &runNew,
                      "new NAME --folder DIR [--search DIR] [--template NAME] [--file-types EXE,TXT,...]\n"
                      "  Writes the project folder DIR/NAME with the project file NAME.cdprj, an empty\n"
                      "  catalogue NAME.cdc and the template's Menu.cfg; \"The project was created at: ...\"\n"
                      "  goes to stdout, errors to stderr.\n"
                      "Exit codes: 0 created; 1 a bad name, an unknown template, a project of that name\n"
                      "            already there, or the files cannot be written; 2 bad usage."}};

} // namespace corvane::cli

// corvane-cli project show|write FILE
#include "cli/command.h"
#include "cli/cli_support.h"
#include "cli/json.h"

#include "core/designer/disc_code_page.h"
#include "core/project/project_config.h"
#include "core/util/file_util.h"

#include <istream>
#include <string>
#include <utility>
#include <vector>
#include <ostream>

namespace corvane::cli {

// The code-signing keys and their values.
static std::vector<std::pair<std::string, std::string>> SigningFields(const ProjectConfig& p)
{
    // The names serve as JSON keys and as arguments to ProjectFieldKind, so they must match the
    // ones projectFromJson looks up.
    return {{"SigningCertificate", p.GetSigningCertificate()},
            {"SigningTimestampServer", p.GetSigningTimestampServer()},
            {"SigningDescription", p.GetSigningDescription()},
            {"SigningWebAddress", p.GetSigningWebAddress()},
            {"SigningPasswordVariable", p.GetSigningPasswordVariable()}};
}

// The counterpart of projectFromJson: a field added here needs its line there to survive a show
// followed by a write. Version and Modified are the exceptions, as they are printed but not read
// back. The fields given the code page here are given it there too.
static Json projectToJson(const ProjectConfig& p, int codePage)
{
    Json o = Json::object();
    o["Version"] = JsonText(p.Version());
    o["Name"] = JsonText(ProjectFieldKind("Name"), p.GetName());
    o["ProjectFolder"] = JsonText(ProjectFieldKind("ProjectFolder"), p.GetProjectFolder());
    o["IconFile"] = JsonText(ProjectFieldKind("IconFile"), p.GetIconFile());
    o["SearchDirectory"] = JsonText(ProjectFieldKind("SearchDirectory"), p.GetSearchDirectory());
    o["FileTypes"] = JsonTextArray(ProjectFieldKind("FileTypes"), p.FileTypes().Items(), codePage);
    o["Categories"] = JsonTextArray(ProjectFieldKind("Categories"), p.Categories().Items(), codePage);
    o["MenuType"] = JsonText(ProjectFieldKind("MenuType"), p.GetMenuType());
    o["HasZipSupport"] = p.GetHasZipSupport();
    o["HasRarSupport"] = p.GetHasRarSupport();
    o["AutoAssignPicture"] = p.GetAutoAssignPicture();
    o["IncludeDirectoryInName"] = p.GetIncludeDirectoryInName();
    o["AboutTxtAsExeDescription"] = p.GetAboutTxtAsExeDescription();
    o["DoNotListAboutTxtFiles"] = p.GetDoNotListAboutTxtFiles();
    o["Language"] = JsonText(ProjectFieldKind("Language"), p.Language(), codePage);
    o["ProjectType"] = p.ProjectType();
    o["SearchSubDirectories"] = p.GetSearchSubDirectories();
    // In the disc's code page, as "Autorun.inf" gets them.
    o["DiscLabel"] = JsonText(ProjectFieldKind("DiscLabel"), p.GetDiscLabel(), codePage);
    o["AutoPlayText"] = JsonText(ProjectFieldKind("AutoPlayText"), p.GetAutoPlayText(), codePage);
    // As in the file: only while a certificate is set.
    if (!p.GetSigningCertificate().empty()) {
        // Without a certificate these keys are absent from the object, not present with empty
        // values.
        for (const auto& [key, value] : SigningFields(p))
            o[key] = JsonText(ProjectFieldKind(key), value);
    }
    // Describes the object in memory as Load left it, not something compared with the file on
    // disk.
    o["Modified"] = p.IsModified();
    return o;
}

// Applies the keys present in the object; throws std::runtime_error on a
// value of the wrong type.
static void projectFromJson(const Json& o, ProjectConfig& p, int codePage)
{
    // In each of these lines a missing key gives no value, so the setter is not called and the
    // project keeps what it had.
    if (auto v = jsonString(o, "Name", ProjectFieldKind("Name"))) p.SetName(*v);
    if (auto v = jsonString(o, "ProjectFolder", ProjectFieldKind("ProjectFolder"))) p.SetProjectFolder(*v);
    if (auto v = jsonString(o, "IconFile", ProjectFieldKind("IconFile"))) p.SetIconFile(*v);
    if (auto v = jsonString(o, "SearchDirectory", ProjectFieldKind("SearchDirectory"))) p.SetSearchDirectory(*v);
    // The array replaces the project's whole list; nothing is merged with the types it held
    // before.
    if (auto v = jsonStringArray(o, "FileTypes", ProjectFieldKind("FileTypes"), codePage)) {
        SortedTextList list;
        for (const auto& s : *v) list.Add(s);
        p.SetFileTypes(list);
    }
    if (auto v = jsonStringArray(o, "Categories", ProjectFieldKind("Categories"), codePage)) {
        SortedTextList list;
        for (const auto& s : *v) list.Add(s);
        p.SetCategories(list);
    }
    if (auto v = jsonString(o, "MenuType", ProjectFieldKind("MenuType"))) p.SetMenuType(*v);
    if (auto v = jsonBool(o, "HasZipSupport")) p.SetHasZipSupport(*v);
    if (auto v = jsonBool(o, "HasRarSupport")) p.SetHasRarSupport(*v);
    if (auto v = jsonBool(o, "AutoAssignPicture")) p.SetAutoAssignPicture(*v);
    if (auto v = jsonBool(o, "IncludeDirectoryInName")) p.SetIncludeDirectoryInName(*v);
    if (auto v = jsonBool(o, "AboutTxtAsExeDescription")) p.SetAboutTxtAsExeDescription(*v);
    if (auto v = jsonBool(o, "DoNotListAboutTxtFiles")) p.SetDoNotListAboutTxtFiles(*v);
    if (auto v = jsonString(o, "Language", ProjectFieldKind("Language"), codePage)) p.SetLanguage(*v);
    if (auto v = jsonInteger(o, "ProjectType")) p.SetProjectType(static_cast<int>(*v));
    if (auto v = jsonBool(o, "SearchSubDirectories")) p.SetSearchSubDirectories(*v);
    // The signing keys are taken one by one, even when no certificate is among them, although
    // projectToJson prints them only together with a certificate.
    if (auto v = jsonString(o, "SigningCertificate", ProjectFieldKind("SigningCertificate"))) p.SetSigningCertificate(*v);
    if (auto v = jsonString(o, "SigningTimestampServer", ProjectFieldKind("SigningTimestampServer")))
        p.SetSigningTimestampServer(*v);
    if (auto v = jsonString(o, "SigningDescription", ProjectFieldKind("SigningDescription"))) p.SetSigningDescription(*v);
    if (auto v = jsonString(o, "SigningWebAddress", ProjectFieldKind("SigningWebAddress"))) p.SetSigningWebAddress(*v);
    if (auto v = jsonString(o, "SigningPasswordVariable", ProjectFieldKind("SigningPasswordVariable")))
        p.SetSigningPasswordVariable(*v);
    // Has to use the same code page as projectToJson, or a label holding characters beyond ASCII
    // could change between show and write.
    if (auto v = jsonString(o, "DiscLabel", ProjectFieldKind("DiscLabel"), codePage)) p.SetDiscLabel(*v);
    if (auto v = jsonString(o, "AutoPlayText", ProjectFieldKind("AutoPlayText"), codePage)) p.SetAutoPlayText(*v);
}

// Reads one JSON object from the stream; on failure writes the reason and
// returns nullopt.
std::optional<Json> readObject(std::istream& in, std::ostream& err)
{
    std::string error;
    // Takes the whole input before parsing, so at a terminal the command waits until the input is
    // ended.
    auto doc = ParseJson(readAll(in), error);
    if (!doc) {
        err << "corvane-cli: bad JSON: " << error << "\n";
        return std::nullopt;
    }
    // Text such as [] or 3 is valid JSON and passes the parser, but it has no keys for the caller
    // to look up.
    if (!doc->is_object()) {
        err << "corvane-cli: bad JSON: expected one object\n";
        return std::nullopt;
    }
    return doc;
}

// Removes line breaks from the end and keeps those inside: "a\nb\r\n" gives "a\nb". A null error
// gives "", so callers can pass on Error() without testing it.
static std::string firstLine(const CustomError* e)
{
    if (!e)
        return "";
    std::string t = e->Text();
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r'))
        t.pop_back();
    return t;
}

// The externally linked way to the static helper above; the new and search commands build their
// messages with it too.
std::string errorText(const CustomError* e) { return firstLine(e); }

// The code page is a property of the folder the project file is in, not of the file. A bare name
// such as "Demo.cdprj" has no folder part, so the current folder "." is asked.
int discCodePageBeside(const std::string& file)
{
    const std::string folder = ExtractFilePath(file);
    return ProjectDiscCodePage(folder.empty() ? std::string(".") : folder);
}

// Handles both subcommands. Show loads, converts and prints; write reads stdin, converts and
// saves. Each works on a local ProjectConfig, so a failure halfway has no effect beyond this call.
static int runProject(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err, const RunContext&)
{
    // The size is tested first because args[0] and args[1] are read without further checks from
    // here on.
    if (args.size() != 2 || (args[0] != "show" && args[0] != "write")) {
        err << "usage: corvane-cli project show FILE | project write FILE\n";
        return ExitUsage;
    }
    if (args[0] == "show") {
        ProjectConfig p;
        // Nothing goes to stdout until the load has succeeded, so a caller reading the output does
        // not get half an object.
        if (!p.Load(args[1])) {
            err << errorText(p.Error()) << "\n";
            return ExitFailed;
        }
        out << DumpJson(projectToJson(p, discCodePageBeside(args[1]))) << "\n";
        return ExitOk;
    }
    auto doc = readObject(in, err);
    if (!doc)
        return ExitUsage;
    // Starts from a new project and does not load an existing FILE. A write is therefore a
    // replacement: a key left out returns to its starting value, not to the one the old file had.
    ProjectConfig p;
    // Converting can throw after some setters have already run. Those changes are in p alone, and
    // returning here, before Save, leaves FILE untouched.
    try {
        projectFromJson(*doc, p, discCodePageBeside(args[1]));
    } catch (const std::exception& e) {
        err << "corvane-cli: bad JSON: " << e.what() << "\n";
        return ExitUsage;
    }
    // Failing to write gives exit code 1, while trouble with the input gives 2, so scripts can
    // tell the two apart.
    if (!p.Save(args[1])) {
        err << errorText(p.Error()) << "\n";
        return ExitFailed;
    }
    return ExitOk;
}

// The help promises that unknown keys are ignored; this holds because projectFromJson asks for
// keys by name and does not walk through the object.
static Registrar reg{{"project",
                      "  project show FILE      print the project file as JSON\n"
                      "  project write FILE     write a project file from JSON on stdin",
                      &runProject,
                      "project show FILE\n"
                      "  Writes the project file as one JSON object to stdout; changes no file.\n"
                      "project write FILE\n"
                      "  Reads one JSON object from stdin and writes FILE as a project file (replacing it in\n"
                      "  one step); keys left out keep a new project's values, unknown keys are ignored.\n"
                      "Errors go to stderr.\n"
                      "Exit codes: 0 done; 1 FILE cannot be read (show) or written (write);\n"
                      "            2 bad usage, bad JSON or a value of the wrong type (nothing is written)."}};

} // namespace corvane::cli

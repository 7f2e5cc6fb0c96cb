/*
 * Keeps the entry numbers stored in menu buttons in step with the catalogue's included entries.
 * Callers take the included entries before and after a change, turn the two lists into a table
 * from old to new place, and have it applied to an open document or a menu file. The file variant
 * loads a document, runs the same renumbering, and saves only if a reference moved.
 */
#include "core/designer/entry_references.h"

#include "core/designer/menu_controls.h"
#include "core/designer/menu_form_file.h"
#include "core/project/data_store.h"
#include "core/util/file_util.h"

namespace corvane {

std::vector<const ApplicationRecord*> IncludedEntries(const DataStore& catalogue)
{
    // The pointers refer to records the catalogue owns, so they hold only while those records
    // exist.
    std::vector<const ApplicationRecord*> included;
    for (const auto& record : catalogue.Records())
        if (record->GetIncludeInMenu())
            included.push_back(record.get());
    return included;
}

std::vector<std::string> IncludedPaths(const DataStore& catalogue)
{
    std::vector<std::string> paths;
    for (const ApplicationRecord* record : IncludedEntries(catalogue))
        paths.push_back(record->GetFilePath());
    return paths;
}

bool KeepsEveryPlace(const std::vector<int>& newPlace)
{
    for (size_t i = 0; i < newPlace.size(); ++i)
        if (newPlace[i] != int(i))
            return false;
    return true;
}

bool FollowEntryReferences(MenuDocument& doc, const std::vector<int>& newPlace, std::vector<std::string>& cleared)
{
    bool changed = false;
    doc.ForEachControl([&](FormComponent& control) {
        if (!control.Has("DoAction") || !control.Has("SpecificFile") ||
            control.GetInt("DoAction") != ActionExecuteSpecificFile)
            return;
        const int old = control.GetInt("SpecificFile");
        // With newPlace {1, -1, 0}, a reference to 0 becomes 1, one to 1 becomes -1 and its
        // control is named, and one to 2 becomes 0. Each control is looked up once by its old
        // number, so an already moved reference is not moved again.
        if (old < 0 || old >= int(newPlace.size()) || newPlace[size_t(old)] == old)
            return;
        control.SetInt("SpecificFile", newPlace[size_t(old)]);
        if (newPlace[size_t(old)] < 0)
            cleared.push_back(control.Name());
        changed = true;
    });
    return changed;
}

namespace {

class QuietSink : public FormMessageSink {
public:
    void ShowMessage(const std::string&) override {}
};

} // namespace

bool FollowEntryReferencesInFile(const std::filesystem::path& from, const std::filesystem::path& to,
                               const std::vector<int>& newPlace, std::vector<std::string>& cleared, bool& changed,
                               CustomError& error)
{
    changed = false;
    std::string bytes;
    if (!ReadFileBytes(from, bytes)) {
        error.SetError("cannot read " + FromPath(from));
        return false;
    }
    MenuDocument doc;
    if (!ReadMenuForm(doc, bytes, error))
        return false;
    // Collected apart from cleared, so that a failed save reports no control as cleared.
    std::vector<std::string> gone;
    if (!FollowEntryReferences(doc, newPlace, gone))
        return true;
    QuietSink quiet;
    if (!SaveMenuForm(doc, to, quiet, &error))
        return false;
    changed = true;
    cleared.insert(cleared.end(), gone.begin(), gone.end());
    return true;
}

} // namespace corvane

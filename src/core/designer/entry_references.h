#pragma once
// A button's "Execute a Specific File" names an entry by its place among the
// catalogue's included entries. When the catalogue is sorted, or entries are
// deleted, inserted or left out, the references follow their entries; a
// reference to an entry that is no longer listed is cleared (-1, as when no
// title was chosen) and the control named, so the author can be told.
#include "core/designer/menu_document.h"
#include "core/project/custom_error.h"

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace corvane {

class ApplicationRecord;
class DataStore;

// The included entries in catalogue order: what "SpecificFile" counts. An
// edit in place follows them as they are; a list made anew (a search that
// recreates it) follows them by their File Path.
std::vector<const ApplicationRecord*> IncludedEntries(const DataStore& catalogue);
std::vector<std::string> IncludedPaths(const DataStore& catalogue);

// For each entry of before, its place in after (-1 when it is not there; of
// equal keys, the first).
template <class Key>
std::vector<int> FollowEntries(const std::vector<Key>& before, const std::vector<Key>& after)
{
    std::unordered_map<Key, int> place;
    for (size_t i = 0; i < after.size(); ++i)
        place.emplace(after[i], int(i));
    std::vector<int> newPlace;
    newPlace.reserve(before.size());
    for (const Key& entry : before) {
        const auto found = place.find(entry);
        newPlace.push_back(found == place.end() ? -1 : found->second);
    }
    return newPlace;
}

// Whether newPlace keeps every entry where it was.
bool KeepsEveryPlace(const std::vector<int>& newPlace);

// Renumbers every "Execute a Specific File" reference by newPlace (indexed by
// the old place). A reference outside newPlace (one that named no entry
// before) stays as it is. The names of the controls whose entry is gone are
// appended to cleared. Returns whether anything changed.
bool FollowEntryReferences(MenuDocument& doc, const std::vector<int>& newPlace, std::vector<std::string>& cleared);

// The same on a menu window file: read from `from`, written to `to` (the
// working copy) only when a reference moved; changed tells whether it was.
// A file that is missing or does not read completely is left as it is
// (false, the reason in error).
bool FollowEntryReferencesInFile(const std::filesystem::path& from, const std::filesystem::path& to,
                               const std::vector<int>& newPlace, std::vector<std::string>& cleared, bool& changed,
                               CustomError& error);

} // namespace corvane

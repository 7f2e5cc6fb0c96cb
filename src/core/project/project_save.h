#pragma once
// Writes the open project to its folder: the project file, the catalogue
// (with the project's switches copied into it) and the working copy of the
// menu window promoted to "Menu.cfg". Shows nothing; the callers announce.
#include "core/project/data_store.h"
#include "core/project/project_config.h"

namespace corvane {

// False when the project file or the catalogue could not be written (the
// reason is in the object's Error()); the working copy is then left alone.
// progress, when given, shows the catalogue's save. Without promoteDesign
// the working copy of the menu window stays as it is (a headless search
// does not commit the design).
bool SaveProjectFiles(ProjectConfig& config, DataStore& store, ProgressSink* progress = nullptr,
                      bool promoteDesign = true);

// RAR support comes with the first RAR archive a search finds: a disc needs
// the RAR maker's library only for those. After a search that added the
// catalogue's entries from firstAdded on, turns the project's RAR support on
// when one of them is a RAR archive; true when it turned it on (it was off).
// A support the author turned off stays off while no search finds another.
bool TurnOnRarSupportAfterSearch(ProjectConfig& config, const DataStore& store, int firstAdded);

} // namespace corvane

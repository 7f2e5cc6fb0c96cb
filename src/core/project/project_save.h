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

} // namespace corvane

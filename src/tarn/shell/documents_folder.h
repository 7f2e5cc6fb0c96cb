#pragma once
// Where the authoring program's folder pickers and new projects start: the
// user's documents folder, never the program's folder (which a packaged
// install cannot write). Projects go into its "Corvane Projects" folder.
//
// While the settings store is redirected (tests), the documents folder is the
// "Documents" folder beside the redirected settings file, so nothing is ever
// written into the user's own home.
#include <QString>

namespace corvane::tarn {

// The documents folder, with native separators and a trailing separator.
QString DocumentsFolder();
// DocumentsFolder() + "Corvane Projects" and a separator; not created.
QString ProjectsFolder();
// ProjectsFolder(), created first when it is missing (the first project or
// open dialog that needs it).
QString CreatedProjectsFolder();

} // namespace corvane::tarn

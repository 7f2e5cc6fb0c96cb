#pragma once
// The New Project command's links to the wizard that describes the new
// project and to the file search that fills its catalogue. The program's
// composition (app/project_pages.cpp) installs both.
#include "tarn/shell/main_window_fwd.h"
#include <functional>

namespace corvane {
class ProjectConfig;
}

namespace corvane::tarn {

namespace NewProjectWizard {

// Runs the wizard on the fresh project; true when the author finished it.
using Runner = std::function<bool(TfrmMain& window, corvane::ProjectConfig& project)>;

// Without a runner the command creates nothing.
void SetRunner(Runner runner);
bool Run(TfrmMain& window, corvane::ProjectConfig& project);

} // namespace NewProjectWizard

namespace NewProjectSearch {

// Starts the search of the window's project into its catalogue. completion
// runs on the user-interface thread once the search is over. Until then
// nothing but the search may touch the catalogue's records.
using Starter = std::function<void(TfrmMain& window, std::function<void()> completion)>;

// Replaces how the search runs (an empty starter restores the default, which
// runs it at once on this thread and posts the completion).
void SetStarter(Starter starter);
void Start(TfrmMain& window, std::function<void()> completion);

} // namespace NewProjectSearch

} // namespace corvane::tarn

#pragma once
// The New Project command's link to the file search that fills the new
// project's catalogue.
#include <functional>

class TfrmMain;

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

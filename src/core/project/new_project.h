#pragma once
// The files of a new project, shared by the New Project command and
// "corvane-cli new": the design files an earlier project left in the folder
// go, the project file and its (empty) catalogue are written, and the chosen
// template becomes the project's "Menu.cfg".
#include <functional>
#include <string>

namespace corvane {

class DataStore;
class ProjectConfig;

// save writes the project file and the catalogue and returns false when it
// could not (the authoring program passes its Save command; without one the
// files are written by SaveProjectFiles). False when the save failed. A
// template that cannot be copied leaves the
// project without "Menu.cfg" and is not a failure: the design window then
// starts from nothing.
bool CreateProjectFiles(ProjectConfig& config, DataStore& store, const std::string& programFolder,
                        const std::function<bool()>& save = {});

// The project file of the project's name in its folder.
std::string ProjectFilePath(const ProjectConfig& config);

} // namespace corvane

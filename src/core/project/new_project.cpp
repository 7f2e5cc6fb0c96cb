/*
 * Sets up a project's files in a fixed order: old design files out, project saved, template copied
 * in.
 */
#include "core/project/new_project.h"

#include "core/project/data_store.h"
#include "core/project/menu_list.h"
#include "core/project/project_config.h"
#include "core/project/project_save.h"
#include "core/util/file_util.h"

#include <system_error>

namespace corvane {

bool CreateProjectFiles(ProjectConfig& config, DataStore& store, const std::string& programFolder,
                        const std::function<bool()>& save)
{
    const std::string folder = config.GetProjectFolder();
    std::error_code ec;
    // A folder that held a project before must not hand its design on.
    fs::remove(ToPath(folder + "Menu.cfg"), ec);
    fs::remove(ToPath(folder + "Menutemp.cfg"), ec);
    const bool saved = save ? save() : SaveProjectFiles(config, store);
    // Comes after saving because ProjectConfig::Save creates a missing project folder. It runs
    // even when saving failed, and its own result is dropped.
    MenuList(programFolder).ApplyTemplate(config);
    return saved;
}

std::string ProjectFilePath(const ProjectConfig& config)
{
    return config.GetProjectFolder() + config.GetName() + ".cdprj";
}

} // namespace corvane

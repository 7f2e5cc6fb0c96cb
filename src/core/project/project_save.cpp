#include "core/project/project_save.h"

#include "core/designer/menu_form_file.h"
#include "core/util/file_util.h"

#include <algorithm>
#include <system_error>

namespace corvane {

bool SaveProjectFiles(ProjectConfig& config, DataStore& store, ProgressSink* progress, bool promoteDesign)
{
    const std::string folder = config.GetProjectFolder();
    const std::string name = config.GetName();
    std::error_code ec;
    if (!folder.empty() && !fs::is_directory(ToPath(folder), ec))
        fs::create_directory(ToPath(folder), ec);
    if (!config.Save(ToPath(folder + name + ".cdprj")))
        return false;
    store.SetHasCategories(config.Categories().Count() > 0);
    store.SetHasZipSupport(config.GetHasZipSupport());
    store.SetHasRarSupport(config.GetHasRarSupport());
    store.SetIconFile(config.GetIconFile());
    store.SetBR(true);
    if (!store.Save(ToPath(folder + name + ".cdc"), progress))
        return false;
    // Renaming over "Menu.cfg" replaces it in one step, so a failed rename
    // keeps the saved design. A working copy that does not read completely
    // (damaged outside the program) would replace the design with a part of
    // it: it stays where it is, for the designer to report.
    const fs::path working = ToPath(folder + "Menutemp.cfg");
    std::string design;
    if (promoteDesign && fs::exists(working, ec) && ReadFileBytes(working, design) && IsCompleteMenuForm(design))
        fs::rename(working, ToPath(folder + "Menu.cfg"), ec);
    return true;
}

bool TurnOnRarSupportAfterSearch(ProjectConfig& config, const DataStore& store, int firstAdded)
{
    if (config.GetHasRarSupport())
        return false;
    const auto& records = store.Records();
    for (size_t i = size_t(std::max(0, firstAdded)); i < records.size(); ++i)
        if (IsRarArchive(*records[i])) {
            config.SetHasRarSupport(true);
            return true;
        }
    return false;
}

} // namespace corvane

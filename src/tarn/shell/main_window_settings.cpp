// The link between the main window and the editor settings: what the window
// applies when it is first shown, stores when it goes, and records after a
// save.
#include "tarn/shell/main_window.h"
#include "tarn/shell/documents_folder.h"

#include "core/project/project_config.h"
#include "tarn/shell/editor_settings.h"
#include "tarn/shell/qt_text.h"

#include <QAction>
#include <QDir>

namespace corvane::tarn {

void TfrmMain::ApplyEditorSettings()
{
    ShowSettingsHooks hooks;
    hooks.setNewProjectAtStart = [this](bool show) { NewProjectAtStart_ = show; };
    hooks.applyToolbarLock = [this](bool locked) {
        mnuPopUpLock_->setChecked(locked);
        mnuPopUpLockClick(mnuPopUpLock_);
    };
    ApplyEditorSettingsAtShow(this, mnuRecentProjects_, ProjectsFolder(), hooks);
}

void TfrmMain::StoreEditorSettings()
{
    const QString folder = HostPath::ToQString(ProjectConfig_->GetProjectFolder());
    const QString entry = folder.isEmpty() ? QString() : folder + HostPath::ToQString(ProjectConfig_->GetName());
    StoreEditorSettingsAtHide(this, ProjectsFolder(), entry, mnuPopUpLock_->isChecked());
}

void TfrmMain::AddToRecentProjects(const QString& entry)
{
    EditorSettings settings(ProjectsFolder());
    settings.Load();
    settings.AddRecentFile(entry);
    settings.Save();
    RefreshRecentMenu(settings);
}

void TfrmMain::RefreshRecentMenu(const EditorSettings& settings) { tarn::RefreshRecentMenu(mnuRecentProjects_, settings); }

QString TfrmMain::DefaultProjectFolder() const
{
    EditorSettings settings(ProjectsFolder());
    settings.Load();
    // A stored folder that is gone would leave the dialog somewhere random;
    // the program's folder is no place for projects.
    const QString folder = settings.GetDefaultProjectPath();
    return !folder.isEmpty() && QDir(folder).exists() ? folder : CreatedProjectsFolder();
}

} // namespace corvane::tarn

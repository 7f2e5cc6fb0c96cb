// The New Project command: closes the open project, runs the New Project
// wizard on a fresh project and creates the project it describes.
#include "tarn/shell/new_project_command.h"
#include "tarn/shell/documents_folder.h"

#include "core/catalogue/file_search.h"
#include "core/project/data_store.h"
#include "core/project/new_project.h"
#include "core/project/project_config.h"
#include "core/project/project_save.h"
#include "tarn/shell/editor_settings.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/qt_text.h"
#include "core/util/progress.h"

#include <QPointer>
#include <QTreeWidget>

namespace corvane::tarn {

namespace {

void RunSearchHere(TfrmMain& window, std::function<void()> completion)
{
    corvane::FileSearch search(window.Project(), window.Store());
    search.Execute();
    window.UpdateCommandStates();
    window.ShowProjectName();
    // As a worker's completion would, it arrives after the command is over.
    QPointer<TfrmMain> alive(&window);
    QMetaObject::invokeMethod(
        &window,
        [alive, completion = std::move(completion)] {
            if (alive && completion)
                completion();
        },
        Qt::QueuedConnection);
}

NewProjectSearch::Starter& CurrentStarter()
{
    static NewProjectSearch::Starter starter;
    return starter;
}

NewProjectWizard::Runner& CurrentWizard()
{
    static NewProjectWizard::Runner runner;
    return runner;
}

} // namespace

void NewProjectWizard::SetRunner(Runner runner) { CurrentWizard() = std::move(runner); }

bool NewProjectWizard::Run(TfrmMain& window, corvane::ProjectConfig& project)
{
    return CurrentWizard() && CurrentWizard()(window, project);
}

void NewProjectSearch::SetStarter(Starter starter) { CurrentStarter() = std::move(starter); }

void NewProjectSearch::Start(TfrmMain& window, std::function<void()> completion)
{
    if (CurrentStarter())
        CurrentStarter()(window, std::move(completion));
    else
        RunSearchHere(window, std::move(completion));
}

void TfrmMain::mnuNewProjectClick()
{
    if (IsBusy())
        return;
    CloseDesignWindow();
    if (!AskToSaveChanges())
        return;
    SetStatusText(QStringLiteral("New Project"));

    ExplorerChangeEnabled_ = false;
    tvProjectExplorer_->setCurrentItem(tvProjectExplorer_->topLevelItem(0));
    CloseProjectWindows();

    EditorSettings settings(ProjectsFolder());
    settings.Load();
    if (settings.GetDefaultProjectPath() == ProjectsFolder())
        CreatedProjectsFolder();

    ReplaceProject();
    UpdateCommandStates();
    ProjectConfig_->SetProjectFolder(HostPath::FromQString(settings.GetDefaultProjectPath()));
    ProjectConfig_->SetLanguage(DiscText::FromQString(settings.GetDefaultLanguage()));
    // RAR support comes with the first RAR archive the search finds: a disc
    // needs the RAR maker's library only for those.
    ProjectConfig_->SetHasRarSupport(false);

    const bool created = NewProjectWizard::Run(*this, *ProjectConfig_);
    if (created) {
        // Saved before the search starts, so the save reads the catalogue
        // while it is still empty and never while the search adds to it. The
        // Save command shows its own failure.
        corvane::CreateProjectFiles(*ProjectConfig_, *DataStore_, HostPath::FromQString(ProgramFolder_), [this] {
            AnnounceSave_ = false;
            const bool saved = mnuSaveProjectClick();
            AnnounceSave_ = true;
            return saved;
        });
    } else {
        SetStatusText(QString());
        ReplaceProject();
    }
    ExplorerChangeEnabled_ = true;
    // The wizard had the focus; the window takes it back.
    activateWindow();
    // Started last: its completion opens the catalogue page, which only
    // happens while the explorer follows its selection again.
    if (created)
        NewProjectSearch::Start(*this, [this] {
            // The catalogue file was written before the search; what it found
            // is not in it yet, so closing must offer to save it.
            if (DataStore_->Count() > 0)
                DataStore_->SetModified();
            corvane::TurnOnRarSupportAfterSearch(*ProjectConfig_, *DataStore_, 0);
            SelectFileList();
        });
}

} // namespace corvane::tarn

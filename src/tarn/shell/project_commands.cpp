// The project commands of the main window: open, save, close, the recent
// projects, a dropped file and the steps they share.
#include "tarn/shell/main_window.h"

#include "tarn/shell/storage_window.h"
#include "core/project/data_store.h"
#include "core/project/menu_list.h"
#include "core/project/project_config.h"
#include "core/project/project_save.h"
#include "tarn/shell/prompt.h"
#include "tarn/shell/qt_text.h"
#include "tarn/shell/worker_job.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVariant>

namespace corvane::tarn {

namespace {

const QString kSaveQuestion = QStringLiteral("Do you want to save changes to the existing Project?");

// The folder of a file path, with a trailing separator.
QString FolderOf(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absolutePath()) + QDir::separator();
}

QString ErrorText(const corvane::CustomError* error)
{
    return error ? HostPath::ToQString(error->Text()).trimmed() : QString();
}

} // namespace

QString TfrmMain::CataloguePath(const QString& projectFile) { return projectFile.chopped(6) + QStringLiteral(".cdc"); }

bool TfrmMain::AskToSaveChanges()
{
    if (!ProjectConfig_->IsModified() && !DataStore_->IsModified())
        return true;
    const Prompt::Answer answer = Prompt::instance().question(this, kSaveQuestion, true);
    if (answer == Prompt::Answer::No)
        return true;
    if (answer == Prompt::Answer::Yes && mnuSaveProjectClick())
        return true;
    // The project stays open as it was: the designer the command closed
    // before asking comes back (the save reopens it by itself).
    if (answer != Prompt::Answer::Yes)
        tvProjectExplorerChange(tvProjectExplorer_->currentItem());
    return false;
}

void TfrmMain::CloseProjectWindows() { CloseAllPages(); }

void TfrmMain::ReplaceProject()
{
    DataStore_ = std::make_unique<DataStore>();
    ProjectConfig_ = std::make_unique<ProjectConfig>();
}

bool TfrmMain::LoadProjectFiles(const QString& projectFile)
{
    LongWork busy(*this);
    if (!ProjectConfig_->Load(HostPath::ToFsPath(projectFile)))
        return false;
    TfrmStorage window(this);
    QueuedProgress progress(window, &window);
    bool loaded = false;
    RunOnWorker(&window, [&] { loaded = DataStore_->Load(HostPath::ToFsPath(CataloguePath(projectFile)), &progress); });
    return loaded;
}

void TfrmMain::CheckDesignFiles(const QString& folder)
{
    QFile::remove(folder + QStringLiteral("Menutemp.cfg"));
    if (!QFileInfo::exists(folder + QStringLiteral("Menu.cfg"))) {
        // A project from before format 5: its design cannot be carried over,
        // so it starts again from its template (a missing one is not
        // reported; the designer then has nothing to open).
        Prompt::instance().message(
            this, Prompt::Kind::Notice,
            QStringLiteral("Do to major changes in the Menu Designer, the design layout of the menu doesn't upgrade to "
                           "version 5, but all of the rest of the menu information does upgrade. So you will have to "
                           "change the menu design."));
        corvane::MenuList(HostPath::FromQString(ProgramFolder_)).ApplyTemplate(*ProjectConfig_);
    }
}

void TfrmMain::ShowLoadedProject()
{
    ShowProjectName();
    UpdateCommandStates();
    ExplorerChangeEnabled_ = false;
    tvProjectExplorer_->setCurrentItem(tvProjectExplorer_->topLevelItem(0));
    ExplorerChangeEnabled_ = true;
    SelectFileList();
}

void TfrmMain::ReportLoadFailure()
{
    Prompt::instance().message(this, Prompt::Kind::Error, QStringLiteral("There was an error loading the project."));
}

void TfrmMain::ShowNoProject()
{
    // As after Close Project. The partly loaded objects are dropped: a name
    // read before the failure would otherwise count as an open project.
    SetStatusText(QString());
    ExplorerChangeEnabled_ = false;
    tvProjectExplorer_->setCurrentItem(tvProjectExplorer_->topLevelItem(0));
    CloseProjectWindows();
    ReplaceProject();
    UpdateCommandStates();
}

void TfrmMain::LoadFromRecentOrDrop(const QString& projectFile, bool checkDesignFiles)
{
    SetStatusText(QStringLiteral("Loading Project"));
    CloseProjectWindows();
    ReplaceProject();
    if (!LoadProjectFiles(projectFile)) {
        ReportLoadFailure();
        ShowNoProject();
        return;
    }
    if (checkDesignFiles)
        CheckDesignFiles(FolderOf(projectFile));
    ShowLoadedProject();
}

void TfrmMain::mnuOpenProjectClick()
{
    if (IsBusy())
        return;
    CloseDesignWindow();
    if (!AskToSaveChanges())
        return;
    SetStatusText(QStringLiteral("Open Existing Project"));
    const QString file = Prompt::instance().openFileName(this, QStringLiteral("Open Project"), DefaultProjectFolder(),
                                                         QStringLiteral("Menu Project Files (*.cdprj)"));
    if (file.isEmpty())
        return;
    LoadFromRecentOrDrop(file, true);
}

void TfrmMain::mnuRecentFileClick(int index)
{
    if (index < 0 || index >= int(mnuRecentFile_.size()))
        return;
    QAction* item = mnuRecentFile_[size_t(index)];
    OpenRecentProject(item->data().isValid() ? item->data().toString() : item->text().mid(3));
}

void TfrmMain::OpenRecentProject(const QString& entry)
{
    if (IsBusy())
        return;
    CloseDesignWindow();
    if (!AskToSaveChanges())
        return;
    LoadFromRecentOrDrop(entry + QStringLiteral(".cdprj"), true);
}

void TfrmMain::WMDropFiles(const QStringList& files)
{
    if (files.isEmpty() || IsBusy())
        return;
    const QString& path = files.first();
    if (path.endsWith(QStringLiteral(".cdprj"), Qt::CaseSensitive)) {
        if (!AskToSaveChanges())
            return;
        // A leftover "Menutemp.cfg" stays: it is what the designer opens.
        LoadFromRecentOrDrop(path, false);
    } else if (ProjectPage* catalogue = Page(PageKind::FileList)) {
        catalogue->AddFileEntry(path);
    }
}

bool TfrmMain::mnuSaveProjectClick()
{
    LongWork busy(*this);
    // The page that shows comes back as it was (the catalogue's current
    // entry).
    PageKind shown = PageKind::Project;
    QVariant view;
    for (int k = 0; k <= int(PageKind::Project); ++k)
        if (ProjectPage* page = Page(PageKind(k)); page && !view.isValid()) {
            shown = PageKind(k);
            view = page->ViewState();
        }
    CloseAllPages();

    const QString folder = HostPath::ToQString(ProjectConfig_->GetProjectFolder());
    const QString name = HostPath::ToQString(ProjectConfig_->GetName());
    SetStatusText(QStringLiteral("Saving Project"));

    // The folder, the two files and the working copy's promotion to
    // "Menu.cfg" are the core's, shared with the build.
    bool saved = false;
    {
        TfrmStorage window(this);
        QueuedProgress progress(window, &window);
        RunOnWorker(&window, [&] { saved = corvane::SaveProjectFiles(*ProjectConfig_, *DataStore_, &progress); });
    }
    if (saved) {
        // Said in the status bar: a box to close after every Ctrl+S would
        // stand in the way of the work it confirms.
        if (AnnounceSave_)
            statusBar()->showMessage(QStringLiteral("The project files were saved to: ") + folder, 15000);
        AddToRecentProjects(folder + name);
    } else {
        // Said out loud: a silent failure here would lose the work when the
        // project is closed or replaced next. The project file is written
        // first, so its reason, when there is one, is the failure's.
        QString reason = ErrorText(ProjectConfig_->Error());
        if (reason.isEmpty())
            reason = ErrorText(DataStore_->Error());
        QString text = QStringLiteral("There was an error saving the project.");
        if (!reason.isEmpty())
            text += QStringLiteral("\n\n") + reason;
        Prompt::instance().message(this, Prompt::Kind::Error, text);
    }

    // Reopen what was showing.
    tvProjectExplorerChange(tvProjectExplorer_->currentItem());
    if (ProjectPage* page = Page(shown); page && view.isValid())
        page->RestoreViewState(view);
    return saved;
}

void TfrmMain::mnuCloseProjectClick()
{
    if (IsBusy())
        return;
    CloseDesignWindow();
    if (!AskToSaveChanges())
        return;
    SetStatusText(QString());
    ExplorerChangeEnabled_ = false;
    tvProjectExplorer_->setCurrentItem(tvProjectExplorer_->topLevelItem(0));
    CloseProjectWindows();
    ReplaceProject();
    UpdateCommandStates();
}

} // namespace corvane::tarn

// The main window's catalogue commands: the file search and the sort.
#include "tarn/auxiliary/two_responce_dlg.h"
#include "tarn/catalogue/application_grid.h"
#include "tarn/catalogue/file_search_thread.h"
#include "tarn/catalogue/sort_files.h"
#include "core/designer/disc_code_page.h"
#include "core/designer/entry_references.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/prompt.h"
#include "tarn/shell/qt_text.h"

#include <QFileInfo>
#include <QPointer>

namespace corvane::tarn {

namespace {

// The catalogue page while it is open.
TfrmApplicationGrid* CataloguePage(const TfrmMain& main)
{
    return qobject_cast<TfrmApplicationGrid*>(main.Page(PageKind::FileList));
}

} // namespace

void TfrmMain::mnuSearchForFilesClick()
{
    if (IsBusy())
        return;
    bool clear = Store().Count() == 0;
    if (!clear) {
        TfrmTwoResponceDlg dialog(this, QStringLiteral("Search for files"),
                                  // Sentences the box wraps itself: line ends
                                  // set by hand broke them at odd places.
                                  QStringLiteral("This will search the Search Folder for files to add to the list."
                                                 "\r\n\r\nDo you want to Delete the existing file list and "
                                                 "recreate it, or just Append to the existing file list?"),
                                  QStringLiteral("&Delete"), QStringLiteral("&Append"));
        // Enter keeps the list and its edits.
        dialog.SetDefaultResponse(2);
        if (dialog.exec() != QDialog::Accepted)
            return;
        if (dialog.Response() == QLatin1String("&Delete"))
            clear = true;
        else if (dialog.Response() != QLatin1String("&Append"))
            return;
    }
    // A list made anew keeps the menu's references to the files found again.
    std::vector<std::string> before;
    if (clear) {
        before = corvane::IncludedPaths(Store());
        Store().Clear();
        Store().SetModified();
    }
    // The page that asked is refreshed when the search is over, unless it
    // has been closed meanwhile.
    QPointer<TfrmApplicationGrid> page = CataloguePage(*this);
    FileSearchThread::Start(*this, [this, page, before] {
        if (page)
            page->RefreshList();
        FollowIncludedEntries(corvane::FollowEntries(before, corvane::IncludedPaths(Store())));
    });
}

void TfrmMain::mnuSortFilesClick()
{
    if (IsBusy())
        return;
    TfrmSortFiles dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString resting = StatusText();
    SetStatusText(QStringLiteral("Sorting File List"));
    const auto before = corvane::IncludedEntries(Store());
    // Titles are disc texts: they sort in the disc's code page.
    const int codePage = corvane::ProjectDiscCodePage(ProjectConfig_->GetProjectFolder());
    if (dialog.Answer() == QLatin1String("Ascend"))
        Store().SortAscending(codePage);
    else
        Store().SortDescending(codePage);
    Store().SetModified();
    if (TfrmApplicationGrid* page = CataloguePage(*this))
        page->RefreshList();
    // The status tells of the work only while it runs.
    SetStatusText(resting);
    FollowIncludedEntries(corvane::FollowEntries(before, corvane::IncludedEntries(Store())));
}

void TfrmMain::FollowIncludedEntries(const std::vector<int>& newPlace)
{
    if (corvane::KeepsEveryPlace(newPlace) || !IsProjectOpen())
        return;
    // The design window holds the menu while it is open: it writes its
    // working copy first and reads the followed one back.
    const bool designerOpen = DesignWindow_ != nullptr;
    if (designerOpen)
        CloseDesignWindow();
    const QString folder = HostPath::ToQString(ProjectConfig_->GetProjectFolder());
    const QString workingCopy = folder + QStringLiteral("Menutemp.cfg");
    const QString from = QFileInfo::exists(workingCopy) ? workingCopy : folder + QStringLiteral("Menu.cfg");
    std::vector<std::string> cleared;
    bool changed = false;
    corvane::CustomError error;
    // A menu that is missing or cannot be read has no references to follow;
    // the designer says so when it opens.
    corvane::FollowEntryReferencesInFile(HostPath::ToFsPath(from), HostPath::ToFsPath(workingCopy), newPlace, cleared,
                                       changed, error);
    if (designerOpen)
        OpenDesignWindow();
    if (cleared.empty())
        return;
    QStringList names;
    for (const std::string& name : cleared)
        names << HostPath::ToQString(name);
    Prompt::instance().message(
        this, Prompt::Kind::Notice,
        QStringLiteral("The file run by \"Execute a Specific File\" of %1 is no longer in the list of included "
                       "files, so it now runs no file. Choose its file again in the Action dialog.")
            .arg(names.join(QStringLiteral(", "))));
}

} // namespace corvane::tarn

// The main window's catalogue commands: the file search and the sort.
#include "auxiliary/two_responce_dlg.h"
#include "catalogue/application_grid.h"
#include "catalogue/file_search_thread.h"
#include "catalogue/sort_files.h"
#include "project/data_store.h"
#include "shell/main_window.h"

#include <QPointer>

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
                                  QStringLiteral("This will search for files to add to the list from the\r\n"
                                                 "Search Folder\r\n\r\n"
                                                 "Do you want to Delete the existing file list and recreate it,\r\n"
                                                 "or just Append to the existing file list?"),
                                  QStringLiteral("&Delete"), QStringLiteral("&Append"));
        if (dialog.exec() != QDialog::Accepted)
            return;
        if (dialog.Response() == QLatin1String("&Delete"))
            clear = true;
        else if (dialog.Response() != QLatin1String("&Append"))
            return;
    }
    if (clear)
        Store().Clear();
    // The page that asked is refreshed when the search is over, unless it
    // has been closed meanwhile.
    QPointer<TfrmApplicationGrid> page = CataloguePage(*this);
    FileSearchThread::Start(*this, [page] {
        if (page)
            page->RefreshList();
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
    if (dialog.Answer() == QLatin1String("Ascend"))
        Store().SortAscending();
    else
        Store().SortDescending();
    if (TfrmApplicationGrid* page = CataloguePage(*this))
        page->RefreshList();
    // The status tells of the work only while it runs.
    SetStatusText(resting);
}

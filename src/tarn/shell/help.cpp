/*
 * Opens the help at the place that fits the window in use. The event filter turns a plain F1
 * outside the main window into a help request; ApplicationHelp consumes a pending request through
 * HelpRequested_, looks for the compiled help file and otherwise asks PageFor for a page of the
 * manual. Both ways end in OpenHelpFile, which tells the user the path when nothing could be
 * started.
 */
#include "tarn/shell/help.h"

#include "tarn/shell/desktop.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/prompt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QUrl>
#include <QWidget>

namespace corvane::tarn {

namespace Help {

// The main window is recognised by its type and answered by its open page, other windows by their
// object name. A null window or an unlisted name falls through to the index, so a renamed form
// loses its page without any error.
QString PageFor(const QWidget* window, PageKind openPage, bool pageOpen)
{
    const QString name = window ? window->objectName() : QString();
    if (qobject_cast<const TfrmMain*>(window)) {
        // Tested first because openPage means nothing without it: ApplicationHelp passes
        // PageKind::Project even when no page is open.
        if (!pageOpen)
            return QStringLiteral("index.html");
        switch (openPage) {
        case PageKind::Project: return QStringLiteral("getting-started.html#main");
        case PageKind::FileList: return QStringLiteral("catalogue.html#grid");
        case PageKind::MenuDesigner: return QStringLiteral("designer.html");
        case PageKind::Build: return QStringLiteral("building.html#signing");
        default: return QStringLiteral("catalogue.html#pages");
        }
    }
    static const struct {
        const char* window;
        const char* page;
    } pages[] = {
        {"frmNewProject", "getting-started.html#wizard"}, {"frmMenuInfo", "getting-started.html#wizard"},
        {"frmCategories", "getting-started.html#wizard"}, {"frmFileTypes", "getting-started.html#wizard"},
        {"frmRootDir", "getting-started.html#wizard"},    {"frmSettings", "getting-started.html#settings"},
        {"frmUpdates", "getting-started.html#updates"},   {"frmTwoResponceDlg", "catalogue.html#grid"},
        {"frmSortFiles", "catalogue.html#grid"},          {"frmFileSearch", "catalogue.html#search"},
        {"frmAction", "designer.html#action"},            {"frmTabOrder", "designer.html#taborder"},
        {"frmDesignClassic", "designer.html"},            {"frmBuildProject", "building.html"},
        {"frmProjectBuildStatus", "building.html"},       {"frmGarnetsExport", "building.html#export"},
    };
    for (const auto& p : pages)
        if (name == QLatin1String(p.window))
            return QLatin1String(p.page);
    return QStringLiteral("index.html");
}

} // namespace Help

void TfrmMain::ApplicationHelp()
{
    if (!HelpRequested_)
        return;
    // Cleared before any work, so one request opens the help at most once.
    HelpRequested_ = false;
    // The compiled help file comes first where it is installed.
    for (const QString& folder : {QDir::currentPath(), ProgramFolder_}) {
        // The current folder is tried before the program folder.
        const QString chm = QDir(folder).absoluteFilePath(HelpFile_);
        if (QFileInfo::exists(chm)) {
            // A file that is found ends the search even if it cannot be opened; the manual is then
            // not tried.
            OpenHelpFile(QUrl::fromLocalFile(chm), QDir::toNativeSeparators(chm), this);
            return;
        }
    }
    // Otherwise the manual, at the page of the window the user is in.
    QWidget* window = QApplication::activeWindow();
    // A modal dialog wins over the active window. Both can be null, for instance while another
    // program has the focus, and the code below needs a window to read its name from.
    if (QWidget* modal = QApplication::activeModalWidget())
        window = modal;
    if (!window)
        window = this;
    bool pageOpen = false;
    PageKind open = PageKind::Project;
    // The first kind in this order that has a page decides; the order matters when several have
    // one.
    for (PageKind kind : {PageKind::Project, PageKind::FileList, PageKind::MenuDesigner, PageKind::Appearance,
                          PageKind::Categories, PageKind::FileTypes, PageKind::SearchFolder, PageKind::Build}) {
        if (Page(kind)) {
            open = kind;
            pageOpen = true;
            break;
        }
    }
    // The design window stands for the designer's page.
    if (window->objectName() == QLatin1String("frmDesignClassic"))
        window = this, open = PageKind::MenuDesigner, pageOpen = true;
    // For the design window the values set above lead to "designer.html", and the main window
    // becomes the parent of a message.
    const QString page = Help::PageFor(window, open, pageOpen);
    const QString manualFolder = QDir(ProgramFolder_).absoluteFilePath(QStringLiteral("Help"));
    // Only the part before "#" names a file: "catalogue.html#grid" is looked up as
    // "catalogue.html".
    const QString file = QDir(manualFolder).absoluteFilePath(page.section(QLatin1Char('#'), 0, 0));
    if (!QFileInfo::exists(file)) {
        // A single arg call fills all three marks in one pass, so a "%1" inside a folder name is
        // not replaced in turn.
        Prompt::instance().message(
            window, Prompt::Kind::Notice,
            QStringLiteral("The help is not installed: neither \"%1\" nor \"Help%2index.html\" is in the program "
                           "folder %3.\n\nInstall Corvane again to get it back.")
                .arg(HelpFile_, QDir::separator(), QDir::toNativeSeparators(QDir(ProgramFolder_).absolutePath())));
        return;
    }
    // The fragment is set separately, since fromLocalFile would take a "#" as part of the file
    // name.
    QUrl url = QUrl::fromLocalFile(file);
    if (page.contains(QLatin1Char('#')))
        url.setFragment(page.section(QLatin1Char('#'), 1));
    OpenHelpFile(url, QDir::toNativeSeparators(file), window);
}

// Opens url; file is only the readable path shown when that fails.
void TfrmMain::OpenHelpFile(const QUrl& url, const QString& file, QWidget* window)
{
    if (Desktop::Open(url))
        return;
    Prompt::instance().message(window, Prompt::Kind::Error,
                               QStringLiteral("No program could be started to show the help (a web browser for the "
                                              "manual).\n\nOpen the manual by hand:\n%1")
                                   .arg(file));
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // F1 in any window of the program that does not answer it itself opens
    // the help at that window's page.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        // Widgets inside the main window are left to its own handling, and so are watched objects
        // that are not widgets. Returning true stops the key press here, so the widget does not
        // see it.
        if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() != this) {
            RequestHelp();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace corvane::tarn

/*
 * Writes small projects to disk and swaps the main window's pages for ones that log what happens
 * to them. RegisterRecordingPages installs a factory per page kind, so it must run before the
 * window opens its pages. Each RecordingPage then appends to the single list behind PageLog.
 * Nothing here empties that list, so entries from an earlier test stay until the caller clears
 * them.
 */
#include "project_fixture.h"

#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "tarn/shell/qt_text.h"

#include <QAction>
#include <QFile>
#include <QTreeWidget>
#include <QtTest>

using namespace corvane::tarn;

namespace fixture {

QString MakeProject(const QString& folder, const QString& name, bool withMenu)
{
    QDir().mkpath(folder);
    // The trailing separator is needed because file names are appended directly, here and in
    // RecordingPage::ClosePage: "/tmp/p/" and "Demo" give "/tmp/p/Demo.cdprj".
    const QString dir = QDir::toNativeSeparators(folder) + QDir::separator();
    corvane::ProjectConfig project;
    project.SetName(HostPath::FromQString(name));
    project.SetProjectFolder(HostPath::FromQString(dir));
    project.SetMenuType("List");
    const QString file = dir + name + ".cdprj";
    // qFatal ends the process, so no test goes on with half a project.
    if (!project.Save(HostPath::ToFsPath(file)))
        qFatal("cannot write the fixture project %s", qPrintable(file));
    corvane::DataStore store;
    store.AddRecord("C:\\Setup.exe", "Setup.exe", "Setup", "Installs it", "Tools", true, "", false, "", "");
    if (!store.Save(HostPath::ToFsPath(dir + name + ".cdc")))
        qFatal("cannot write the fixture catalogue");
    if (withMenu)
        WriteAll(dir + "Menu.cfg", "object frmDesign: TfrmDesignClassic\r\nend\r\n");
    return file;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so callers cannot tell it from an empty file by
    // the result.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A short write counts as a failure too, not only a failed open.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QStringList& PageLog()
{
    static QStringList log;
    return log;
}

QString KindName(PageKind kind)
{
    switch (kind) {
    case PageKind::Appearance: return "Appearance";
    case PageKind::Categories: return "Categories";
    case PageKind::FileTypes: return "FileTypes";
    case PageKind::SearchFolder: return "SearchFolder";
    case PageKind::FileList: return "FileList";
    case PageKind::MenuDesigner: return "MenuDesigner";
    case PageKind::Build: return "Build";
    case PageKind::Project: return "Project";
    }
    return "?";
}

RecordingPage::RecordingPage(PageKind kind, const PageContext& context, QWidget* parent)
    : ProjectPage(parent), Kind(kind), Folder(HostPath::ToQString(context.project.GetProjectFolder()))
{
    setObjectName("page" + KindName(kind));
    PageLog() << "open " + KindName(kind);
}

RecordingPage::~RecordingPage() = default;

void RecordingPage::ClosePage()
{
    PageLog() << "close " + KindName(Kind);
    // Folder was copied in the constructor because the page does not keep the context it was
    // given.
    if (Kind == PageKind::MenuDesigner)
        WriteAll(Folder + "Menutemp.cfg", "object frmDesign: TfrmDesignClassic\r\n  Caption = 'edited'\r\nend\r\n");
}

void RecordingPage::AddFileEntry(const QString& path) { PageLog() << "add " + KindName(Kind) + " " + path; }

void RegisterRecordingPages()
{
    // The program's own pages first, so they cannot replace these later.
    ProjectPages::RegisterProgramPages();
    // Counts from 0 to Project, so the kinds must be numbered without gaps and Project must be
    // last. A kind added after it would be missed here and in UnregisterPages.
    for (int k = 0; k <= int(PageKind::Project); ++k) {
        const PageKind kind = PageKind(k);
        ProjectPages::Register(kind, [kind](const PageContext& c, QWidget* parent) {
            return new RecordingPage(kind, c, parent);
        });
    }
}

void UnregisterPages()
{
    for (int k = 0; k <= int(PageKind::Project); ++k)
        ProjectPages::Register(PageKind(k), PageFactory());
}

std::unique_ptr<TfrmMain> ShowMainWindow(TfrmMain::Options options, const std::function<void(TfrmMain&)>& beforeShow)
{
    options.showSplash = false;
    auto w = std::make_unique<TfrmMain>(options);
    // Runs between construction and show, the last point at which a test can change the window
    // before it becomes active.
    if (beforeShow)
        beforeShow(*w);
    w->show();
    // Failure to become active is only a warning, and the window is still returned.
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("the main window did not become active");
    return w;
}

QAction* ActionOf(QWidget* window, const char* name) { return window->findChild<QAction*>(name); }

QTreeWidgetItem* ExplorerRoot(QWidget* window)
{
    return window->findChild<QTreeWidget*>("tvProjectExplorer")->topLevelItem(0);
}

} // namespace fixture

#pragma once
// Small projects on disk for the window tests, and pages that record what
// the main window does with them.
#include "tarn/shell/main_window.h"
#include "tarn/shell/project_page.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace fixture {

using corvane::tarn::PageContext;
using corvane::tarn::PageKind;
using corvane::tarn::ProjectPage;
using corvane::tarn::TfrmMain;

// Writes folder/name.cdprj and folder/name.cdc for a project whose
// "[ProjectFolder]" is the folder; returns the project file's path.
QString MakeProject(const QString& folder, const QString& name, bool withMenu = true);

QByteArray ReadAll(const QString& path);
void WriteAll(const QString& path, const QByteArray& bytes);

// Every recording page appends "<event> <kind>" lines here.
QStringList& PageLog();

// A page that logs its creation, close and dropped files. The designer's
// page writes "Menutemp.cfg" into the project folder when it closes, as the
// design window does.
class RecordingPage : public ProjectPage {
public:
    RecordingPage(PageKind kind, const PageContext& context, QWidget* parent);
    ~RecordingPage() override;
    void ClosePage() override;
    void AddFileEntry(const QString& path) override;

    PageKind Kind;
    QString Folder;
};

// Registers a recording page for every kind; Unregister removes them all.
void RegisterRecordingPages();
void UnregisterPages();

QString KindName(PageKind kind);

// A main window made with the options (never a splash screen), shown and
// waited for until it is the active window; beforeShow runs first (the
// first activation runs New Project).
std::unique_ptr<TfrmMain> ShowMainWindow(TfrmMain::Options options,
                                         const std::function<void(TfrmMain&)>& beforeShow = {});
// The window's named action, and the project explorer's top node.
QAction* ActionOf(QWidget* window, const char* name);
QTreeWidgetItem* ExplorerRoot(QWidget* window);

} // namespace fixture

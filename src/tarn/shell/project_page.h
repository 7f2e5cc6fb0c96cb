#pragma once
// The pages the project explorer switches between. Each explorer node has
// one page kind; the window that implements a kind registers a factory for
// it, and a node whose kind has no factory shows an empty page.
#include "tarn/shell/main_window_fwd.h"

#include <QVariant>
#include <QWidget>

#include <functional>

namespace corvane {
class ProjectConfig;
class DataStore;
} // namespace corvane

namespace corvane::tarn {

// In the order of the root's children; Project is the root itself.
enum class PageKind { Appearance = 0, Categories, FileTypes, SearchFolder, FileList, MenuDesigner, Build, Project };

// What a page gets when it is created: the main window and the open project.
// The objects stay owned by the main window and outlive the page.
struct PageContext {
    TfrmMain& main;
    corvane::ProjectConfig& project;
    corvane::DataStore& store;
};

class ProjectPage : public QWidget {
    Q_OBJECT
public:
    explicit ProjectPage(QWidget* parent = nullptr) : QWidget(parent) {}

    // Called once before the page is freed: write the page's edits into the
    // project objects (the design window writes "Menutemp.cfg" here).
    virtual void ClosePage() {}
    // A file dropped on the main window while this page shows (used by the
    // catalogue page to add an entry).
    virtual void AddFileEntry(const QString& path) { Q_UNUSED(path); }
    // What the user looks at (the catalogue's current entry), kept while a
    // save closes and reopens the page; invalid for a page with nothing to keep.
    virtual QVariant ViewState() const { return QVariant(); }
    virtual void RestoreViewState(const QVariant& state) { Q_UNUSED(state); }
};

using PageFactory = std::function<ProjectPage*(const PageContext&, QWidget* parent)>;

namespace ProjectPages {

// Registers (or replaces) the factory of a kind; an empty factory removes it.
void Register(PageKind kind, PageFactory factory);
// A new page of the kind: the registered one, or an empty page.
ProjectPage* Create(PageKind kind, const PageContext& context, QWidget* parent);

// Registers the program's page windows; called once by the main window.
void RegisterProgramPages();

// Connects the New Project command to the program's own services: the file
// search on its worker thread and the design window's template preview.
// The program calls it at start; window tests that drive the wizard keep
// the synchronous search unless they call it too.
void InstallProgramServices();

} // namespace ProjectPages

} // namespace corvane::tarn

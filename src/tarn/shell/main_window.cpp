/*
 * Builds and drives the main window: menus, tool bars, the explorer tree, the properties dock and
 * the client area in which project pages open. Selecting a tree node closes the pages of other
 * kinds and creates the wanted one, which works on the window's own ProjectConfig_ and DataStore_.
 * UpdateCommandStates derives what is enabled from two facts, whether a project is open and
 * whether LongWork objects are alive, so it has to run whenever one of them changes. Start-up is
 * spread over the constructor, the first show and the first activation; shutdown over closeEvent,
 * the final hide and the destructor. Show and hide commands come in pairs of actions, and their
 * handlers set both check marks.
 */
#include "tarn/shell/main_window.h"

#include "tarn/auxiliary/about.h"
#include "tarn/auxiliary/registry_association_store.h"
#include "tarn/auxiliary/splash_screen.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "tarn/shell/editor_settings.h"
#include "tarn/shell/glyphs.h"
#include "tarn/shell/prompt.h"
#include "tarn/shell/qt_text.h"
#include "tarn/shell/settings_store.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QScrollArea>
#include <QTimer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>

namespace corvane::tarn {

using Glyphs::Glyph;

namespace {

// 51: the edit and align tools moved to a row of their own; older stored
// layouts would put them back beside the palette.
constexpr int kToolbarStateVersion = 51;
// Name of the stored layout inside the "ToolBars" settings. LoadToolbarState and SaveToolbarState
// share it, so that what one writes the other finds.
const char* const kToolbarStateValue = "WindowState";

// Slot of a page kind in TfrmMain::Pages_ (the designer has its own field).
int Slot(PageKind kind) { return kind == PageKind::Project ? 5 : int(kind); }

// The order in which open pages are closed.
constexpr PageKind kCloseOrder[] = {PageKind::SearchFolder, PageKind::Categories, PageKind::FileTypes,
                                    PageKind::Appearance,   PageKind::Build,      PageKind::Project,
                                    PageKind::FileList};

// A light, flat look for the bars and panels, in the spirit of the Office
// style the program's tool bars always had.
const char* const kBarStyle = R"(
QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fbfcfe, stop:1 #e4e9f1);
           border: none; border-bottom: 1px solid #c8d0dc; spacing: 2px; padding: 1px 2px; }
QToolBar QToolButton { border: 1px solid transparent; border-radius: 3px; padding: 2px; }
QToolBar QToolButton:hover { background: #dde9f8; border-color: #86a8d2; }
QToolBar QToolButton:checked, QToolBar QToolButton:pressed { background: #c6daf3; border-color: #5d88c2; }
QToolBar QToolButton:disabled { background: transparent; border-color: transparent; }
QToolBar QMenuBar { background: transparent; }
QToolBar QMenuBar::item { padding: 3px 8px; border: 1px solid transparent; border-radius: 2px; }
QToolBar QMenuBar::item:selected { background: #dde9f8; border-color: #86a8d2; }
QDockWidget::title { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #eef2f8, stop:1 #d6dfec);
                     padding: 4px 6px; border-bottom: 1px solid #b9c5d7; }
QTreeWidget#tvProjectExplorer { border: none; background: #ffffff; }
QTreeWidget#tvProjectExplorer::item { padding: 2px 0px; }
QStatusBar { background: #eef1f6; border-top: 1px solid #c8d0dc; }
QStatusBar QLabel#StatusText { color: #28354a; }
)";

// Delivers the events that are waiting, and so can run other handlers of this window before it
// returns. Callers must have their fields in a consistent state at that point.
void LetPendingMessagesRun() { QCoreApplication::processEvents(); }

// A dockable panel whose close button runs the window's own handler instead
// of just hiding it, so menu check marks stay in step.
class DockPanel : public QDockWidget {
public:
    // The handler may be empty; the close button then has no effect, because closeEvent refuses
    // the close either way.
    DockPanel(const QString& title, QWidget* parent, std::function<void()> onClose)
        : QDockWidget(title, parent), onClose_(std::move(onClose))
    {
    }

protected:
    // Called by Qt when the dock's close button is pressed, and also by close(). Hiding with
    // hide() or setVisible(false) does not come through here, so the handler can hide the dock
    // without calling itself again.
    void closeEvent(QCloseEvent* event) override
    {
        // Refusing the event keeps Qt from hiding the dock itself. The handler does the hiding and
        // updates the marks in the same step.
        event->ignore();
        if (onClose_)
            onClose_();
    }

private:
    // Captures the window's this pointer where the docks are created; the window owns the docks as
    // their parent.
    std::function<void()> onClose_;
};

// The frame's client area when no page covers it.
class ClientBackground : public QWidget {
public:
    explicit ClientBackground(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("ClientArea")); }

protected:
    // Paints a gradient over the whole area, then a faint disc with the program name below it,
    // both placed from the current size. Nothing is cached, so a resize needs no extra handling.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(122, 134, 156));
        g.setColorAt(1, QColor(88, 98, 120));
        p.fillRect(rect(), g);
        // A third of the shorter side, at most 160 pixels. An area 700 by 500 gives 500 / 3 = 166,
        // cut to 160; one only 90 high gives 30, which is under 32, so just the gradient is
        // painted.
        const int size = qMin(160, qMin(width(), height()) / 3);
        if (size < 32)
            return;
        p.setOpacity(0.18);
        const QPixmap disc = Glyphs::Pixmap(Glyph::Disc, size);
        // Raised 20 pixels above the centre to leave room for the name. In an area 500 high with a
        // 160 pixel disc, the disc runs from 150 to 310.
        p.drawPixmap((width() - size) / 2, (height() - size) / 2 - 20, disc);
        p.setOpacity(0.35);
        QFont f = font();
        f.setPointSize(f.pointSize() + 10);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        // The text box starts 10 pixels below the disc: for a height of 500 and a disc of 160 it
        // starts at 330 - 10 = 320, and the disc ends at 310.
        p.drawText(QRect(0, (height() + size) / 2 - 10, width(), 40), Qt::AlignCenter, QStringLiteral("Corvane"));
    }
};

// Runs a handler for a check item whose mark the handler itself decides:
// Qt toggles the mark before "triggered", so that toggle is undone first.
void ConnectToggle(QAction* action, QObject* context, std::function<void()> handler)
{
    // Passing the context object ends the connection when that object goes. The handler is copied
    // into the lambda, so the caller's function object need not outlive this call.
    QObject::connect(action, &QAction::triggered, context, [action, handler] {
        // With a mark that is on, a click makes Qt clear it and this line sets it again; the
        // handler then reads "on" and switches to off. Without it the handler would read the new
        // state and do the opposite. setChecked does not emit triggered, so this cannot loop.
        action->setChecked(!action->isChecked());
        handler();
    });
}

} // namespace

// The order of the steps matters. Actions come first because the menus and tool bars are filled
// with them, and bars and docks must exist before the stored layout is applied. The project
// objects are made before all of these, because command states and pages read them without a null
// check.
TfrmMain::TfrmMain(const Options& options, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Corvane"));
    setWindowIcon(Glyphs::Icon(Glyph::Disc));
    setMinimumSize(900, 710);
    resize(928, 740);
    setDockNestingEnabled(true);
    setStyleSheet(QLatin1String(kBarStyle));

    // Fields and the empty project.
    SearchWorkerStart_ = options.searchWorkerStart;
    // An empty option means the folder of the executable.
    ProgramFolder_ = options.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : options.programFolder;
    ProgramFolder_ = QDir::toNativeSeparators(ProgramFolder_);
    // From here on the folder ends with a separator, so a file name can be appended directly.
    if (!ProgramFolder_.endsWith(QDir::separator()))
        ProgramFolder_ += QDir::separator();
    Arguments_ = options.arguments;
    ShowSplash_ = options.showSplash;
    // Borrowed: this window only waits for the splash in FormShow and then drops the pointer. It
    // must stay alive until the first show.
    Splash_ = options.splash;
    // An empty store and an unnamed configuration stand for "no project open"; IsProjectOpen tests
    // the name. Pages receive references to these objects.
    DataStore_ = std::make_unique<DataStore>();
    ProjectConfig_ = std::make_unique<ProjectConfig>();
    HelpFile_ = QStringLiteral("TarnHelp.chm");

    CreateActions();
    CreateMenus();
    CreateToolBars();
    CreateDocks();
    CreateClientArea();

    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, &TfrmMain::RequestHelp);
    // F1 in the program's other windows: see eventFilter.
    qApp->installEventFilter(this);

    ProjectPages::RegisterProgramPages();

    Identity_ = ProgramIdentity::Read();
    LetPendingMessagesRun();

    if (options.registerFileType)
        RegisterFileAssociation(); // silently: a failure changes nothing here
    setAcceptDrops(true);

    // restoreState matches bars and docks by object name, so it has to follow CreateToolBars and
    // CreateDocks. It can also make the designer's bars visible, which is why they are hidden
    // after it.
    LoadToolbarState();
    LetPendingMessagesRun();
    // The marks follow the restored layout. isHidden is used because the window is not on screen
    // yet, and isVisible is false for every child of an unshown window.
    mnuToolBar_->setChecked(!ToolBar_->isHidden());
    mnuPopUpToolBar_->setChecked(!ToolBar_->isHidden());

    // The designer's bars appear only on the Menu Designer page.
    ControlBar_->hide();
    tbObjProperties_->hide();
    mnuControls_->setVisible(false);
    LetPendingMessagesRun();

    ConnectToolCommands();
    StartCloseListener();
}

// Runs while the project objects and the child widgets still exist. The layout is saved before the
// pages close, because closing the designer hides its bars and would change what is stored.
TfrmMain::~TfrmMain()
{
    // A search still running fills this window's catalogue: it ends first.
    Destroying_ = true;
    // False is handed to each job's finish function as its runCompletion argument. Destroying_ is
    // set before, so that the ending jobs do not refresh the commands of a window that is going
    // away.
    FinishBackgroundWork(false);
    SaveToolbarState();
    CloseAllPages();
}

// ---------------------------------------------------------------- building

QAction* TfrmMain::NewAction(const char* name, const QString& caption, const QString& hint)
{
    // The window owns the action. Its object name is more than a label: UpdateCommandStates finds
    // some actions by name, and mnuPopUpLockClick compares names to see which item was clicked.
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    // Without a hint Qt derives the tool tip from the caption, and the status bar shows nothing
    // for the item.
    if (!hint.isEmpty()) {
        action->setStatusTip(hint);
        action->setToolTip(hint);
    }
    return action;
}

// Creates the actions that are kept in fields and connects them. Several commands exist twice or
// more, as a menu item, a tool button or an entry of the bars' context menu. These are separate
// QAction objects, so their enabled states and marks must be set on each one.
void TfrmMain::CreateActions()
{
    mnuNewProject_ = NewAction("mnuNewProject", "&New Project...", "Create a new menu project.");
    mnuNewProject_->setIcon(Glyphs::Icon(Glyph::NewProject));
    mnuOpenProject_ = NewAction("mnuOpenProject", "&Open Project...", "Open menu project");
    mnuOpenProject_->setIcon(Glyphs::Icon(Glyph::OpenProject));
    mnuNewProject_->setShortcut(QKeySequence::New);
    mnuOpenProject_->setShortcut(QKeySequence::Open);
    mnuSaveProject_ = NewAction("mnuSaveProject", "&Save Project", "Saves the current project.");
    mnuSaveProject_->setIcon(Glyphs::Icon(Glyph::SaveProject));
    mnuSaveProject_->setShortcut(QKeySequence::Save);
    mnuCloseProject_ = NewAction("mnuCloseProject", "&Close Project", "Closes the current project.");
    mnuExit_ = NewAction("mnuExit", "E&xit", "Quit the application.");

    mnuToolBar_ = NewAction("mnuToolBar", "&Tool Bar", "Show or hide the toolbar");
    mnuControls_ = NewAction("mnuControls", "&Controls", "Show or hide the Controls");
    mnuDesign_ = NewAction("mnuDesign", "&Properties", "Show or hide the Properties");
    mnuPopUpLock2_ = NewAction("mnuPopUpLock2", "&Lock the Toolbars");
    mnuProjectExplorer_ = NewAction("mnuProjectExplorer", "&Project Explorer", "Show or hide the project explorer");
    mnuProjectExplorer_->setIcon(Glyphs::Icon(Glyph::ProjectExplorer));
    for (QAction* a : {mnuToolBar_, mnuControls_, mnuDesign_, mnuPopUpLock2_, mnuProjectExplorer_})
        a->setCheckable(true);
    mnuToolBar_->setChecked(true);
    mnuControls_->setChecked(true);
    // Hidden until the Menu Designer node is selected; tvProjectExplorerChange shows the item and
    // HideDesignerBars hides it again. The same goes for the Properties item and both context menu
    // twins.
    mnuControls_->setVisible(false);
    mnuDesign_->setChecked(true);
    mnuDesign_->setVisible(false);

    mnuGarnetsExport_ = NewAction("mnuGarnetsExport", "&Export To GARNETS Archive...");
    mnuBuildProject_ = NewAction("mnuBuildProject", "&Build menu files",
                                 "Creates the menu, Autorun.inf, and a data file to be copied to the CD.");
    mnuBuildProject_->setIcon(Glyphs::Icon(Glyph::BuildProject));
    mnuBuildProject_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F9));

    mnuPopUpToolBar_ = NewAction("mnuPopUpToolBar", "Tool Bar");
    mnuPopUpControls_ = NewAction("mnuPopUpControls", "Controls");
    mnuPopUpDesign_ = NewAction("mnuPopUpDesign", "Properties");
    mnuPopUpLock_ = NewAction("mnuPopUpLock", "Lock the Toolbars");
    for (QAction* a : {mnuPopUpToolBar_, mnuPopUpControls_, mnuPopUpDesign_, mnuPopUpLock_})
        a->setCheckable(true);
    mnuPopUpToolBar_->setChecked(true);
    mnuPopUpControls_->setChecked(true);
    mnuPopUpControls_->setVisible(false);
    mnuPopUpDesign_->setChecked(true);
    mnuPopUpDesign_->setVisible(false);

    ToolBttnNewProject_ = NewAction("ToolBttnNewProject", "New Project", "Create a new menu project.");
    ToolBttnNewProject_->setIcon(Glyphs::Icon(Glyph::NewProject));
    ToolBttnOpenProject_ = NewAction("ToolBttnOpenProject", "Open Project", "Open menu project");
    ToolBttnOpenProject_->setIcon(Glyphs::Icon(Glyph::OpenProject));
    ToolBttnSaveProject_ = NewAction("ToolBttnSaveProject", "Save Project", "Save the current project.");
    ToolBttnSaveProject_->setIcon(Glyphs::Icon(Glyph::SaveProject));
    ToolBttnProjectExplorer_ =
        NewAction("ToolBttnProjectExplorer", "Project Explorer", "Show or hide the project explorer");
    ToolBttnProjectExplorer_->setIcon(Glyphs::Icon(Glyph::ProjectExplorer));
    ToolBttnProjectExplorer_->setCheckable(true);
    ToolBttnBuildProject_ = NewAction("ToolBttnBuildProject", "Build", "Build menu files");
    ToolBttnBuildProject_->setIcon(Glyphs::Icon(Glyph::BuildProject));

    // The tool bar's New and Build run whatever their menu items run.
    connect(ToolBttnNewProject_, &QAction::triggered, mnuNewProject_, &QAction::trigger);
    connect(ToolBttnBuildProject_, &QAction::triggered, mnuBuildProject_, &QAction::trigger);

    connect(mnuNewProject_, &QAction::triggered, this, &TfrmMain::mnuNewProjectClick);
    connect(mnuOpenProject_, &QAction::triggered, this, &TfrmMain::mnuOpenProjectClick);
    connect(ToolBttnOpenProject_, &QAction::triggered, this, &TfrmMain::mnuOpenProjectClick);
    connect(mnuSaveProject_, &QAction::triggered, this, &TfrmMain::mnuSaveProjectClick);
    connect(ToolBttnSaveProject_, &QAction::triggered, this, &TfrmMain::mnuSaveProjectClick);
    connect(mnuCloseProject_, &QAction::triggered, this, &TfrmMain::mnuCloseProjectClick);
    connect(mnuExit_, &QAction::triggered, this, &TfrmMain::mnuExitClick);

    // Both twins run the same handler, which reads the mark of mnuToolBar_ only. The twins
    // therefore have to carry equal marks before and after each click.
    for (QAction* a : {mnuToolBar_, mnuPopUpToolBar_})
        ConnectToggle(a, this, [this] { mnuToolBarClick(); });
    for (QAction* a : {mnuControls_, mnuPopUpControls_})
        ConnectToggle(a, this, [this] { mnuControlsClick(); });
    for (QAction* a : {mnuDesign_, mnuPopUpDesign_})
        ConnectToggle(a, this, [this] { mnuDesignClick(); });
    for (QAction* a : {mnuProjectExplorer_, ToolBttnProjectExplorer_})
        ConnectToggle(a, this, [this] { mnuProjectExplorerClick(); });
    // The lock items keep Qt's own toggle: the handler copies it across.
    connect(mnuPopUpLock_, &QAction::triggered, this, [this] { mnuPopUpLockClick(mnuPopUpLock_); });
    connect(mnuPopUpLock2_, &QAction::triggered, this, [this] { mnuPopUpLockClick(mnuPopUpLock2_); });
}

// Needs the actions from CreateActions. Items that are not kept in a field are created here and
// stay reachable through their object names.
void TfrmMain::CreateMenus()
{
    auto newMenu = [this](QWidget* parent, const char* name, const QString& title) {
        auto* menu = new QMenu(title, parent);
        menu->setObjectName(QLatin1String(name));
        // The menu's entry in its parent gets a name of its own, so that the menu "mnuFile" and
        // its action "mnuFileItem" can be told apart in a search by name.
        menu->menuAction()->setObjectName(QLatin1String(name) + QLatin1String("Item"));
        return menu;
    };

    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu"));
    // The menu bar sits inside a tool bar so that it can be dragged and locked like one. A native
    // menu bar would leave the window on platforms with a global menu.
    bar->setNativeMenuBar(false);

    mnuFile_ = newMenu(bar, "mnuFile", "&File");
    mnuFile_->addAction(mnuNewProject_);
    mnuFile_->addAction(mnuOpenProject_);
    mnuFile_->addAction(mnuSaveProject_);
    mnuFile_->addAction(mnuCloseProject_);
    mnuFile_->addSeparator();
    mnuRecentProjects_ = newMenu(mnuFile_, "mnuRecentProjects", "&Recent Projects");
    CreateRecentFileItems(mnuRecentProjects_, [this](const QString& entry) { OpenRecentProject(entry); });
    // Keeps direct pointers to the items that were just created, looked up as mnuRecentFile0,
    // mnuRecentFile1 and so on. UpdateCommandStates uses every entry without a null check, so each
    // slot of the array needs an item of that name.
    for (size_t i = 0; i < mnuRecentFile_.size(); ++i)
        mnuRecentFile_[i] = mnuRecentProjects_->findChild<QAction*>(QStringLiteral("mnuRecentFile%1").arg(i));
    mnuFile_->addMenu(mnuRecentProjects_);
    mnuFile_->addSeparator();
    mnuFile_->addAction(mnuExit_);
    bar->addMenu(mnuFile_);

    // The designer fills it while it is open.
    mnuEdit_ = newMenu(bar, "mnuEdit", "&Edit");
    // A menu is greyed through its menuAction, which is its entry in the bar. OpenDesignWindow
    // enables it and CloseDesignWindow disables it again.
    mnuEdit_->menuAction()->setEnabled(false);
    bar->addMenu(mnuEdit_);

    mnuView_ = newMenu(bar, "mnuView", "&View");
    mnuToolBars_ = newMenu(mnuView_, "mnuToolBars", "Toolbars");
    mnuToolBars_->addAction(mnuToolBar_);
    mnuToolBars_->addAction(mnuControls_);
    mnuToolBars_->addAction(mnuDesign_);
    mnuToolBars_->addSeparator();
    mnuToolBars_->addAction(mnuPopUpLock2_);
    mnuView_->addMenu(mnuToolBars_);
    mnuView_->addAction(mnuProjectExplorer_);
    bar->addMenu(mnuView_);

    mnuTools_ = newMenu(bar, "mnuTools", "&Tools");
    mnuTools_->addAction(NewAction("mnuHalvernCheckForUpdates", "&Check for Updates...",
                                   "Check for an update to this software"));
    mnuTools_->addAction(mnuGarnetsExport_);
    mnuTools_->addSeparator();
    QAction* settings = NewAction("mnuSettings", "&Settings...");
    settings->setIcon(Glyphs::Icon(Glyph::Settings));
    mnuTools_->addAction(settings);
    bar->addMenu(mnuTools_);

    mnuProject_ = newMenu(bar, "mnuProject", "&Project");
    mnuProject_->addAction(mnuBuildProject_);
    bar->addMenu(mnuProject_);

    mnuHelp_ = newMenu(bar, "mnuHelp", "&Help");
    QAction* contents = NewAction("mnuContents", "&Contents", "Display the help contents");
    contents->setIcon(Glyphs::Icon(Glyph::Help));
    connect(contents, &QAction::triggered, this, &TfrmMain::mnuContentsClick);
    mnuHelp_->addAction(contents);
    mnuHelp_->addSeparator();
    menuSubHalvernWeb_ = newMenu(mnuHelp_, "menuSubHalvernWeb", "&Halvern Web");
    menuSubHalvernWeb_->addAction(NewAction("mnuHalvernNews", "&News", "Latest News"));
    menuSubHalvernWeb_->addAction(NewAction("mnuHalvernSoftware", "&Software", "Software Information"));
    menuSubHalvernWeb_->addSeparator();
    menuSubHalvernWeb_->addAction(NewAction("mnuHalvernForums", "&Forums", "Halvern Forums"));
    menuSubHalvernWeb_->addSeparator();
    menuSubHalvernWeb_->addAction(NewAction("mnuHalvernSupportOnLine", "Support &On Line", "Technical Support"));
    menuSubHalvernWeb_->addSeparator();
    menuSubHalvernWeb_->addAction(NewAction("mnuHalvernHomepage", "Halvern &Homepage"));
    mnuHelp_->addMenu(menuSubHalvernWeb_);
    mnuHelp_->addSeparator();
    QAction* about = NewAction("mnuAboutCDCorvane", "&About Corvane...",
                               "Display program information, version number and copyright");
    connect(about, &QAction::triggered, this, &TfrmMain::mnuAboutClick);
    mnuHelp_->addAction(about);
    bar->addMenu(mnuHelp_);

    // The second help menu of beta builds; kept hidden.
    mnuBetaHelp_ = newMenu(bar, "mnuBetaHelp", "&Help");
    mnuBetaHelp_->addAction(NewAction("TBXItemSuggestion", "Submit a problem or suggestion"));
    mnuBetaHelp_->addSeparator();
    QAction* aboutBeta = NewAction("mnuAboutBetaCorvane", "&About Corvane...",
                                   "Display program information, version number and copyright");
    connect(aboutBeta, &QAction::triggered, this, &TfrmMain::mnuAboutClick);
    mnuBetaHelp_->addAction(aboutBeta);
    bar->addMenu(mnuBetaHelp_);
    mnuBetaHelp_->menuAction()->setVisible(false);

    MenuBar_ = new QToolBar(QStringLiteral("Menu Bar"), this);
    MenuBar_->setObjectName(QStringLiteral("MenuBar"));
    // The tool bar takes over the menu bar as one of its widgets. The break added after it puts
    // the next tool bar on a new row.
    MenuBar_->addWidget(bar);
    addToolBar(Qt::TopToolBarArea, MenuBar_);
    addToolBarBreak(Qt::TopToolBarArea);
}

// Makes the bars in the order in which they are docked. Object names have to be unique and stable,
// because the stored layout refers to the bars by them.
void TfrmMain::CreateToolBars()
{
    ToolBar_ = new QToolBar(QStringLiteral("ToolBar"), this);
    ToolBar_->setObjectName(QStringLiteral("ToolBar"));
    ToolBar_->setIconSize(QSize(24, 24));
    ToolBar_->addAction(ToolBttnNewProject_);
    ToolBar_->addAction(ToolBttnOpenProject_);
    ToolBar_->addAction(ToolBttnSaveProject_);
    ToolBar_->addSeparator();
    ToolBar_->addAction(ToolBttnProjectExplorer_);
    ToolBar_->addAction(ToolBttnBuildProject_);
    addToolBar(Qt::TopToolBarArea, ToolBar_);
    addToolBarBreak(Qt::TopToolBarArea);

    ControlBar_ = new QToolBar(QStringLiteral("Controls"), this);
    ControlBar_->setObjectName(QStringLiteral("ControlBar"));
    ControlBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ControlBar_->setIconSize(QSize(24, 24));
    addToolBar(Qt::TopToolBarArea, ControlBar_);

    EditBar_ = new QToolBar(QStringLiteral("Edit"), this);
    EditBar_->setObjectName(QStringLiteral("EditBar"));
    addToolBar(Qt::TopToolBarArea, EditBar_);
    // The edit and align tools get a row of their own: beside the control
    // palette the align tools went into the overflow at 1280 pixels.
    insertToolBarBreak(EditBar_);
    // The edit and alignment bars start hidden and empty; OpenDesignWindow shows them with the
    // designer page.
    EditBar_->hide();
    AlignBar_ = new QToolBar(QStringLiteral("Alignment"), this);
    AlignBar_->setObjectName(QStringLiteral("AlignBar"));
    addToolBar(Qt::TopToolBarArea, AlignBar_);
    AlignBar_->hide();

    // Holds the entries of the bars' context menu. createPopupMenu copies its actions into a new
    // menu for each request.
    TBPopupMenu1_ = new QMenu(this);
    TBPopupMenu1_->setObjectName(QStringLiteral("TBPopupMenu1"));
    TBPopupMenu1_->addAction(mnuPopUpToolBar_);
    TBPopupMenu1_->addAction(mnuPopUpControls_);
    TBPopupMenu1_->addAction(mnuPopUpDesign_);
    TBPopupMenu1_->addSeparator();
    TBPopupMenu1_->addAction(mnuPopUpLock_);
}

// Builds the explorer tree, the properties dock below it and the status bar. Both docks pass their
// toggling menu handler as the close handler, so closing a dock from its title bar also clears its
// menu marks.
void TfrmMain::CreateDocks()
{
    ProjectExplorer_ = new DockPanel(QStringLiteral("Project Explorer"), this, [this] { mnuProjectExplorerClick(); });
    ProjectExplorer_->setObjectName(QStringLiteral("ProjectExplorer"));
    tvProjectExplorer_ = new QTreeWidget(ProjectExplorer_);
    tvProjectExplorer_->setObjectName(QStringLiteral("tvProjectExplorer"));
    tvProjectExplorer_->setHeaderHidden(true);
    tvProjectExplorer_->setIndentation(19);
    tvProjectExplorer_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The tree works as a fixed list of pages: nodes cannot be renamed, and the expand arrows are
    // switched off.
    tvProjectExplorer_->setItemsExpandable(false);
    tvProjectExplorer_->setRootIsDecorated(false);
    tvProjectExplorer_->setIconSize(QSize(20, 20));
    auto* root = new QTreeWidgetItem(tvProjectExplorer_, {QStringLiteral("Menu Name")});
    root->setIcon(0, Glyphs::Icon(Glyph::Disc));
    QFont bold = root->font(0);
    bold.setBold(true);
    root->setFont(0, bold);
    // The order is part of the logic: tvProjectExplorerChange turns a node's index straight into a
    // PageKind, and SelectFileList does the reverse. Appearance is index 0, File List 4, Menu
    // Designer 5 and Build 6. A node added or moved here needs the same change in the enum.
    const std::pair<const char*, Glyph> nodes[] = {
        {"Appearance", Glyph::Appearance},     {"Categories", Glyph::Categories}, {"File Types", Glyph::FileTypes},
        {"Search Folder", Glyph::SearchFolder}, {"File List", Glyph::FileList},    {"Menu Designer", Glyph::MenuDesigner},
        {"Build", Glyph::BuildProject},
    };
    // Creating an item with a parent item inserts it there and hands over ownership, so the
    // pointers are not kept.
    for (const auto& [text, glyph] : nodes)
        (new QTreeWidgetItem(root, {QLatin1String(text)}))->setIcon(0, Glyphs::Icon(glyph));
    tvProjectExplorer_->expandAll();
    // Fires on mouse, keyboard and program changes alike. The current item can be null, for
    // example when the selection is cleared, and the handler ignores that.
    connect(tvProjectExplorer_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { tvProjectExplorerChange(current); });
    // Collapsing is refused: the tree always stays fully expanded.
    connect(tvProjectExplorer_, &QTreeWidget::itemCollapsed, this,
            [](QTreeWidgetItem* item) { item->setExpanded(true); });
    ProjectExplorer_->setWidget(tvProjectExplorer_);
    addDockWidget(Qt::LeftDockWidgetArea, ProjectExplorer_);

    tbObjProperties_ = new DockPanel(QStringLiteral("Properties"), this, [this] { mnuDesignClick(); });
    tbObjProperties_->setObjectName(QStringLiteral("tbObjProperties"));
    Panel1_ = new QWidget(tbObjProperties_);
    Panel1_->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QHBoxLayout(Panel1_);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    Splitter1_ = new QSplitter(Qt::Horizontal, Panel1_);
    Splitter1_->setObjectName(QStringLiteral("Splitter1"));
    Splitter1_->setHandleWidth(1);
    Panel2_ = new QWidget(Splitter1_);
    Panel2_->setObjectName(QStringLiteral("Panel2"));
    Panel3_ = new QWidget(Splitter1_);
    Panel3_->setObjectName(QStringLiteral("Panel3"));
    Splitter1_->addWidget(Panel2_);
    Splitter1_->addWidget(Panel3_);
    // Starting widths of the left and right columns; the user can drag the one pixel handle
    // between them.
    Splitter1_->setSizes({104, 90});
    panelLayout->addWidget(Splitter1_);
    // Rows that do not fit the dock's height scroll.
    auto* rowsScroll = new QScrollArea(tbObjProperties_);
    rowsScroll->setObjectName(QStringLiteral("PropertiesScroll"));
    rowsScroll->setFrameShape(QFrame::NoFrame);
    rowsScroll->setWidgetResizable(true);
    // The content is resized to the width of the dock, so only the height can overflow and only a
    // vertical bar is needed.
    rowsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rowsScroll->setWidget(Panel1_);
    tbObjProperties_->setWidget(rowsScroll);
    addDockWidget(Qt::LeftDockWidgetArea, tbObjProperties_);
    // Places the properties dock under the explorer in the same column, so the two share its
    // height; FitPropertiesDock relies on that when both are visible.
    splitDockWidget(ProjectExplorer_, tbObjProperties_, Qt::Vertical);
    resizeDocks({ProjectExplorer_}, {198}, Qt::Horizontal);

    // Hints of the menus and tool bars show in the status bar over the
    // status text, which comes back when the pointer leaves.
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    StatusText_ = new QLabel(statusBar());
    StatusText_->setObjectName(QStringLiteral("StatusText"));
    StatusText_->setContentsMargins(4, 0, 4, 0);
    statusBar()->addWidget(StatusText_, 1);
}

// The grid has a single used cell. pnlHide_ and the ordinary pages are all put in cell 0,0, so
// they cover one another and whichever is visible fills the area. With none visible, the painted
// background shows.
void TfrmMain::CreateClientArea()
{
    ClientArea_ = new ClientBackground(this);
    auto* grid = new QGridLayout(ClientArea_);
    grid->setContentsMargins(0, 0, 0, 0);
    pnlHide_ = new QFrame(ClientArea_);
    pnlHide_->setObjectName(QStringLiteral("pnlHide"));
    pnlHide_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    pnlHide_->setAutoFillBackground(true);
    auto* hostLayout = new QVBoxLayout(pnlHide_);
    hostLayout->setContentsMargins(2, 2, 2, 2);
    grid->addWidget(pnlHide_, 0, 0);
    pnlHide_->hide();
    setCentralWidget(ClientArea_);
}

// Qt calls this for the context menu of bars and docks, and the returned menu belongs to the
// caller, which disposes of it. That is why a new menu is built each time and TBPopupMenu1_ itself
// is not handed out. The actions are shared, so marks and visibility carry over.
QMenu* TfrmMain::createPopupMenu()
{
    auto* menu = new QMenu(this);
    menu->addActions(TBPopupMenu1_->actions());
    return menu;
}

// ---------------------------------------------------------- toolbar state

void TfrmMain::LoadToolbarState()
{
    // A missing or unreadable state leaves the built-in layout.
    auto settings = SettingsStore::open(QStringLiteral("ToolBars"));
    const QByteArray state = settings->value(QLatin1String(kToolbarStateValue)).toByteArray();
    // restoreState also refuses a state that was saved under a different version number, so
    // raising kToolbarStateVersion discards layouts stored before.
    if (!state.isEmpty())
        restoreState(state, kToolbarStateVersion);
}

void TfrmMain::SaveToolbarState()
{
    auto settings = SettingsStore::open(QStringLiteral("ToolBars"));
    settings->setValue(QLatin1String(kToolbarStateValue), saveState(kToolbarStateVersion));
    // Written out at once, since this runs while the program is shutting down.
    settings->sync();
}

// ------------------------------------------------------------ form events

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The smallest window is 900 by 710 with its frame, so that on a screen
    // of that size the whole window, status bar included, fits.
    if (const QWindow* handle = windowHandle()) {
        // Frame sizes belong to the native window, so they are read at show time and not in the
        // constructor. With a frame of 8 left, 8 right, 31 top and 8 bottom, the minimum for the
        // content becomes 884 by 671.
        const QMargins frame = handle->frameMargins();
        setMinimumSize(900 - frame.left() - frame.right(), 710 - frame.top() - frame.bottom());
    }
    // A window can be shown many times, for example after being minimised, but the start-up work
    // belongs to the first show. The flag is cleared before FormShow, which runs pending events
    // and could lead back here.
    if (FirstShow_) {
        FirstShow_ = false;
        FormShow();
        // Ask for the activation that runs the first-activation work; with
        // no window manager nobody else would.
        activateWindow();
    }
}

// Start-up work of the first show: wait for the splash, set the commands for "no project", apply
// the editor settings, then load the project named on the command line. The page itself is opened
// by FormActivate.
void TfrmMain::FormShow()
{
    if (Splash_) {
        // Already on screen; it closes by its own timer (perhaps already has).
        if (Splash_->isVisible())
            Splash_->exec();
        // The pointer is used once; after this the window no longer touches the splash.
        Splash_ = nullptr;
    } else if (ShowSplash_) {
        TfrmSplashScreen splash;
        splash.exec();
    }
    LetPendingMessagesRun();
    UpdateCommandStates();
    ApplyEditorSettings();
    update();
    LetPendingMessagesRun();

    if (!Arguments_.isEmpty()) {
        // Unlike the other ways of opening, a failed start-up load is
        // reported and leaves no project open.
        SetStatusText(QStringLiteral("Loading Project"));
        // Only the first argument is treated as a project file. LoadProjectFiles returns false on
        // failure, and the name in the tree is updated only on success.
        if (LoadProjectFiles(Arguments_.first())) {
            ShowProjectName();
        } else {
            ReportLoadFailure();
            ShowNoProject();
        }
    }
    update();
    LetPendingMessagesRun();
}

void TfrmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // ActivationChange is sent both when the window gains and when it loses activation;
    // isActiveWindow keeps only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// Does its work on the first activation only. With a command line argument it selects the File
// List node, which opens that page; otherwise it starts a new project if NewProjectAtStart_ asks
// for one. The argument wins when both are set.
void TfrmMain::FormActivate()
{
    if (!FirstActivation_)
        return;
    // Cleared first: the New Project wizard activates the window again.
    FirstActivation_ = false;
    mnuHelp_->menuAction()->setVisible(true);
    mnuBetaHelp_->menuAction()->setVisible(false);
    if (!Arguments_.isEmpty()) {
        UpdateCommandStates();
        SelectFileList();
    } else if (NewProjectAtStart_) {
        update();
        LetPendingMessagesRun();
        // trigger runs the connected handler before it returns, so the New Project command has
        // finished when the flag is cleared below.
        mnuNewProject_->trigger();
    }
    NewProjectAtStart_ = false;
}

// Decides whether the window may close. Three things can keep it open: foreground work, Cancel in
// the save question, and a save that did not succeed. Exit and the title bar button both arrive
// here.
void TfrmMain::closeEvent(QCloseEvent* event)
{
    // The work on this thread still uses the project; it ends by itself.
    if (LongWork_ > 0) {
        event->ignore();
        return;
    }
    // True lets each background job run its completion. This comes before the test for changes,
    // because a finishing search fills the catalogue and its results belong in the question.
    FinishBackgroundWork(true);
    if (ProjectConfig_->IsModified() || DataStore_->IsModified()) {
        const Prompt::Answer answer =
            Prompt::instance().question(this, QStringLiteral("Do you want to save changes to the existing Project?"), true);
        // Cancel, or a failed save, keeps the window so the work is not lost.
        if (answer == Prompt::Answer::Cancel || (answer == Prompt::Answer::Yes && !mnuSaveProjectClick())) {
            event->ignore();
            return;
        }
    }
    // Tells hideEvent that the next hide is the final one.
    Closing_ = true;
    event->accept();
}

void TfrmMain::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    // Hide events also come when a window is merely hidden or minimised, so Closing_ picks the
    // real end. SettingsStored_ keeps a further hide from storing the editor settings twice.
    if (Closing_ && !SettingsStored_) {
        SettingsStored_ = true;
        FormHide();
    }
}

void TfrmMain::FormHide() { StoreEditorSettings(); }

// Goes through closeEvent, so leaving by the menu asks about unsaved changes just as the title bar
// does.
void TfrmMain::mnuExitClick() { close(); }

void TfrmMain::mnuAboutClick()
{
    TfrmAbout about(this, Identity_);
    about.exec();
}

// ------------------------------------------------------------------ help

void TfrmMain::RequestHelp()
{
    HelpRequested_ = true;
    ApplicationHelp();
}

// ---------------------------------------------------------- command states

bool TfrmMain::IsProjectOpen() const { return !ProjectConfig_->GetName().empty(); }

// Work comes in two kinds: LongWork_ counts jobs that run on this thread, and BackgroundWork_
// lists those that can be finished early on request.
bool TfrmMain::IsBusy() const { return LongWork_ > 0 || !BackgroundWork_.empty(); }

// Marks the window busy for as long as the object lives. With a finish function the job is listed
// as background work; without one it is only counted. The list stores this object's address, so it
// must stay in place until it is destroyed.
TfrmMain::LongWork::LongWork(TfrmMain& window, std::function<void(bool)> finish)
    : window_(window), finish_(std::move(finish))
{
    // Read before the job is registered, so that the commands are refreshed only when the window
    // turns from idle to busy.
    const bool wasBusy = window_.IsBusy();
    if (finish_)
        window_.BackgroundWork_.push_back(this);
    else
        ++window_.LongWork_;
    if (!wasBusy)
        window_.UpdateCommandStates();
}

// Undoes exactly what the constructor registered, chosen by the same test on finish_. The commands
// come back when the last job ends: with two jobs alive, ending the first leaves them disabled.
TfrmMain::LongWork::~LongWork()
{
    if (finish_)
        std::erase(window_.BackgroundWork_, this);
    else
        --window_.LongWork_;
    if (!window_.IsBusy() && !window_.Destroying_)
        window_.UpdateCommandStates();
}

// Asks each background job to finish now, and passes on whether its completion should still run.
// Both closeEvent and the destructor use it.
void TfrmMain::FinishBackgroundWork(bool runCompletion)
{
    // Finishing ends the work, which takes it off the list.
    const std::vector<LongWork*> running = BackgroundWork_;
    for (LongWork* work : running)
        if (std::find(BackgroundWork_.begin(), BackgroundWork_.end(), work) != BackgroundWork_.end())
            work->finish_(runCompletion);
}

// Sets the enabled states, the explorer marks and the visible panels from the current state. It
// keeps no memory of earlier calls, so it can be repeated freely. With a project open and a search
// running, Save, Build and the tree are disabled while the current page stays usable.
void TfrmMain::UpdateCommandStates()
{
    const bool open = IsProjectOpen();
    // While a file search fills the catalogue, or a build or an export uses
    // the project, nothing may change or replace the project or the
    // catalogue.
    const bool idle = !IsBusy();
    for (QAction* a : {ToolBttnSaveProject_, mnuSaveProject_, mnuGarnetsExport_, mnuCloseProject_,
                       ToolBttnProjectExplorer_, mnuProjectExplorer_, ToolBttnBuildProject_, mnuBuildProject_})
        a->setEnabled(open && idle);
    for (QAction* a : {mnuNewProject_, ToolBttnNewProject_, mnuOpenProject_, ToolBttnOpenProject_})
        a->setEnabled(idle);
    // Test Menu (installed by the player) plays the open project's design;
    // Burn to Disc (installed by the build) burns its last build.
    for (const char* name : {"mnuTestMenu", "ToolBttnTestMenu", "mnuBurnDisc"})
        if (QAction* a = findChild<QAction*>(QLatin1String(name)))
            a->setEnabled(open && idle);
    for (QAction* a : mnuRecentFile_)
        a->setEnabled(idle);
    // A disabled tree keeps the user from switching pages while work is running, since a switch
    // would close the page and create another.
    tvProjectExplorer_->setEnabled(idle);
    // The pages edit the project directly; a search updates its page itself.
    ClientArea_->setEnabled(LongWork_ == 0);
    // Marks and dock are set together because mnuProjectExplorerClick decides by the mark alone.
    mnuProjectExplorer_->setChecked(open);
    ToolBttnProjectExplorer_->setChecked(open);
    if (open) {
        ProjectExplorer_->show();
    } else {
        tvProjectExplorer_->expandAll();
        ProjectExplorer_->hide();
        SetHostPanelVisible(false);
        tbObjProperties_->hide();
    }
}

void TfrmMain::ShowProjectName()
{
    // Item 0 is the single root that CreateDocks makes; its placeholder text is replaced by the
    // name of the project.
    tvProjectExplorer_->topLevelItem(0)->setText(0, HostPath::ToQString(ProjectConfig_->GetName()));
}

void TfrmMain::SelectFileList()
{
    // Slot gives 4 for the File List, which is also its index under the root. Making the node
    // current fires the tree's change signal, and that opens the page.
    tvProjectExplorer_->setCurrentItem(tvProjectExplorer_->topLevelItem(0)->child(Slot(PageKind::FileList)));
}

QString TfrmMain::StatusText() const { return StatusText_->text(); }

void TfrmMain::SetStatusText(const QString& text) { StatusText_->setText(text); }

// ------------------------------------------------------------- toolbars

void TfrmMain::mnuToolBarClick()
{
    // The new state is the reverse of the main menu's mark, whichever twin was clicked;
    // ConnectToggle has already put the mark back to its value before the click.
    const bool state = !mnuToolBar_->isChecked();
    ToolBar_->setVisible(state);
    mnuToolBar_->setChecked(state);
    mnuPopUpToolBar_->setChecked(state);
}

void TfrmMain::mnuControlsClick()
{
    const bool state = !mnuControls_->isChecked();
    ControlBar_->setVisible(state);
    mnuControls_->setChecked(state);
    mnuPopUpControls_->setChecked(state);
    // A control kind left pending is dropped whenever the bar is switched, in either direction.
    PendingControlKind_.clear();
}

void TfrmMain::mnuDesignClick()
{
    // Besides the menu items and the dock's close button, tvProjectExplorerChange calls this after
    // clearing the mark, which makes it show the dock.
    const bool state = !mnuDesign_->isChecked();
    tbObjProperties_->setVisible(state);
    mnuDesign_->setChecked(state);
    mnuPopUpDesign_->setChecked(state);
}

void TfrmMain::mnuProjectExplorerClick()
{
    // The mark stands for the dock's state here. UpdateCommandStates sets both together, so the
    // two agree when the user clicks.
    if (mnuProjectExplorer_->isChecked()) {
        ProjectExplorer_->hide();
        mnuProjectExplorer_->setChecked(false);
        ToolBttnProjectExplorer_->setChecked(false);
        SetHostPanelVisible(false);
    } else {
        ProjectExplorer_->show();
        mnuProjectExplorer_->setChecked(true);
        ToolBttnProjectExplorer_->setChecked(true);
    }
}

// The clicked item already has its new mark from Qt, and it is copied to its twin. Every sender
// other than mnuPopUpLock, null included, counts as mnuPopUpLock2. Setting a mark does not emit
// triggered, so the twin does not answer back.
void TfrmMain::mnuPopUpLockClick(QAction* sender)
{
    if (sender && sender->objectName() == QLatin1String("mnuPopUpLock"))
        mnuPopUpLock2_->setChecked(mnuPopUpLock_->isChecked());
    else
        mnuPopUpLock_->setChecked(mnuPopUpLock2_->isChecked());
    // Locked: the menu bar and the tool bar can neither be dragged nor float.
    const bool locked = mnuPopUpLock_->isChecked();
    for (QToolBar* bar : {MenuBar_, ToolBar_}) {
        bar->setMovable(!locked);
        bar->setFloatable(!locked);
    }
}

void TfrmMain::HideDesignerBars()
{
    for (QAction* a : {mnuPopUpControls_, mnuControls_, mnuPopUpDesign_, mnuDesign_})
        a->setVisible(false);
    // Has to come before the dock is hidden, because RememberPropertiesDock stores nothing for an
    // invisible dock.
    RememberPropertiesDock();
    ControlBar_->hide();
    EditBar_->hide();
    AlignBar_->hide();
    tbObjProperties_->hide();
}

// ------------------------------------------------------------ page switch

void TfrmMain::SetHostPanelVisible(bool visible)
{
    pnlHide_->setVisible(visible);
    if (visible)
        pnlHide_->raise();
}

ProjectPage* TfrmMain::Page(PageKind kind) const
{
    // Returns null while the page is not open. The designer has to be sorted out first: its number
    // 5 is the slot that Slot gives to the Project page in the array.
    return kind == PageKind::MenuDesigner ? DesignWindow_ : Pages_[size_t(Slot(kind))];
}

// Switches pages after a change in the tree. For ordinary nodes the designer's bars go, other
// pages and the designer close, and then the page is shown. For the designer its menu items and
// bars appear first, then the ordinary pages close and the designer opens.
void TfrmMain::tvProjectExplorerChange(QTreeWidgetItem* node)
{
    // ExplorerChangeEnabled_ lets other code move the selection without switching pages.
    if (!ExplorerChangeEnabled_ || !node)
        return;
    SetStatusText(QStringLiteral("Modifying: ") + HostPath::ToQString(ProjectConfig_->GetName()) + QStringLiteral(" Project"));
    // The root node stands for the project page. A leaf under it gives its index as the kind:
    // "Categories" is child 1 and becomes PageKind(1). The root has children, so it never enters
    // the branch.
    PageKind kind = PageKind::Project;
    if (node->childCount() == 0 && node->parent())
        kind = PageKind(node->parent()->indexOfChild(node));

    if (kind != PageKind::MenuDesigner) {
        HideDesignerBars();
        ClosePagesExcept(kind);
        CloseDesignWindow();
        ShowPage(kind);
        return;
    }
    for (QAction* a : {mnuPopUpControls_, mnuControls_, mnuPopUpDesign_, mnuDesign_})
        a->setVisible(true);
    // Both marks are cleared so that the two toggle handlers called below see "off" and turn the
    // bar and the dock on, each setting its twin's mark as well.
    mnuControls_->setChecked(false);
    mnuDesign_->setChecked(false);
    tbObjProperties_->show();
    mnuControlsClick();
    mnuDesignClick();
    ClosePagesExcept(PageKind::MenuDesigner);
    OpenDesignWindow();
}

// Opens an ordinary page unless it is already open. The designer must not come through here,
// because its slot belongs to the Project page.
void TfrmMain::ShowPage(PageKind kind)
{
    // A reference to the array element, so the assignment below stores the new page in Pages_.
    ProjectPage*& page = Pages_[size_t(Slot(kind))];
    if (page)
        return;
    // The host panel covers the client area while the page is built.
    SetHostPanelVisible(true);
    page = ProjectPages::Create(kind, PageContext{*this, *ProjectConfig_, *DataStore_}, ClientArea_);
    page->setAutoFillBackground(true);
    // The cast relies on CreateClientArea giving the client area a QGridLayout. The page goes into
    // the same cell as the host panel.
    static_cast<QGridLayout*>(ClientArea_->layout())->addWidget(page, 0, 0);
    page->show();
    SetHostPanelVisible(false);
}

// Takes the window's pointer by reference and clears it first, so code that runs during the hide
// already sees the page as closed. The pointer must not be null.
void TfrmMain::FreePage(ProjectPage*& page)
{
    ProjectPage* gone = page;
    page = nullptr;
    gone->hide();
    // Later, as the page may be closing from one of its own handlers.
    gone->deleteLater();
}

void TfrmMain::ClosePage(PageKind kind)
{
    ProjectPage*& page = Pages_[size_t(Slot(kind))];
    if (!page)
        return;
    // The page closes itself while the window still points to it, so its closing code can still be
    // found through Page; only then is it released.
    page->ClosePage();
    FreePage(page);
}

// The close order has no entry for the designer, so passing PageKind::MenuDesigner closes all the
// ordinary pages. The designer itself is closed by CloseDesignWindow.
void TfrmMain::ClosePagesExcept(PageKind keep)
{
    for (PageKind kind : kCloseOrder)
        if (kind != keep)
            ClosePage(kind);
}

void TfrmMain::CloseAllPages()
{
    ClosePagesExcept(PageKind::MenuDesigner);
    CloseDesignWindow();
}

// The designer page lives inside pnlHide_ and not directly in the client area, so the panel stays
// visible as long as it is open. A second call while it is open does nothing.
void TfrmMain::OpenDesignWindow()
{
    if (DesignWindow_)
        return;
    SetHostPanelVisible(true);
    DesignWindow_ = ProjectPages::Create(PageKind::MenuDesigner, PageContext{*this, *ProjectConfig_, *DataStore_},
                                         pnlHide_);
    pnlHide_->layout()->addWidget(DesignWindow_);
    DesignWindow_->show();
    ControlBar_->show();
    EditBar_->show();
    AlignBar_->show();
    mnuEdit_->menuAction()->setEnabled(true);
    // Once the docks have their places.
    QTimer::singleShot(0, this, [this] { FitPropertiesDock(); });
}

namespace {
// Used with the row count below for the first height of the dock: 12 rows of 21 pixels make 252.
constexpr int PropertyRowHeight = 21;
constexpr int UsablePropertyRows = 12;
} // namespace

// Gives the properties dock its height after the designer opens. The stored height is a wish; the
// space the two docks share sets the limit.
void TfrmMain::FitPropertiesDock()
{
    if (!DesignWindow_ || !tbObjProperties_ || !tbObjProperties_->isVisible())
        return;
    // The height it had last time, else a dozen rows under its title; never
    // more than the window leaves the explorer above it.
    auto settings = SettingsStore::open(QStringLiteral("Designer"));
    // A missing or non-numeric value reads as 0, which selects the default below.
    int height = settings->value(QStringLiteral("PropertiesHeight")).toInt();
    // What the dock has beyond its content, which is mainly its title. With 24 pixels of it the
    // default height becomes 252 + 24 + 4 = 280.
    const int title = tbObjProperties_->widget() ? tbObjProperties_->height() - tbObjProperties_->widget()->height() : 0;
    if (height <= 0)
        height = UsablePropertyRows * PropertyRowHeight + qMax(title, 0) + 4;
    if (ProjectExplorer_ && ProjectExplorer_->isVisible()) {
        // The two share the column: the explorer keeps what is left.
        const int total = ProjectExplorer_->height() + tbObjProperties_->height();
        // The explorer keeps its minimum height, but at least 80 pixels, and the properties dock
        // gets at least 40. With 600 to share and a minimum of 70, the limit is 600 - 80 = 520, so
        // a stored 700 becomes 520. With only 100 to share the result is 40, which leaves the
        // explorer 60.
        height = qMax(40, qMin(height, total - qMax(ProjectExplorer_->minimumSizeHint().height(), 80)));
        resizeDocks({ProjectExplorer_, tbObjProperties_}, {total - height, height}, Qt::Vertical);
        return;
    }
    // With the explorer hidden there is nothing to share with, so only the lower limit applies.
    resizeDocks({tbObjProperties_}, {qMax(40, height)}, Qt::Vertical);
}

// Stores the current height for the next FitPropertiesDock. Both HideDesignerBars and
// CloseDesignWindow call it; on a page switch the second call finds the dock already hidden and
// leaves the stored value alone.
void TfrmMain::RememberPropertiesDock()
{
    if (!tbObjProperties_ || !tbObjProperties_->isVisible())
        return;
    auto settings = SettingsStore::open(QStringLiteral("Designer"));
    settings->setValue(QStringLiteral("PropertiesHeight"), tbObjProperties_->height());
    settings->sync();
}

// Closes the designer and puts the window back to its state without it. The height is stored
// first, while the dock can still be visible, and the page is released last.
void TfrmMain::CloseDesignWindow()
{
    if (!DesignWindow_)
        return;
    RememberPropertiesDock();
    DesignWindow_->ClosePage();
    // Lets events that the closing page has queued run before its bars are hidden and the page is
    // released.
    LetPendingMessagesRun();
    ControlBar_->hide();
    EditBar_->hide();
    AlignBar_->hide();
    mnuEdit_->menuAction()->setEnabled(false);
    // Resets the dock's title to the one it was created with, so nothing set while the designer
    // was open stays behind.
    tbObjProperties_->setWindowTitle(QStringLiteral("Properties"));
    FreePage(DesignWindow_);
}

// ------------------------------------------------------------ drag and drop

void TfrmMain::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends the drop only if the drag was accepted on entry, so a drag without URLs is turned
    // away here.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event)
{
    QStringList files;
    // Web addresses and other non-local URLs are left out. If no local file remains, the drop is
    // not accepted and nothing is opened.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files << QDir::toNativeSeparators(url.toLocalFile());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    // The list is never empty here, and its paths use the platform's separators.
    WMDropFiles(files);
}

} // namespace corvane::tarn

// The main window driven offscreen: its menus and bars, the command states,
// the page switch, the tool bars and their stored layout, help and the start.
#include "project_fixture.h"
#include "scripted_prompt.h"
#include "wizard_driver.h"

#include "core/project/project_config.h"
#include "tarn/auxiliary/splash_screen.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/settings_store.h"

#include <QDesktopServices>
#include <QDialog>
#include <QPushButton>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include <memory>
#include <tuple>

using namespace corvane::tarn;

using fixture::PageLog;

// Receives what the window hands to the shell's "open".
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Grows by one entry per call, in call order. The help test clears it between steps, so each
    // comparison sees the addresses of one step alone.
    QList<QUrl> urls;
public slots:
    // Called through the meta-object system: setUrlHandler gets the slot as the string "open", so
    // the name and the single QUrl parameter have to stay. It only records, which keeps the test
    // from starting a viewer.
    void open(const QUrl& url) { urls << url; }
};

// Each test builds its own window, acts on it through actions and widgets found by object name,
// and reads back the widgets, the status text and the PageLog list that the recording pages write
// to. Renaming an object in the window therefore breaks tests at run time, not at compile time.
// The temporary folder lasts for the whole class, while the settings file is removed before each
// test.
class MainWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir temp_;
    // Set in initTestCase, before the first window exists. Windows built one after another in the
    // same test share this file, which is what lets toolbarLayoutSurvivesARestart imitate a
    // restart.
    QString settingsFile_;
    // Counts how often the New Project action is triggered. Start connects the counter and init
    // resets it, so the value covers the windows of one test function or data row.
    int newProjectRuns_ = 0;
    // The first activation runs New Project; its wizard is not under test here.
    WizardDriver wizards_{WizardDriver::CancelQuietly};

    // The caller owns the window, and destroying the pointer ends that run of the program. The
    // temporary folder stands in for the program folder, so the help files the window looks for
    // are just those a test has put there.
    std::unique_ptr<TfrmMain> Start(const QStringList& args = {})
    {
        TfrmMain::Options options;
        options.arguments = args;
        options.programFolder = temp_.path();
        return fixture::ShowMainWindow(options, [this](TfrmMain& w) {
            // Hooked up in the callback rather than after Start returns, because the run at the
            // first activation has to be counted too. The test object is the context and the
            // action the sender, so the connection ends with the window.
            connect(w.findChild<QAction*>("mnuNewProject"), &QAction::triggered, this, [this] { ++newProjectRuns_; });
        });
    }

    static QAction* Action(QWidget* w, const char* name) { return fixture::ActionOf(w, name); }
    static QTreeWidgetItem* Root(QWidget* w) { return fixture::ExplorerRoot(w); }
    // Goes through the tree's own current-item signal, as a user's click would. Selecting the node
    // that is already current emits nothing, so a test that needs a page switch has to come from
    // another node.
    static void Select(QWidget* w, QTreeWidgetItem* node) { w->findChild<QTreeWidget*>("tvProjectExplorer")->setCurrentItem(node); }

    // A window with a project open through a dropped project file.
    std::unique_ptr<TfrmMain> StartWithProject(const QString& name = "Demo")
    {
        // The project gets a folder of its own below the shared temporary folder. That folder is
        // not emptied between tests, so each test uses a different project name.
        const QString file = fixture::MakeProject(temp_.path() + "/" + name, name);
        auto w = Start();
        // Calls the drop handler directly with a project file, which opens it and leaves the
        // window on the file list page. Several tests rely on that page being the current one.
        w->WMDropFiles({file});
        return w;
    }

private slots:
    // Qt Test runs this once before everything else. The redirect has to come before any window is
    // built, or a window would read and write the user's own settings.
    void initTestCase()
    {
        QVERIFY(temp_.isValid());
        settingsFile_ = temp_.filePath("settings.ini");
        SettingsStore::redirect(settingsFile_);
        fixture::RegisterRecordingPages();
    }

    // Qt Test runs this before every test function and again before every data row. Removing the
    // settings file makes the next window a first run, in which New Project is started.
    void init()
    {
        QFile::remove(settingsFile_);
        // PageLog hands out one list shared by all recording pages, so entries left by an earlier
        // window would otherwise appear in the next comparison.
        PageLog().clear();
        newProjectRuns_ = 0;
    }

    // An empty caption means the text is not compared, as for the five tool buttons at the end. An
    // empty hint is compared, and requires an empty status tip.
    void menuItemsHaveTheirCaptionsAndHints_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        const char* rows[][3] = {
            {"mnuNewProject", "&New Project...", "Create a new menu project."},
            {"mnuOpenProject", "&Open Project...", "Open menu project"},
            {"mnuSaveProject", "&Save Project", "Saves the current project."},
            {"mnuCloseProject", "&Close Project", "Closes the current project."},
            {"mnuRecentFile0", "&1 RecentFile1", ""},
            {"mnuRecentFile4", "&5 RecentFile5", ""},
            {"mnuExit", "E&xit", "Quit the application."},
            {"mnuToolBar", "&Tool Bar", "Show or hide the toolbar"},
            {"mnuControls", "&Controls", "Show or hide the Controls"},
            {"mnuDesign", "&Properties", "Show or hide the Properties"},
            {"mnuPopUpLock2", "&Lock the Toolbars", ""},
            {"mnuProjectExplorer", "&Project Explorer", "Show or hide the project explorer"},
            {"mnuHalvernCheckForUpdates", "&Check for Updates...", "Check for an update to this software"},
            {"mnuGarnetsExport", "&Export To GARNETS Archive...", ""},
            {"mnuSettings", "&Settings...", ""},
            {"mnuBuildProject", "&Build menu files", "Creates the menu, Autorun.inf, and a data file to be copied to the CD."},
            {"mnuContents", "&Contents", "Display the help contents"},
            {"mnuAboutCDCorvane", "&About Corvane...", "Display program information, version number and copyright"},
            {"TBXItemSuggestion", "Submit a problem or suggestion", ""},
            {"mnuAboutBetaCorvane", "&About Corvane...", "Display program information, version number and copyright"},
            {"mnuHalvernNews", "&News", "Latest News"},
            {"mnuHalvernHomepage", "Halvern &Homepage", ""},
            {"mnuPopUpToolBar", "Tool Bar", ""},
            {"mnuPopUpControls", "Controls", ""},
            {"mnuPopUpDesign", "Properties", ""},
            {"mnuPopUpLock", "Lock the Toolbars", ""},
            {"ToolBttnNewProject", "", "Create a new menu project."},
            {"ToolBttnOpenProject", "", "Open menu project"},
            {"ToolBttnSaveProject", "", "Save the current project."},
            {"ToolBttnProjectExplorer", "", "Show or hide the project explorer"},
            {"ToolBttnBuildProject", "", "Build menu files"},
        };
        // The object name doubles as the row name, so a failure report says which item is wrong.
        for (const auto& r : rows)
            QTest::newRow(r[0]) << r[0] << r[1] << r[2];
    }
    void menuItemsHaveTheirCaptionsAndHints()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        // Built but never shown, so there is no activation and no New Project run. The captions
        // and hints have to be in place after the constructor alone.
        TfrmMain w(TfrmMain::Options{{}, false, temp_.path()});
        auto* action = w.findChild<QAction*>(name);
        // Ends the row here when the name finds nothing; the lines below would otherwise
        // dereference a null pointer.
        QVERIFY2(action, qPrintable(name));
        if (!caption.isEmpty())
            QCOMPARE(action->text(), caption);
        QCOMPARE(action->statusTip(), hint);
    }

    void menusAreInOrderWithTheirSeparators()
    {
        TfrmMain w(TfrmMain::Options{{}, false, temp_.path()});
        // Flattens a menu into a list of texts with "-" for each separator, so one comparison
        // checks wording, order and grouping together. A submenu appears by its title, such as
        // "&Recent Projects" in the File menu.
        auto layout = [&](const char* menu) {
            QStringList out;
            for (QAction* a : w.findChild<QMenu*>(menu)->actions())
                out << (a->isSeparator() ? QString("-") : a->text());
            return out;
        };
        QCOMPARE(layout("mnuFile"), QStringList({"&New Project...", "&Open Project...", "&Save Project", "&Close Project",
                                                 "-", "&Recent Projects", "-", "E&xit"}));
        QCOMPARE(layout("mnuToolBars"), QStringList({"&Tool Bar", "&Controls", "&Properties", "-", "&Lock the Toolbars"}));
        QCOMPARE(layout("mnuView"), QStringList({"Toolbars", "&Project Explorer"}));
        QCOMPARE(layout("mnuTools"), QStringList({"&Check for Updates...", "&Export To GARNETS Archive...", "-", "&Settings..."}));
        QCOMPARE(layout("mnuHelp"), QStringList({"&Contents", "-", "&Halvern Web", "-", "&About Corvane..."}));
        QCOMPARE(layout("menuSubHalvernWeb"), QStringList({"&News", "&Software", "-", "&Forums", "-", "Support &On Line", "-",
                                                           "Halvern &Homepage"}));
        QStringList bar;
        // The tool bar is compared by object name, not by text as the menus are.
        for (QAction* a : w.findChild<QToolBar*>("ToolBar")->actions())
            bar << (a->isSeparator() ? QString("-") : a->objectName());
        QCOMPARE(bar, QStringList({"ToolBttnNewProject", "ToolBttnOpenProject", "ToolBttnSaveProject", "-",
                                   "ToolBttnProjectExplorer", "ToolBttnBuildProject", "ToolBttnTestMenu"}));
        QCOMPARE(layout("mnuProject"),
                 QStringList({"&Build menu files", "B&urn to Disc...", "-", "&Test Menu", "Test Built &Disc"}));
        QStringList nodes;
        QTreeWidgetItem* root = Root(&w);
        // This is the root's text while no project is open; opening one replaces it with the
        // project's name.
        QCOMPARE(root->text(0), QString("Menu Name"));
        // The node order checked here is what other tests build on when they select by index: 0 is
        // Appearance, 4 the File List and 5 the Menu Designer. Moving a node means changing those
        // indexes as well.
        for (int i = 0; i < root->childCount(); ++i)
            nodes << root->child(i)->text(0);
        QCOMPARE(nodes, QStringList({"Appearance", "Categories", "File Types", "Search Folder", "File List", "Menu Designer",
                                      "Build"}));
    }

    void startWithoutProjectShowsAnEmptyFrame()
    {
        auto w = Start();
        // These eight commands need an open project. openProjectEnablesCommandsAndShowsExplorer
        // checks the same names for the opposite state, so a new command of this sort belongs in
        // both lists.
        for (const char* name : {"ToolBttnSaveProject", "mnuSaveProject", "mnuGarnetsExport", "mnuCloseProject",
                                 "ToolBttnProjectExplorer", "mnuProjectExplorer", "ToolBttnBuildProject", "mnuBuildProject"})
            QVERIFY2(!Action(w.get(), name)->isEnabled(), name);
        for (const char* name : {"mnuNewProject", "mnuOpenProject", "mnuExit", "mnuSettings"})
            QVERIFY2(Action(w.get(), name)->isEnabled(), name);
        QVERIFY(!w->findChild<QDockWidget*>("ProjectExplorer")->isVisible());
        QVERIFY(!w->findChild<QDockWidget*>("tbObjProperties")->isVisible());
        QVERIFY(!w->findChild<QToolBar*>("ControlBar")->isVisible());
        // Also gives the three checks above their meaning: isVisible is false for every child of a
        // hidden window, so they would pass if the window had never come up.
        QVERIFY(w->findChild<QToolBar*>("ToolBar")->isVisible());
        // Nothing stored says otherwise: the New Project command runs once,
        // at the first activation only.
        QCOMPARE(newProjectRuns_, 1);
        // A second activation with its events processed; the count has to stay at 1, which shows
        // that the run belongs to the first activation and not to each one.
        w->activateWindow();
        QCoreApplication::processEvents();
        QCOMPARE(newProjectRuns_, 1);
        // The beta help menu stays hidden, the release one shows.
        QVERIFY(w->findChild<QMenu*>("mnuHelp")->menuAction()->isVisible());
        QVERIFY(!w->findChild<QMenu*>("mnuBetaHelp")->menuAction()->isVisible());
    }

    void waitsForTheSplashThatIsAlreadyUp()
    {
        TfrmSplashScreen splash;
        splash.show();
        // Shortened: the splash's own four seconds are its own test's business.
        splash.Timer1()->stop();
        // Ends the splash after 1.5 seconds by calling its timer slot directly. That is long
        // enough for the check at 20 milliseconds to find it still up.
        QTimer::singleShot(1500, &splash, &TfrmSplashScreen::Timer1Timer);
        TfrmMain::Options options{{}, true, temp_.path(), &splash};
        TfrmMain w(options);
        bool splashUpAtShow = false;
        // This can fire only if show() itself runs an event loop while it waits for the splash. If
        // show() returned at once, no events would have been processed by the first check and the
        // flag would still be false. The windowHandle test covers the time before the native
        // window exists, when the pointer is null.
        QTimer::singleShot(20, this, [&] { splashUpAtShow = splash.isVisible() && !(w.windowHandle() && w.windowHandle()->isVisible()); });
        w.show();
        QVERIFY(splashUpAtShow);
        // The splash has to be gone by the time show() returns, with no further event processing
        // in between.
        QVERIFY(!splash.isVisible());
        QVERIFY(w.isVisible());
    }

    // The minimum is the whole window's, frame included: on a 900 by 710
    // screen all of it fits, status bar and all.
    void windowRefusesToShrinkBelowItsMinimum()
    {
        auto w = Start();
        // Asks for less than the minimum in both directions, so width and height both have to be
        // clamped.
        w->resize(600, 400);
        QCOMPARE(w->frameGeometry().size(), QSize(900, 710));
        // The client size is what remains of 900 by 710 after the frame. With margins of 4 left, 4
        // right, 24 top and 4 bottom it would be 892 by 682; with no frame it is the full 900 by
        // 710. Reading the margins keeps the test independent of the platform's decorations.
        const QMargins frame = w->windowHandle()->frameMargins();
        QCOMPARE(w->size(), QSize(900 - frame.left() - frame.right(), 710 - frame.top() - frame.bottom()));
    }

    void openProjectEnablesCommandsAndShowsExplorer()
    {
        auto w = StartWithProject("Alpha");
        QVERIFY(w->IsProjectOpen());
        for (const char* name : {"ToolBttnSaveProject", "mnuSaveProject", "mnuGarnetsExport", "mnuCloseProject",
                                 "ToolBttnProjectExplorer", "mnuProjectExplorer", "ToolBttnBuildProject", "mnuBuildProject"})
            QVERIFY2(Action(w.get(), name)->isEnabled(), name);
        // The menu item and the tool button are two separate actions for one panel, so both check
        // marks have to follow its state.
        QVERIFY(Action(w.get(), "mnuProjectExplorer")->isChecked());
        QVERIFY(Action(w.get(), "ToolBttnProjectExplorer")->isChecked());
        QVERIFY(w->findChild<QDockWidget*>("ProjectExplorer")->isVisible());
        QCOMPARE(Root(w.get())->text(0), QString("Alpha"));
        QVERIFY(w->Page(PageKind::FileList));
        QCOMPARE(w->StatusText(), QString("Modifying: Alpha Project"));

        // Command states show the explorer even when the user hid it.
        Action(w.get(), "mnuProjectExplorer")->trigger();
        // The item was checked, so this one trigger hides the panel. Without that step the call to
        // UpdateCommandStates would have nothing to bring back.
        QVERIFY(!w->findChild<QDockWidget*>("ProjectExplorer")->isVisible());
        w->UpdateCommandStates();
        QVERIFY(w->findChild<QDockWidget*>("ProjectExplorer")->isVisible());
    }

    void pageSwitchShowsOnePageAtATime_data()
    {
        QTest::addColumn<int>("child"); // -1: the root
        QTest::addColumn<int>("kind");
        // Each row pairs a node index with the page it opens. The kinds travel as int because the
        // column type has to be known to Qt's meta-type system.
        QTest::newRow("root") << -1 << int(PageKind::Project);
        QTest::newRow("appearance") << 0 << int(PageKind::Appearance);
        QTest::newRow("categories") << 1 << int(PageKind::Categories);
        QTest::newRow("file types") << 2 << int(PageKind::FileTypes);
        QTest::newRow("search folder") << 3 << int(PageKind::SearchFolder);
        QTest::newRow("file list") << 4 << int(PageKind::FileList);
        QTest::newRow("menu designer") << 5 << int(PageKind::MenuDesigner);
        QTest::newRow("build") << 6 << int(PageKind::Build);
    }
    void pageSwitchShowsOnePageAtATime()
    {
        QFETCH(int, child);
        QFETCH(int, kind);
        auto w = StartWithProject("Beta");
        // Start from a page other than the one under test.
        Select(w.get(), Root(w.get())->child(child == 1 ? 2 : 1));
        QTreeWidgetItem* node = child < 0 ? Root(w.get()) : Root(w.get())->child(child);
        Select(w.get(), node);
        // Asks for every kind from 0 up to Project and expects a page for exactly one of them. The
        // loop relies on Project having the highest value: a kind numbered above it would not be
        // looked at.
        for (int k = 0; k <= int(PageKind::Project); ++k)
            QCOMPARE(bool(w->Page(PageKind(k))), k == kind);
        QCOMPARE(w->StatusText(), QString("Modifying: Beta Project"));

        const bool designer = PageKind(kind) == PageKind::MenuDesigner;
        QCOMPARE(w->findChild<QToolBar*>("ControlBar")->isVisible(), designer);
        QCOMPARE(w->findChild<QDockWidget*>("tbObjProperties")->isVisible(), designer);
        // The items for the designer's two bars exist all the time but are shown only on the
        // designer page, where they also have to start checked.
        for (const char* name : {"mnuControls", "mnuDesign", "mnuPopUpControls", "mnuPopUpDesign"}) {
            QCOMPARE(Action(w.get(), name)->isVisible(), designer);
            if (designer)
                QVERIFY2(Action(w.get(), name)->isChecked(), name);
        }
        // The page fills the client area (the designer sits in its host panel).
        QWidget* page = w->Page(PageKind(kind));
        QVERIFY(page->isVisible());
        // The host panel is visible exactly when the designer is the page. The size is compared
        // only for the other pages, because those fill the central widget directly.
        QCOMPARE(w->findChild<QFrame*>("pnlHide")->isVisible(), designer);
        if (!designer)
            QCOMPARE(page->size(), w->centralWidget()->size());
    }

    void switchClosesPagesInOrderAndDesignerLast()
    {
        auto w = StartWithProject("Gamma");
        Select(w.get(), Root(w.get())->child(5)); // the designer
        // Cleared after the designer has opened, so the log holds only what the next selection
        // causes. The expected order is close before open: the old page is finished before the new
        // one is built.
        PageLog().clear();
        Select(w.get(), Root(w.get())->child(0));
        QCOMPARE(PageLog(), QStringList({"close MenuDesigner", "open Appearance"}));
        // Designer bars are gone again together with their menu items.
        QVERIFY(!w->findChild<QToolBar*>("ControlBar")->isVisible());
        QVERIFY(!Action(w.get(), "mnuControls")->isVisible());

        PageLog().clear();
        // With only Appearance open this logs a single close and no open, so nothing takes the
        // page's place.
        w->CloseAllPages();
        QCOMPARE(PageLog(), QStringList({"close Appearance"}));
    }

    void rerunningTheSwitchKeepsThePageButRewritesTheStatus()
    {
        auto w = StartWithProject("Delta");
        // A QPointer becomes null when its page is destroyed. Had the switch replaced the page,
        // the comparison below would meet a null or different pointer and fail.
        QPointer<ProjectPage> page = w->Page(PageKind::FileList);
        QVERIFY(page);
        // Puts a foreign text in the status bar first; otherwise the final check could not tell a
        // rewritten status from one left alone.
        w->SetStatusText("something else");
        PageLog().clear();
        // Called directly because selecting the current node again emits no change signal. Node 4
        // is the file list, the page already open.
        w->tvProjectExplorerChange(Root(w.get())->child(4));
        QCOMPARE(w->Page(PageKind::FileList), page.data());
        QVERIFY(PageLog().isEmpty());
        QCOMPARE(w->StatusText(), QString("Modifying: Delta Project"));
    }

    void closedPagesAreFreed()
    {
        auto w = StartWithProject("Eps");
        QPointer<ProjectPage> page = w->Page(PageKind::FileList);
        Select(w.get(), Root(w.get())->child(0));
        // The window lets go of the page at once, even though the object itself may live on until
        // its deferred deletion is processed.
        QVERIFY(!w->Page(PageKind::FileList));
        // deleteLater only posts an event, and no event loop is running here. A null receiver with
        // this event type delivers the pending deletions of all objects, after which the QPointer
        // has to be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(page.isNull());
    }

    void hidingTheExplorerHidesTheDesignWindowUntilItsNodeIsChosenAgain()
    {
        auto w = StartWithProject("Zeta");
        Select(w.get(), Root(w.get())->child(5));
        auto* host = w->findChild<QFrame*>("pnlHide");
        QVERIFY(host->isVisible());
        Action(w.get(), "mnuProjectExplorer")->trigger();
        QVERIFY(!w->findChild<QDockWidget*>("ProjectExplorer")->isVisible());
        QVERIFY(!Action(w.get(), "mnuProjectExplorer")->isChecked());
        QVERIFY(!Action(w.get(), "ToolBttnProjectExplorer")->isChecked());
        QVERIFY(!host->isVisible());
        // Brings the explorer back through the other action, to show that the two items work on
        // the same state. The designer's host panel does not come back with it.
        Action(w.get(), "ToolBttnProjectExplorer")->trigger();
        QVERIFY(w->findChild<QDockWidget*>("ProjectExplorer")->isVisible());
        QVERIFY(Action(w.get(), "mnuProjectExplorer")->isChecked());
        QVERIFY(!host->isVisible());
        // The detour over node 0 is needed: node 5 is still the current one, and choosing it again
        // would emit no signal and open nothing.
        Select(w.get(), Root(w.get())->child(0));
        Select(w.get(), Root(w.get())->child(5));
        QVERIFY(host->isVisible());
    }

    void explorerPanelCloseButtonRunsTheToggle()
    {
        auto w = StartWithProject("Eta");
        auto* dock = w->findChild<QDockWidget*>("ProjectExplorer");
        // QDockWidget's title bar button closes the panel in this same way, bypassing both
        // actions. The marks therefore have to follow the close itself and not only the commands.
        dock->close();
        QVERIFY(!dock->isVisible());
        QVERIFY(!Action(w.get(), "mnuProjectExplorer")->isChecked());
        // Selecting in the tree works although its panel is hidden. The designer is needed here
        // because its properties panel is visible only on that page.
        Select(w.get(), Root(w.get())->child(5));
        auto* properties = w->findChild<QDockWidget*>("tbObjProperties");
        properties->close();
        QVERIFY(!properties->isVisible());
        QVERIFY(!Action(w.get(), "mnuDesign")->isChecked());
        QVERIFY(!Action(w.get(), "mnuPopUpDesign")->isChecked());
    }

    void explorerTreeNeverCollapses()
    {
        auto w = StartWithProject("Theta");
        QTreeWidgetItem* root = Root(w.get());
        // Collapses the root in code; the window has to undo it before the call returns, since no
        // events are processed before the check.
        root->setExpanded(false);
        QVERIFY(root->isExpanded());
    }

    void toolBarItemsToggleTheBarAndBothMarks()
    {
        auto w = Start();
        auto* bar = w->findChild<QToolBar*>("ToolBar");
        // Hides the bar through the main menu and shows it again through the popup item. Crossing
        // the two shows that both act on one state and keep both marks in step.
        Action(w.get(), "mnuToolBar")->trigger();
        QVERIFY(!bar->isVisible());
        QVERIFY(!Action(w.get(), "mnuToolBar")->isChecked());
        QVERIFY(!Action(w.get(), "mnuPopUpToolBar")->isChecked());
        Action(w.get(), "mnuPopUpToolBar")->trigger();
        QVERIFY(bar->isVisible());
        QVERIFY(Action(w.get(), "mnuToolBar")->isChecked());
        QVERIFY(Action(w.get(), "mnuPopUpToolBar")->isChecked());
    }

    void controlsItemClearsThePendingControl()
    {
        auto w = StartWithProject("Iota");
        Select(w.get(), Root(w.get())->child(5));
        // Stands for a control picked on the bar but not yet placed. Hiding the bar has to drop
        // the choice, since the bar it was made on is gone.
        w->SetPendingControlKind("Label");
        Action(w.get(), "mnuPopUpControls")->trigger();
        QVERIFY(!w->findChild<QToolBar*>("ControlBar")->isVisible());
        QVERIFY(!Action(w.get(), "mnuControls")->isChecked());
        QVERIFY(w->PendingControlKind().isEmpty());
    }

    void lockFixesMenuBarAndToolBarOnly()
    {
        auto w = Start();
        auto* menuBar = w->findChild<QToolBar*>("MenuBar");
        auto* toolBar = w->findChild<QToolBar*>("ToolBar");
        auto* controls = w->findChild<QToolBar*>("ControlBar");
        QVERIFY(menuBar->isMovable() && toolBar->isMovable());
        // Locks through one item and unlocks through the other, with the opposite item's mark
        // checked each time. The designer's ControlBar stays movable throughout.
        Action(w.get(), "mnuPopUpLock")->trigger();
        QVERIFY(Action(w.get(), "mnuPopUpLock2")->isChecked());
        QVERIFY(!menuBar->isMovable() && !menuBar->isFloatable());
        QVERIFY(!toolBar->isMovable() && !toolBar->isFloatable());
        QVERIFY(controls->isMovable());
        Action(w.get(), "mnuPopUpLock2")->trigger();
        QVERIFY(!Action(w.get(), "mnuPopUpLock")->isChecked());
        QVERIFY(menuBar->isMovable() && toolBar->isFloatable());
    }

    void popupMenuOffersTheBarItems()
    {
        auto w = Start();
        // createPopupMenu returns a new menu that belongs to the caller, hence the unique_ptr.
        std::unique_ptr<QMenu> popup(w->createPopupMenu());
        QStringList names;
        for (QAction* a : popup->actions())
            names << (a->isSeparator() ? QString("-") : a->objectName());
        QCOMPARE(names, QStringList({"mnuPopUpToolBar", "mnuPopUpControls", "mnuPopUpDesign", "-", "mnuPopUpLock"}));
    }

    // Three windows in turn read and write the same settings file, because init removes it only
    // before the whole test. The braces matter: each window has to be destroyed, with its layout
    // stored, before the next one starts.
    void toolbarLayoutSurvivesARestart()
    {
        {
            auto w = Start();
            auto* bar = w->findChild<QToolBar*>("ToolBar");
            // Moves the tool bar to the bottom and the explorer to the right, so a window that
            // ignored the stored layout would be told apart from one that restored it.
            w->addToolBar(Qt::BottomToolBarArea, bar);
            w->removeDockWidget(w->findChild<QDockWidget*>("ProjectExplorer"));
            w->addDockWidget(Qt::RightDockWidgetArea, w->findChild<QDockWidget*>("ProjectExplorer"));
            // Locked at the end: the stored layout must not depend on it.
            Action(w.get(), "mnuPopUpLock")->trigger();
        }
        {
            auto w = Start();
            auto* bar = w->findChild<QToolBar*>("ToolBar");
            QCOMPARE(w->toolBarArea(bar), Qt::BottomToolBarArea);
            QCOMPARE(w->dockWidgetArea(w->findChild<QDockWidget*>("ProjectExplorer")), Qt::RightDockWidgetArea);
            // The first run ended locked, yet the bar has to be movable again in this run.
            QVERIFY(bar->isMovable());
            Action(w.get(), "mnuToolBar")->trigger(); // hidden at the end of this run
        }
        auto w = Start();
        QVERIFY(!w->findChild<QToolBar*>("ToolBar")->isVisible());
        QVERIFY(!Action(w.get(), "mnuToolBar")->isChecked());
        QVERIFY(!Action(w.get(), "mnuPopUpToolBar")->isChecked());
        // The designer's bars stay hidden whatever was stored.
        QVERIFY(!w->findChild<QToolBar*>("ControlBar")->isVisible());
        QVERIFY(!w->findChild<QDockWidget*>("tbObjProperties")->isVisible());
        // Stored under the program's key.
        QSettings stored(settingsFile_, QSettings::IniFormat);
        QVERIFY(!stored.value("SOFTWARE/Halvern/Corvane/50/ToolBars/WindowState").toByteArray().isEmpty());
    }

    // Help opens "TarnHelp.chm" where it exists; otherwise the manual in the
    // program folder, at the page of the window in use; with neither, it says
    // so.
    void helpOpensTheChmOrTheManualAtTheWindowsPage()
    {
        UrlRecorder recorder;
        // Diverts every "file" address that QDesktopServices is asked to open to the recorder. The
        // handler applies to the whole process and the recorder lives on this stack, so it is
        // taken back at the end.
        QDesktopServices::setUrlHandler("file", &recorder, "open");
        ScriptedPrompt prompt;
        auto w = Start();
        // Builds the address the window is expected to open. manual("catalogue.html", "grid")
        // gives the page below Help with "#grid" at the end; without an anchor no fragment is set.
        auto manual = [this](const QString& page, const QString& anchor = QString()) {
            QUrl url = QUrl::fromLocalFile(QDir(temp_.path()).absoluteFilePath("Help/" + page));
            if (!anchor.isEmpty())
                url.setFragment(anchor);
            return url;
        };

        // Neither the compiled file nor the Help folder exists yet. One message has to name both
        // files and nothing may be opened.
        Action(w.get(), "mnuContents")->trigger();
        QVERIFY(recorder.urls.isEmpty());
        QCOMPARE(prompt.messages().size(), 1);
        QVERIFY2(prompt.messages().first().contains("TarnHelp.chm") &&
                     prompt.messages().first().contains("index.html"),
                 qPrintable(prompt.messages().first()));

        QVERIFY(QDir(temp_.path()).mkpath("Help"));
        for (const char* page : {"index.html", "catalogue.html", "getting-started.html", "designer.html"})
            fixture::WriteAll(temp_.filePath(QString("Help/") + page), "<html></html>");
        Action(w.get(), "mnuContents")->trigger();
        // With no project open, F1 leads to the same page as the Contents command, so the start
        // page is expected twice.
        QTest::keyClick(w.get(), Qt::Key_F1);
        QCOMPARE(recorder.urls, QList<QUrl>({manual("index.html"), manual("index.html")}));

        // F1 on the main window: the page of the node that is open.
        recorder.urls.clear();
        w->WMDropFiles({fixture::MakeProject(temp_.path() + "/Helped", "Helped")});
        QVERIFY(w->Page(PageKind::FileList));
        // The catalogue's progress window came and went; offscreen there is
        // no window manager to hand the activation back.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w.get(), Qt::Key_F1);
        QCOMPARE(recorder.urls, QList<QUrl>({manual("catalogue.html", "grid")}));

        // F1 in a dialog: the dialog's own page, whether or not it answers
        // F1 itself.
        for (const auto& [action, page, anchor] :
             {std::tuple<const char*, const char*, const char*>{"mnuSettings", "getting-started.html", "settings"},
              {"mnuHalvernCheckForUpdates", "getting-started.html", "updates"}}) {
            recorder.urls.clear();
            // Queued before the trigger, because the trigger does not return until the modal
            // dialog is closed. The dialog's own event loop runs this function.
            QTimer::singleShot(0, this, [] {
                if (QWidget* dialog = QApplication::activeModalWidget()) {
                    QTest::keyClick(dialog, Qt::Key_F1);
                    // Queued rather than called directly, so the F1 handling has finished before
                    // the dialog closes and the trigger returns.
                    QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
                }
            });
            Action(w.get(), action)->trigger();
            QCOMPARE(recorder.urls, QList<QUrl>({manual(page, anchor)}));
        }

        // The compiled help file comes first where it is.
        recorder.urls.clear();
        // The manual's pages are still in place here, so opening this file alone shows that it
        // takes precedence over them.
        fixture::WriteAll(temp_.filePath("TarnHelp.chm"), "ITSF");
        Action(w.get(), "mnuContents")->trigger();
        QCOMPARE(recorder.urls, QList<QUrl>({QUrl::fromLocalFile(QDir(temp_.path()).absoluteFilePath("TarnHelp.chm"))}));
        // Later tests share the temporary folder and would otherwise find help files that they did
        // not create.
        QFile::remove(temp_.filePath("TarnHelp.chm"));
        QDir(temp_.filePath("Help")).removeRecursively();
        QDesktopServices::unsetUrlHandler("file");
    }

    void aboutBoxShowsTheProgramsIdentity()
    {
        auto w = Start();
        QString caption, text;
        // Texts are copied out while the box is open, because its widgets may be gone once the
        // trigger returns. If no dialog is up, the strings stay empty and the comparisons below
        // fail.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box)
                return;
            caption = box->windowTitle();
            text = box->findChild<QLabel*>("lblProductandVersionInfo")->text();
            QTest::mouseClick(box->findChild<QPushButton*>("mnuClose"), Qt::LeftButton);
        });
        Action(w.get(), "mnuAboutCDCorvane")->trigger();
        QCOMPARE(caption, "About " + w->ProductName());
        // The version label has to begin with name and version on one line, followed by a blank
        // line.
        QVERIFY(text.startsWith(w->ProductName() + " " + w->ProductVersion() + "\n\n"));
        QCOMPARE(w->ProductName(), QString("Corvane"));
        QVERIFY(!w->ProductVersion().isEmpty());
    }

    void dropEventHandsTheFirstFileOver()
    {
        auto w = StartWithProject("Kappa");
        QMimeData data;
        // Two files are dropped, but only the first may reach the page; a second "add" entry in
        // the log would fail the comparison.
        data.setUrls({QUrl::fromLocalFile(temp_.filePath("first.exe")), QUrl::fromLocalFile(temp_.filePath("second.exe"))});
        const QPoint at = w->centralWidget()->geometry().center();
        // The events are built by hand and sent straight to the window, with no real drag behind
        // them. As in a real drag, the enter event comes first and has to be accepted before the
        // drop.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.get(), &enter);
        QVERIFY(enter.isAccepted());
        // Opening the project has already written to the log, so it is emptied to leave only what
        // the drop adds.
        PageLog().clear();
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.get(), &drop);
        QCOMPARE(PageLog(), QStringList({"add FileList " + QDir::toNativeSeparators(temp_.filePath("first.exe"))}));
    }

    void startWithAProjectArgumentShowsItsFileList()
    {
        const QString file = fixture::MakeProject(temp_.path() + "/Arg", "Arg");
        auto w = Start({file});
        QVERIFY(w->IsProjectOpen());
        QCOMPARE(Root(w.get())->text(0), QString("Arg"));
        QVERIFY(w->Page(PageKind::FileList));
        QVERIFY(Action(w.get(), "mnuSaveProject")->isEnabled());
        // The settings are empty, which would normally start New Project. A project on the command
        // line has to prevent that.
        QCOMPARE(newProjectRuns_, 0);
    }

    void startWithABrokenProjectArgumentReportsItAndOpensNothing()
    {
        // Has to exist before Start: the error is reported while the window is coming up, and only
        // a prompt already in place can record it.
        ScriptedPrompt prompt;
        // This file is never created, so loading has to fail. Exactly one error message is
        // expected, and the frame then looks as it does without a project.
        auto w = Start({temp_.filePath("missing.cdprj")});
        QCOMPARE(prompt.messages(), QStringList({"There was an error loading the project."}));
        QCOMPARE(prompt.asked.first().kind, Prompt::Kind::Error);
        QVERIFY(!w->IsProjectOpen());
        QVERIFY(!w->Page(PageKind::FileList));
        QVERIFY(!Action(w.get(), "mnuSaveProject")->isEnabled());
        QVERIFY(!w->findChild<QDockWidget*>("ProjectExplorer")->isVisible());
        // Even a failed argument suppresses New Project, so the user is not led from an error
        // straight into a wizard.
        QCOMPARE(newProjectRuns_, 0);
    }
};

// Creates the QApplication first and the test object after it, then runs the private slots. The
// .moc include that follows is needed because the Q_OBJECT classes are defined in this source file
// and not in a header.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"

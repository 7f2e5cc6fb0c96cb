// The project commands of the main window: open, recent projects, dropped
// files, save and close, with the save question and the load failure.
#include "project_fixture.h"
#include "scripted_prompt.h"
#include "wizard_driver.h"

#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "tarn/shell/editor_settings.h"
#include "tarn/shell/documents_folder.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/qt_text.h"
#include "tarn/shell/settings_store.h"

#include <QDockWidget>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace corvane::tarn;

using fixture::PageLog;
using fixture::ReadAll;
using fixture::WriteAll;

// Drives a real TfrmMain through its actions, drops and close(), then checks the window, the
// recorded prompts and the files on disk. A test builds projects in a temporary folder with the
// fixture, calls Start(), and usually opens the first project by a drop, which needs no dialog. A
// ScriptedPrompt holds the answers and file names queued for the dialogs, so they must be queued
// before the command that asks for them. PageLog is shared by the whole run and records pages
// opening, closing and taking files. init() gives each test and data row a fresh folder, settings
// file and log.
class ProjectCommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> temp_;
    QString settingsFile_;
    // The first activation runs New Project; its wizard is not under test here.
    WizardDriver wizards_{WizardDriver::CancelQuietly};

    QString Path(const QString& relative) const { return temp_->filePath(relative); }
    // Ends in a separator so that a file name can be appended directly, as in Folder("Open") +
    // "Menu.cfg". Separators are the platform's own, because the results are also compared with
    // paths and texts the program produces.
    QString Folder(const QString& name) const { return QDir::toNativeSeparators(Path(name)) + QDir::separator(); }

    // Tests that script prompts build their ScriptedPrompt after this returns, so that it serves
    // the command under test and not the start of the window.
    std::unique_ptr<TfrmMain> Start()
    {
        TfrmMain::Options options;
        options.programFolder = temp_->path();
        return fixture::ShowMainWindow(options);
    }

    static QAction* Action(QWidget* w, const char* name) { return fixture::ActionOf(w, name); }
    static QTreeWidgetItem* Root(QWidget* w) { return fixture::ExplorerRoot(w); }

    // Settings whose recent list is the entries, most recent first.
    static EditorSettings Recent(const QStringList& entries)
    {
        EditorSettings settings{QString()};
        // Added back to front, so that the first entry is added last and ends up on top: {A, B, C}
        // is added as C, B, A and the menu then shows A as number 1.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            settings.AddRecentFile(*it);
        return settings;
    }

    // A failed check here returns from this helper only. The test is marked as failed, but the
    // calling test function carries on with its next line.
    static void VerifyNoProjectState(TfrmMain& w)
    {
        QVERIFY(!w.IsProjectOpen());
        QVERIFY(!Action(&w, "mnuSaveProject")->isEnabled());
        QVERIFY(!Action(&w, "mnuCloseProject")->isEnabled());
        QVERIFY(!Action(&w, "mnuBuildProject")->isEnabled());
        QVERIFY(!w.findChild<QDockWidget*>("ProjectExplorer")->isVisible());
        // Covers the values from 0 up to and including PageKind::Project. A page kind numbered
        // above Project would not be looked at.
        for (int k = 0; k <= int(PageKind::Project); ++k)
            QVERIFY(!w.Page(PageKind(k)));
    }

private slots:
    // Qt Test runs this once, before the first init(), so the recording pages are in place before
    // a window is made.
    void initTestCase() { fixture::RegisterRecordingPages(); }

    void init()
    {
        // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder with
        // the files of the test before.
        temp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(temp_->isValid());
        settingsFile_ = Path("settings.ini");
        // Has to come before Start() and before a test asks for DocumentsFolder(), which under
        // test lies next to this settings file.
        SettingsStore::redirect(settingsFile_);
        PageLog().clear();
    }

    // Open through the picker: where it starts, what it filters, and what the window and the disk
    // look like once the project is loaded.
    void openThroughTheDialog()
    {
        const QString file = fixture::MakeProject(Path("Open"), "Open");
        // Planted before the open, to show below that this route deletes it. A dropped project
        // keeps such a file, see droppedProjectKeepsItsWorkingCopy.
        WriteAll(Folder("Open") + "Menutemp.cfg", "leftover");
        auto w = Start();
        ScriptedPrompt prompt;
        prompt.fileNames << file;
        Action(w.get(), "mnuOpenProject")->trigger();
        QCOMPARE(prompt.lastFilter, QString("Menu Project Files (*.cdprj)"));
        // Not the program's folder, which an installed program cannot write:
        // "Corvane Projects" in the documents folder, made for the dialog.
        QCOMPARE(prompt.lastFolder, ProjectsFolder());
        QVERIFY(QFileInfo(ProjectsFolder()).isDir());
        QCOMPARE(ProjectsFolder(), DocumentsFolder() + "Corvane Projects" + QDir::separator());
        // Tests keep it beside their own settings file, out of the user's home.
        QCOMPARE(DocumentsFolder(), QDir::toNativeSeparators(Path("Documents")) + QDir::separator());
        QVERIFY(prompt.messages().isEmpty());
        QVERIFY(w->IsProjectOpen());
        QCOMPARE(HostPath::ToQString(w->Project().GetName()), QString("Open"));
        QCOMPARE(w->Store().Count(), 1);
        QCOMPARE(Root(w.get())->text(0), QString("Open"));
        QVERIFY(w->Page(PageKind::FileList));
        // A working copy left from an earlier session is thrown away.
        QVERIFY(!QFile::exists(Folder("Open") + "Menutemp.cfg"));
        // Only the working copy goes; the menu file itself has to survive the open.
        QVERIFY(QFile::exists(Folder("Open") + "Menu.cfg"));
    }

    // The project differs from the others by the last argument, false. Loading it gives one
    // notice, not an error, and the project is open afterwards. The command is started from the
    // toolbar action, so that route is covered too.
    void openAProjectWithoutMenuFileTellsAboutTheUpgrade()
    {
        const QString file = fixture::MakeProject(Path("Old"), "Old", false);
        auto w = Start();
        ScriptedPrompt prompt;
        prompt.fileNames << file;
        Action(w.get(), "ToolBttnOpenProject")->trigger();
        QCOMPARE(prompt.messages().size(), 1);
        QVERIFY(prompt.messages().first().startsWith("Do to major changes in the Menu Designer"));
        QCOMPARE(prompt.asked.last().kind, Prompt::Kind::Notice);
        QVERIFY(w->IsProjectOpen());
    }

    // Cancelling in the picker comes later than cancelling on the save question: by then the
    // designer has already been closed, while the project itself has not been touched.
    void cancelledOpenReplacesNothing()
    {
        auto w = Start();
        w->WMDropFiles({fixture::MakeProject(Path("Keep"), "Keep")});
        // Selecting a tree item opens its page. Child 5 of the root is the menu designer, so a
        // change in the order of the explorer's items breaks the tests that use this index.
        w->findChild<QTreeWidget*>("tvProjectExplorer")->setCurrentItem(Root(w.get())->child(5));
        QVERIFY(w->Page(PageKind::MenuDesigner));
        ScriptedPrompt prompt;
        // A null name in the queue plays the part of a cancelled picker.
        prompt.fileNames << QString();
        Action(w.get(), "mnuOpenProject")->trigger();
        QCOMPARE(HostPath::ToQString(w->Project().GetName()), QString("Keep"));
        QCOMPARE(w->StatusText(), QString("Open Existing Project"));
        // The design window closed before the question and stays closed.
        QVERIFY(!w->Page(PageKind::MenuDesigner));
        // Closing the designer wrote this working copy. A cancelled open must not delete it, since
        // it holds the design work not yet saved to Menu.cfg.
        QVERIFY(QFile::exists(Folder("Keep") + "Menutemp.cfg"));
    }

    void openAskesToSaveAModifiedProject_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes saves") << true;
        QTest::newRow("no discards") << false;
    }
    // Both answers end with the second project open; they differ only in what happens to the first
    // project's file.
    void openAskesToSaveAModifiedProject()
    {
        QFETCH(bool, yes);
        auto w = Start();
        w->WMDropFiles({fixture::MakeProject(Path("First"), "First")});
        const QString second = fixture::MakeProject(Path("Second"), "Second");
        // Changes the project in memory only. The file is read after this line, so "before" is
        // still the content without the icon.
        w->Project().SetIconFile("C:\\disc.ico");
        const QByteArray before = ReadAll(Folder("First") + "First.cdprj");
        ScriptedPrompt prompt;
        prompt.answers << (yes ? Prompt::Answer::Yes : Prompt::Answer::No);
        prompt.fileNames << second;
        Action(w.get(), "mnuOpenProject")->trigger();
        QCOMPARE(prompt.questions(), QStringList({"Do you want to save changes to the existing Project?"}));
        // Looks for the bare file name, so the check does not depend on how the file stores the
        // backslash in the path.
        QCOMPARE(ReadAll(Folder("First") + "First.cdprj").contains("disc.ico"), yes);
        // The missing icon name alone would not show that the file was left alone, so the No row
        // compares all its bytes.
        if (!yes)
            QCOMPARE(ReadAll(Folder("First") + "First.cdprj"), before);
        QCOMPARE(HostPath::ToQString(w->Project().GetName()), QString("Second"));
    }

    // A save that fails after Yes has to stop the whole command, or the next project would replace
    // changes that were never written.
    void aFailedSaveBeforeOpenKeepsTheProject()
    {
        auto w = Start();
        w->WMDropFiles({fixture::MakeProject(Path("Stay"), "Stay")});
        // The project folder is now a file: nothing can be written there.
        WriteAll(Path("Blocked"), "not a folder");
        // This is the only change made to the project, so it both brings up the save question and
        // makes the save fail.
        w->Project().SetProjectFolder(HostPath::FromQString(Path("Blocked") + QDir::separator()));
        ScriptedPrompt prompt;
        prompt.answers << Prompt::Answer::Yes;
        Action(w.get(), "mnuOpenProject")->trigger();
        // The save question was asked as well, but it is counted under questions(), so the error
        // is the single message.
        QCOMPARE(prompt.messages().size(), 1);
        QVERIFY(prompt.messages().first().startsWith("There was an error saving the project."));
        QCOMPARE(prompt.asked.last().kind, Prompt::Kind::Error);
        for (const auto& asked : prompt.asked)
            QVERIFY(asked.what != "open"); // the command stopped before its dialog
        QCOMPARE(HostPath::ToQString(w->Project().GetName()), QString("Stay"));
        // Still modified, so a later command asks again and the changes are not lost silently.
        QVERIFY(w->Project().IsModified());
    }

    // A load that fails halfway does not bring the previous project back: the window ends up as if
    // the project had been closed.
    void aFailedLoadShowsCloseProjectState()
    {
        auto w = Start();
        w->WMDropFiles({fixture::MakeProject(Path("Before"), "Before")});
        // A project file whose catalogue is missing: the name loads, the rest fails.
        const QString broken = fixture::MakeProject(Path("Broken"), "Broken");
        // MakeProject writes a complete project, so the catalogue has to be removed before the
        // command runs.
        QFile::remove(Folder("Broken") + "Broken.cdc");
        ScriptedPrompt prompt;
        prompt.fileNames << broken;
        Action(w.get(), "mnuOpenProject")->trigger();
        QCOMPARE(prompt.messages(), QStringList({"There was an error loading the project."}));
        QCOMPARE(prompt.asked.last().kind, Prompt::Kind::Error);
        VerifyNoProjectState(*w);
        QVERIFY(w->StatusText().isEmpty());
        // Nothing opens from the explorer until the next project.
        w->tvProjectExplorerChange(Root(w.get())->child(4));
        QVERIFY(!w->Page(PageKind::FileList));
    }

    // Uses one window for the whole sequence: empty list, three entries, a good entry, a dead
    // entry, then a shorter list. The later steps depend on the state left by the earlier ones.
    void recentMenuShowsTheListAndOpensItsEntries()
    {
        auto w = Start();
        auto* recent = w->findChild<QMenu*>("mnuRecentProjects");
        w->RefreshRecentMenu(Recent({}));
        QVERIFY(!recent->menuAction()->isEnabled());

        fixture::MakeProject(Path("R1"), "R1");
        // The ampersand is in the folder: the name check keeps it out of names.
        fixture::MakeProject(Path("R & D"), "R and D");
        // Entries are stored without the .cdprj extension. "Gone" is never created on disk, yet it
        // still gets its menu item.
        const QStringList entries = {Folder("R1") + "R1", Folder("R & D") + "R and D", Folder("Gone") + "Gone"};
        w->RefreshRecentMenu(Recent(entries));
        QVERIFY(recent->menuAction()->isEnabled());
        // The item index counts from 0 and the shown number from 1, so entry 2 reads "&3 ". The
        // ampersand makes the digit the item's shortcut key.
        QCOMPARE(Action(w.get(), "mnuRecentFile0")->text(), "&1 " + entries[0]);
        QCOMPARE(Action(w.get(), "mnuRecentFile2")->text(), "&3 " + entries[2]);
        // With three entries, items 0 to 2 show and items 3 and 4 stay hidden.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(Action(w.get(), qPrintable(QString("mnuRecentFile%1").arg(i)))->isVisible(), i < 3);

        ScriptedPrompt prompt;
        // Qt reads an ampersand in a menu text as a shortcut mark. Opening "R & D" shows that the
        // path still reaches the load intact.
        Action(w.get(), "mnuRecentFile1")->trigger();
        QVERIFY(prompt.asked.isEmpty());
        QCOMPARE(HostPath::ToQString(w->Project().GetName()), QString("R and D"));
        QVERIFY(w->Page(PageKind::FileList));

        // An entry whose files are gone: the error, and no project any more.
        Action(w.get(), "mnuRecentFile2")->trigger();
        // The prompt has been alive since before the good entry was opened, so this exact list
        // also shows that no other message came up in between.
        QCOMPARE(prompt.messages(), QStringList({"There was an error loading the project."}));
        VerifyNoProjectState(*w);

        // A shorter list hides the items beyond it.
        w->RefreshRecentMenu(Recent({entries[0]}));
        QVERIFY(Action(w.get(), "mnuRecentFile0")->isVisible());
        QVERIFY(!Action(w.get(), "mnuRecentFile1")->isVisible());
        // Opens from the state without a project that the failed load left behind, so a failure
        // does not block the next open.
        Action(w.get(), "mnuRecentFile0")->trigger();
        QCOMPARE(HostPath::ToQString(w->Project().GetName()), QString("R1"));
    }

    // The counterpart of the open through the picker: the same leftover file is there, but a drop
    // leaves it untouched. With a project file first in the list, the project opens without a
    // prompt.
    void droppedProjectKeepsItsWorkingCopy()
    {
        const QString file = fixture::MakeProject(Path("Drop"), "Drop");
        WriteAll(Folder("Drop") + "Menutemp.cfg", "working copy");
        auto w = Start();
        ScriptedPrompt prompt;
        w->WMDropFiles({file, Path("other.exe")});
        QVERIFY(prompt.asked.isEmpty());
        QCOMPARE(HostPath::ToQString(w->Project().GetName()), QString("Drop"));
        QCOMPARE(ReadAll(Folder("Drop") + "Menutemp.cfg"), QByteArray("working copy"));
    }

    void droppedOtherFilesGoToTheCatalogueOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("a program") << "setup.exe";
        // The extension is matched with its case: "Upper.CDPRJ" counts as an ordinary file and
        // does not open as a project.
        QTest::newRow("capital extension") << "Upper.CDPRJ";
    }
    // Makes the same drop three times: without a project, with a page other than the file list,
    // and with the file list showing. Only the last may have an effect. The dropped file is never
    // created; just its path is passed on.
    void droppedOtherFilesGoToTheCatalogueOnly()
    {
        QFETCH(QString, name);
        auto w = Start();
        // Without a project and catalogue page the drop is ignored.
        w->WMDropFiles({Path(name)});
        QVERIFY(PageLog().isEmpty());
        QVERIFY(!w->IsProjectOpen());

        w->WMDropFiles({fixture::MakeProject(Path("Cat"), "Cat")});
        w->findChild<QTreeWidget*>("tvProjectExplorer")->setCurrentItem(Root(w.get())->child(0));
        // Opening the project and changing pages have filled the log, so it is emptied to leave
        // only what the drop causes. The same holds after SelectFileList below.
        PageLog().clear();
        w->WMDropFiles({Path(name)});
        QVERIFY(PageLog().isEmpty());

        w->SelectFileList();
        PageLog().clear();
        w->WMDropFiles({Path(name)});
        // The exact list means that the file is added once and that no page is closed or reopened
        // for it.
        QCOMPARE(PageLog(), QStringList({"add FileList " + Path(name)}));
        QCOMPARE(HostPath::ToQString(w->Project().GetName()), QString("Cat"));
    }

    void saveWritesTheFilesAndTurnsTheWorkingCopyIntoTheMenu()
    {
        auto w = Start();
        w->WMDropFiles({fixture::MakeProject(Path("Save"), "Save")});
        // The designer shows: the save closes it (it writes the working
        // copy), renames the copy and reopens the designer.
        w->findChild<QTreeWidget*>("tvProjectExplorer")->setCurrentItem(Root(w.get())->child(5));
        // A QPointer becomes null when the page is destroyed. A raw pointer could match by chance
        // if the new page were created at the same address.
        QPointer<ProjectPage> designer = w->Page(PageKind::MenuDesigner);
        QVERIFY(designer);
        w->Project().SetIconFile("C:\\art\\disc.ico");
        w->Project().SetCategories(corvane::SortedTextList()); // the catalogue learns it has none
        ScriptedPrompt prompt;
        PageLog().clear();
        // Returns whether the save succeeded; the tests for failed saves expect false here.
        QVERIFY(w->mnuSaveProjectClick());
        // Said in the status bar, with no box to close.
        QVERIFY(prompt.asked.isEmpty());
        QCOMPARE(w->statusBar()->currentMessage(), "The project files were saved to: " + Folder("Save"));
        // The order matters: the designer has to close first, because closing writes the working
        // copy that the save then renames to Menu.cfg.
        QCOMPARE(PageLog(), QStringList({"close MenuDesigner", "open MenuDesigner"}));
        // The recording designer's text "edited" reached Menu.cfg by way of Menutemp.cfg, which is
        // gone after the rename.
        QVERIFY(ReadAll(Folder("Save") + "Menu.cfg").contains("edited"));
        QVERIFY(!QFile::exists(Folder("Save") + "Menutemp.cfg"));
        QVERIFY(w->Page(PageKind::MenuDesigner));
        // If the old page was destroyed, data() is null and differs from the new page, which the
        // line above has found to be there.
        QVERIFY(w->Page(PageKind::MenuDesigner) != designer.data());
        QVERIFY(!w->Project().IsModified());

        // Reads both files back into fresh objects, so the checks see what is on disk and not what
        // the window still holds.
        corvane::ProjectConfig project;
        QVERIFY(project.Load(HostPath::ToFsPath(Folder("Save") + "Save.cdprj")));
        QCOMPARE(project.GetIconFile(), std::string("C:\\art\\disc.ico"));
        corvane::DataStore store;
        QVERIFY(store.Load(HostPath::ToFsPath(Folder("Save") + "Save.cdc")));
        // The icon was set on the project only; the save also carries it into the catalogue. The
        // empty category list arrives the same way, as GetHasCategories() being false.
        QCOMPARE(store.GetIconFile(), std::string("C:\\art\\disc.ico"));
        QVERIFY(store.GetBR());
        QVERIFY(!store.GetHasCategories());
        QCOMPARE(store.Count(), 1);
    }

    // Here the designer was never opened, so there is no Menutemp.cfg to rename. The save must
    // then neither change Menu.cfg nor create a working copy.
    void saveWithoutWorkingCopyLeavesTheMenuAlone()
    {
        auto w = Start();
        w->WMDropFiles({fixture::MakeProject(Path("Plain"), "Plain")});
        const QByteArray menu = ReadAll(Folder("Plain") + "Menu.cfg");
        ScriptedPrompt prompt;
        w->SetAnnounceSave(false);
        QVERIFY(w->mnuSaveProjectClick());
        QVERIFY(prompt.asked.isEmpty());
        QCOMPARE(ReadAll(Folder("Plain") + "Menu.cfg"), menu);
        QVERIFY(!QFile::exists(Folder("Plain") + "Menutemp.cfg"));
        // The page that was showing is back.
        QVERIFY(w->Page(PageKind::FileList));
    }

    // File names follow the project's name at the time of the save, not the name it was loaded
    // under.
    void saveAfterRenameWritesUnderTheNewName()
    {
        auto w = Start();
        w->WMDropFiles({fixture::MakeProject(Path("Named"), "OldName")});
        w->Project().SetName("NewName");
        w->SetAnnounceSave(false);
        QVERIFY(w->mnuSaveProjectClick());
        QVERIFY(QFile::exists(Folder("Named") + "NewName.cdprj"));
        QVERIFY(QFile::exists(Folder("Named") + "NewName.cdc"));
        // The files under the old name are not renamed or removed, so after the save the folder
        // holds both project files.
        QVERIFY(QFile::exists(Folder("Named") + "OldName.cdprj"));
    }

    void saveCreatesAMissingProjectFolder()
    {
        auto w = Start();
        w->WMDropFiles({fixture::MakeProject(Path("Src"), "Moved")});
        // NewHome does not exist yet; only the save creates it.
        w->Project().SetProjectFolder(HostPath::FromQString(Folder("NewHome")));
        w->SetAnnounceSave(false);
        QVERIFY(w->mnuSaveProjectClick());
        QVERIFY(QFile::exists(Folder("NewHome") + "Moved.cdprj"));
    }

    // The working copy may replace Menu.cfg only after both project files are written. A failure
    // in between must leave both menu files as they were.
    void aFailedSaveSaysSoAndKeepsTheWorkingCopy()
    {
        auto w = Start();
        w->WMDropFiles({fixture::MakeProject(Path("Fail"), "Fail")});
        WriteAll(Folder("Fail") + "Menutemp.cfg", "working copy");
        const QByteArray menu = ReadAll(Folder("Fail") + "Menu.cfg");
        // The catalogue's name is taken by a folder: the project file is
        // written, the catalogue is not.
        QVERIFY(QFile::remove(Folder("Fail") + "Fail.cdc"));
        QVERIFY(QDir().mkpath(Folder("Fail") + "Fail.cdc"));
        ScriptedPrompt prompt;
        QVERIFY(!w->mnuSaveProjectClick());
        QCOMPARE(prompt.messages().size(), 1);
        QVERIFY(prompt.messages().first().startsWith("There was an error saving the project."));
        QCOMPARE(ReadAll(Folder("Fail") + "Menutemp.cfg"), QByteArray("working copy"));
        QCOMPARE(ReadAll(Folder("Fail") + "Menu.cfg"), menu);
        // The catalogue still counts as changed, and that flag is enough to bring up the save
        // question, as closeProjectAsksAndLeavesNoProject shows.
        QVERIFY(w->Store().IsModified());
    }

    void closeProjectAsksAndLeavesNoProject_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("yes");
        QTest::newRow("unchanged") << false << false;
        QTest::newRow("changed, no") << true << false;
        QTest::newRow("changed, yes") << true << true;
    }
    // Ends without a project in all three rows; only the question and the write differ. In the
    // unchanged row the queued answer is not used.
    void closeProjectAsksAndLeavesNoProject()
    {
        QFETCH(bool, modified);
        QFETCH(bool, yes);
        auto w = Start();
        w->WMDropFiles({fixture::MakeProject(Path("Close"), "Close")});
        if (modified)
            w->Store().SetModified();
        ScriptedPrompt prompt;
        prompt.answers << (yes ? Prompt::Answer::Yes : Prompt::Answer::No);
        w->SetAnnounceSave(false);
        const QByteArray before = ReadAll(Folder("Close") + "Close.cdc");
        Action(w.get(), "mnuCloseProject")->trigger();
        QCOMPARE(prompt.questions().size(), modified ? 1 : 0);
        // The inequality is compared with "yes": the catalogue's bytes must differ after Yes and
        // must be the same in the two other rows.
        QCOMPARE(ReadAll(Folder("Close") + "Close.cdc") != before, yes);
        VerifyNoProjectState(*w);
        QVERIFY(w->StatusText().isEmpty());
        QVERIFY(!w->ExplorerChangeEnabled());
    }

    // The save question offers Cancel wherever a project would go: the
    // project then stays open as it was, with the page that was showing.
    void cancelOnTheSaveQuestionKeepsTheProjectOpen_data()
    {
        // Holds the object name of the action to trigger, so a row needs nothing else to cover
        // another command.
        QTest::addColumn<QString>("command");
        QTest::newRow("Close Project") << "mnuCloseProject";
        QTest::newRow("Open Project") << "mnuOpenProject";
        QTest::newRow("New Project") << "mnuNewProject";
        QTest::newRow("Exit") << "mnuExit";
    }
    // The designer is showing on purpose: the question has to come before pages are closed, or
    // Cancel could not leave the page as it was.
    void cancelOnTheSaveQuestionKeepsTheProjectOpen()
    {
        QFETCH(QString, command);
        auto w = Start();
        w->WMDropFiles({fixture::MakeProject(Path("Keep"), "Keep")});
        w->findChild<QTreeWidget*>("tvProjectExplorer")->setCurrentItem(Root(w.get())->child(5));
        QVERIFY(w->Page(PageKind::MenuDesigner));
        w->Store().SetModified();
        const QByteArray before = ReadAll(Folder("Keep") + "Keep.cdc");
        ScriptedPrompt prompt;
        prompt.answers << Prompt::Answer::Cancel;
        Action(w.get(), qPrintable(command))->trigger();
        QCOMPARE(prompt.questions(), QStringList({"Do you want to save changes to the existing Project?"}));
        QVERIFY(prompt.asked.first().withCancel);
        QCOMPARE(prompt.asked.size(), 1); // no picker, no wizard after it
        QVERIFY(w->isVisible());
        QVERIFY(w->IsProjectOpen());
        QCOMPARE(HostPath::ToQString(w->Project().GetName()), QString("Keep"));
        QVERIFY(w->Store().IsModified());
        QVERIFY(w->Page(PageKind::MenuDesigner));
        QCOMPARE(ReadAll(Folder("Keep") + "Keep.cdc"), before);
        // No lets it go.
        prompt.answers << Prompt::Answer::No;
        // The catalogue is still modified after Cancel, so closing asks once more and needs its
        // own queued answer.
        QVERIFY(w->close());
    }

    // close() returns true when the window accepted it, so the save has already run when the file
    // is read.
    void closingTheWindowAsksToSave()
    {
        auto w = Start();
        w->WMDropFiles({fixture::MakeProject(Path("Quit"), "Quit")});
        w->Project().SetIconFile("C:\\quit.ico");
        ScriptedPrompt prompt;
        prompt.answers << Prompt::Answer::Yes;
        QVERIFY(w->close());
        QCOMPARE(prompt.questions(), QStringList({"Do you want to save changes to the existing Project?"}));
        QVERIFY(ReadAll(Folder("Quit") + "Quit.cdprj").contains("quit.ico"));
    }

    // Work in the designer does not mark the project or the catalogue as modified. Closing the
    // window closes the designer, which writes its working copy.
    void closingTheWindowAfterADesignOnlyChangeAsksNothing()
    {
        auto w = Start();
        w->WMDropFiles({fixture::MakeProject(Path("Design"), "Design")});
        w->findChild<QTreeWidget*>("tvProjectExplorer")->setCurrentItem(Root(w.get())->child(5));
        ScriptedPrompt prompt;
        QVERIFY(w->close());
        // Destroys the window while the prompt still exists, so a question asked during
        // destruction would be recorded too.
        w.reset();
        QVERIFY(prompt.asked.isEmpty());
        // The change survives in the working copy.
        QVERIFY(ReadAll(Folder("Design") + "Menutemp.cfg").contains("edited"));
    }

    // The project folder is again a path whose name is taken by a file, so answering Yes leads to
    // a failed save and close() has to refuse.
    void aFailedSaveOnCloseKeepsTheWindowOpen()
    {
        auto w = Start();
        w->WMDropFiles({fixture::MakeProject(Path("Hold"), "Hold")});
        WriteAll(Path("NoDir"), "file");
        w->Project().SetProjectFolder(HostPath::FromQString(Path("NoDir") + QDir::separator()));
        ScriptedPrompt prompt;
        prompt.answers << Prompt::Answer::Yes;
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QCOMPARE(prompt.messages().size(), 1);
        // Choosing not to save lets it go.
        prompt.answers << Prompt::Answer::No;
        QVERIFY(w->close());
    }
};

// Supplies main() and runs the private slots as tests. The .moc include must stay below the class,
// because a Q_OBJECT class in a .cpp file needs its generated code compiled in here.
QTEST_MAIN(ProjectCommandsTest)
#include "project_commands_test.moc"

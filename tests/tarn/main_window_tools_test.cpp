// The main window hands over to the other subsystems: the editor settings at
// show and hide, the recent list, the Settings command, the template copy of
// old projects, the file association, the archive export, the build, the
// update check, the web links and the updater's close request.
#include "modal.h"
#include "project_fixture.h"
#include "tarn/shell/documents_folder.h"
#include "scripted_prompt.h"
#include "wizard_driver.h"

#include "core/auxiliary/file_association.h"
#include "tarn/auxiliary/garnets_export.h"
#include "tarn/disc/build_project.h"
#include "tarn/disc/burn_disc_window.h"
#include "core/disc/build_steps.h"
#include "tarn/disc/project_build_status.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "tarn/shell/desktop.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/qt_text.h"
#include "tarn/shell/settings_dialog.h"
#include "tarn/shell/settings_store.h"
#include "core/update/app_config.h"
#include "core/update/close_request.h"
#include "tarn/update/updates.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QPointer>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMenu>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

using namespace corvane::tarn;

using fixture::PageLog;
using fixture::ReadAll;
using fixture::WriteAll;

using fixture::WhenModal;

namespace {

// Sends a real press and release to the button found by object name, so the dialog's own handlers
// run. A disabled button ignores it, as it would a user's click.
void Click(QWidget* dialog, const char* button) { QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton); }

// WriteLinks uses it twice, to encipher the links file and as the key named in the settings. Both
// uses have to agree for the window to read the file.
const char* const kLinksKey = "tst4keyzz";

} // namespace

// Stands in for the desktop's browser and viewer. The slot is looked up by the name "open", so
// renaming it breaks the handlers set in initTestCase without a compile error.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Addresses in the order they were requested. init empties it, so a test sees only its own.
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

// Each test gets a new temporary folder with its own program folder and settings file. Settings
// are written with Store before the window starts, the command under test is triggered, and the
// result is read from the widgets, the stored values, the files or the recorded prompts. Dialogs
// are modal, so their part is scheduled with WhenModal before the trigger that opens them.
class MainWindowToolsTest : public QObject {
    Q_OBJECT
    // The first activation opens the New Project wizard: cancel it.
    WizardDriver wizards_{WizardDriver::CancelQuietly};

    // Replaced in init for every test function and data row. The old folder is deleted with its
    // object, so no project, build or settings file is carried over.
    std::unique_ptr<QTemporaryDir> temp_;
    QString program_; // the program folder of the windows under test
    // A member rather than a local, because the URL handlers stay registered from initTestCase to
    // cleanupTestCase.
    UrlCatcher catcher_;
    // Counts triggers of the New Project action, connected in Start and reset in init. It shows
    // whether the stored ShowNewProject value was respected.
    int newProjectRuns_ = 0;

    QString Path(const QString& relative) const { return temp_->filePath(relative); }
    // Ends in a separator, so a file name can be appended directly: Folder("Games") + "Games" is
    // the file Games inside the folder Games, without extension. That is also the form of an entry
    // in the recent list.
    QString Folder(const QString& name) const { return QDir::toNativeSeparators(Path(name)) + QDir::separator(); }
    QString ProgramFile(const QString& name) const { return program_ + QDir::separator() + name; }
    // The notice a build gives when it leaves RAR support out: the library's own text followed by
    // the program folder with a closing separator.
    QString RarLeftOut() const { return QString::fromUtf8(corvane::RarSupportLeftOutText) + program_ + QDir::separator(); }

    // File type registration is off unless a test asks for it, so the other windows write no
    // desktop entries. The caller owns the window, and the New Project counter is connected in the
    // callback so that the run at the first activation is counted.
    std::unique_ptr<TfrmMain> Start(bool registerFileType = false)
    {
        TfrmMain::Options options;
        options.programFolder = program_;
        options.registerFileType = registerFileType;
        return fixture::ShowMainWindow(options, [this](TfrmMain& w) {
            connect(w.findChild<QAction*>("mnuNewProject"), &QAction::triggered, this, [this] { ++newProjectRuns_; });
        });
    }

    std::unique_ptr<TfrmMain> StartWithProject(const QString& name)
    {
        auto w = Start();
        // Each project sits in a folder of the same name below the temporary folder, which is why
        // Folder(name) later finds its files.
        w->WMDropFiles({fixture::MakeProject(Path(name), name)});
        return w;
    }

    static QAction* Action(QWidget* w, const char* name) { return w->findChild<QAction*>(name); }
    // The index counts the nodes below the root. As the change goes through the tree's current
    // item, choosing the node that is already current does nothing.
    static void SelectNode(TfrmMain& w, int child)
    {
        auto* tree = w.findChild<QTreeWidget*>("tvProjectExplorer");
        tree->setCurrentItem(tree->topLevelItem(0)->child(child));
    }
    // Opens the store anew for each read. An absent name gives an invalid QVariant whose toInt is
    // 0, so tests that need to know whether a value was written use isValid instead.
    static QVariant Stored(const QString& name) { return SettingsStore::open()->value(name); }
    static void Store(const QVariantMap& values)
    {
        auto key = SettingsStore::open();
        for (auto it = values.begin(); it != values.end(); ++it)
            key->setValue(it.key(), it.value());
        // Writes the values out at once, so the window started next finds them when it opens the
        // store for itself.
        key->sync();
    }

    // "App.dll" in the program folder, enciphered with the key the settings
    // name (not the shipped one), so only a window that reads the settings
    // can use it.
    void WriteLinks(const std::string& plain)
    {
        Store({{"Links/Key", kLinksKey}});
        corvane::AppConfig config(kLinksKey, "pqm839w");
        std::string text;
        // A failing QVERIFY here returns from this helper only; the failure is recorded, but the
        // calling test goes on and finds no links file.
        QVERIFY(config.Encipher(plain, text));
        WriteAll(ProgramFile("App.dll"), QByteArray::fromStdString(text));
    }

private slots:
    // The handlers for both schemes go to one catcher, so web links and help files end up in the
    // same list and no outside program is started.
    void initTestCase()
    {
        fixture::RegisterRecordingPages();
        QDesktopServices::setUrlHandler("http", &catcher_, "open");
        QDesktopServices::setUrlHandler("file", &catcher_, "open");
    }

    void cleanupTestCase()
    {
        // Handlers and the settings redirection apply to the whole process, so they are undone
        // here, while catcher_ still exists.
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("file");
        SettingsStore::redirect(QString());
    }

    // The folder has to come first, because Path and all that is built on it refer to temp_.
    // Program and project files are kept in separate places below it.
    void init()
    {
        temp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(temp_->isValid());
        program_ = QDir::toNativeSeparators(Path("Program"));
        QVERIFY(QDir().mkpath(program_));
        // Points the store into the new folder, where no settings file exists yet. A test that
        // stores nothing therefore begins as a first run.
        SettingsStore::redirect(Path("settings.ini"));
        // The desktop's data folder of this test, should anything register.
        qputenv("XDG_DATA_HOME", QFile::encodeName(Path("data")));
        PageLog().clear();
        catcher_.opened.clear();
        newProjectRuns_ = 0;
    }

    // ------------------------------------------------------ editor settings

    void firstRunStartsWithTheWizardAndUnlockedBars()
    {
        auto w = Start();
        QCOMPARE(newProjectRuns_, 1);
        QVERIFY(!Action(w.get(), "mnuPopUpLock")->isChecked());
        QVERIFY(w->findChild<QToolBar*>("ToolBar")->isMovable());
        // With no recent entries the submenu is disabled as a whole.
        QVERIFY(!w->findChild<QMenu*>("mnuRecentProjects")->menuAction()->isEnabled());
        // Closing stores every value, creating the key.
        QVERIFY(w->close());
        QCOMPARE(Stored("Width").toInt(), w->width());
        QCOMPARE(Stored("ShowNewProject").toInt(), 1);
        QCOMPARE(Stored("LockToolbars").toInt(), 0);
        // No project was opened, so the entry must be absent rather than stored as an empty text.
        QVERIFY(!Stored("RecentFile0").isValid());
    }

    void storedSettingsAreAppliedAtShowAndStoredAtHide()
    {
        const QString file = fixture::MakeProject(Path("Games"), "Games");
        // A recent entry is the folder and the project name, with no file extension.
        const QString entry = Folder("Games") + "Games";
        // Every value differs from what the first-run test finds, so a setting that was not
        // applied shows up: no wizard, locked bars, a stored size and one recent project.
        Store({{"Left", 40}, {"Top", 30}, {"Width", 1000}, {"Height", 760}, {"Maximized", 0},
               {"ShowNewProject", 0}, {"LockToolbars", 1}, {"RecentFile0", entry}});
        auto w = Start();
        QCOMPARE(newProjectRuns_, 0);
        QCOMPARE(w->size(), QSize(1000, 760));
        // The lock is applied through its handler: both items and the bars.
        QVERIFY(Action(w.get(), "mnuPopUpLock")->isChecked());
        QVERIFY(Action(w.get(), "mnuPopUpLock2")->isChecked());
        QVERIFY(!w->findChild<QToolBar*>("ToolBar")->isMovable());
        QVERIFY(!w->findChild<QToolBar*>("MenuBar")->isMovable());
        QVERIFY(w->findChild<QMenu*>("mnuRecentProjects")->menuAction()->isEnabled());
        QCOMPARE(Action(w.get(), "mnuRecentFile0")->text(), "&1 " + entry);
        QVERIFY(!Action(w.get(), "mnuRecentFile1")->isVisible());

        // The recent item opens its project.
        ScriptedPrompt prompt;
        // Opening from the recent list has to need no question at all, hence the empty prompt
        // record.
        Action(w.get(), "mnuRecentFile0")->trigger();
        QVERIFY(prompt.asked.isEmpty());
        QCOMPARE(HostPath::ToQString(w->Project().GetName()), QString("Games"));
        QVERIFY(w->Page(PageKind::FileList));

        // Size and lock are changed after the start, so the values checked below can only come
        // from the store at closing and not from those put in at the beginning.
        w->resize(1100, 780);
        Action(w.get(), "mnuPopUpLock2")->trigger(); // unlock
        QVERIFY(w->close());
        QCOMPARE(Stored("Width").toInt(), 1100);
        QCOMPARE(Stored("Height").toInt(), 780);
        QCOMPARE(Stored("Maximized").toInt(), 0);
        QCOMPARE(Stored("LockToolbars").toInt(), 0);
        QCOMPARE(Stored("ShowNewProject").toInt(), 0);
        // The open project is the most recent one.
        QCOMPARE(Stored("RecentFile0").toString(), entry);
        // The opened project was already the first entry. It has to stay there once, not be added
        // a second time with the old entry moved down.
        QVERIFY(!Stored("RecentFile1").isValid());
        Q_UNUSED(file);
    }

    void saveAddsTheProjectToTheRecentMenu()
    {
        // An older entry, whose project is never created. The menu has to show it all the same.
        const QString other = Folder("Other") + "Other";
        Store({{"Left", 0}, {"Top", 0}, {"Width", 900}, {"Height", 710}, {"Maximized", 0}, {"RecentFile0", other}});
        auto w = StartWithProject("Saved");
        ScriptedPrompt prompt;
        // Switches off the message that normally follows a save; the test is about the list only.
        w->SetAnnounceSave(false);
        QVERIFY(w->mnuSaveProjectClick());
        const QString entry = Folder("Saved") + "Saved";
        // The saved project goes to place 0 and the older entry moves from 0 to 1. The store is
        // checked with the window still open, so the save itself has to write the list.
        QCOMPARE(Stored("RecentFile0").toString(), entry);
        QCOMPARE(Stored("RecentFile1").toString(), other);
        QCOMPARE(Action(w.get(), "mnuRecentFile0")->text(), "&1 " + entry);
        QCOMPARE(Action(w.get(), "mnuRecentFile1")->text(), "&2 " + other);
        QVERIFY(Action(w.get(), "mnuRecentFile1")->isVisible());
    }

    void recentEntryWithAnAmpersandOpensThatProject()
    {
        // The ampersand is in the folder: the name check keeps it out of names.
        fixture::MakeProject(Path("R & D"), "R and D");
        const QString entry = Folder("R & D") + "R and D";
        Store({{"Left", 0}, {"Top", 0}, {"Width", 900}, {"Height", 710}, {"Maximized", 0}, {"RecentFile0", entry}});
        auto w = Start();
        // Shown literally, not as an accelerator mark.
        QCOMPARE(Action(w.get(), "mnuRecentFile0")->text(), "&1 " + QString(entry).replace("&", "&&"));
        ScriptedPrompt prompt;
        // The project has to open although the caption carries doubled ampersands, so the path
        // behind the item must still have a single one.
        Action(w.get(), "mnuRecentFile0")->trigger();
        QVERIFY(prompt.asked.isEmpty());
        QCOMPARE(HostPath::ToQString(w->Project().GetName()), QString("R and D"));
    }

    void settingsCommandStoresTheDialogAndOpenStartsInTheProjectFolder_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void settingsCommandStoresTheDialogAndOpenStartsInTheProjectFolder()
    {
        QFETCH(bool, ok);
        Store({{"Left", 0}, {"Top", 0}, {"Width", 900}, {"Height", 710}, {"Maximized", 0},
               {"DefaultLanguage", "Deutsch"}});
        auto w = Start();
        const QString chosen = Folder("Projects");
        QVERIFY(QDir().mkpath(chosen));
        ScriptedPrompt prompt;
        // The scripted prompt hands out its file names in order. This one answers the Browse
        // button, and the one added further down answers the Open command.
        prompt.fileNames << chosen;
        bool shown = false;
        // Registered before the trigger, which blocks until the dialog closes. The shown flag
        // proves that the function really ran, as its checks would otherwise be skipped unnoticed.
        WhenModal<TfrmSettings>([&](TfrmSettings* dialog) {
            shown = true;
            // The dialog starts from the stored values: "Corvane Projects" in
            // the documents folder until another is chosen, never the
            // program's folder.
            QCOMPARE(dialog->findChild<QLineEdit*>("txtDefaultProjectDirectory")->text(), ProjectsFolder());
            Click(dialog, "bttnProjectDirBrowse");
            Click(dialog, ok ? "bttnOK" : "bttnCancel");
        });
        Action(w.get(), "mnuSettings")->trigger();
        QVERIFY(shown);
        // After Cancel nothing is stored, and an absent value reads as an empty text. The language
        // was not touched in the dialog, so it has to survive either way.
        QCOMPARE(Stored("DefaultProjectPath").toString(), ok ? chosen : QString());
        QCOMPARE(Stored("DefaultLanguage").toString(), QString("Deutsch"));

        prompt.fileNames << QString(); // cancel the Open dialog
        Action(w.get(), "mnuOpenProject")->trigger();
        // Shows that the Open command uses the value just stored, without a restart. After Cancel
        // it starts in the standard projects folder.
        QCOMPARE(prompt.lastFolder, ok ? chosen : ProjectsFolder());
    }

    void helpInTheSettingsDialogOpensTheHelpFile()
    {
        WriteAll(ProgramFile("TarnHelp.chm"), "ITSF");
        auto w = Start();
        // F1 goes to the dialog itself while it is modal, and Cancel then closes it so that the
        // trigger can return.
        WhenModal<TfrmSettings>([](TfrmSettings* dialog) {
            QTest::keyClick(dialog, Qt::Key_F1);
            Click(dialog, "bttnCancel");
        });
        Action(w.get(), "mnuSettings")->trigger();
        QCOMPARE(catcher_.opened.size(), 1);
        QVERIFY(catcher_.opened.first().toLocalFile().endsWith("/TarnHelp.chm"));
        QFile::remove(ProgramFile("TarnHelp.chm"));
    }

    // Where no program can show the help, the user is told which file to
    // open by hand.
    void helpWithoutABrowserNamesTheManual_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("help file") << "TarnHelp.chm";
        QTest::newRow("manual") << "Help/index.html";
    }
    void helpWithoutABrowserNamesTheManual()
    {
        QFETCH(QString, file);
        // Only the manual row needs this folder, but creating it for both is harmless, as the file
        // looked for first is then the one the row writes.
        QDir(program_).mkpath("Help");
        WriteAll(ProgramFile(file), "help");
        auto w = Start();
        ScriptedPrompt prompt;
        QList<QUrl> tried;
        // Returning false plays a desktop on which nothing can open the address. It also replaces
        // the way through QDesktopServices, which is why the catcher has to stay empty.
        Desktop::SetOpener([&tried](const QUrl& url) {
            tried << url;
            return false;
        });
        Action(w.get(), "mnuContents")->trigger();
        // Put back before the checks: a failing check returns at once, and the opener refers to
        // the local list that would then be gone.
        Desktop::SetOpener({});
        QFile::remove(ProgramFile(file));
        QCOMPARE(tried.size(), 1);
        QCOMPARE(prompt.messages().size(), 1);
        QCOMPARE(prompt.asked.first().kind, Prompt::Kind::Error);
        // The message has to give the absolute path in the platform's own notation, so that the
        // user can find the file by hand.
        QVERIFY2(prompt.messages().first().contains(QDir::toNativeSeparators(QFileInfo(ProgramFile(file)).absoluteFilePath())),
                 qPrintable(prompt.messages().first()));
        QVERIFY(prompt.messages().first().contains("Open the manual by hand"));
        QVERIFY(catcher_.opened.isEmpty());
    }

    void aStoredProjectFolderThatIsGoneLeavesOpenInTheProjectsFolder()
    {
        // The folder "Gone" is never created, so the stored path points nowhere.
        Store({{"Left", 0}, {"Top", 0}, {"Width", 900}, {"Height", 710}, {"Maximized", 0},
               {"DefaultProjectPath", Folder("Gone")}});
        auto w = Start();
        ScriptedPrompt prompt;
        prompt.fileNames << QString();
        Action(w.get(), "mnuOpenProject")->trigger();
        QCOMPARE(prompt.lastFolder, ProjectsFolder());
        // Falling back is not enough by itself: the projects folder also has to exist by then, or
        // the Open dialog would start in a missing folder again.
        QVERIFY(QFileInfo(ProjectsFolder()).isDir());
    }

    // ------------------------------------------------------------ templates

    void anOldProjectGetsItsTemplateAsMenu_data()
    {
        QTest::addColumn<bool>("templateThere");
        QTest::newRow("template installed") << true;
        QTest::newRow("no such template") << false;
    }
    void anOldProjectGetsItsTemplateAsMenu()
    {
        QFETCH(bool, templateThere);
        // Any text would do as a template; what counts is that it arrives byte for byte as the
        // project's Menu.cfg.
        const QByteArray design = "object frmDesign: TfrmDesignClassic\r\n  Caption = 'List'\r\nend\r\n";
        QVERIFY(QDir().mkpath(ProgramFile("Examples")));
        if (templateThere)
            WriteAll(ProgramFile("Examples") + QDir::separator() + "List.cfg", design);
        const QString file = fixture::MakeProject(Path("Old"), "Old", false); // its template is "List"
        auto w = Start();
        ScriptedPrompt prompt;
        // The project is opened through the Open command here and not by a drop, with the scripted
        // prompt supplying the file.
        prompt.fileNames << file;
        Action(w.get(), "mnuOpenProject")->trigger();
        // One message is expected in both rows: a missing template adds no error of its own and
        // does not stop the project from opening.
        QCOMPARE(prompt.messages().size(), 1);
        QVERIFY(prompt.messages().first().startsWith("Do to major changes in the Menu Designer"));
        QVERIFY(w->IsProjectOpen());
        if (templateThere)
            QCOMPARE(ReadAll(Folder("Old") + "Menu.cfg"), design);
        else
            QVERIFY(!QFile::exists(Folder("Old") + "Menu.cfg"));
    }

    // ------------------------------------------------------ file association

    void fileTypeIsRegisteredOnlyWhenAsked()
    {
        // Both paths lie below the folder that init puts into XDG_DATA_HOME, so the user's real
        // file associations are not touched.
        const QString desktop = Path("data/applications/") + corvane::FileAssociation::DesktopFileName;
        const QString mime = Path("data/mime/packages/") + corvane::FileAssociation::MimeFileName;
        {
            // The first window starts without the option and has to write neither file. Its scope
            // ends before the second starts, so what is found afterwards comes from the second.
            auto w = Start();
            QVERIFY(!QFile::exists(desktop));
            QVERIFY(!QFile::exists(mime));
        }
        auto w = Start(true);
        QVERIFY(QFile::exists(mime));
        QVERIFY(ReadAll(mime).contains("*.cdprj"));
        // The entry starts this very program with the file.
        QVERIFY(ReadAll(desktop).contains(QFile::encodeName(QCoreApplication::applicationFilePath())));
    }

    // -------------------------------------------------------- archive export

    void archiveExportSavesAModifiedProjectSilentlyFirst_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::newRow("modified") << true;
        QTest::newRow("unchanged") << false;
    }
    void archiveExportSavesAModifiedProjectSilentlyFirst()
    {
        QFETCH(bool, modified);
        auto w = StartWithProject("Arch");
        SelectNode(*w, 5); // the designer, whose working copy the save promotes
        if (modified)
            w->Store().SetModified();
        // Read before the export, so the comparison below can tell whether the catalogue was
        // written again.
        const QByteArray catalogue = ReadAll(Folder("Arch") + "Arch.cdc");
        const QString data = Path("garnet.dat");
        WriteAll(data, ""); // the archive program's file, appended to
        ScriptedPrompt prompt;
        bool shown = false;
        WhenModal<TfrmGarnetsExport>([&](TfrmGarnetsExport* dialog) {
            shown = true;
            dialog->findChild<QLineEdit*>("txtGarnetFile")->setText(data);
            // The export reports its end through the scripted prompt and leaves the dialog open;
            // the second click closes it and lets the trigger return.
            Click(dialog, "bttnExport");
            Click(dialog, "bttnCancel");
        });
        Action(w.get(), "mnuGarnetsExport")->trigger();
        QVERIFY(shown);
        // No "saved to" announcement, and the switch is back on.
        QCOMPARE(prompt.messages(), QStringList({"Processing Finished"}));
        QVERIFY(w->AnnounceSave());
        // Compares two truth values: a changed project has to change the file, and an unchanged
        // one has to leave every byte as it was.
        QCOMPARE(ReadAll(Folder("Arch") + "Arch.cdc") != catalogue, modified);
        QVERIFY(!w->Store().IsModified());
        // The saved design names the caption of the exported lines.
        QCOMPARE(ReadAll(data), modified ? QByteArray("\"edited\tTools\tSetup\tInstalls it\t\"\r\n")
                                         : QByteArray("\"\tTools\tSetup\tInstalls it\t\"\r\n"));
    }

    // ----------------------------------------------------------------- build

    void buildClosesTheDesignerSavesSilentlyAndReloadsIt()
    {
        WriteAll(ProgramFile("Menu.exe"), "PLAYER");
        WriteAll(ProgramFile("UnzDll.dll"), "ZIP");
        WriteAll(ProgramFile("UNRAR.dll"), "RAR");
        auto w = StartWithProject("Disc");
        // The designer has to be the open page, as the build treats it specially.
        SelectNode(*w, 5);
        ScriptedPrompt prompt;
        PageLog().clear();
        WhenModal<TfrmBuildProject>([](TfrmBuildProject* dialog) { Click(dialog, "bttnOK"); });
        Action(w.get(), "ToolBttnBuildProject")->trigger();

        const QString build = Folder("Disc") + "Build" + QDir::separator();
        // The project has RAR support, no RAR entry and only the stand-in
        // "UNRAR.dll": RAR is left out with a notice.
        QCOMPARE(prompt.messages(), QStringList({RarLeftOut(), "The project was built at:\r\n" + build}));
        QVERIFY(w->AnnounceSave());
        // Closed for the build (writing the working copy), reopened by the
        // save, and reloaded at the end.
        QCOMPARE(PageLog(), QStringList({"close MenuDesigner", "open MenuDesigner", "close MenuDesigner",
                                         "open MenuDesigner"}));
        // The build ends on the page it started from, so the user finds the designer as it was.
        QVERIFY(w->Page(PageKind::MenuDesigner));
        // The designer's edit has to reach both the project's own menu file and the copy in the
        // build.
        QVERIFY(ReadAll(Folder("Disc") + "Menu.cfg").contains("edited"));
        QCOMPARE(ReadAll(build + "Menu.exe"), QByteArray("PLAYER"));
        QVERIFY(ReadAll(build + "Data" + QDir::separator() + "Menu.cfg").contains("edited"));
        // The copy has to equal the catalogue as it stands after the build, including the build
        // date stamped into it.
        QCOMPARE(ReadAll(build + "Data" + QDir::separator() + "data.cdc"), ReadAll(Folder("Disc") + "Disc.cdc"));
        QVERIFY(QFile::exists(build + "Autorun.inf"));
        // The build date stamped into the catalogue was saved with it.
        QVERIFY(!w->Store().IsModified());
        QVERIFY(!w->Store().GetBuildDate().IsZero());
    }

    // The build lets window messages run between its steps; none of them
    // may close or change the project it is building.
    void whileABuildRunsTheProjectCannotBeClosedOrChanged()
    {
        WriteAll(ProgramFile("Menu.exe"), "PLAYER");
        WriteAll(ProgramFile("UnzDll.dll"), "ZIP");
        WriteAll(ProgramFile("UNRAR.dll"), "RAR");
        auto w = StartWithProject("Busy");
        // Uses the page kind as a node index, which works because the nodes below the root are in
        // the order of the enumeration. The next line confirms that the intended page opened.
        SelectNode(*w, int(PageKind::FileList));
        QVERIFY(w->Page(PageKind::FileList));
        const QString dropped = Path("dropped.txt");
        WriteAll(dropped, "text");
        // The number of entries before the build, compared again at the end to show that the
        // dropped file was not added.
        const int entries = w->Store().Count();
        ScriptedPrompt prompt;
        PageLog().clear();
        WhenModal<TfrmBuildProject>([](TfrmBuildProject* dialog) { Click(dialog, "bttnOK"); });
        QStringList enabledWhileBuilding;
        bool tried = false;
        QTimer poll;
        // An interval of 0 fires on every pass through an event loop, including the nested ones of
        // the dialog and of the build itself. That is how this code gets to run in the middle of a
        // build.
        poll.setInterval(0);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (tried)
                return;
            bool statusUp = false;
            // The visible status window is the sign that the build is running; before that, while
            // the options dialog is up, the function does nothing.
            for (QWidget* top : QApplication::topLevelWidgets())
                statusUp = statusUp || (qobject_cast<TfrmProjectBuildStatus*>(top) && top->isVisible());
            if (!statusUp)
                return;
            // Set before the attempts below, since any of them may process events and call this
            // function again.
            tried = true;
            for (const char* name : {"mnuCloseProject", "mnuNewProject", "mnuOpenProject", "mnuSaveProject",
                                     "mnuBuildProject", "mnuGarnetsExport"})
                if (Action(w.get(), name)->isEnabled())
                    enabledWhileBuilding << name;
            if (w->findChild<QTreeWidget*>("tvProjectExplorer")->isEnabled())
                enabledWhileBuilding << "tvProjectExplorer";
            if (w->Page(PageKind::FileList) && w->Page(PageKind::FileList)->isEnabled())
                enabledWhileBuilding << "FileList";
            // What a person could still reach: a drop, the close box, the
            // command itself.
            w->WMDropFiles({dropped});
            w->close();
            // Calls the handler itself, which a disabled action would never do. The handler
            // therefore has to refuse on its own while a build runs.
            w->mnuCloseProjectClick();
        });
        poll.start();
        Action(w.get(), "mnuBuildProject")->trigger();
        poll.stop();
        // Without this the test could pass with nothing tried, for instance if the status window
        // never appeared.
        QVERIFY(tried);
        // The names are collected and compared here instead of being checked in the timer
        // function, where a failing macro would leave only that function. A failure then lists
        // what was still enabled.
        QCOMPARE(enabledWhileBuilding, QStringList());
        QVERIFY(w->isVisible());
        QVERIFY(w->IsProjectOpen());
        QCOMPARE(w->Store().Count(), entries);
        // No page may have received an entry, so any line starting with "add " gives away that the
        // drop got through.
        for (const QString& line : PageLog())
            QVERIFY2(!line.startsWith("add "), qPrintable(line));
        const QString build = Folder("Busy") + "Build" + QDir::separator();
        QCOMPARE(prompt.messages(), QStringList({RarLeftOut(), "The project was built at:\r\n" + build}));
        // Afterwards everything works again.
        QVERIFY(Action(w.get(), "mnuCloseProject")->isEnabled());
        QVERIFY(w->findChild<QTreeWidget*>("tvProjectExplorer")->isEnabled());
        QVERIFY(w->Page(PageKind::FileList)->isEnabled());
    }

    void cancelledBuildLeavesTheProjectSavedAndBuildsNothing()
    {
        WriteAll(ProgramFile("Menu.exe"), "PLAYER");
        auto w = StartWithProject("Stop");
        SelectNode(*w, 5);
        ScriptedPrompt prompt;
        PageLog().clear();
        WhenModal<TfrmBuildProject>([](TfrmBuildProject* dialog) { Click(dialog, "bttnCancel"); });
        Action(w.get(), "mnuBuildProject")->trigger();
        QVERIFY(prompt.asked.isEmpty());
        QVERIFY(!QFile::exists(Folder("Stop") + "Build"));
        // The save closes and reopens the designer, and no more follows. A finished build logs
        // this pair twice, since it reloads the designer at the end.
        QCOMPARE(PageLog(), QStringList({"close MenuDesigner", "open MenuDesigner"}));
        QVERIFY(ReadAll(Folder("Stop") + "Menu.cfg").contains("edited"));
        // Cancel comes after the save, so the edit is already in Menu.cfg and the project counts
        // as unmodified.
        QVERIFY(!w->Store().IsModified());
    }

    // -------------------------------------------------- updates and web links

    void checkForUpdatesAsksTheServerOfTheLinksFile()
    {
        // Started first because the answer below has to carry this program's own name and major
        // version.
        auto w = Start();
        const ProgramIdentity& id = w->Identity();
        // Two programs are listed. The first has another name and version 1.0, so a window that
        // simply took the first block would show 1.0 instead of 99.0.0.
        const QByteArray document = "<PROGRAM><NAME>Other 5</NAME><VERSION>1.0</VERSION></PROGRAM>\r\n<PROGRAM><NAME>" +
                                    (id.ProductName + " " + id.MajorVersion).toLocal8Bit() +
                                    "</NAME><VERSION>99.0.0</VERSION><LOCATION>http://example.com/setup.exe</LOCATION>"
                                    "<BETA>0</BETA></PROGRAM>\r\n";
        // The update server: one canned answer on 127.0.0.1.
        QTcpServer server;
        // Port 0 lets the system choose a free port, which serverPort returns afterwards. A fixed
        // number could be in use already.
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        connect(&server, &QTcpServer::newConnection, this, [&] {
            QTcpSocket* socket = server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, document] {
                // The blank line marks the end of an HTTP request's header. Nothing is sent until
                // it has been seen.
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(document.size()) +
                              "\r\nConnection: close\r\n\r\n" + document);
                socket->disconnectFromHost();
            });
        });
        // Can be written only now, as the port is known only once the server listens. The window
        // is already up, so it has to read the links file when the command runs and not at its
        // start.
        WriteLinks("[UPDATE FILE]\r\n" + QString("http://127.0.0.1:%1/version.txt").arg(server.serverPort()).toStdString() +
                   "\r\n");
        ScriptedPrompt prompt;
        QString installed, available, caption;
        WhenModal<TfrmUpdates>([&](TfrmUpdates* dialog) {
            installed = dialog->txtCurrentVersion->text();
            // The check has to be finished when the click returns, as the version and the new
            // caption are read on the next lines. The button then reads "Update" because a newer
            // version was found.
            Click(dialog, "bttnUpdate");
            available = dialog->txtAvailVersion->text();
            caption = dialog->bttnUpdate->text();
            Click(dialog, "bttnClose");
        });
        Action(w.get(), "mnuHalvernCheckForUpdates")->trigger();
        QCOMPARE(installed, id.ProductVersion);
        QCOMPARE(available, QString("99.0.0"));
        QCOMPARE(caption, QString("Update"));
        // A successful check reports through the dialog's fields alone, without any message.
        QVERIFY(prompt.asked.isEmpty());
    }

    void webItemsOpenTheirAddresses_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("address");
        QTest::newRow("news") << "mnuHalvernNews" << "http://example.com/news";
        QTest::newRow("software") << "mnuHalvernSoftware" << "http://example.com/software";
        QTest::newRow("forums") << "mnuHalvernForums" << "http://example.com/forums";
        QTest::newRow("support") << "mnuHalvernSupportOnLine" << "http://example.com/support";
        QTest::newRow("homepage") << "mnuHalvernHomepage" << "http://example.com/";
        // The suggestion item takes its address from the beta support section, while the support
        // item uses the section without "Beta". Different addresses in all six rows make a mix-up
        // visible.
        QTest::newRow("suggestion") << "TBXItemSuggestion" << "http://example.com/beta";
    }
    void webItemsOpenTheirAddresses()
    {
        QFETCH(QString, item);
        QFETCH(QString, address);
        // Each section name in brackets is followed by its address on the next line. All six are
        // written for every row, so each item has to pick its own out of the full file.
        WriteLinks("[HELP NEWS]\r\nhttp://example.com/news\r\n\r\n[HELP Software]\r\nhttp://example.com/software\r\n\r\n"
                   "[HELP Forums]\r\nhttp://example.com/forums\r\n\r\n"
                   "[HELP Support On Line]\r\nhttp://example.com/support\r\n\r\n"
                   "[Beta HELP Support On Line]\r\nhttp://example.com/beta\r\n\r\n"
                   "[HELP Homepage]\r\nhttp://example.com/\r\n");
        auto w = Start();
        Action(w.get(), qPrintable(item))->trigger();
        // Exactly one address is expected, so opening a second one as well would fail too.
        QCOMPARE(catcher_.opened, QList<QUrl>({QUrl(address)}));
    }

    void webItemsWithoutLinksFileDoNothingVisible()
    {
        auto w = Start();
        ScriptedPrompt prompt;
        // init has made a new program folder and no links file was written, so there is no address
        // to find. The item has to do nothing rather than show an error.
        Action(w.get(), "mnuHalvernNews")->trigger();
        QVERIFY(catcher_.opened.isEmpty());
        QVERIFY(prompt.asked.isEmpty());
    }

    // -------------------------------------------------- updater's close request

    void updaterCloseRequestRunsTheNormalClose_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<QByteArray>("reply");
        // The reply tells the updater whether the window is gone: "closed" after a normal close,
        // "kept" when it stays open because the changes could not be saved.
        QTest::newRow("unchanged") << false << false << QByteArray("closed\n");
        QTest::newRow("changed, saved") << true << false << QByteArray("closed\n");
        QTest::newRow("changed, save fails") << true << true << QByteArray("kept\n");
    }
    void updaterCloseRequestRunsTheNormalClose()
    {
        QFETCH(bool, modified);
        QFETCH(bool, saveFails);
        QFETCH(QByteArray, reply);
        auto w = StartWithProject("Upd");
        // The icon path serves as the change because it can be searched for in the saved project
        // file at the end.
        if (modified)
            w->Project().SetIconFile("C:\\upd.ico");
        // A plain file is put where the project folder is supposed to be. No file can be created
        // below it, so the save fails on every platform and for every user.
        if (saveFails) {
            WriteAll(Path("NoDir"), "file");
            w->Project().SetProjectFolder(HostPath::FromQString(Path("NoDir") + QDir::separator()));
        }
        ScriptedPrompt prompt;
        // Answers the question whether to save. With an unchanged project it is never asked, and
        // the answer stays unused.
        prompt.answers << Prompt::Answer::Yes;

        QLocalSocket socket;
        // The socket's name is made from the window title and the process number. An updater works
        // it out in the same way, so the title has to be the one the window shows at that moment.
        socket.connectToServer(QString::fromStdString(
            corvane::CloseRequestSocket(w->windowTitle().toStdString(), QCoreApplication::applicationPid()).string()));
        QVERIFY(socket.waitForConnected(2000));
        socket.write(corvane::CloseRequestMessage.data(), qint64(corvane::CloseRequestMessage.size()));
        socket.flush();
        // The window that answers lives in this same thread. The macro keeps processing events
        // while it waits; a blocking read would stop the window from ever replying.
        QTRY_VERIFY(socket.canReadLine());
        QCOMPARE(socket.readLine(), reply);
        QCOMPARE(prompt.questions().size(), modified ? 1 : 0);
        // Visible and "kept" belong together: the window stays only when the save failed.
        QCOMPARE(w->isVisible(), saveFails);
        if (modified && !saveFails)
            QVERIFY(ReadAll(Folder("Upd") + "Upd.cdprj").contains("upd.ico"));
    }

    // Burn to Disc burns the last build: without one it says so; with one
    // it opens the Burn window on the project's image when that was written
    // for this build, else on the Build folder.
    void burnToDiscTakesTheLastBuild()
    {
        ScriptedPrompt prompt;
        auto w = StartWithProject("Burnt");
        const QString folder = HostPath::ToQString(w->Project().GetProjectFolder());
        QAction* burn = Action(w.get(), "mnuBurnDisc");
        // The command is enabled even without a build, so that it can explain what is missing
        // instead of being greyed out.
        QVERIFY(burn && burn->isEnabled());
        burn->trigger();
        QCOMPARE(prompt.messages(), QStringList({"There is no build to burn yet. Build the project first (\"Build menu "
                                                 "files\"); the disc is burned from its Build folder."}));
        QVERIFY(!w->findChild<TfrmBurnDisc*>());

        // Sets a file's modification time relative to now, negative for the past. It lets the test
        // put the image before or after the build without waiting.
        const auto age = [](const QString& file, int seconds) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime));
        };
        QVERIFY(QDir().mkpath(folder + "Build"));
        WriteAll(folder + "Build/Autorun.inf", "[autorun]\r\nopen=Menu.exe\r\n");
        WriteAll(folder + "Burnt.iso", "an image of an older build");
        // One hour older than the build just written, so the image belongs to an earlier build and
        // the Build folder has to be offered.
        age(folder + "Burnt.iso", -3600);
        // Opens the Burn window, checks its source and closes it again, so it can be used once for
        // each case. The window has to be gone at the end, or the next search could find the old
        // one.
        const auto opened = [&](const QString& expected) {
            burn->trigger();
            // The window is not run as a blocking dialog: the trigger returns with it open. The
            // QPointer then notices when it is destroyed.
            QPointer<TfrmBurnDisc> window = w->findChild<TfrmBurnDisc*>();
            QVERIFY(window);
            QCOMPARE(window->windowModality(), Qt::ApplicationModal);
            QCOMPARE(window->txtImage->text(), QDir::toNativeSeparators(expected));
            // Waits for the window's own work to end before closing it, with up to 60 seconds
            // because its length depends on the machine.
            QTRY_VERIFY_WITH_TIMEOUT(!window->IsBusy(), 60000);
            window->close();
            QTRY_VERIFY(!window);
        };
        opened(folder + "Build/");
        // Dates the image 60 seconds ahead, later than every file of the build, so now it counts
        // as made for this build and is preferred to the folder.
        age(folder + "Burnt.iso", 60);
        opened(folder + "Burnt.iso");
    }
};

// Creates the application object before the test object, whose members include a wizard driver and
// a QObject. The .moc include below is needed because both Q_OBJECT classes are defined in this
// source file.
QTEST_MAIN(MainWindowToolsTest)
#include "main_window_tools_test.moc"

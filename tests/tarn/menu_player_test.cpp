// Test Menu and Test Built Disc: the player window over the project's design
// and catalogue, driven by clicks and keys as a person would.
#include "project_fixture.h"
#include "scripted_prompt.h"
#include "wizard_driver.h"
#include "core/zip/zip_reader.h"
#include "zip_writer.h"

#include "core/designer/menu_controls.h"
#include "core/designer/menu_form_file.h"
#include "tarn/player/menu_player_window.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "tarn/shell/desktop.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/qt_text.h"
#include "tarn/shell/settings_store.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QDesktopServices>
#include <QFile>
#include <QStatusBar>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <memory>

using namespace corvane::tarn;

using fixture::ReadAll;
using fixture::WriteAll;

// Takes the place of the desktop's URL handling. While initTestCase's registration holds, an
// address given to QDesktopServices lands in opened and no browser or file manager starts.
class PlayerUrlCatcher : public QObject {
    Q_OBJECT
public:
    // In order of arrival. init empties it before each test, so a test can compare the whole list
    // and so also catch an address opened twice.
    QList<QUrl> opened;
public slots:
    // Qt calls this by its name, "open", through the meta-object, so it has to stay a slot that
    // takes a QUrl.
    void open(const QUrl& url) { opened << url; }
};

// Most tests follow one path: StartWithProject opens a fresh project, OpenTestMenu or an action
// opens the player, ClickOn or a key drives it, and the result shows in catcher_, in prompt_ or in
// the window itself. Results may arrive through the event loop, hence the QTRY_ checks after a
// click. The main window is a local of the test, so it is gone before cleanup drops prompt_.
class MenuPlayerTest : public QObject {
    Q_OBJECT
    WizardDriver wizards_{WizardDriver::CancelQuietly};
    // Holds all files of the current test. init replaces it, which deletes the folder of the test
    // before.
    std::unique_ptr<QTemporaryDir> temp_;
    // One object for the whole run, because the URL handlers keep a pointer to it until
    // cleanupTestCase.
    PlayerUrlCatcher catcher_;
    // Every message and question of the windows under test lands here.
    std::unique_ptr<ScriptedPrompt> prompt_;

    // Only builds the name and does not check that the file exists. Usable from init onwards, when
    // temp_ is set.
    QString Path(const QString& relative) const { return temp_->filePath(relative); }

    // A menu with a list, an Exit button, a web button, a Run link and a
    // Browse button.
    static std::string Design(const std::string& title = "Disc Menu", const std::string& exitCaption = "Exit")
    {
        // The tests find controls by name, numbered per kind in order of creation: ListBox0,
        // Button0 (Exit), Button1 (Web), Button2 (Browse) and Link0 (Run). Another button placed
        // before one of these would shift the names the tests click on.
        corvane::MenuDocument doc;
        doc.Window().SetString("Caption", title);
        doc.Window().SetString("BorderStyle", "bsSizeable");
        doc.ShowCaption(true);
        doc.ShowSquare(true);
        auto* list = doc.CreateControl("List", doc.Window(), 10, 10);
        // The size matters as well as the position: testMenuOpensWithTheCurrentDesignAndCatalogue
        // expects exactly this rectangle from the player.
        list->SetBounds(10, 10, 150, 80);
        auto* exit = doc.CreateControl("Button", doc.Window(), 10, 100);
        exit->SetString("Caption", exitCaption);
        exit->SetInt("DoAction", corvane::ActionExit);
        auto* web = doc.CreateControl("Button", doc.Window(), 70, 100);
        // The ampersand underlines the W, which makes Alt+W click this button. No other caption
        // made here has one unless a caller passes it in.
        web->SetString("Caption", "&Web");
        web->SetInt("DoAction", corvane::ActionLaunchBrowser);
        web->SetString("URL", "https://corvane.example/news");
        auto* run = doc.CreateControl("HyperLink", doc.Window(), 130, 100);
        run->SetString("Caption", "Run");
        // Works on the entry selected in the list. The catalogue's entry is selected when the menu
        // opens, so a click on Link0 runs Record(0) without a choice first.
        run->SetInt("DoAction", corvane::ActionExecuteSelectedFile);
        auto* browse = doc.CreateControl("Button", doc.Window(), 190, 100);
        browse->SetString("Caption", "Browse");
        browse->SetInt("DoAction", corvane::ActionBrowse);
        // These are the outer bounds. The player's client area comes out 8 narrower and 26 lower
        // in height: 300 - 8 = 292 and 220 - 26 = 194.
        doc.Window().SetBounds(0, 0, 300, 220);
        return corvane::ComposeMenuForm(doc);
    }

    // Returns a visible main window with the project "Demo" open and the given design as its menu.
    // The caller owns the window, and the player is found as its child.
    std::unique_ptr<TfrmMain> StartWithProject(const std::string& design = Design())
    {
        TfrmMain::Options options;
        options.showSplash = false;
        options.programFolder = Path("Program");
        auto w = std::make_unique<TfrmMain>(options);
        w->show();
        // Some desktops never activate a test's window. That is only logged, since the tests send
        // their clicks and keys straight to the player.
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("the main window did not become active");
        const QString file = fixture::MakeProject(Path("Demo"), "Demo");
        // Written before the drop below opens the project, so the design is already on disk
        // whenever the program reads it.
        WriteAll(Path("Demo/Menu.cfg"), QByteArray::fromStdString(design));
        // Opens the project as a file dropped on the window would. The project is open when the
        // call returns: tests check IsProjectOpen right after.
        w->WMDropFiles({file});
        return w;
    }

    // Gives null when the main window has no player, which tests also use to see that the window
    // is gone. Otherwise it waits until the window is on screen, so that clicks reach a laid-out
    // window.
    static TfrmMenuPlayer* Player(TfrmMain& w)
    {
        auto* player = w.findChild<TfrmMenuPlayer*>();
        if (player && !QTest::qWaitForWindowExposed(player))
            qWarning("the player window was not exposed");
        return player;
    }

    // Clicks the middle of a control. An empty rectangle fails the test before a click goes to a
    // meaningless point, but QVERIFY leaves only this helper and the calling test goes on.
    static void ClickOn(TfrmMenuPlayer* player, const char* control)
    {
        const QRect r = player->ControlRect(control);
        QVERIFY(!r.isEmpty());
        QTest::mouseClick(player, Qt::LeftButton, {}, r.center());
    }

private slots:
    void initTestCase()
    {
        fixture::RegisterRecordingPages();
        // Web addresses and local files are the two kinds the player hands to the desktop in these
        // tests; other schemes keep their usual handler.
        for (const char* scheme : {"https", "file"})
            QDesktopServices::setUrlHandler(scheme, &catcher_, "open");
    }

    void cleanupTestCase()
    {
        // The handlers must go while catcher_ still exists, because Qt holds a plain pointer to
        // it.
        for (const char* scheme : {"https", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
        SettingsStore::redirect(QString());
    }

    // Runs before each test and before each row of a data-driven one, so neither files, settings,
    // opened addresses nor messages carry over.
    void init()
    {
        temp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(temp_->isValid());
        // StartWithProject names this folder as the program folder, so it has to exist before a
        // main window is made.
        QVERIFY(QDir().mkpath(Path("Program")));
        // Has to come before the first TfrmMain of the test, so that the window never works with
        // the user's own settings.
        SettingsStore::redirect(Path("settings.ini"));
        catcher_.opened.clear();
        prompt_ = std::make_unique<ScriptedPrompt>();
    }

    // Without this, the assignment in init would build the new prompt while the old one still
    // existed.
    void cleanup() { prompt_.reset(); }

    void testMenuOpensWithTheCurrentDesignAndCatalogue()
    {
        auto w = StartWithProject();
        QVERIFY(w->IsProjectOpen());
        QAction* test = w->findChild<QAction*>("mnuTestMenu");
        QVERIFY(test);
        QVERIFY(test->isEnabled());
        QVERIFY(w->findChild<QAction*>("ToolBttnTestMenu")->isEnabled());
        QCOMPARE(test->shortcut(), QKeySequence(Qt::Key_F9));
        QVERIFY(w->findChild<QMenu*>("mnuProject")->actions().contains(test));
        QVERIFY(w->findChild<QToolBar*>("ToolBar")->actions().contains(w->findChild<QAction*>("ToolBttnTestMenu")));
        // No player yet, so the one found below can only come from the toolbar button.
        QVERIFY(!w->findChild<TfrmMenuPlayer*>());

        w->findChild<QAction*>("ToolBttnTestMenu")->trigger();
        TfrmMenuPlayer* player = Player(*w);
        QVERIFY(player);
        QVERIFY(player->isWindow());
        // The design asks for a caption, so the window keeps the system's frame; the frameless
        // case is in windowIsCutToTheSkinAndToRoundedCorners.
        QVERIFY(!(player->windowFlags() & Qt::FramelessWindowHint));
        QCOMPARE(player->windowTitle(), "Disc Menu");
        // The client area of the design: 300 x 220 less the frame and title bar.
        QCOMPARE(player->size(), QSize(292, 194));
        // Control positions count from the client area's corner, so the frame does not shift them.
        QCOMPARE(player->ControlRect("ListBox0"), QRect(10, 10, 150, 80));
        // The list shows the catalogue's entry, selected.
        bool listed = false;
        // The text alone would only show that the entry is listed. The highlight colour shows that
        // it is also the selected one.
        for (const corvane::SceneItem& item : player->Scene().items)
            listed |= item.kind == corvane::SceneItem::Text && item.text == "Setup" &&
                      item.color == corvane::SceneColors::HighlightText;
        QVERIFY(listed);

        // Escape closes it.
        QPointer<TfrmMenuPlayer> guard(player);
        QTest::keyClick(player, Qt::Key_Escape);
        // Closing may hide the window or delete it as well. The guard turns null on deletion, so
        // both outcomes pass and no dead pointer is used.
        QTRY_VERIFY(guard.isNull() || !guard->isVisible());
    }

    // The menu file is Unicode: the title bar and the button show the
    // captions as they were typed.
    void testMenuShowsCaptionsInAnyScript()
    {
        // Spelled as UTF-8 bytes, so the test does not depend on how the compiler reads the
        // source. A \x escape takes all hex digits after it: \xA9 may be followed by m, but not by
        // a letter from a to f.
        const std::string start = "D\xC3\xA9marrer \xE2\x80\x93 \xE2\x82\xAC";
        const std::string russian = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
        const std::string design = Design(start, russian);
        // Characters outside ASCII are written as decimal code points between the quoted parts.
        // The bytes C3 A9 are U+00E9, or 233; E2 80 93 are U+2013, or 8211; E2 82 AC are U+20AC,
        // or 8364.
        QVERIFY(design.find("  Caption = 'D'#233'marrer '#8211' '#8364\r\n") != std::string::npos);
        auto w = StartWithProject(design);
        w->findChild<QAction*>("ToolBttnTestMenu")->trigger();
        TfrmMenuPlayer* player = Player(*w);
        QVERIFY(player);
        QCOMPARE(player->windowTitle(), QString::fromUtf8(start.c_str()));
        bool shown = false;
        // The second caption belongs to the Exit button, so this looks for the text among the
        // drawn items, not in the title bar.
        for (const corvane::SceneItem& item : player->Scene().items)
            shown |= item.kind == corvane::SceneItem::Text && item.text == russian;
        QVERIFY(shown);
        QPointer<TfrmMenuPlayer> guard(player);
        QTest::keyClick(player, Qt::Key_Escape);
        QTRY_VERIFY(guard.isNull() || !guard->isVisible());
    }

    // Without a project there is no menu to test: the commands say so by
    // being disabled, as Build is.
    void testMenuWaitsForAProject()
    {
        {
            // A window that never had a project. The block ends its life before StartWithProject
            // makes the next one.
            TfrmMain::Options options;
            options.showSplash = false;
            options.programFolder = Path("Program");
            TfrmMain fresh(options);
            QVERIFY(!fresh.IsProjectOpen());
            QVERIFY(!fresh.findChild<QAction*>("mnuTestMenu")->isEnabled());
            QVERIFY(!fresh.findChild<QAction*>("ToolBttnTestMenu")->isEnabled());
        }
        auto w = StartWithProject();
        // Closing must disable the commands again; the check above covers only their state at the
        // start.
        w->mnuCloseProjectClick();
        QVERIFY(!w->IsProjectOpen());
        QVERIFY(!w->findChild<QAction*>("mnuTestMenu")->isEnabled());
        QVERIFY(!w->findChild<QAction*>("ToolBttnTestMenu")->isEnabled());
    }

    void exitButtonClosesTheWindow()
    {
        auto w = StartWithProject();
        QVERIFY(OpenTestMenu(*w));
        // A QPointer, because the click may delete the window and the check after it must notice
        // that.
        QPointer<TfrmMenuPlayer> player(Player(*w));
        QVERIFY(player);
        ClickOn(player, "Button0");
        QTRY_VERIFY(player.isNull() || !player->isVisible());
        // Exit ends the menu only, not the program that shows it.
        QVERIFY(w->isVisible());
    }

    void webButtonAsksTheDesktopToOpenTheAddress()
    {
        auto w = StartWithProject();
        QVERIFY(OpenTestMenu(*w));
        TfrmMenuPlayer* player = Player(*w);
        ClickOn(player, "Button1");
        QTRY_COMPARE(catcher_.opened, QList<QUrl>{QUrl("https://corvane.example/news")});
        QVERIFY(player->isVisible());
    }

    // An entry that points at a zip is unpacked into a temporary folder and the setup inside is
    // run from there. The same window then gets two archives it must refuse, and closing it
    // removes what was unpacked.
    void aZipEntryIsExtractedAndItsSetupRuns()
    {
        auto w = StartWithProject();
        using corvane::test::File;
        // The setup sits at the top, and a second file in a subfolder shows that the whole archive
        // is unpacked with its folders.
        const std::string zip = corvane::test::MakeZip({File("Tools/readme.txt", "read me"), File("setup.exe", "MZ setup")});
        WriteAll(Path("Tools.zip"), QByteArray::fromStdString(zip));
        // The zip support and the entry's path are set before the menu opens. Later only the file
        // on disk changes, so a further click has to read the archive again.
        w->Store().SetHasZipSupport(true);
        w->Store().Record(0).SetFilePath(HostPath::FromQString(QDir::toNativeSeparators(Path("Tools.zip"))));
        ScriptedPrompt& prompt = *prompt_;
        prompt.clear();
        // What the program that would run finds when it runs.
        QByteArray seen;
        QString setup;
        // Runs while the message is being given, at the moment the program would start. Reading
        // the file here proves that it was unpacked by then, not merely some time later.
        prompt.onMessage = [&](const QString& text) {
            setup = QString(text).remove(QStringLiteral("Would run on the disc: "));
            seen = ReadAll(setup);
        };
        QVERIFY(OpenTestMenu(*w));
        TfrmMenuPlayer* player = Player(*w);
        ClickOn(player, "Link0");
#ifdef Q_OS_WIN
        // On Windows the program goes to the desktop to be opened and so reaches catcher_.
        // Elsewhere a message names it instead, and the checks on the unpacked files hang on the
        // path in that message.
        QTRY_COMPARE(catcher_.opened.size(), 1);
#else
        QTRY_COMPARE(prompt.messages().size(), 1);
        QVERIFY2(prompt.messages().first().startsWith("Would run on the disc: "), qPrintable(prompt.messages().first()));
        QVERIFY(setup.endsWith(QStringLiteral("/setup.exe")));
        QCOMPARE(seen, QByteArray("MZ setup"));
        QCOMPARE(ReadAll(QFileInfo(setup).path() + QStringLiteral("/Tools/readme.txt")), QByteArray("read me"));
#endif
        // A zip that would write outside its folder is refused as a whole.
        prompt.clear();
        // Same file name, new content: the catalogue entry stays as it is.
        WriteAll(Path("Tools.zip"), QByteArray::fromStdString(corvane::test::MakeZip({File("../evil.txt", "x")})));
        ClickOn(player, "Link0");
        QTRY_COMPARE(prompt.messages().size(), 1);
        QVERIFY2(prompt.messages().first().startsWith("Unable to extract " + QDir::toNativeSeparators(Path("Tools.zip"))),
                 qPrintable(prompt.messages().first()));
        // The folders for unpacking lie directly in the temporary path, so this is where
        // "../evil.txt" would have ended up.
        QVERIFY(!QFileInfo::exists(QDir::tempPath() + QStringLiteral("/evil.txt")));
        // A zip of nothing but folders meets the reader's limits, and the
        // failure is reported like any other; its folder goes at once.
        prompt.clear();
        std::vector<corvane::test::ZipTestEntry> folders;
        // The <= makes one folder more than the limit. With a limit of 3 it would give f0/ to f3/,
        // which is four.
        for (size_t i = 0; i <= corvane::player::kMaxFolders; ++i) {
            corvane::test::ZipTestEntry folder;
            // The slash at the end is what makes a zip entry a folder.
            folder.name = "f" + std::to_string(i) + "/";
            folder.method = 0;
            folder.attributes = 0x10;
            folders.push_back(folder);
        }
        WriteAll(Path("Tools.zip"), QByteArray::fromStdString(corvane::test::MakeZip(folders)));
        // The folder of the first, successful run is still there while the window is open. The
        // lists before and after are therefore compared, instead of expecting none.
        const QStringList before = QDir(QDir::tempPath()).entryList({QStringLiteral("corvane-test-menu-*")}, QDir::Dirs);
        ClickOn(player, "Link0");
        QTRY_COMPARE(prompt.messages().size(), 1);
        QCOMPARE(prompt.messages().first(),
                 "Unable to extract " + QDir::toNativeSeparators(Path("Tools.zip")) +
                     QStringLiteral(": The archive would make more than %1 folders; this player does not extract it.")
                         .arg(corvane::player::kMaxFolders));
        QCOMPARE(QDir(QDir::tempPath()).entryList({QStringLiteral("corvane-test-menu-*")}, QDir::Dirs), before);
        // The folders go with the window.
        prompt.onMessage = nullptr;
        player->close();
        // The unpacked files go with the window, so the test waits until it is really gone before
        // it looks for the setup.
        QTRY_VERIFY(Player(*w) == nullptr);
#ifndef Q_OS_WIN
        QVERIFY(!QFileInfo::exists(setup));
#endif
    }

    void runningAProgramSaysWhatTheDiscWouldRun()
    {
        auto w = StartWithProject();
        // The content does not matter here, because the program is only named, never started.
        WriteAll(Path("Setup.exe"), "MZ");
        const QString exe = QDir::toNativeSeparators(Path("Setup.exe"));
        w->Store().Record(0).SetFilePath(HostPath::FromQString(exe));
        ScriptedPrompt& prompt = *prompt_;
        prompt.clear();
        QVERIFY(OpenTestMenu(*w));
        TfrmMenuPlayer* player = Player(*w);
        ClickOn(player, "Link0");
#ifdef Q_OS_WIN
        QTRY_COMPARE(catcher_.opened.size(), 1);
#else
        QTRY_COMPARE(prompt.messages(), QStringList{"Would run on the disc: " + exe});
#endif
        // A file that is not there is reported, and nothing runs.
        prompt.clear();
        // Changed while the menu is still open, then the menu is closed and opened again, so the
        // second window starts with the new path.
        w->Store().Record(0).SetFilePath(HostPath::FromQString(Path("gone.exe")));
        player->close();
        // Taken from the return value and not through Player, which gives the first player it
        // finds and could not tell a closed window still awaiting deletion from the new one.
        TfrmMenuPlayer* again = OpenTestMenu(*w);
        QVERIFY(again);
        QVERIFY(QTest::qWaitForWindowExposed(again));
        ClickOn(again, "Link0");
        QTRY_COMPARE(prompt.messages(), QStringList{"This file is not on the disc: " + Path("gone.exe")});
    }

    void altAndTheUnderlinedLetterClicksTheButton()
    {
        auto w = StartWithProject();
        QVERIFY(OpenTestMenu(*w));
        TfrmMenuPlayer* player = Player(*w);
        // A letter no caption underlines does nothing.
        QTest::keyClick(player, Qt::Key_X, Qt::AltModifier);
        QTest::keyClick(player, Qt::Key_W); // without Alt, no click
        QVERIFY(catcher_.opened.isEmpty());
        QTest::keyClick(player, Qt::Key_W, Qt::AltModifier);
        QTRY_COMPARE(catcher_.opened, QList<QUrl>{QUrl("https://corvane.example/news")});
        // The shortcut also moves the focus to the button, as a click with the mouse does.
        QCOMPARE(player->Session().Focus()->Name(), "Button1");
    }

    void aPressThatSlidesOffTheButtonDoesNotClick()
    {
        auto w = StartWithProject();
        QVERIFY(OpenTestMenu(*w));
        QPointer<TfrmMenuPlayer> player(Player(*w));
        const QRect exit = player->ControlRect("Button0");
        QTest::mousePress(player, Qt::LeftButton, {}, exit.center());
        // The press alone moves the focus; the click itself waits for the release.
        QCOMPARE(player->Session().Focus()->Name(), "Button0");
        // Neither button may click: Button0 was pressed but not released on, and Button1 was
        // released on but never pressed.
        QTest::mouseRelease(player, Qt::LeftButton, {}, player->ControlRect("Button1").center());
        QVERIFY(catcher_.opened.isEmpty());
        // The web button's click runs after anything the release queued: the
        // menu is still open when its address arrives.
        ClickOn(player, "Button1");
        QTRY_COMPARE(catcher_.opened, QList<QUrl>{QUrl("https://corvane.example/news")});
        QVERIFY(player && player->isVisible());
    }

    // Where the system has no program to open what a button asks for, the
    // author is told what happened and what to do.
    void failuresToOpenSayWhatToDo_data()
    {
        // The two columns are the control to click and a part of the message it must bring; the
        // test runs once per row.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("said");
        QTest::newRow("web link") << "Button1" << "no web browser could be started";
        QTest::newRow("run a document") << "Link0" << "no program on this computer opens such a file";
        QTest::newRow("browse") << "Button2" << "no file manager could be started";
    }
    void failuresToOpenSayWhatToDo()
    {
        QFETCH(QString, control);
        QFETCH(QString, said);
        auto w = StartWithProject();
        // A document, not a program, so Link0 hands it to the desktop to open. The other two rows
        // do not use it.
        WriteAll(Path("Readme.txt"), "read me");
        w->Store().Record(0).SetFilePath(HostPath::FromQString(QDir::toNativeSeparators(Path("Readme.txt"))));
        QList<QUrl> tried;
        // Stands in for the real opening and reports failure, as a system without a suitable
        // program would. It also notes what was tried.
        Desktop::SetOpener([&tried](const QUrl& url) {
            tried << url;
            return false;
        });
        QVERIFY(OpenTestMenu(*w));
        TfrmMenuPlayer* player = Player(*w);
        prompt_->clear();
        ClickOn(player, qPrintable(control));
        QTRY_COMPARE(prompt_->messages().size(), 1);
        // The opener is shared by the whole process and refers to the local list above, so it must
        // not outlive this test.
        Desktop::SetOpener({});
        // One attempt only: a failure is reported, not tried again.
        QCOMPARE(tried.size(), 1);
        QCOMPARE(prompt_->asked.first().kind, Prompt::Kind::Error);
        QVERIFY2(prompt_->messages().first().contains(said), qPrintable(prompt_->messages().first()));
        QVERIFY2(prompt_->messages().first().contains("by hand"), qPrintable(prompt_->messages().first()));
        QVERIFY(player->isVisible());
    }

    // Test Menu cuts its window as the disc's player does: a skin's
    // see-through colour and the corners of a rounded window without a frame.
    void windowIsCutToTheSkinAndToRoundedCorners()
    {
        // As large as the window below, so that a pixel of the skin is a pixel of the mask.
        QImage skin(60, 40, QImage::Format_RGB32);
        skin.fill(QColor(255, 0, 255));
        // The blue part covers x from 5 to 49 and y from 10 to 29. All around it stays the
        // see-through colour.
        for (int y = 10; y < 30; ++y)
            for (int x = 5; x < 50; ++x)
                skin.setPixel(x, y, qRgb(0, 0, 200));
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(skin.save(&buffer, "BMP"));
        struct Case {
            const char* name;
            bool shaped, rounded;
        };
        for (const Case& c : {Case{"skin", true, false}, Case{"rounded", false, true}, Case{"plain", false, false}}) {
            auto doc = std::make_unique<corvane::MenuDocument>();
            doc->Window().SetString("BorderStyle", "bsNone");
            doc->Window().SetBounds(0, 0, 60, 40);
            doc->ShowCaption(false);
            doc->ShowSquare(!c.rounded);
            // The length is given because a BMP contains zero bytes, at which a plain C string
            // would end.
            doc->ShowBackGround(std::string(bmp.constData(), size_t(bmp.size())));
            doc->SetIgnoreColor(corvane::Colors::clFuchsia);
            doc->Window().SetBool("Shaped", c.shaped);
            // Built directly, with an empty catalogue and no main window. It is never shown, so
            // the mask has to be in place once the constructor is done.
            TfrmMenuPlayer player(std::move(doc), std::make_unique<corvane::DataStore>(), corvane::PlayerFiles{});
            const QRegion mask = player.mask();
            if (c.shaped) {
                // Two opposite corners of the blue part are kept; the points below lie one pixel
                // outside its left, top and right edges.
                QVERIFY2(mask.contains(QPoint(5, 10)) && mask.contains(QPoint(49, 29)), c.name);
                QVERIFY2(!mask.contains(QPoint(4, 10)) && !mask.contains(QPoint(20, 9)) && !mask.contains(QPoint(50, 29)),
                         c.name);
            } else if (c.rounded) {
                // The middle of the top edge stays although the skin has the see-through colour
                // there: without Shaped only the corners are cut.
                QVERIFY2(mask.contains(QPoint(30, 20)) && mask.contains(QPoint(30, 0)), c.name);
                QVERIFY2(!mask.contains(QPoint(0, 0)) && !mask.contains(QPoint(59, 39)), c.name);
            } else {
                // An empty mask means in Qt that none is set, so the whole rectangle shows.
                QVERIFY2(mask.isEmpty(), c.name);
            }
        }
    }

    void keysMoveTheFocusAndRunTheButton()
    {
        auto w = StartWithProject();
        QVERIFY(OpenTestMenu(*w));
        QPointer<TfrmMenuPlayer> player(Player(*w));
        // The list was created first and has the focus at the start; Tab then goes to the next
        // control created, the Exit button.
        QCOMPARE(player->Session().Focus()->Name(), "ListBox0");
        QTest::keyClick(player, Qt::Key_Tab);
        QCOMPARE(player->Session().Focus()->Name(), "Button0");
        QTest::keyClick(player, Qt::Key_Space);
        QTRY_VERIFY(player.isNull() || !player->isVisible());
    }

    void testBuiltDiscPlaysTheBuildFolder()
    {
        auto w = StartWithProject();
        QAction* built = w->findChild<QAction*>("mnuTestBuiltDisc");
        QVERIFY(built);
        // Nothing is built yet, so there is no disc to find and opening one gives null.
        QVERIFY(!HasBuiltDisc(*w));
        QVERIFY(!OpenBuiltDisc(*w));
        // A build: the player stand-in, the menu and a catalogue whose entry is on the disc.
        QVERIFY(QDir().mkpath(Path("Demo/Build/Data")));
        QVERIFY(QDir().mkpath(Path("Demo/Build/Tools")));
        // Plain text, not a program. Here OpenBuiltDisc gives a window of our own, while the tests
        // that copy a real player expect null because wine takes over.
        WriteAll(Path("Demo/Build/Menu.exe"), "PLAYER");
        WriteAll(Path("Demo/Build/Data/Menu.cfg"), QByteArray::fromStdString(Design()));
        WriteAll(Path("Demo/Build/Tools/read.txt"), "text");
        corvane::DataStore store;
        // The path on the disc counts from the Data folder: Build/Data, then ..\Tools\read.txt, is
        // Build/Tools/read.txt, the file opened below. The C: path is only where the file came
        // from.
        store.AddRecord("C:\\src\\read.txt", "..\\Tools\\read.txt", "Read me", "", "", true, "", false, "", "");
        QVERIFY(store.Save(HostPath::ToFsPath(Path("Demo/Build/Data/data.cdc"))));
        QVERIFY(HasBuiltDisc(*w));
        // The build was made behind the main window's back. The command's state is brought up to
        // date when the menu is about to show, so the signal is sent by hand.
        emit w->findChild<QMenu*>("mnuProject")->aboutToShow();
        QVERIFY(built->isEnabled());

        TfrmMenuPlayer* player = OpenBuiltDisc(*w);
        QVERIFY(player);
        QVERIFY(QTest::qWaitForWindowExposed(player));
        ClickOn(player, "Link0");
        QTRY_COMPARE(catcher_.opened, QList<QUrl>{QUrl::fromLocalFile(Path("Demo/Build/Tools/read.txt"))});
        player->close();

        // A damaged catalogue is named with its reason.
        WriteAll(Path("Demo/Build/Data/data.cdc"), "VS\r\n5.04/VS\r\nAC\r\nmany/AC\r\n");
        ScriptedPrompt& prompt = *prompt_;
        prompt.clear();
        // The catalogue's count is the word "many", not a number, so loading fails: no window
        // opens and a single message names the file.
        QVERIFY(!OpenBuiltDisc(*w));
        QCOMPARE(prompt.messages().size(), 1);
        QVERIFY2(prompt.messages().first().contains("data.cdc"), qPrintable(prompt.messages().first()));
    }

#ifdef CORVANE_PLAYER_PROBE
    void testBuiltDiscStartsOurPlayerUnderWine()
    {
        auto w = StartWithProject();
        QVERIFY(QDir().mkpath(Path("Demo/Build/Data")));
        QVERIFY(QFile::copy(QStringLiteral(CORVANE_PLAYER_PROBE), Path("Demo/Build/Menu.exe")));
        WriteAll(Path("Demo/Build/Data/Menu.cfg"), QByteArray::fromStdString(Design()));
        QVERIFY(corvane::DataStore().Save(HostPath::ToFsPath(Path("Demo/Build/Data/data.cdc"))));
        // A "wine" that notes where and with what it was started.
        QVERIFY(QDir().mkpath(Path("bin")));
        // Writes the working folder and then the arguments, one to a line, into ran.txt beside the
        // script.
        WriteAll(Path("bin/wine"), "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > \"$(dirname \"$0\")/ran.txt\"\n");
        // Without the right to execute, the search through PATH would pass the script over.
        QFile::setPermissions(Path("bin/wine"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        // Put in front, so this script is found before an installed wine, while the tools it calls
        // are still found in the rest.
        qputenv("PATH", Path("bin").toLocal8Bit() + ":" + path);
        TfrmMenuPlayer* player = OpenBuiltDisc(*w);
        // PATH belongs to the whole process, so it is put back before a failed check below can
        // leave the test.
        qputenv("PATH", path);
        QVERIFY(!player); // no window of our own: the disc's player runs
        QTRY_VERIFY(QFile::exists(Path("bin/ran.txt")));
        // The shell creates the file before it is filled, so its existence is not enough. Two
        // lines, each with its line end, split into three parts, the last one empty.
        QTRY_COMPARE(ReadAll(Path("bin/ran.txt")).split('\n').size(), 3);
        const QList<QByteArray> lines = ReadAll(Path("bin/ran.txt")).split('\n');
        // The temporary path may contain symbolic links, so both sides are resolved before they
        // are compared.
        QCOMPARE(QDir(QString::fromLocal8Bit(lines[0])).canonicalPath(), QDir(Path("Demo/Build")).canonicalPath());
        QCOMPARE(QString::fromLocal8Bit(lines[1]), Path("Demo/Build/Menu.exe"));
        QVERIFY2(w->statusBar()->currentMessage().contains("wine"), qPrintable(w->statusBar()->currentMessage()));
    }
#endif

#ifdef CORVANE_PLAYER_PROBE
    // Wine that fails says why in a message, not only on its error output.
    void testBuiltDiscSaysWhyWineFailed_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("said");
        // Starts, complains on its error output and ends with code 1; the message must quote both.
        QTest::newRow("wine fails") << QByteArray("#!/bin/sh\necho 'wine: could not load kernel32.dll' >&2\nexit 1\n")
                                    << "Wine could not run the disc's menu (exit code 1).";
        // Names an interpreter that does not exist, so the start itself fails and there is no exit
        // code or output to show.
        QTest::newRow("wine cannot start") << QByteArray("#!/nonexistent/interpreter\n")
                                           << "Unable to start wine";
    }
    void testBuiltDiscSaysWhyWineFailed()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, said);
        auto w = StartWithProject();
        QVERIFY(QDir().mkpath(Path("Demo/Build/Data")));
        QVERIFY(QFile::copy(QStringLiteral(CORVANE_PLAYER_PROBE), Path("Demo/Build/Menu.exe")));
        WriteAll(Path("Demo/Build/Data/Menu.cfg"), QByteArray::fromStdString(Design()));
        QVERIFY(corvane::DataStore().Save(HostPath::ToFsPath(Path("Demo/Build/Data/data.cdc"))));
        QVERIFY(QDir().mkpath(Path("bin")));
        WriteAll(Path("bin/wine"), script);
        QFile::setPermissions(Path("bin/wine"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", Path("bin").toLocal8Bit() + ":" + path);
        prompt_->clear();
        // The function passed in answers whether 32-bit programs run here, so the result does not
        // depend on the machine. Null comes back even though wine fails; the failure is reported
        // by a message afterwards.
        QVERIFY(!OpenBuiltDisc(*w, [] { return true; }));
        qputenv("PATH", path);
        QTRY_COMPARE(prompt_->messages().size(), 1);
        const QString shown = prompt_->messages().first();
        QVERIFY2(shown.startsWith(said), qPrintable(shown));
        // Only the script that ran has left words to quote.
        if (said.startsWith("Wine"))
            QVERIFY2(shown.contains("could not load kernel32.dll"), qPrintable(shown));
        // The message also points to Test Menu, which shows the menu without wine.
        QVERIFY2(shown.contains("Test Menu"), qPrintable(shown));
        QCOMPARE(prompt_->asked.first().kind, Prompt::Kind::Error);
    }
#endif

#ifdef CORVANE_PLAYER32
    // The shipped player is 32-bit: wine runs it where 32-bit code runs, and
    // elsewhere the disc's menu opens in Test Menu with the reason shown.
    void testBuiltDiscUsesTheWindowWhere32BitCannotRun()
    {
        auto w = StartWithProject();
        QVERIFY(QDir().mkpath(Path("Demo/Build/Data")));
        QVERIFY(QFile::copy(QStringLiteral(CORVANE_PLAYER32), Path("Demo/Build/Menu.exe")));
        WriteAll(Path("Demo/Build/Data/Menu.cfg"), QByteArray::fromStdString(Design()));
        QVERIFY(corvane::DataStore().Save(HostPath::ToFsPath(Path("Demo/Build/Data/data.cdc"))));
        QVERIFY(QDir().mkpath(Path("bin")));
        // Writes the arguments only, so the first line is the path of the player.
        WriteAll(Path("bin/wine"), "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/ran.txt\"\n");
        QFile::setPermissions(Path("bin/wine"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", Path("bin").toLocal8Bit() + ":" + path);
        // Answering no to 32-bit programs leads to our own window, with the reason in the status
        // bar instead of a message box.
        TfrmMenuPlayer* player = OpenBuiltDisc(*w, [] { return false; });
        QVERIFY(player);
        QVERIFY(QTest::qWaitForWindowExposed(player));
        QCOMPARE(w->statusBar()->currentMessage(),
                 QStringLiteral("This machine cannot run 32-bit programs, so the disc's menu opens in Test Menu."));
        player->close();

        // The same disc with the answer yes: wine is started and no window comes back.
        QVERIFY(!OpenBuiltDisc(*w, [] { return true; }));
        qputenv("PATH", path);
        QTRY_VERIFY(QFile::exists(Path("bin/ran.txt")));
        // value(0) gives an empty text where the list has no such item, so the check simply
        // repeats until the script has written its line.
        QTRY_COMPARE(QString::fromLocal8Bit(ReadAll(Path("bin/ran.txt")).split('\n').value(0)),
                     Path("Demo/Build/Menu.exe"));
    }
#endif
};

// Makes the application object and runs the private slots as tests. The .moc file has to be
// included after it, because the classes with Q_OBJECT are declared in this source file and not in
// a header.
QTEST_MAIN(MenuPlayerTest)
#include "menu_player_test.moc"

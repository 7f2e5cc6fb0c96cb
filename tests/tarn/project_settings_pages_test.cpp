// The settings pages of an open project, driven through the project
// explorer of a real main window: what each shows, checks and writes back.
#include "project_fixture.h"
#include "scripted_prompt.h"
#include "wizard_driver.h"

#include "tarn/catalogue/new_project_wizard.h"
#include "core/designer/disc_code_page.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "tarn/shell/documents_folder.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/qt_text.h"
#include "tarn/shell/settings_store.h"
#include "core/text/disc_language.h"
#include "core/util/file_util.h"
#include "core/util/sorted_text_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace corvane::tarn;

namespace {

// Keeps the order the project's list holds its items in, so a comparison with the result checks
// the sorting as well as the contents.
QStringList Texts(const corvane::SortedTextList& list)
{
    QStringList out;
    for (const auto& item : list.Items())
        out << HostPath::ToQString(item);
    return out;
}

// Reads the rows from top to bottom as the page shows them. Set beside Texts, it lets a test tell
// what is on the page from what has reached the project.
QStringList Items(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

// A typical test opens a page with Open, works its widgets, closes it with Leave and then asks the
// project what was stored. Some fields write to the project at once and others when their page
// closes, so the place of Leave among the checks is part of what is tested.
class ProjectSettingsPagesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> temp_;
    // A member, so it is in place before a main window is shown. StartWithProject reads its list
    // of shown wizards to learn that the first one has come up.
    WizardDriver wizards_{WizardDriver::CancelQuietly};

    // A shown main window with the fixture project "Demo" open and saved.
    std::unique_ptr<TfrmMain> StartWithProject()
    {
        const QString file = fixture::MakeProject(temp_->filePath("Demo"), "Demo");
        auto w = std::make_unique<TfrmMain>(TfrmMain::Options{{}, false, temp_->path()});
        w->show();
        // The first activation runs the New Project wizard, cancelled here.
        if (!QTest::qWaitFor([&] { return !wizards_.shown.isEmpty() && w->findChildren<QDialog*>().isEmpty(); }))
            qWarning("the New Project wizard did not come and go");
        // QVERIFY leaves a function by a bare return, which a helper returning a pointer cannot
        // do. A wait that runs out therefore logs a warning and the test goes on.
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("the main window did not become active");
        // The project is opened the way a file dropped on the window is, so no file dialog has to
        // be answered.
        w->WMDropFiles({file});
        // The catalogue's progress window came and went; offscreen there is
        // no window manager to hand the activation back.
        w->activateWindow();
        // Qt gives keyboard focus to widgets of the active window alone. The tests that check
        // hasFocus on the browse button depend on this second wait.
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("the main window did not become active again");
        return w;
    }

    // The project's own node is the first top-level item, and the pages hang below it. The tree
    // keeps ownership of the item. Without an open project there may be no such item, and Open
    // would then follow a null pointer.
    static QTreeWidgetItem* Root(TfrmMain& w) { return w.findChild<QTreeWidget*>("tvProjectExplorer")->topLevelItem(0); }
    // Selecting the node makes the window switch pages, and the window is then asked for the page
    // it shows. The value of the kind serves as the child's index, so the order of PageKind and
    // the order of the nodes must agree; Project is the exception, being the root itself. Tests
    // fetch the page and its widgets afresh after a Leave instead of using the old pointers.
    static ProjectPage* Open(TfrmMain& w, PageKind kind)
    {
        auto* tree = w.findChild<QTreeWidget*>("tvProjectExplorer");
        tree->setCurrentItem(kind == PageKind::Project ? Root(w) : Root(w)->child(int(kind)));
        return w.Page(kind);
    }
    // Selecting another node closes the page, which writes back.
    static void Leave(TfrmMain& w) { Open(w, PageKind::FileList); }

    // Returns void because QVERIFY2 needs it. A text that is not found fails the test but leaves
    // just this helper, so the calling test runs on.
    static void Select(QListWidget* list, const QString& text)
    {
        // An exact match minds the case, which keeps "Games" and "games" apart.
        const auto found = list->findItems(text, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(text));
        list->setCurrentItem(found.first());
        // Making an item current may depend on the list's selection mode for selecting it too. The
        // delete buttons go by the selection, so it is set outright.
        found.first()->setSelected(true);
    }

private slots:
    void init()
    {
        // Qt Test calls init before each test function and each of its data rows. Replacing the
        // pointer deletes the previous folder with the project in it; the main windows are locals
        // of the tests and are gone by then.
        temp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(temp_->isValid());
        // Settings go to a file in the fresh folder, so one test's settings do not reach the next,
        // nor the settings of whoever runs the tests.
        SettingsStore::redirect(temp_->filePath("settings.ini"));
    }

    // The Search Folder page and the wizard's search step read as sentences:
    // no caption broken by hand, no stray "file);", and no "Please enter"
    // over a field that cannot be typed in.
    void searchFolderCaptionsReadAsSentences_data()
    {
        QTest::addColumn<bool>("wizard");
        QTest::newRow("Search Folder page") << false;
        QTest::newRow("wizard step 5") << true;
    }
    void searchFolderCaptionsReadAsSentences()
    {
        QFETCH(bool, wizard);
        // Both owners are declared outside the branches so that whichever window is built lives
        // until the last check. The plain pointer below merely borrows it.
        std::unique_ptr<TfrmMain> w;
        std::unique_ptr<QWidget> step;
        corvane::ProjectConfig project;
        QWidget* window = nullptr;
        if (wizard) {
            // The wizard step is built alone, with an empty project and no parent, and is not
            // shown. Its captions can be read all the same.
            step = std::make_unique<TfrmRootDir>(nullptr, WizardContext{temp_->path(), {}}, project);
            window = step.get();
        } else {
            w = StartWithProject();
            window = Open(*w, PageKind::SearchFolder);
        }
        QVERIFY(window);
        QStringList texts;
        for (auto* box : window->findChildren<QCheckBox*>())
            texts << box->text();
        for (auto* label : window->findChildren<QLabel*>())
            texts << label->text();
        // Without a lower bound the loop below would pass on a window in which no captions were
        // found.
        QVERIFY(texts.size() > 5);
        for (const QString& text : texts) {
            QVERIFY2(!text.contains('\n'), qPrintable(text));
            QVERIFY2(!text.contains(");"), qPrintable(text));
            QVERIFY2(!text.contains("Please enter"), qPrintable(text));
        }
        // The field has the same object name on the page and in the wizard step, so one check
        // serves both rows.
        QVERIFY(window->findChild<QLineEdit*>("txtSearchDir")->isReadOnly());
    }

    // The project page shows the project at a glance, and every page starts
    // with a line on what it is for.
    void projectPageShowsTheProjectAtAGlance()
    {
        auto w = StartWithProject();
        // Set before the page is opened, since the page takes its values from the project at that
        // point.
        w->Project().SetSearchDirectory(HostPath::FromQString(temp_->filePath("Disc") + "/"));
        // The fixture's catalogue holds one record already. This second one counts as an entry but
        // not as one in the menu, hence 2 and 1 below.
        w->Store().AddRecord("C:\\Two.exe", "Two.exe", "Two", "", "", false, "", false, "", "");
        // A new catalogue holds its creation time as build date: no build yet.
        QVERIFY(!w->Store().GetBuildDate().IsZero());
        ProjectPage* page = Open(*w, PageKind::Project);
        QVERIFY(page);
        // Looks for a line edit first and then for a label. An absent widget gives "(missing)",
        // which fails the comparison with a readable text instead of a crash. The page is captured
        // by reference, so the same helper reads the reopened pages further down.
        auto text = [&](const char* name) {
            if (auto* edit = page->findChild<QLineEdit*>(name))
                return edit->text();
            auto* label = page->findChild<QLabel*>(name);
            return label ? label->text() : QString("(missing)");
        };
        QCOMPARE(text("txtProjectName"), QString("Demo"));
        QCOMPARE(text("txtFolder"), HostPath::ToQString(w->Project().GetProjectFolder()));
        QCOMPARE(text("txtSearchFolder"), temp_->filePath("Disc") + "/");
        QCOMPARE(text("lblEntries"), QString("2"));
        QCOMPARE(text("lblInMenu"), QString("1"));
        QCOMPARE(text("lblTemplate"), QString("List"));
        QCOMPARE(text("lblBuildDate"), QString("Not built yet"));
        QCOMPARE(text("txtBuildFolder"), QString());

        // A build that failed before its end leaves no "Autorun.inf".
        Leave(*w);
        // The project folder's path ends in a separator, which is why "Build" can be appended
        // directly.
        const QString build = HostPath::ToQString(w->Project().GetProjectFolder()) + "Build";
        QVERIFY(QDir().mkpath(build + "/Data"));
        w->Store().SetBuildDate(corvane::DateTime{2026, 3, 4, 10, 20, 30});
        // The build date and the folder both exist now, and the page still reports no build. It
        // has to be reopened to see the change, as it was closed when the date was set.
        page = Open(*w, PageKind::Project);
        QCOMPARE(text("lblBuildDate"), QString("Not built yet"));
        QCOMPARE(text("txtBuildFolder"), QString());
        Leave(*w);
        // Opened for writing and closed again, the file stays empty. Its presence alone turns the
        // page from "Not built yet" to the date.
        QFile autorun(build + "/Autorun.inf");
        QVERIFY(autorun.open(QIODevice::WriteOnly));
        autorun.close();
        page = Open(*w, PageKind::Project);
        // Just the year and the hour with its minutes are looked for, which leaves the order and
        // form of the date open.
        const QString built = text("lblBuildDate");
        QVERIFY2(built.contains("2026") && built.contains("10:20"), qPrintable(built));
        QCOMPARE(text("txtBuildFolder"), HostPath::ToQString(w->Project().GetProjectFolder()) + "Build" + QDir::separator());

        // The project page is already open on the first turn, so its node is current and Open
        // simply returns it. The FileList and Build pages are not part of this loop.
        for (PageKind kind : {PageKind::Project, PageKind::Appearance, PageKind::Categories, PageKind::FileTypes,
                              PageKind::SearchFolder}) {
            ProjectPage* shown = Open(*w, kind);
            QVERIFY(shown);
            auto* intro = shown->findChild<QLabel*>("lblIntro");
            QVERIFY2(intro && !intro->text().isEmpty() && intro->wordWrap(), qPrintable(shown->objectName()));
        }
    }

    void projectNameIsCutBeforeAForbiddenCharacter_data()
    {
        // The first column is what is pasted over the old name, the second what must remain in the
        // field, in the project and in the tree.
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("kept");
        QTest::newRow("full stop") << "My.Menu" << "My";
        QTest::newRow("colon, not in the default set") << "Disc:One" << "Disc";
        QTest::newRow("backslash, not in the default set") << "Disc\\One" << "Disc";
        // The cut falls at the forbidden character that comes first in the name. Here that is the
        // semicolon at index 1, so "b!c" goes with it and "A" remains; a search that met the
        // exclamation mark first would have left "A;b".
        QTest::newRow("first in the name, not in the set") << "A;b!c" << "A";
        QTest::newRow("spaces and apostrophes pass") << "Bob's Disc 2" << "Bob's Disc 2";
    }
    void projectNameIsCutBeforeAForbiddenCharacter()
    {
        QFETCH(QString, entered);
        QFETCH(QString, kept);
        auto w = StartWithProject();
        ProjectPage* page = Open(*w, PageKind::Project);
        QVERIFY(page);
        auto* edit = page->findChild<QLineEdit*>("txtProjectName");
        QCOMPARE(edit->text(), QString("Demo"));
        QVERIFY(!w->Project().IsModified()); // showing the name writes nothing

        // With everything selected, insert replaces "Demo" in one step, so the field does not pass
        // through an empty name.
        edit->selectAll();
        edit->insert(entered); // as pasted: one change
        QCOMPARE(edit->text(), kept);
        // The name reaches the project while the page is still open, without a Leave. The tree's
        // root follows at once as well, with "-->" after the name.
        QCOMPARE(HostPath::ToQString(w->Project().GetName()), kept);
        QVERIFY(w->Project().IsModified());
        QCOMPARE(Root(*w)->text(0), kept + "-->");
    }

    void typedNameLosesTheRestAfterAForbiddenCharacter()
    {
        auto w = StartWithProject();
        auto* edit = Open(*w, PageKind::Project)->findChild<QLineEdit*>("txtProjectName");
        edit->setFocus();
        // The slash lands in the middle and makes "De/mo". The cut takes the slash and all that
        // follows, so the "mo" that was there before is lost too and "De" is left.
        edit->setCursorPosition(2); // "De|mo"
        QTest::keyClicks(edit, "/");
        QCOMPARE(edit->text(), QString("De"));
        QCOMPARE(HostPath::ToQString(w->Project().GetName()), QString("De"));
    }

    void noIconEmptiesTheIconAtOnce()
    {
        auto w = StartWithProject();
        // The page picks its radio button by whether the project has an icon path. Nothing here
        // creates the file, so the path alone decides.
        w->Project().SetIconFile("C:\\Icons\\disc.ico");
        auto* page = Open(*w, PageKind::Appearance);
        auto* hasIcon = page->findChild<QRadioButton*>("optHasIcon");
        auto* noIcon = page->findChild<QRadioButton*>("optNoIcon");
        auto* file = page->findChild<QLineEdit*>("txtIconFile");
        auto* browse = page->findChild<QPushButton*>("bttnIconFile");
        QVERIFY(hasIcon->isChecked());
        QCOMPARE(file->text(), QString("C:\\Icons\\disc.ico"));
        QVERIFY(browse->isEnabled());

        // Set up before the click, so that any message the click might raise is recorded and can
        // be shown to be absent.
        ScriptedPrompt prompt;
        QTest::mouseClick(noIcon, Qt::LeftButton);
        QVERIFY(noIcon->isChecked());
        QVERIFY(!browse->isEnabled());
        QCOMPARE(file->text(), QString());
        // The project's path is emptied by the click itself, with the page still open.
        QCOMPARE(w->Project().GetIconFile(), std::string());
        // Turning to "No Icon" is no reason to ask for an icon.
        QVERIFY(prompt.messages().isEmpty());
    }

    // The disc's label and AutoPlay text are typed on the Appearance page and
    // kept in the disc's code page; a character it cannot hold is refused.
    void discLabelAndAutoPlayTextAreStoredAsDiscTexts()
    {
        auto w = StartWithProject();
        w->Project().SetAutoPlayText("Open the menu");
        auto* page = Open(*w, PageKind::Appearance);
        auto* label = page->findChild<QLineEdit*>("txtDiscLabel");
        auto* action = page->findChild<QLineEdit*>("txtAutoPlayText");
        QVERIFY(label && action);
        QCOMPARE(label->text(), QString());
        QCOMPARE(action->text(), QString("Open the menu"));
        label->insert(QString::fromUtf8("Caf\u00e9 \u20ac")); // as typed or pasted
        // In Windows-1252 the accented e is the single byte E9 and the euro sign the byte 80,
        // while UTF-8 needs two and three bytes for them. The comparison shows that the project
        // holds code page bytes, not UTF-8.
        QCOMPARE(w->Project().GetDiscLabel(), std::string("Caf\xE9 \x80"));
        QVERIFY(w->Project().IsModified());
        // The capital omega has no place in Windows-1252. It alone is dropped from the inserted
        // text, and the exclamation mark after it is kept.
        label->insert(QString::fromUtf8("\u03a9!"));
        QCOMPARE(label->text(), QString::fromUtf8("Caf\u00e9 \u20ac!"));
        QCOMPARE(w->Project().GetDiscLabel(), std::string("Caf\xE9 \x80!"));
        // This refusal appears in the status line and names the character.
        QVERIFY(w->StatusText().contains(QString::fromUtf8("\u03a9")));
        action->clear();
        QCOMPARE(w->Project().GetAutoPlayText(), std::string());
    }

    void appearanceWithoutIcon()
    {
        auto w = StartWithProject();
        auto* page = Open(*w, PageKind::Appearance);
        QVERIFY(page->findChild<QRadioButton*>("optNoIcon")->isChecked());
        QVERIFY(!page->findChild<QPushButton*>("bttnIconFile")->isEnabled());
        // Opening the page sets its radio buttons from the project, and that must not count as a
        // change by the user.
        QVERIFY(!w->Project().IsModified());
    }

    void browsingForAnIconStoresIt()
    {
        auto w = StartWithProject();
        auto* page = Open(*w, PageKind::Appearance);
        auto* browse = page->findChild<QPushButton*>("bttnIconFile");
        // Choosing "has icon" moves the focus on to the browse button. The test after this one
        // relies on that to make the button lose the focus again.
        QTest::mouseClick(page->findChild<QRadioButton*>("optHasIcon"), Qt::LeftButton);
        QVERIFY(browse->isEnabled());
        QVERIFY(browse->hasFocus());

        ScriptedPrompt prompt;
        // The answer must be queued before the click, because click() returns only after the
        // handler, and with it the file dialog, has run.
        prompt.fileNames << temp_->filePath("disc.ico");
        browse->click();
        QCOMPARE(prompt.asked.last().text, QString("Select the Icon File"));
        QCOMPARE(prompt.lastFolder, DocumentsFolder()); // no icon yet
        QCOMPARE(prompt.lastFilter, QString("Icon Files (*.ico)"));
        // The prompt hands back a path with forward slashes. The project is expected to hold it
        // with the platform's own separators.
        const QString chosen = QDir::toNativeSeparators(temp_->filePath("disc.ico"));
        QCOMPARE(HostPath::ToQString(w->Project().GetIconFile()), chosen);

        // With an icon the dialog starts at it; a cancelled dialog keeps it.
        prompt.fileNames << QString();
        // The empty name queued above stands for a cancelled dialog, as Qt's own file dialogs
        // return an empty string then.
        browse->click();
        QCOMPARE(prompt.lastFolder, chosen);
        QCOMPARE(HostPath::ToQString(w->Project().GetIconFile()), chosen);
    }

    void leavingBrowseWithoutAnIconAsksForOne()
    {
        auto w = StartWithProject();
        auto* page = Open(*w, PageKind::Appearance);
        auto* browse = page->findChild<QPushButton*>("bttnIconFile");
        auto* hasIcon = page->findChild<QRadioButton*>("optHasIcon");
        QTest::mouseClick(hasIcon, Qt::LeftButton);
        QVERIFY(browse->hasFocus());

        ScriptedPrompt prompt;
        // Moving the focus by hand, as the Tab key would, makes the browse button lose it while
        // the project still has no icon. That loss is what raises the message.
        hasIcon->setFocus(Qt::TabFocusReason);
        QCOMPARE(prompt.messages(), QStringList{"The Icon can not be blank. Please select an Icon."});
        QCOMPARE(prompt.asked.last().kind, Prompt::Kind::Error);
        // The focus may come back only after the event loop has run, so the check is repeated
        // until it holds or times out.
        QTRY_VERIFY(browse->hasFocus());
    }

    // "Language of the disc's texts" names the code page in the menu
    // window's Font.Charset; the categories then take that code page's
    // characters and refuse what it lacks by name.
    void choosingTheDiscsLanguageNamesItsCharset()
    {
        auto w = StartWithProject();
        const std::string folder = w->Project().GetProjectFolder();
        auto* page = Open(*w, PageKind::Appearance);
        auto* language = page->findChild<QComboBox*>("cbDiscLanguage");
        QVERIFY(language);
        QCOMPARE(language->currentText(), QString("Western European (1252)"));
        // The combobox has one entry for each language in the core's table, so an addition there
        // must show up here.
        QCOMPARE(language->count(), int(corvane::DiscLanguages().size()));
        QVERIFY(!w->Project().IsModified());

        ScriptedPrompt prompt;
        const int cyrillic = language->findText("Cyrillic (1251)");
        // findText gives -1 for a missing entry, and setting that index would clear the combobox
        // instead of choosing a language.
        QVERIFY(cyrillic > 0);
        language->setCurrentIndex(cyrillic);
        QVERIFY(prompt.asked.isEmpty());
        QVERIFY(w->Project().IsModified());
        QCOMPARE(corvane::ProjectDiscCodePage(folder), 1251);
        // The unsaved choice already stands in Menutemp.cfg in the project folder. Menu.cfg is
        // looked at further down, after the project has been saved.
        QFile working(HostPath::ToQString(folder) + "Menutemp.cfg");
        QVERIFY(working.open(QIODevice::ReadOnly));
        // The line breaks and the indent are part of the search, so the setting must stand on a
        // line of its own. The file names a charset, and code page 1251 is what RUSSIAN_CHARSET
        // stands for.
        QVERIFY(working.readAll().contains("\r\n  Font.Charset = RUSSIAN_CHARSET\r\n"));

        // The page shows the choice again; the saved project keeps it.
        Leave(*w);
        page = Open(*w, PageKind::Appearance);
        QCOMPARE(page->findChild<QComboBox*>("cbDiscLanguage")->currentText(), QString("Cyrillic (1251)"));
        QVERIFY(w->mnuSaveProjectClick());
        // Drops whatever was recorded up to the save, so that the comparison further down sees the
        // category's refusal alone.
        prompt.clear();
        QCOMPARE(corvane::MenuFileDiscCodePage(corvane::ToPath(folder + "Menu.cfg")), 1251);

        page = Open(*w, PageKind::Categories);
        auto* list = page->findChild<QListWidget*>("CategoriesList");
        auto* edit = page->findChild<QLineEdit*>("txtCategory");
        auto* add = page->findChild<QPushButton*>("bttnAdd");
        const int before = list->count();
        edit->setText(QString::fromUtf8("Caf\xC3\xA9"));
        add->click();
        QCOMPARE(prompt.messages(),
                 QStringList{QString::fromUtf8("The disc's code page (Windows-1251) cannot hold \"\xC3\xA9\"")});
        QCOMPARE(list->count(), before);
        // Six Cyrillic letters, written as twelve bytes of UTF-8. Code page 1251 holds each in one
        // byte, so the project must end up with the six bytes CF F0 E8 E2 E5 F2.
        edit->setText(QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"));
        add->click();
        QCOMPARE(list->count(), before + 1);
        Leave(*w);
        // The category is looked up after the page has closed, since the page's list reaches the
        // project at that point. IndexOf gives a negative number for a text that is not there.
        QVERIFY(w->Project().Categories().IndexOf("\xCF\xF0\xE8\xE2\xE5\xF2") >= 0);
    }

    // Choosing another language re-encodes the catalogue's texts into its
    // code page; a text that code page cannot hold refuses the choice by
    // name, the combobox goes back, and nothing changes.
    void changingTheDiscsLanguageReencodesTheCatalogueOrRefuses()
    {
        auto w = StartWithProject();
        const std::string folder = w->Project().GetProjectFolder();
        corvane::DataStore& store = w->Store();
        QCOMPARE(store.Count(), 1);
        store.Record(0).SetTitle("Caf\xE9 \xAB\x80\xBB"); // "Café «€»" in 1252
        auto* page = Open(*w, PageKind::Appearance);
        auto* language = page->findChild<QComboBox*>("cbDiscLanguage");
        QVERIFY(language);
        // Setting a record's title directly leaves the project's own flag clear, so the later
        // checks of that flag speak for the language choice alone.
        QVERIFY(!w->Project().IsModified());

        ScriptedPrompt prompt;
        // Of the title's special characters just the accented e is missing from 1251, which does
        // have both angle quotes and the euro sign. One such character is enough to refuse the
        // whole change.
        language->setCurrentIndex(language->findText("Cyrillic (1251)"));
        QCOMPARE(prompt.asked.size(), 1);
        QCOMPARE(prompt.asked.last().kind, Prompt::Kind::Warning);
        const QString refusal = prompt.messages().last();
        QVERIFY2(refusal.contains(QString::fromUtf8("Cyrillic (1251): its code page has no \"\xC3\xA9\" (U+00E9)")),
                 qPrintable(refusal));
        QVERIFY2(refusal.contains(QString::fromUtf8("\"Caf\xC3\xA9 \xC2\xAB\xE2\x82\xAC\xC2\xBB\"")), qPrintable(refusal));
        QVERIFY2(refusal.contains("Nothing was changed: the disc's language is still Western European (1252)."),
                 qPrintable(refusal));
        QCOMPARE(language->currentText(), QString("Western European (1252)"));
        QCOMPARE(corvane::ProjectDiscCodePage(folder), 1252);
        // No working file was written, so the refusal comes before anything is stored. The title's
        // bytes and the modified flag are checked for the same reason.
        QVERIFY(!QFile::exists(HostPath::ToQString(folder) + "Menutemp.cfg"));
        QCOMPARE(store.Record(0).GetTitle(), std::string("Caf\xE9 \xAB\x80\xBB"));
        QVERIFY(!w->Project().IsModified());

        // Without the accent the text holds: its euro sign is 88 in 1251.
        prompt.clear();
        store.Record(0).SetTitle("Cafe \xAB\x80\xBB");
        language->setCurrentIndex(language->findText("Cyrillic (1251)"));
        QVERIFY(prompt.asked.isEmpty());
        QCOMPARE(language->currentText(), QString("Cyrillic (1251)"));
        QCOMPARE(corvane::ProjectDiscCodePage(folder), 1251);
        // The angle quotes are AB and BB in both code pages, and the plain letters agree too. The
        // euro sign's byte is the one that moves, from 80 to 88.
        QCOMPARE(store.Record(0).GetTitle(), std::string("Cafe \xAB\x88\xBB"));
        QVERIFY(store.IsModified());
        QVERIFY(w->Project().IsModified());
        // The catalogue page shows the same characters as before.
        page = Open(*w, PageKind::FileList);
        auto* title = page->findChild<QLineEdit*>("txtTitle");
        QVERIFY(title);
        // This holds only if the bytes and the code page changed together. Read as 1251, an
        // unconverted 80 would show a Cyrillic letter in place of the euro sign.
        QCOMPARE(title->text(), QString::fromUtf8("Cafe \xC2\xAB\xE2\x82\xAC\xC2\xBB"));
    }

    void lastFileTypeCannotBeDeleted()
    {
        auto w = StartWithProject();
        // Two types are the smallest list in which one deletion succeeds and the next is refused.
        corvane::SortedTextList two{"exe", "txt"};
        w->Project().SetFileTypes(two);
        auto* page = Open(*w, PageKind::FileTypes);
        auto* list = page->findChild<QListWidget*>("FileTypeList");
        auto* remove = page->findChild<QPushButton*>("bttnDelete");
        QCOMPARE(Items(list), QStringList({"exe", "txt"}));
        QVERIFY(!remove->isEnabled()); // nothing selected

        ScriptedPrompt prompt;
        Select(list, "exe");
        QVERIFY(remove->isEnabled());
        remove->click();
        QVERIFY(prompt.messages().isEmpty());
        QCOMPARE(Items(list), QStringList({"txt"}));
        // The remaining row is not selected after a deletion, so the button goes grey and the next
        // round has to select again.
        QVERIFY(!remove->isEnabled());

        Select(list, "txt");
        remove->click();
        QCOMPARE(prompt.messages(),
                 QStringList{"There must be at least one file type to search for, deletion aborted."});
        QCOMPARE(prompt.asked.last().kind, Prompt::Kind::Error);
        QCOMPARE(Items(list), QStringList({"txt"}));

        Leave(*w);
        // Closing the page writes the shortened list back, with the one type that could not be
        // deleted.
        QCOMPARE(Texts(w->Project().FileTypes()), QStringList({"txt"}));
    }

    void categoryListCanBeEmptied()
    {
        auto w = StartWithProject();
        auto* page = Open(*w, PageKind::Categories);
        auto* list = page->findChild<QListWidget*>("CategoriesList");
        QCOMPARE(list->count(), 9);
        ScriptedPrompt prompt;
        // Unlike the file types, the categories have no lower limit, so the last one goes without
        // a message. The first row is selected anew on every turn because deleting acts on the
        // selection.
        while (list->count() > 0) {
            Select(list, list->item(0)->text());
            page->findChild<QPushButton*>("bttnDelete")->click();
        }
        QVERIFY(prompt.messages().isEmpty());
        // Nothing reaches the project until the page closes.
        QCOMPARE(w->Project().Categories().Count(), 9);
        Leave(*w);
        QCOMPARE(w->Project().Categories().Count(), 0);
    }

    void addingRefusesOnlyAnExactDuplicate()
    {
        auto w = StartWithProject();
        corvane::SortedTextList start{"Games", "Utilities"};
        w->Project().SetCategories(start);
        auto* page = Open(*w, PageKind::Categories);
        auto* list = page->findChild<QListWidget*>("CategoriesList");
        auto* edit = page->findChild<QLineEdit*>("txtCategory");
        auto* add = page->findChild<QPushButton*>("bttnAdd");
        QVERIFY(!add->isEnabled());

        // Typing puts text in the field, and that is what enables the Add button; it was disabled
        // while the field was empty.
        QTest::keyClicks(edit, "Games");
        QVERIFY(add->isEnabled());
        add->click();
        QCOMPARE(Items(list), QStringList({"Games", "Utilities"}));
        QCOMPARE(edit->text(), QString("Games")); // refused: the text stays

        edit->setText("games");
        add->click();
        // The page's list sorts without regard to case, as "games" stands before "Utilities". By
        // plain character codes the capital U would come before the small g.
        QCOMPARE(Items(list), QStringList({"Games", "games", "Utilities"}));
        // An accepted entry clears the field, which in turn disables Add, whereas the refused one
        // above left its text to be corrected.
        QCOMPARE(edit->text(), QString());
        QVERIFY(!add->isEnabled());

        edit->setText("Audio");
        add->click();
        QCOMPARE(Items(list), QStringList({"Audio", "Games", "games", "Utilities"}));

        // The project keeps no two names that differ only in case.
        Leave(*w);
        // Four rows become three on the way into the project: "games" is dropped and "Games"
        // stays. What the page shows before it closes can thus differ from what is stored.
        QCOMPARE(Texts(w->Project().Categories()), QStringList({"Audio", "Games", "Utilities"}));
    }

    void leavingTheSearchFolderPageMarksTheProjectModified()
    {
        auto w = StartWithProject();
        QVERIFY(!w->Project().IsModified());
        auto* page = Open(*w, PageKind::SearchFolder);
        QVERIFY(page);
        QVERIFY(!w->Project().IsModified());
        Leave(*w);
        // Nothing was touched on the page, and closing it still marks the project. The Build page
        // behaves differently: it marks the project when a value has changed.
        QVERIFY(w->Project().IsModified());
    }

    void searchFolderPageShowsAndStoresEverySwitch()
    {
        auto w = StartWithProject();
        corvane::ProjectConfig& p = w->Project();
        // An existing folder, written with native separators and one at the end. Browsing is
        // expected to start right there.
        const QString old = QDir::toNativeSeparators(temp_->path()) + QDir::separator();
        p.SetSearchDirectory(HostPath::FromQString(old));
        // The switches are set to differing values, so a checkbox wired to the wrong setting is
        // more likely to show.
        p.SetHasZipSupport(false);
        p.SetAutoAssignPicture(true);
        p.SetSearchSubDirectories(false);
        auto* page = Open(*w, PageKind::SearchFolder);
        auto* dir = page->findChild<QLineEdit*>("txtSearchDir");
        auto box = [page](const char* name) { return page->findChild<QCheckBox*>(name); };
        QCOMPARE(dir->text(), old);
        QVERIFY(dir->isReadOnly());
        QVERIFY(!box("chkBoxZipSupport")->isChecked());
        // RAR support was not set above, so this is the value the fixture's project comes with.
        QVERIFY(box("chkBoxRARSupport")->isChecked());
        QVERIFY(box("chkBoxPicture")->isChecked());
        QVERIFY(!box("chkbxSub")->isChecked());
        QCOMPARE(box("chkBoxUseAbouttxt")->text(), QString("Describe each program by the about.txt in its folder"));

        ScriptedPrompt prompt;
        QDir(temp_->path()).mkdir("Files");
        prompt.fileNames << temp_->filePath("Files");
        page->findChild<QPushButton*>("bttnProjectDirBrowse")->click();
        QCOMPARE(prompt.asked.last().text, QString("Select the Search Directory"));
        QCOMPARE(prompt.lastFolder, old);
        // The prompt returns the folder without a final separator, and the page adds one.
        const QString chosen = QDir::toNativeSeparators(temp_->filePath("Files")) + QDir::separator();
        QCOMPARE(dir->text(), chosen);

        // Each switch is flipped once, so the values stored at the end are the opposites of those
        // at the start: ZIP support goes from off to on, RAR support from on to off. The three
        // that were not checked above start off and must end on.
        for (const char* name : {"chkBoxZipSupport", "chkBoxRARSupport", "chkBoxPicture", "chkBoxIncludeDirName",
                                 "chkBoxUseAbouttxt", "chkBoxDontShowAbouttxt", "chkbxSub"})
            box(name)->toggle();
        QCOMPARE(p.GetSearchDirectory(), HostPath::FromQString(old)); // not before the page closes
        Leave(*w);
        QCOMPARE(HostPath::ToQString(p.GetSearchDirectory()), chosen);
        QVERIFY(p.GetHasZipSupport());
        QVERIFY(!p.GetHasRarSupport());
        QVERIFY(!p.GetAutoAssignPicture());
        QVERIFY(p.GetIncludeDirectoryInName());
        QVERIFY(p.GetAboutTxtAsExeDescription());
        QVERIFY(p.GetDoNotListAboutTxtFiles());
        QVERIFY(p.GetSearchSubDirectories());
    }

    void searchFolderBrowseStartsAtDefaultForAMissingFolder()
    {
        auto w = StartWithProject();
        // The folder is not created, so browsing has to fall back to the documents folder.
        w->Project().SetSearchDirectory(HostPath::FromQString(temp_->filePath("gone")));
        auto* page = Open(*w, PageKind::SearchFolder);
        ScriptedPrompt prompt;
        prompt.fileNames << QString();
        page->findChild<QPushButton*>("bttnProjectDirBrowse")->click();
        QCOMPARE(prompt.lastFolder, DocumentsFolder());
        // Cancelling leaves the field as it was, even though the folder it names does not exist.
        QCOMPARE(page->findChild<QLineEdit*>("txtSearchDir")->text(), temp_->filePath("gone"));
    }

    // The Build page: the certificate picked through the prompt, the
    // signature's texts, where the password comes from; stored when the page
    // closes, and only what changed marks the project modified.
    void buildPageStoresTheSigningSetting()
    {
        auto w = StartWithProject();
        corvane::ProjectConfig& p = w->Project();
        auto* page = Open(*w, PageKind::Build);
        QVERIFY(page);
        auto* sign = page->findChild<QCheckBox*>("chkSign");
        // Captures the page variable by reference, so after the page has been reopened the same
        // helper finds the widgets of the new one.
        auto edit = [&page](const char* name) { return page->findChild<QLineEdit*>(name); };
        QVERIFY(!sign->isChecked());
        QVERIFY(!page->findChild<QWidget*>("grpSigning")->isEnabled());
        // Nothing changed: leaving marks nothing.
        Leave(*w);
        QVERIFY(!p.IsModified());

        page = Open(*w, PageKind::Build);
        // The checkbox is looked up again because the page has been closed and opened since.
        sign = page->findChild<QCheckBox*>("chkSign");
        QTest::mouseClick(sign, Qt::LeftButton);
        QVERIFY(page->findChild<QWidget*>("grpSigning")->isEnabled());
        ScriptedPrompt prompt;
        // The certificate file does not exist. The page takes its path without opening it.
        prompt.fileNames << temp_->filePath("code.p12");
        page->findChild<QPushButton*>("bttnCertificate")->click();
        QCOMPARE(prompt.asked.last().what, QString("open"));
        QCOMPARE(prompt.asked.last().text, QString("Select the Code-Signing Certificate"));
        QCOMPARE(prompt.lastFilter, QString("Certificate Files (*.p12 *.pfx)"));
        QCOMPARE(edit("txtCertificate")->text(), QDir::toNativeSeparators(temp_->filePath("code.p12")));
        QVERIFY(edit("txtCertificate")->isReadOnly());
        QTest::keyClicks(edit("txtTimestampServer"), "http://ts.example/");
        QTest::keyClicks(edit("txtSignDescription"), "Demo Disc");
        QTest::keyClicks(edit("txtSignWebAddress"), "https://example.com/");
        // Asking for the password is the choice at the start, and the variable's name can be typed
        // once the other option is chosen.
        QVERIFY(page->findChild<QRadioButton*>("optPasswordAsk")->isChecked());
        QVERIFY(!edit("txtPasswordVariable")->isEnabled());
        QTest::mouseClick(page->findChild<QRadioButton*>("optPasswordVariable"), Qt::LeftButton);
        QVERIFY(edit("txtPasswordVariable")->isEnabled());
        // What is typed is the name of a variable, and the project keeps that name.
        QTest::keyClicks(edit("txtPasswordVariable"), "DEMO_PASS");
        QCOMPARE(p.GetSigningCertificate(), std::string()); // not before the page closes
        Leave(*w);
        QVERIFY(p.IsModified());
        QCOMPARE(HostPath::ToQString(p.GetSigningCertificate()), QDir::toNativeSeparators(temp_->filePath("code.p12")));
        QCOMPARE(p.GetSigningTimestampServer(), std::string("http://ts.example/"));
        QCOMPARE(p.GetSigningDescription(), std::string("Demo Disc"));
        QCOMPARE(p.GetSigningWebAddress(), std::string("https://example.com/"));
        QCOMPARE(p.GetSigningPasswordVariable(), std::string("DEMO_PASS"));

        // Shown again as stored; clearing the switch stops the signing.
        page = Open(*w, PageKind::Build);
        QVERIFY(page->findChild<QCheckBox*>("chkSign")->isChecked());
        QCOMPARE(page->findChild<QLineEdit*>("txtSignDescription")->text(), QString("Demo Disc"));
        QVERIFY(page->findChild<QRadioButton*>("optPasswordVariable")->isChecked());
        QCOMPARE(page->findChild<QLineEdit*>("txtPasswordVariable")->text(), QString("DEMO_PASS"));
        QTest::mouseClick(page->findChild<QCheckBox*>("chkSign"), Qt::LeftButton);
        Leave(*w);
        // Clearing the switch shows in the project as an empty certificate path and an empty
        // variable name, so the values stored before are not kept for later.
        QCOMPARE(p.GetSigningCertificate(), std::string());
        QCOMPARE(p.GetSigningPasswordVariable(), std::string());
    }
};

// Supplies a main function with the application object that widgets need, and runs the private
// slots as tests. The include after it is needed because the class with Q_OBJECT is defined in a
// source file, not in a header.
QTEST_MAIN(ProjectSettingsPagesTest)
#include "project_settings_pages_test.moc"

// The catalogue page driven offscreen inside the main window: editing the
// entries, browsing, adding and deleting, ticking, sorting, a dropped file,
// and the file search started from the page.
#include "modal.h"
#include "project_fixture.h"
#include "../core/support/text_cases.h"
#include "scripted_prompt.h"
#include "wizard_driver.h"

#include "tarn/catalogue/application_grid.h"
#include "tarn/catalogue/file_search_thread.h"
#include "tarn/catalogue/file_search_window.h"
#include "tarn/catalogue/sort_files.h"
#include "tarn/shell/storage_window.h"
#include "core/designer/menu_controls.h"
#include "core/designer/menu_document.h"
#include "core/designer/menu_form_file.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "tarn/shell/documents_folder.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/qt_text.h"
#include "tarn/shell/settings_store.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QSplitter>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <semaphore>
#include <thread>

using namespace corvane::tarn;

using corvane::DataStore;
using corvane::ProjectConfig;

using fixture::ClickModalButton;
using fixture::WhenModal;

namespace {

// Drives the catalogue page of a real main window and compares what its controls show with the
// records in Store(). Open writes a project, its catalogue and its menu file to a temporary
// folder, starts the window on them and returns the page. A modal dialog blocks the click that
// opens it, so its handler is armed before that click; file names, choices and answers are queued
// in the shared prompt in the same way. After each test or data row cleanup closes the window and
// resets what the test had set.
const QString kExeDir = QStringLiteral(CORVANE_TEST_DATA "/exe/");

// One catalogue record as a test describes it. The constructor is implicit, so a list can be
// written as {{"A"}, {"B", false}}. Open derives the other fields from the title: "A" gets the
// file C:\A.exe, the disc path ..\A.exe and the description "A description".
struct Entry {
    Entry(const char* t, bool in = true, const char* c = "") : title(t), include(in), category(c) {}
    QString title;
    bool include;
    QString category;
};

} // namespace

// Keeps one main window at a time in main_; a test that needs a second project calls Close and
// then Open again. QtTest runs the private slots in the order they are declared, once per data row
// where a _data slot exists. Members are destroyed in reverse order, so a window still held would
// go before the prompt and the temporary folder.
class ApplicationGridTest : public QObject {
    Q_OBJECT
    // The first activation opens the New Project wizard: cancel it.
    WizardDriver wizards_{WizardDriver::CancelQuietly};

    // Shared by the whole run and removed with the test object. Project folders get fresh numbers,
    // but the search folders have fixed names, so files written by one test or data row are still
    // there for a later one that uses the same name.
    QTemporaryDir temp_;
    std::unique_ptr<ScriptedPrompt> prompt_;
    std::unique_ptr<TfrmMain> main_;
    // What the file search's worker runs first (the main window's SearchWorkerStart).
    std::function<void()> searchWorkerStart_;
    // Counts up with each Open, giving the projects P1, P2 and so on.
    // opensWithTheFirstEntryCurrentAndCounts expects "P1" in the status text, so no test that
    // opens a project may be placed before it.
    int projects_ = 0;
    // The character set the next project's menu window names (its disc's
    // language).
    QString charset_ = QStringLiteral("DEFAULT_CHARSET");

    // A project whose catalogue holds the entries, opened in a main window
    // started with it, as from the command line: the catalogue page opens.
    TfrmApplicationGrid* Open(const QList<Entry>& entries, const QStringList& categories = {},
                              const QStringList& types = {"exe", "txt"}, const QString& searchFolder = {})
    {
        const QString name = QStringLiteral("P%1").arg(++projects_);
        // The separator at the end matters: the file names below are joined to dir by plain
        // concatenation.
        const QString dir = QDir::toNativeSeparators(temp_.filePath(name)) + QDir::separator();
        QDir().mkpath(dir);
        ProjectConfig project;
        project.SetName(HostPath::FromQString(name));
        project.SetProjectFolder(HostPath::FromQString(dir));
        project.SetMenuType("List");
        corvane::SortedTextList list;
        for (const QString& c : categories)
            list.Add(DiscText::FromQString(c));
        // The same list is filled again with the file types, so it must be cleared in between or
        // the categories would count as file types too.
        project.SetCategories(list);
        list.Clear();
        for (const QString& t : types)
            list.Add(DiscText::FromQString(t));
        project.SetFileTypes(list);
        if (!searchFolder.isEmpty())
            project.SetSearchDirectory(HostPath::FromQString(QDir::toNativeSeparators(searchFolder) + QDir::separator()));
        const QString file = dir + name + ".cdprj";
        // Open returns a value, so the QtTest macros, which leave with a bare return, cannot be
        // used here. A project that cannot be written ends the whole run instead, since no test
        // could go on without it.
        if (!project.Save(HostPath::ToFsPath(file)))
            qFatal("cannot write the project");
        DataStore store;
        for (const Entry& e : entries)
            store.AddRecord("C:\\" + HostPath::FromQString(e.title) + ".exe", "..\\" + DiscText::FromQString(e.title) + ".exe", DiscText::FromQString(e.title),
                            DiscText::FromQString(e.title) + " description", DiscText::FromQString(e.category), e.include, "", false, "", "");
        // The catalogue lies beside the project under the same base name, such as P1.cdprj and
        // P1.cdc. Both are on disk before the window is made, which then opens them as it would
        // for a user.
        if (!store.Save(HostPath::ToFsPath(dir + name + ".cdc")))
            qFatal("cannot write the catalogue");
        // A minimal menu form whose one property is the character set. A test for another language
        // must therefore set charset_ before it calls Open; setting it later changes nothing in
        // this project.
        fixture::WriteAll(dir + "Menu.cfg",
                          "object frmDesign: TfrmDesignClassic\r\n  Font.Charset = " + charset_.toLatin1() + "\r\nend\r\n");

        TfrmMain::Options options;
        options.arguments = {file};
        options.showSplash = false;
        options.programFolder = temp_.path();
        // The lambda looks at searchWorkerStart_ when the worker starts, not when the window is
        // made. A test can therefore install its hook after Open, and with no hook set the search
        // runs straight on.
        options.searchWorkerStart = [this] {
            if (searchWorkerStart_)
                searchWorkerStart_();
        };
        main_ = std::make_unique<TfrmMain>(options);
        main_->show();
        TfrmApplicationGrid* page = nullptr;
        // QTRY_VERIFY returns from its function without a value when it fails, so it is wrapped in
        // a lambda that returns nothing. A timeout is recorded as a failure, but Open still goes
        // on and returns whatever page holds then, which may be null.
        [&] { QTRY_VERIFY((page = Page()) && page->isVisible()); }();
        return page;
    }

    // Asks the window on each call instead of keeping a pointer, so the answer follows pages that
    // close and open again. Find uses the result directly, so a page must be open when a control
    // is looked up.
    TfrmApplicationGrid* Page() const { return qobject_cast<TfrmApplicationGrid*>(main_->Page(PageKind::FileList)); }
    DataStore& Store() const { return main_->Store(); }
    // Looks a control up by type and object name together. A missing one stops the run with its
    // name in the message, which is why callers use the result without a null check.
    template <class T> T* Find(const char* name) const
    {
        T* w = Page()->findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QLineEdit* Edit(const char* name) const { return Find<QLineEdit>(name); }
    QString Description() const { return Find<QPlainTextEdit>("txtDescription")->toPlainText(); }
    // The index is the entry's place in the catalogue, not its row on the screen; the two differ
    // once a header click has sorted the list.
    QString Title(int i) const { return DiscText::ToQString(Store().Record(i).GetTitle()); }
    QTableView* List() const { return Find<QTableView>("lstApps"); }
    // The titles as the list shows them, top to bottom.
    QStringList ShownTitles() const
    {
        QStringList titles;
        // Reads through the list's own model, so the titles come in the order the screen has them
        // after a header sort. Column 1 is the title.
        for (int row = 0; row < List()->model()->rowCount(); ++row)
            titles << List()->model()->index(row, 1).data().toString();
        return titles;
    }
    QStringList StoredTitles() const
    {
        // The catalogue's own order, for comparison with ShownTitles: a header sort changes that
        // one and leaves this one alone.
        QStringList titles;
        for (int i = 0; i < Store().Count(); ++i)
            titles << Title(i);
        return titles;
    }
    void ClickHeader(int column) const
    {
        QHeaderView* header = List()->horizontalHeader();
        // Aims at the middle of the section, since a press near its edge would grip the border for
        // resizing. A section that starts at 100 and is 80 wide is clicked at 140.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    // The point is in viewport coordinates, so clicks must go to the list's viewport. The row is
    // the one on the screen: in a sorted list row 0 is the top line, whichever entry that is.
    QPoint CellCentre(int row, int column) const { return List()->visualRect(List()->model()->index(row, column)).center(); }

    void Close()
    {
        // A test that has closed the window itself leaves main_ empty, and then there is nothing
        // to answer or close.
        if (!main_)
            return;
        // Leave without the save question.
        prompt_->answers.enqueue(Prompt::Answer::No);
        main_->close();
        main_.reset();
        // Closing may have asked nothing, and then the queued No is still waiting. Left there, it
        // would answer the first question of the next project.
        prompt_->answers.clear();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(temp_.isValid());
        // Runs before the first window is made, so the settings that the windows read and write
        // stay in the temporary folder.
        SettingsStore::redirect(temp_.filePath("settings.ini"));
        prompt_ = std::make_unique<ScriptedPrompt>();
    }

    void cleanup()
    {
        // The hooks capture a semaphore on the test's stack, which is gone when cleanup runs. The
        // hook therefore goes first, before Close lets the window act again.
        searchWorkerStart_ = {};
        Close();
        charset_ = QStringLiteral("DEFAULT_CHARSET");
        prompt_->clear();
        prompt_->fileNames.clear();
    }

    void opensWithTheFirstEntryCurrentAndCounts()
    {
        QList<Entry> entries;
        // Leaves out each fifth entry: 0, 5, up to 60 are 13 of the 65, so 52 stay included. Entry
        // 0 is one of them, which is why the include box must be clear on opening. The numbers are
        // padded to two digits, so the first title is "Item 00".
        for (int i = 0; i < 65; ++i)
            entries << Entry(qPrintable(QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0'))), i % 5 != 0, "Games");
        auto* page = Open(entries, {"Tools", "Games"});
        QCOMPARE(page->Model()->rowCount(), 65);
        QCOMPARE(page->CurrentRow(), 0);
        QCOMPARE(Edit("txtTitle")->text(), QString("Item 00"));
        QCOMPARE(Edit("txtFileCount")->text(), QString("65"));
        QCOMPARE(Edit("txtIncludeFileCount")->text(), QString("52"));
        QVERIFY(!Find<QCheckBox>("chkInclude")->isChecked());
        auto* categories = Find<QComboBox>("cbCategoryList");
        QVERIFY(categories->isEnabled());
        QCOMPARE(categories->count(), 2);
        QCOMPARE(categories->currentText(), QString("Games"));
        // Filling the list leaves no status of its own behind, and never a
        // row of dots.
        QCOMPARE(main_->StatusText(), QString("Modifying: P1 Project"));
        // Opening reads; it changes nothing.
        QVERIFY(!Store().IsModified());
    }

    void aProjectWithoutCategoriesDisablesTheBox()
    {
        // The entry names a category, but the project offers none, and it is the project's list
        // that decides whether the box can be used.
        Open({{"A", true, "Games"}});
        QVERIFY(!Find<QComboBox>("cbCategoryList")->isEnabled());
        QVERIFY(!Find<QLabel>("lblCatagory")->isEnabled());
    }

    void anEmptyCatalogueOpensWithANewItem()
    {
        // The page puts in the new entry itself: Open saved a catalogue with no records, yet the
        // store holds one as soon as the page shows.
        auto* page = Open({});
        QCOMPARE(Store().Count(), 1);
        QCOMPARE(Title(0), QString("New Item"));
        QCOMPARE(page->Model()->Title(0), QString("New Item"));
        QCOMPARE(Edit("txtTitle")->text(), QString("New Item"));
    }

    void typingIntoAnEmptyCatalogueCreatesTheEntryFirst()
    {
        // Starts with one entry and deletes it, because a project opened with no entries gets a
        // new item at once and would not stay empty.
        auto* page = Open({{"Only"}});
        Find<QPushButton>("bttnDelete")->click();
        QCOMPARE(Store().Count(), 0);
        QCOMPARE(page->Model()->rowCount(), 0);
        QCOMPARE(Edit("txtTitle")->text(), QString());
        QCOMPARE(Edit("txtFileCount")->text(), QString("0"));

        QLineEdit* title = Edit("txtTitle");
        title->setFocus();
        // The first key has no entry to go to, so one must be created while the user types. The
        // new entry's default title must not replace the typed text: all five letters have to
        // arrive and the caret has to stand at 5.
        QTest::keyClicks(title, "Hello");
        QCOMPARE(Store().Count(), 1);
        QCOMPARE(Title(0), QString("Hello"));
        QCOMPARE(page->Model()->Title(0), QString("Hello"));
        QCOMPARE(title->text(), QString("Hello"));
        QCOMPARE(title->cursorPosition(), 5);
        QCOMPARE(page->CurrentRow(), 0);
        QVERIFY(Store().IsModified());

        // The caret stays where the user typed.
        title->setCursorPosition(1);
        // Typing in the middle shows whether the field is rewritten on each key. From "H|ello" the
        // X gives "HXello" with the caret at 2; a rewritten field would send it to the end.
        QTest::keyClicks(title, "X");
        QCOMPARE(Title(0), QString("HXello"));
        QCOMPARE(title->cursorPosition(), 2);
    }

    // Typed texts reach the catalogue in the disc's code page; a character it
    // cannot hold is refused at the field and named, never stored as "?".
    void typedDiscTextsReachTheCodePage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QByteArray>("stored");
        // Each case carries the text in UTF-8, whether code page 1252 holds it, and its bytes
        // there. Lengths are passed along with the pointers so that the byte strings do not depend
        // on an end mark.
        for (const auto& c : corvane::testing::TextCases())
            QTest::newRow(c.name) << QString::fromUtf8(c.utf8.data(), qsizetype(c.utf8.size())) << c.inCp1252
                                  << QByteArray(c.cp1252.data(), qsizetype(c.cp1252.size()));
    }

    void typedDiscTextsReachTheCodePage()
    {
        QFETCH(QString, typed);
        QFETCH(bool, held);
        QFETCH(QByteArray, stored);
        Open({{"A"}});
        // The three fields take the same input under the same rule. Each typed text starts with
        // "x", which the code page holds, so a refusal that wiped the whole field would differ
        // from one that dropped just the refused character.
        for (const char* name : {"txtTitle", "txtCDPath", "txtViewerName"}) {
            QLineEdit* edit = Edit(name);
            edit->clear();
            edit->setFocus();
            // keyClicks takes Latin-1 only: each character goes as a key
            // event carrying its text, as an input method delivers it; one
            // that no key gives (a control code) is pasted.
            for (const uint c : ("x" + typed).toUcs4()) {
                // The text is taken apart by code points, not by UTF-16 units, so a character that
                // needs two units is delivered in one piece.
                const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
                if (one.at(0).isPrint())
                    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, one, Qt::NoModifier);
                else
                    edit->insert(one);
            }
            const auto& r = Store().Record(0);
            // The name is a plain char pointer, so it is wrapped in std::string to compare the
            // letters; comparing the pointers would compare addresses.
            const std::string bytes = std::string(name) == "txtTitle" ? r.GetTitle()
                                      : std::string(name) == "txtCDPath" ? r.GetCDPath()
                                                                         : r.GetViewerName();
            if (held) {
                QCOMPARE(QByteArray::fromStdString(bytes), "x" + stored);
                QCOMPARE(edit->text(), "x" + typed);
            } else {
                // Field and record must agree: the refused character reaches neither of them, and
                // the "x" typed before it stays in both.
                QCOMPARE(QByteArray::fromStdString(bytes), QByteArray("x"));
                QCOMPARE(edit->text(), QString("x"));
                // Each character is refused as it is typed: the last one is named.
                QVERIFY2(main_->StatusText().contains(typed.right(1)), qPrintable(main_->StatusText()));
            }
        }
        // The description is set in one go instead of key by key. With a text that cannot be held,
        // "y" alone must remain in the record.
        Find<QPlainTextEdit>("txtDescription")->setPlainText("y" + typed);
        QCOMPARE(QByteArray::fromStdString(Store().Record(0).GetDescription()), held ? "y" + stored : QByteArray("y"));
    }

    // A disc whose menu window names another language: typed titles reach
    // that code page, what it lacks is refused and named.
    void typedDiscTextsReachTheDiscsLanguage_data()
    {
        QTest::addColumn<QString>("charset");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QByteArray>("stored");
        for (const auto& c : corvane::testing::TextCases()) {
            // Texts of the default code page are covered by the test above, so just the other
            // languages are left.
            if (c.codePage == corvane::DefaultDiscCodePage)
                continue;
            // A two-way choice: 1251 is Russian and whatever else remains is taken as Shift-JIS. A
            // text case in a third code page would need its own branch here and in the expected
            // message of the test.
            const QString charset = c.codePage == 1251 ? "RUSSIAN_CHARSET" : "SHIFTJIS_CHARSET";
            QTest::newRow(c.name) << charset << QString::fromUtf8(c.utf8.data(), qsizetype(c.utf8.size())) << true
                                  << QByteArray(c.pageBytes.data(), qsizetype(c.pageBytes.size()));
            // A second row for each case types an e with an acute accent, which neither 1251 nor
            // 932 can hold. Its stored bytes are empty, so the test expects the leading "x" alone.
            QTest::newRow((std::string(c.name) + " with an accent").c_str())
                << charset << QString::fromUtf8("\xC3\xA9") << false << QByteArray();
        }
    }

    void typedDiscTextsReachTheDiscsLanguage()
    {
        QFETCH(QString, charset);
        QFETCH(QString, typed);
        QFETCH(bool, held);
        QFETCH(QByteArray, stored);
        // Must come before Open, which writes the character set into the project's menu file.
        charset_ = charset;
        Open({{"A"}});
        QLineEdit* edit = Edit("txtTitle");
        edit->clear();
        edit->setFocus();
        for (const uint c : ("x" + typed).toUcs4())
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown,
                                QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1), Qt::NoModifier);
        // One comparison serves both kinds of row: a held text adds its bytes after the "x", and a
        // refused one has no bytes to add.
        QCOMPARE(QByteArray::fromStdString(Store().Record(0).GetTitle()), "x" + stored);
        if (held) {
            QCOMPARE(edit->text(), "x" + typed);
            // And the list shows the title in the disc's language.
            QCOMPARE(Find<QTableView>("lstApps")->model()->index(0, 1).data().toString(), "x" + typed);
        } else {
            QCOMPARE(edit->text(), QString("x"));
            const QString code = charset == "RUSSIAN_CHARSET" ? "1251" : "932";
            QCOMPARE(main_->StatusText(),
                     "The disc's code page (Windows-" + code + ") cannot hold \"" + typed + "\"");
        }
    }

    void everyFieldIsWrittenBack()
    {
        // Two entries, so the test can also see that edits made to the second leave the first as
        // it was.
        Open({{"A"}, {"B"}}, {"Games", "Tools"});
        Find<QTableView>("lstApps")->selectRow(1);
        // The key lands after the loaded text, so "..\B.exe" becomes "..\B.exex". This holds as
        // long as loading an entry leaves the caret at the end with nothing selected.
        QTest::keyClicks(Edit("txtCDPath"), "x");
        QTest::keyClicks(Edit("txtViewerName"), "Viewer");
        auto* description = Find<QPlainTextEdit>("txtDescription");
        // The editor separates lines with a single line feed, while the catalogue is expected to
        // hold the pair of carriage return and line feed.
        description->setPlainText("line one\nline two");
        Find<QCheckBox>("chkbxInstallViewer")->click();
        auto* categories = Find<QComboBox>("cbCategoryList");
        categories->setCurrentIndex(1);
        // Setting the index from code does not emit activated, which Qt keeps for a user's choice,
        // so the test emits it by hand.
        emit categories->activated(1);
        const auto& r = Store().Record(1);
        QCOMPARE(DiscText::ToQString(r.GetCDPath()), QString("..\\B.exex"));
        QCOMPARE(DiscText::ToQString(r.GetViewerName()), QString("Viewer"));
        QCOMPARE(r.GetDescription(), std::string("line one\r\nline two"));
        QVERIFY(r.GetInstallViewer());
        QCOMPARE(r.GetCategory(), std::string("Tools"));
        QCOMPARE(Store().Record(0).GetCDPath(), std::string("..\\A.exe"));

        // r refers to the record itself, so it shows the change without being fetched again. With
        // B unticked just A is still included, hence the count of 1.
        Find<QCheckBox>("chkInclude")->click();
        QVERIFY(!r.GetIncludeInMenu());
        QVERIFY(!Page()->Model()->IsChecked(1));
        QCOMPARE(Edit("txtIncludeFileCount")->text(), QString("1"));
    }

    void browsingToAFileDerivesTitleAndDescription_data()
    {
        QTest::addColumn<QString>("title");      // of the entry before browsing
        QTest::addColumn<QString>("source");     // fixture copied under the name
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("newTitle");
        QTest::addColumn<QString>("newDescription");
        // The file's base name starts the title and its version information adds "Foo", while the
        // description comes from the version information alone. The next row shows the fallback:
        // with no version information the base name serves as both.
        QTest::newRow("new item, version information")
            << "New Item" << "english32.exe" << "setup.exe" << "setup - Foo" << "Foo Setup";
        QTest::newRow("empty title, no version information")
            << "" << "noversion.exe" << "tool.exe" << "tool" << "tool";
        // The same binary as in the first row, copied as SETUP.EXE. Its version information is not
        // read under that spelling of the extension, so title and description fall back to the
        // base name.
        QTest::newRow("upper-case extension reads no version")
            << "New Item" << "english32.exe" << "SETUP.EXE" << "SETUP" << "SETUP";
        QTest::newRow("other file") << "New Item" << "noversion.exe" << "readme.txt" << "readme" << "readme";
        // A title that is neither empty nor "New Item" counts as the user's own, so browsing
        // changes the paths and leaves title and description alone.
        QTest::newRow("user title stays")
            << "My Setup" << "english32.exe" << "setup.exe" << "My Setup" << "My Setup description";
    }
    void browsingToAFileDerivesTitleAndDescription()
    {
        QFETCH(QString, title);
        QFETCH(QString, source);
        QFETCH(QString, name);
        QFETCH(QString, newTitle);
        QFETCH(QString, newDescription);
        Open({{"My Setup"}});
        // The entry is opened as "My Setup" and retitled through the field, so that the
        // description already holds a text which browsing has to replace.
        if (title != "My Setup") {
            Edit("txtTitle")->setText(title);
            Find<QPlainTextEdit>("txtDescription")->setPlainText("My Setup description");
        }
        // Numbered by project so that each row has its own folder. QFile::copy does not overwrite,
        // and setup.exe and SETUP.EXE are one name on a file system that ignores case.
        const QString folder = temp_.filePath("Tools" + QString::number(projects_));
        QDir().mkpath(folder);
        const QString file = QDir::toNativeSeparators(folder + "/" + name);
        QVERIFY(QFile::copy(kExeDir + source, file));

        prompt_->fileNames.enqueue(file);
        Find<QPushButton>("bttnBrowse")->click();
        const auto& r = Store().Record(0);
        QCOMPARE(HostPath::ToQString(r.GetFilePath()), file);
        QCOMPARE(Edit("txtFilePath")->text(), file);
        // The disc path is ".." followed by the full path with backslashes: /tmp/t/setup.exe gives
        // ..\tmp\t\setup.exe.
        QCOMPARE(DiscText::ToQString(r.GetCDPath()), QStringLiteral("..") + QString(file).replace(QLatin1Char('/'), QLatin1Char('\\')));
        QCOMPARE(DiscText::ToQString(r.GetTitle()), newTitle);
        QCOMPARE(Page()->Model()->Title(0), newTitle);
        QCOMPARE(DiscText::ToQString(r.GetDescription()), newDescription);
        QCOMPARE(Store().Count(), 1);
    }

    void browseDialogsOfferTheirFilters_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("filter");
        // The file filter is built from the project's own types, with the entry for all files in
        // front. The other two filters do not depend on the project.
        QTest::newRow("file") << "bttnBrowse" << "txtFilePath"
                              << "all files (*.*);;exe files (*.exe);;txt files (*.txt)";
        QTest::newRow("picture") << "bttnPictureBrowse" << "txtPicture"
                                 << "All (*.gif *.jpg *.jpeg *.bmp *.emf *.wmf);;GIF Image File (*.gif);;"
                                    "JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;Bitmaps (*.bmp);;"
                                    "Enhanced Metafiles (*.emf);;Metafiles (*.wmf)";
        QTest::newRow("viewer") << "bttnViewerBrowse" << "txtViewerPath" << "All Files (*.*)";
    }
    void browseDialogsOfferTheirFilters()
    {
        QFETCH(QString, button);
        QFETCH(QString, target);
        QFETCH(QString, filter);
        // The types are given as txt, exe, but the expected filter names exe first: the project
        // keeps them in sorted order.
        Open({{"A"}}, {}, {"txt", "exe"});
        QLineEdit* edit = Edit(qPrintable(target));
        // Written straight to the record, which neither refreshes the fields nor marks the
        // catalogue as modified. The page must therefore be told to load the entry again, and the
        // check for an unmodified store below still holds.
        Store().Record(0).SetPicture("/pics/old.jpg");
        Page()->LoadCurrentEntry();
        const QString before = edit->text();

        // Cancelled: nothing changes.
        prompt_->fileNames.enqueue(QString());
        Find<QPushButton>(qPrintable(button))->click();
        QCOMPARE(prompt_->lastFilter, filter);
        // An empty field's dialog starts in the documents folder.
        QCOMPARE(prompt_->lastFolder, before.isEmpty() ? DocumentsFolder() : before);
        // An empty name from the prompt stands for a cancelled dialog: the field keeps its text
        // and the catalogue stays unmodified. The accepted name that follows must change both.
        QCOMPARE(edit->text(), before);
        QVERIFY(!Store().IsModified());

        prompt_->fileNames.enqueue("/pics/new.jpg");
        Find<QPushButton>(qPrintable(button))->click();
        QCOMPARE(edit->text(), QString("/pics/new.jpg"));
        QVERIFY(Store().IsModified());
    }

    // An empty field's dialog starts in the documents folder, never in the
    // program's folder.
    void emptyFieldsBrowseFromTheDocumentsFolder()
    {
        Open({{"A"}});
        for (const char* button : {"bttnPictureBrowse", "bttnViewerBrowse"}) {
            prompt_->fileNames.enqueue(QString());
            Find<QPushButton>(button)->click();
            QCOMPARE(prompt_->lastFolder, DocumentsFolder());
        }
        // The documents folder of the run lies inside the temporary folder, so the dialogs do not
        // start in the user's own documents.
        QVERIFY(DocumentsFolder().startsWith(QDir::toNativeSeparators(temp_.path())));
    }

    // The Picture path box is as wide as the other paths.
    void picturePathIsAsWideAsTheOthers()
    {
        Open({{"A"}});
        // The layout settles while events are processed; widths read before that could still be
        // the initial ones.
        QApplication::processEvents();
        QCOMPARE(Edit("txtPicture")->width(), Edit("txtFilePath")->width());
        QCOMPARE(Edit("txtPicture")->width(), Edit("txtViewerPath")->width());
        QVERIFY(Find<QPushButton>("bttnClear")->isVisible());
    }

    void clearEmptiesThePicture()
    {
        Open({{"A"}});
        Store().Record(0).SetPicture("/pics/a.jpg");
        // The record was changed behind the page's back, so the field is loaded first; otherwise
        // the button would start from a field that is already empty.
        Page()->LoadCurrentEntry();
        Find<QPushButton>("bttnClear")->click();
        QCOMPARE(Store().Record(0).GetPicture(), std::string());
    }

    void addAppendsANewCurrentItem()
    {
        auto* page = Open({{"A"}, {"B"}});
        Find<QPushButton>("bttnAdd")->click();
        QCOMPARE(Store().Count(), 3);
        QCOMPARE(Title(2), QString("New Item"));
        QCOMPARE(page->CurrentRow(), 2);
        QCOMPARE(Edit("txtTitle")->text(), QString("New Item"));
        QCOMPARE(Edit("txtFileCount")->text(), QString("3"));
        // A new entry is included from the start, so both counts rise together from 2 to 3.
        QCOMPARE(Edit("txtIncludeFileCount")->text(), QString("3"));
    }

    void deleteMakesTheNeighbourCurrent_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("currentTitle");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<bool>("sortedDescending");
        // Row and current are places in the catalogue. The entry above becomes current after a
        // deletion; the first entry has none above it, so the next one, "B", moves up to place 0.
        QTest::newRow("first") << 0 << 0 << "B" << QStringList{"B", "C"} << false;
        QTest::newRow("middle") << 1 << 0 << "A" << QStringList{"A", "C"} << false;
        QTest::newRow("last") << 2 << 1 << "B" << QStringList{"A", "B"} << false;
        // A header-sorted list (C, B, A) moves to the row above on the screen.
        QTest::newRow("sorted middle") << 1 << 1 << "C" << QStringList{"A", "C"} << true;
        // The screen shows C, B, A, so "C" is the top line though it is the last in the catalogue.
        // With nothing above it the line below, "B", becomes current, and its place in the
        // catalogue is still 1.
        QTest::newRow("sorted top") << 2 << 1 << "B" << QStringList{"A", "B"} << true;
    }
    void deleteMakesTheNeighbourCurrent()
    {
        QFETCH(int, row);
        QFETCH(int, current);
        QFETCH(QString, currentTitle);
        QFETCH(QStringList, left);
        QFETCH(bool, sortedDescending);
        auto* page = Open({{"A"}, {"B"}, {"C"}});
        if (sortedDescending) {
            List()->sortByColumn(1, Qt::DescendingOrder);
            QCOMPARE(ShownTitles(), (QStringList{"C", "B", "A"}));
        }
        // Turns the catalogue place into a screen row by way of the title. In the descending list
        // place 2 is "C", which is shown in row 0. This needs titles that differ from one another.
        List()->selectRow(int(ShownTitles().indexOf(StoredTitles()[row])));
        QCOMPARE(page->CurrentRow(), row);
        Find<QPushButton>("bttnDelete")->click();
        QStringList titles;
        for (int i = 0; i < Store().Count(); ++i) {
            titles << Title(i);
            // The page's model keeps its own rows, so each must still match the record at the same
            // place after the deletion.
            QCOMPARE(page->Model()->Title(i), Title(i));
        }
        QCOMPARE(titles, left);
        QCOMPARE(page->CurrentRow(), current);
        QCOMPARE(Edit("txtTitle")->text(), currentTitle);
        QCOMPARE(Edit("txtFileCount")->text(), QString("2"));
    }

    // The list and the fields keep the share the author dragged them to, in
    // the next project too; an undragged splitter stores nothing.
    void theSplitterStaysWhereItWasDragged()
    {
        Open({{"A"}});
        const QList<int> before = Find<QSplitter>("splApps")->sizes();
        Close();
        // Checked after a close without a drag: the default layout must not be saved as if the
        // user had chosen it.
        QVERIFY(!SettingsStore::open(QStringLiteral("FileList"))->contains(QStringLiteral("Splitter")));

        Open({{"A"}});
        auto* split = Find<QSplitter>("splApps");
        QCOMPARE(split->sizes(), before);
        // Handle 1 lies between the first two panes; Qt also keeps a handle 0, which is hidden.
        QSplitterHandle* handle = split->handle(1);
        const QPoint from = handle->rect().center();
        const QPoint to = from + QPoint(60, 0);
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        QTest::mouseMove(handle, to);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
        const QList<int> dragged = split->sizes();
        // The handle moved 60 pixels to the right, so the left pane must have grown by exactly
        // that much. The project opened next must show the same sizes.
        QCOMPARE(dragged[0], before[0] + 60);
        Close();

        Open({{"B"}});
        QCOMPARE(Find<QSplitter>("splApps")->sizes(), dragged);
        // The settings file is shared by the whole run. An empty key removes the whole group, so
        // later tests open with the default split again.
        SettingsStore::open(QStringLiteral("FileList"))->remove(QString());
    }

    void deletingTheOnlyEntryEmptiesTheFields()
    {
        // The entry is left out of the menu on purpose: the ticked box expected after the deletion
        // can then come just from a reset, not from the deleted entry. The picture set below
        // likewise gives that field something to lose.
        auto* page = Open({{"Only", false, "Games"}}, {"Games"});
        Store().Record(0).SetPicture("/p.jpg");
        page->LoadCurrentEntry();
        Find<QPushButton>("bttnDelete")->click();
        QCOMPARE(Store().Count(), 0);
        QCOMPARE(page->Model()->rowCount(), 0);
        for (const char* name : {"txtCDPath", "txtFilePath", "txtTitle", "txtPicture"})
            QVERIFY2(Edit(name)->text().isEmpty(), name);
        QVERIFY(Description().isEmpty());
        QVERIFY(Find<QCheckBox>("chkInclude")->isChecked());
        QCOMPARE(Edit("txtFileCount")->text(), QString("0"));

        // With nothing selected Delete only says so.
        Find<QPushButton>("bttnDelete")->click();
        // Comparing the whole list of messages also proves that the first deletion, which had a
        // selected entry, said nothing.
        QCOMPARE(prompt_->messages(), QStringList{"Please select an item in the grid to delete."});
        QCOMPARE(prompt_->asked.last().kind, Prompt::Kind::Error);
    }

    // Every change of the list marks the project modified, so closing offers
    // to save it (the search's entries were once lost that way).
    void everyChangeOfTheListMarksTheProjectModified_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("search, append") << "append";
        QTest::newRow("search, delete") << "recreate";
        QTest::newRow("sort") << "sort";
        QTest::newRow("delete an entry") << "delete";
        QTest::newRow("add an entry") << "add";
    }
    void everyChangeOfTheListMarksTheProjectModified()
    {
        QFETCH(QString, change);
        const QString disc = temp_.filePath("Marked");
        QDir().mkpath(disc);
        // The one file the search can find. Append therefore adds one entry to the two, while a
        // recreated list holds this file alone.
        fixture::WriteAll(disc + "/found.txt", "found");
        Open({{"B"}, {"A"}}, {}, {"txt"}, disc);
        QVERIFY(!Store().IsModified());
        const int before = Store().Count();
        if (change == "append" || change == "recreate") {
            // "bttn2" appends and "bttn1" deletes the list and builds it anew. The modal question
            // is answered inside the click that follows, so the answer has to be prepared first.
            ClickModalButton(change == "append" ? "bttn2" : "bttn1");
            Find<QPushButton>("bttnSearch")->click();
            // The search runs on a worker thread. QTRY_VERIFY keeps the event loop turning while
            // it waits, so the results can be taken over by the window.
            QTRY_VERIFY(!FileSearchThread::IsRunning());
            QCOMPARE(Store().Count(), change == "append" ? before + 1 : 1);
        } else if (change == "sort") {
            WhenModal([](QWidget* dialog) {
                dialog->findChild<QRadioButton*>("optAscend")->click();
                dialog->findChild<QPushButton*>("bttnOK")->click();
            });
            Find<QPushButton>("bttnSort")->click();
            // The entries were given as B, A, so an "A" in front proves that the sort moved
            // something and the modified flag is not set for nothing.
            QCOMPARE(Title(0), QString("A"));
        } else if (change == "delete") {
            Find<QPushButton>("bttnDelete")->click();
            QCOMPARE(Store().Count(), before - 1);
        } else {
            Find<QPushButton>("bttnAdd")->click();
            QCOMPARE(Store().Count(), before + 1);
        }
        QVERIFY(Store().IsModified());
        // Closing the project asks, and Cancel keeps it open with its page.
        prompt_->answers << Prompt::Answer::Cancel;
        main_->findChild<QAction*>("mnuCloseProject")->trigger();
        // The whole list is compared, so the question must have been asked exactly once and no
        // other question with it.
        QCOMPARE(prompt_->questions(), QStringList{"Do you want to save changes to the existing Project?"});
        QVERIFY(main_->IsProjectOpen());
        QVERIFY(Page());
        QVERIFY(Store().IsModified());
    }

    // A button's "Execute a Specific File" names an included entry by its
    // place; the menu's reference follows the entry when the list changes.
    void specificFileReferencesFollowTheirEntries_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("place"); // of "Beta" afterwards, -1 when gone
        // Descending order is gamma, delta, Beta, alpha, which puts "Beta" at 2. A new entry goes
        // to the end and leaves it at 1.
        QTest::newRow("sort descending") << "sort" << 2;
        QTest::newRow("delete an entry before it") << "delete alpha" << 0;
        // The number counts included entries alone. Unticking "alpha" moves "Beta" to 0, although
        // its place in the catalogue is still 1.
        QTest::newRow("leave out an entry before it") << "untick alpha" << 0;
        QTest::newRow("delete it") << "delete beta" << -1;
        QTest::newRow("add an entry") << "add" << 1;
    }
    void specificFileReferencesFollowTheirEntries()
    {
        QFETCH(QString, change);
        QFETCH(int, place);
        Open({{"alpha"}, {"Beta"}, {"gamma"}, {"delta"}});
        const QString folder = HostPath::ToQString(main_->Project().GetProjectFolder());
        corvane::MenuDocument doc;
        corvane::FormComponent* button = doc.CreateControl("Button", doc.Window(), 8, 8);
        button->SetInt("DoAction", corvane::ActionExecuteSpecificFile);
        button->SetInt("SpecificFile", 1); // "Beta"
        const QByteArray saved = QByteArray::fromStdString(corvane::ComposeMenuForm(doc));
        // Replaces the stub that Open wrote, now that the window is already running. The reference
        // can be followed just if the file is read when the list changes, not when the project
        // opens.
        fixture::WriteAll(folder + "Menu.cfg", saved);

        auto* list = Find<QTableView>("lstApps");
        if (change == "sort") {
            WhenModal([](QWidget* dialog) {
                dialog->findChild<QRadioButton*>("optDescend")->click();
                dialog->findChild<QPushButton*>("bttnOK")->click();
            });
            Find<QPushButton>("bttnSort")->click();
        } else if (change.startsWith("delete")) {
            list->selectRow(change.endsWith("alpha") ? 0 : 1);
            Find<QPushButton>("bttnDelete")->click();
        } else if (change == "untick alpha") {
            list->selectRow(0);
            Find<QCheckBox>("chkInclude")->click();
        } else {
            Find<QPushButton>("bttnAdd")->click();
        }

        // The saved menu stays as saved; the working copy, which Save makes
        // the menu, follows.
        QCOMPARE(fixture::ReadAll(folder + "Menu.cfg"), saved);
        // The place did not change, so no working copy may be written at all and nothing is
        // reported; the comparison further down would have no file to read.
        if (place == 1) {
            QVERIFY(!QFile::exists(folder + "Menutemp.cfg"));
            QVERIFY(prompt_->messages().isEmpty());
            return;
        }
        // The document in memory gets the expected number and is composed again. Comparing the
        // whole text shows that the reference moved and that nothing else in the menu did.
        button->SetInt("SpecificFile", place);
        QCOMPARE(fixture::ReadAll(folder + "Menutemp.cfg"), QByteArray::fromStdString(corvane::ComposeMenuForm(doc)));
        // With its entry gone the reference becomes -1 and the author gets one message naming the
        // button. In the other cases the menu is adjusted silently.
        if (place < 0) {
            QCOMPARE(prompt_->messages().size(), 1);
            QVERIFY2(prompt_->messages().first().contains("Button0"), qPrintable(prompt_->messages().first()));
        } else {
            QVERIFY(prompt_->messages().isEmpty());
        }
    }

    // Ctrl+S confirms in the status bar and leaves the current entry where
    // it was.
    void ctrlSKeepsTheCurrentEntry()
    {
        Open({{"A"}, {"B"}, {"C"}});
        // The last row is chosen because the first is current after opening anyway, so a save that
        // reloaded the page would go unnoticed there.
        Find<QTableView>("lstApps")->selectRow(2);
        QCOMPARE(Edit("txtTitle")->text(), QString("C"));
        prompt_->clear();
        main_->activateWindow();
        // Key shortcuts are delivered to the active window, so the test waits until it is active
        // before it presses Ctrl+S.
        QVERIFY(QTest::qWaitForWindowActive(main_.get()));
        QTest::keyClick(main_.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(prompt_->asked.isEmpty());
        QVERIFY2(main_->statusBar()->currentMessage().startsWith("The project files were saved to: "),
                 qPrintable(main_->statusBar()->currentMessage()));
        QVERIFY(!Store().IsModified());
        QVERIFY(Page());
        QCOMPARE(Page()->CurrentRow(), 2);
        QCOMPARE(Edit("txtTitle")->text(), QString("C"));
    }

    void tickingARowThatIsNotCurrentMakesItCurrent()
    {
        auto* page = Open({{"A"}, {"B"}, {"C"}});
        QCOMPARE(page->CurrentRow(), 0);
        // What the list does when its tick box is clicked.
        auto* list = Find<QTableView>("lstApps");
        // Goes through the list's model with the check state role, so the test does not depend on
        // where the style draws the box. The row is neither current nor selected beforehand, so a
        // change of current entry must come from the tick itself.
        QVERIFY(list->model()->setData(list->model()->index(2, 0), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(page->CurrentRow(), 2);
        QCOMPARE(Edit("txtTitle")->text(), QString("C"));
        QVERIFY(!Find<QCheckBox>("chkInclude")->isChecked());
        QVERIFY(!Store().Record(2).GetIncludeInMenu());
        QVERIFY(Store().Record(0).GetIncludeInMenu());
        // Two of three remain. Had the tick been applied to the entry that was current before,
        // record 0 would have lost its mark instead of record 2.
        QCOMPARE(Edit("txtIncludeFileCount")->text(), QString("2"));
        QVERIFY(Store().IsModified());
    }

    // A tick within a selection of several rows makes its row current and
    // keeps the others selected.
    void tickingARowWithinASelectionMakesItCurrent()
    {
        auto* page = Open({{"A"}, {"B"}, {"C"}});
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, CellCentre(0, 1));
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(2, 1));
        // The row clicked last is the current one, while both rows are selected. That sets the
        // stage for a tick in the selected row that is not current.
        QCOMPARE(page->CurrentRow(), 2);
        QVERIFY(List()->model()->setData(List()->model()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(page->CurrentRow(), 0);
        // Making row 0 current must not clear the selection as a plain click would, so both rows
        // are still in the list.
        QCOMPARE(page->SelectedRows(), (std::vector<int>{0, 2}));
        QCOMPARE(Edit("txtTitle")->text(), QString("A"));
        QVERIFY(!Find<QCheckBox>("chkInclude")->isChecked());
        QVERIFY(!Store().Record(0).GetIncludeInMenu());
        QVERIFY(Store().Record(2).GetIncludeInMenu());
    }

    void sortDialogNeedsADirection_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("order");
        // The mixed case is deliberate: compared by character codes "Beta" would come before
        // "alpha", so this order shows that the sort ignores case.
        QTest::newRow("ascending") << "optAscend" << QStringList{"alpha", "Beta", "gamma"};
        QTest::newRow("descending") << "optDescend" << QStringList{"gamma", "Beta", "alpha"};
    }
    void sortDialogNeedsADirection()
    {
        QFETCH(QString, option);
        QFETCH(QStringList, order);
        auto* page = Open({{"gamma"}, {"alpha"}, {"Beta"}});
        // Both flags start at the value that fails the test, so a dialog that does not open, or a
        // handler that does not run, is noticed.
        bool okAtFirst = true;
        bool okAfterChoice = false;
        WhenModal([&](QWidget* dialog) {
            QVERIFY(qobject_cast<TfrmSortFiles*>(dialog));
            QCOMPARE(dialog->windowTitle(), QString("Sort files"));
            auto* ok = dialog->findChild<QPushButton*>("bttnOK");
            okAtFirst = ok->isEnabled();
            dialog->findChild<QRadioButton*>(option)->click();
            okAfterChoice = ok->isEnabled();
            ok->click();
        });
        // Read before the sort to have the resting text for comparison; the status must return to
        // it when the sort is done.
        const QString resting = main_->StatusText();
        Find<QPushButton>("bttnSort")->click();
        QVERIFY(!okAtFirst);
        QVERIFY(okAfterChoice);
        QStringList titles;
        for (int i = 0; i < 3; ++i) {
            titles << Title(i);
            // Catalogue and list are checked place by place, since the sort has to reorder both in
            // the same way.
            QCOMPARE(page->Model()->Title(i), Title(i));
        }
        QCOMPARE(titles, order);
        QCOMPARE(page->CurrentRow(), 0);
        // "Sorting File List" ends with the sort.
        QCOMPARE(main_->StatusText(), resting);
        QVERIFY(!resting.contains("Sorting"));

        // Cancel sorts nothing.
        ClickModalButton("bttnCancel");
        Find<QPushButton>("bttnSort")->click();
        // After a cancelled dialog the order from the first sort must still stand.
        QCOMPARE(Title(0), order.first());
    }

    // A click on a column's header sorts what the list shows by that column,
    // accented letters beside their base letters; a second click reverses it.
    // The catalogue keeps its order, so nothing is modified and no reference
    // of the menu moves.
    void aHeaderClickSortsTheViewOnly_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QList<bool>>("included");
        QTest::addColumn<QStringList>("ascending");
        QTest::addColumn<QStringList>("descending");
        // By character codes "Zebra" would come first and the accented title last. The expected
        // order puts the two forms of "Ete" together and ignores case for "viewer" and "Zebra".
        QTest::newRow("title") << 1 << QStringList{"viewer", "\u00c9te", "Ete", "Zebra"} << QStringList{}
                               << QList<bool>{} << QStringList{"Ete", "\u00c9te", "viewer", "Zebra"}
                               << QStringList{"Zebra", "viewer", "\u00c9te", "Ete"};
        // The titles serve as labels here. The categories sort as Apps, Éditeurs, Games, Tools,
        // which belong to D, C, B and A.
        QTest::newRow("category") << 2 << QStringList{"A", "B", "C", "D"}
                                  << QStringList{"Tools", "Games", "\u00c9diteurs", "Apps"} << QList<bool>{}
                                  << QStringList{"D", "C", "B", "A"} << QStringList{"A", "B", "C", "D"};
        // The disc path is made from the title, as in ..\b.exe, so the titles decide the order of
        // this column too.
        QTest::newRow("CD path") << 3 << QStringList{"b", "A", "\u00e1", "c"} << QStringList{} << QList<bool>{}
                                 << QStringList{"A", "\u00e1", "b", "c"} << QStringList{"c", "b", "\u00e1", "A"};
        // Ties keep the catalogue's order both ways.
        QTest::newRow("included") << 0 << QStringList{"A", "B", "C", "D"} << QStringList{}
                                  << QList<bool>{true, false, true, false} << QStringList{"B", "D", "A", "C"}
                                  << QStringList{"A", "C", "B", "D"};
    }
    void aHeaderClickSortsTheViewOnly()
    {
        QFETCH(int, column);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, categories);
        QFETCH(QList<bool>, included);
        QFETCH(QStringList, ascending);
        QFETCH(QStringList, descending);
        QList<Entry> entries;
        // Entry takes plain char pointers, so the UTF-8 bytes need a place to live. Entry i uses
        // slots 2i for the title and 2i + 1 for the category: entry 1 has 2 and 3. The vector is
        // filled completely before a pointer is taken, because growing it could move the arrays.
        std::vector<QByteArray> keep;
        for (int i = 0; i < titles.size(); ++i) {
            keep.push_back(titles[i].toUtf8());
            keep.push_back(categories.isEmpty() ? QByteArray() : categories[i].toUtf8());
        }
        for (int i = 0; i < titles.size(); ++i)
            entries << Entry(keep[size_t(2 * i)].constData(), included.isEmpty() || included[i],
                             keep[size_t(2 * i + 1)].constData());
        auto* page = Open(entries, categories);
        QCOMPARE(ShownTitles(), titles);

        ClickHeader(column);
        QCOMPARE(ShownTitles(), ascending);
        QCOMPARE(List()->horizontalHeader()->sortIndicatorSection(), column);
        ClickHeader(column);
        QCOMPARE(ShownTitles(), descending);
        // The screen order is now reversed, but the catalogue still has the order in which the
        // entries were given. The row chosen next must therefore be translated back to its place
        // in the catalogue.
        QCOMPARE(StoredTitles(), titles);
        QVERIFY(!Store().IsModified());

        // A row chosen in the sorted list is its own entry.
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, CellCentre(0, 1));
        // Row 0 on the screen is the first title of the descending order. Taking the screen row
        // for a catalogue place would load the first stored entry instead.
        QCOMPARE(Edit("txtTitle")->text(), descending.first());
        QCOMPARE(Title(page->CurrentRow()), descending.first());
        QVERIFY(!Store().IsModified());

        // Sort List orders the catalogue itself and shows it as stored.
        WhenModal([](QWidget* dialog) {
            dialog->findChild<QRadioButton*>("optDescend")->click();
            dialog->findChild<QPushButton*>("bttnOK")->click();
        });
        Find<QPushButton>("bttnSort")->click();
        // Section -1 means that no column is marked as sorted. The header sort is dropped, or it
        // would hide the new order of the catalogue.
        QCOMPARE(List()->horizontalHeader()->sortIndicatorSection(), -1);
        QCOMPARE(ShownTitles(), StoredTitles());
    }

    // Title and category are edited in the list itself: F2 or a double click
    // opens the cell, Enter stores, Escape leaves the entry as it was.
    void titlesAreEditedInPlace_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("stored");
        QTest::newRow("F2, Enter") << false << int(Qt::Key_Return) << "BRenamed";
        // Escape discards the typed text, so "B" stays in the catalogue and the project must not
        // count as modified.
        QTest::newRow("F2, Escape") << false << int(Qt::Key_Escape) << "B";
        QTest::newRow("double click, Enter") << true << int(Qt::Key_Enter) << "BRenamed";
    }
    void titlesAreEditedInPlace()
    {
        QFETCH(bool, doubleClick);
        QFETCH(int, key);
        QFETCH(QString, stored);
        auto* page = Open({{"A"}, {"B"}});
        List()->setFocus();
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, CellCentre(1, 1));
        QCOMPARE(page->CurrentRow(), 1);
        if (doubleClick)
            QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, CellCentre(1, 1));
        else
            QTest::keyClick(List(), Qt::Key_F2);
        QLineEdit* editor = nullptr;
        // The view creates the editor when editing begins, so it is polled for by object name. The
        // assignment inside the condition keeps the pointer for the lines below.
        QTRY_VERIFY((editor = List()->findChild<QLineEdit*>("txtTitleInPlace")) && editor->isVisible());
        QCOMPARE(editor->text(), QString("B"));
        // Moves the caret to the end and drops the selection, so the typed text follows the "B"
        // instead of replacing it.
        editor->end(false);
        QTest::keyClicks(editor, "Renamed");
        // What the disc's code page cannot hold is refused as "Title:" refuses it.
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString::fromUtf8("\xD0\x96"), Qt::NoModifier);
        QCOMPARE(editor->text(), QString("BRenamed"));
        QCOMPARE(main_->StatusText(), QString::fromUtf8("The disc's code page (Windows-1252) cannot hold \"\xD0\x96\""));
        QTest::keyClick(editor, Qt::Key(key));
        // The view may have deleted the editor already or just hidden it until its deletion is
        // due, and both count as closed.
        QTRY_VERIFY(!List()->findChild<QLineEdit*>("txtTitleInPlace") ||
                    !List()->findChild<QLineEdit*>("txtTitleInPlace")->isVisible());
        QCOMPARE(Title(1), stored);
        QCOMPARE(page->Model()->Title(1), stored);
        QCOMPARE(Edit("txtTitle")->text(), stored);
        // Ties the flag to the outcome: a stored title marks the project as modified, while an
        // edit given up leaves it as it was, even though the field had changed for a while.
        QCOMPARE(Store().IsModified(), stored != "B");
        QCOMPARE(Title(0), QString("A"));
    }

    void categoriesAreChosenInPlace()
    {
        auto* page = Open({{"A", true, "Games"}, {"B"}}, {"Games", "Tools"});
        List()->setFocus();
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, CellCentre(0, 2));
        QCOMPARE(List()->model()->index(0, 2).data().toString(), QString("Games"));
        QTest::keyClick(List(), Qt::Key_F2);
        QComboBox* box = nullptr;
        // The box appears in the cell in the same way as the title's editor and must start with
        // the entry's present category and offer the project's two.
        QTRY_VERIFY((box = List()->findChild<QComboBox*>("cbCategoryInPlace")) && box->isVisible());
        QCOMPARE(box->currentText(), QString("Games"));
        QCOMPARE(box->count(), 2);
        box->setCurrentIndex(box->findText("Tools"));
        QTest::keyClick(box, Qt::Key_Return);
        // The delegate stores once the key has reached the box.
        QTRY_COMPARE(Store().Record(0).GetCategory(), std::string("Tools"));
        QCOMPARE(page->Model()->Category(0), QString("Tools"));
        QCOMPARE(Find<QComboBox>("cbCategoryList")->currentText(), QString("Tools"));
        QVERIFY(Store().IsModified());

        // Chosen in the entry's fields, the list shows it too.
        auto* categories = Find<QComboBox>("cbCategoryList");
        categories->setCurrentIndex(0);
        // Emitted by hand because a change of index from code is not a user's choice. The list has
        // to follow a category chosen outside it.
        emit categories->activated(0);
        QCOMPARE(List()->model()->index(0, 2).data().toString(), QString("Games"));
        Close();

        // Without categories there is nothing to choose in place.
        Open({{"A"}});
        List()->setFocus();
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, CellCentre(0, 2));
        QTest::keyClick(List(), Qt::Key_F2);
        // Lets pending events run, so an editor about to open would be there; without this the
        // check below could pass too early.
        QTest::qWait(0);
        QVERIFY(!List()->findChild<QComboBox*>("cbCategoryInPlace"));
        QVERIFY(!List()->actions().first()->isEnabled());
    }

    // "Set Category..." gives every selected entry one category, from the
    // list's context menu or the Edit menu.
    void severalRowsTakeOneCategory()
    {
        // B lies between the two selected rows and keeps "Games", which shows that the command
        // goes by the selection and not by the span from A to C.
        auto* page = Open({{"A", true, "Games"}, {"B", true, "Games"}, {"C"}}, {"Games", "Tools"});
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, CellCentre(0, 1));
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(2, 1));
        QCOMPARE(page->SelectedRows(), (std::vector<int>{0, 2}));
        QCOMPARE(page->CurrentRow(), 2);
        QCOMPARE(Edit("txtTitle")->text(), QString("C"));

        QAction* fromList = nullptr;
        // The action is found by its object name, so the test does not depend on its position
        // among the list's actions.
        for (QAction* a : List()->actions())
            if (a->objectName() == "actSetCategory")
                fromList = a;
        QVERIFY(fromList);
        QCOMPARE(List()->contextMenuPolicy(), Qt::ActionsContextMenu);
        QVERIFY(fromList->isEnabled());
        // The choice is queued before the command is triggered, because the prompt asks and is
        // answered within that call.
        prompt_->choices.enqueue("Tools");
        fromList->trigger();
        QCOMPARE(prompt_->asked.last().what, QString("item"));
        QCOMPARE(prompt_->asked.last().text, QString("Category of the selected entries:"));
        QCOMPARE(prompt_->offeredItems, (QStringList{"Games", "Tools"}));
        for (int i : {0, 2})
            QCOMPARE(Store().Record(i).GetCategory(), std::string("Tools"));
        QCOMPARE(Store().Record(1).GetCategory(), std::string("Games"));
        QCOMPARE(Find<QComboBox>("cbCategoryList")->currentText(), QString("Tools"));
        QCOMPARE(List()->model()->index(0, 2).data().toString(), QString("Tools"));
        QVERIFY(Store().IsModified());

        // The Edit menu holds the same command while the page shows.
        QMenu* edit = main_->EditMenu();
        QVERIFY(edit->menuAction()->isEnabled());
        // The menu must hold the very same action object, not a copy, so that enabling it in one
        // place holds for both.
        QVERIFY(edit->actions().contains(fromList));
        prompt_->choices.enqueue(QString()); // cancelled
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, CellCentre(1, 1));
        QCOMPARE(page->SelectedRows(), (std::vector<int>{1}));
        edit->actions().first()->trigger();
        // B belongs to "Games", the first item, so the question must offer index 0 as its preset.
        // The empty choice queued above stands for cancelling and leaves the category alone.
        QCOMPARE(prompt_->offeredItem, 0);
        QCOMPARE(Store().Record(1).GetCategory(), std::string("Games"));
        prompt_->choices.enqueue("Tools");
        edit->actions().first()->trigger();
        QCOMPARE(Store().Record(1).GetCategory(), std::string("Tools"));

        // Closing the page must take its command out of the Edit menu and leave that menu
        // disabled.
        main_->CloseAllPages();
        QVERIFY(!edit->menuAction()->isEnabled());
        QVERIFY(!edit->actions().contains(fromList));
    }

    void aDroppedFileBecomesANewEntry()
    {
        auto* page = Open({{"A"}});
        const QString file = QDir::toNativeSeparators(temp_.filePath("Docs/readme.txt"));
        QDir().mkpath(temp_.filePath("Docs"));
        fixture::WriteAll(file, "read me");
        // Calls the window's handler directly with the path, as a drop would, so no drag from
        // another program has to be simulated.
        main_->WMDropFiles({file});
        QCOMPARE(Store().Count(), 2);
        QCOMPARE(page->CurrentRow(), 1);
        const auto& r = Store().Record(1);
        QCOMPARE(HostPath::ToQString(r.GetFilePath()), file);
        QCOMPARE(DiscText::ToQString(r.GetCDPath()), QStringLiteral("..") + QString(file).replace(QLatin1Char('/'), QLatin1Char('\\')));
        // Title and description both come from the base name without the extension. The disc path
        // follows the same rule as for a browsed file.
        QCOMPARE(r.GetTitle(), std::string("readme"));
        QCOMPARE(r.GetDescription(), std::string("readme"));
    }

    void searchFromThePageAddsTheFoundFiles()
    {
        const QString disc = temp_.filePath("Disc1");
        QDir().mkpath(disc + "/Tools");
        fixture::WriteAll(disc + "/Tools/readme.txt", "Read me\r\nfirst");
        fixture::WriteAll(disc + "/a.txt", "A");
        // The project lists txt as its one file type, so this file must not be found: the old
        // entry and two text files make three.
        fixture::WriteAll(disc + "/skip.doc", "no");
        auto* page = Open({{"Old"}}, {}, {"txt"}, disc);

        ClickModalButton("bttn2"); // "&Append"
        Find<QPushButton>("bttnSearch")->click();
        // The click returns while the search is still going on. The event loop has to run before
        // the count can be checked, which the next line sees to.
        QVERIFY(FileSearchThread::IsRunning());
        QTRY_VERIFY(!FileSearchThread::IsRunning());
        QCOMPARE(Store().Count(), 3);
        QCOMPARE(Title(0), QString("Old"));
        QCOMPARE(Store().Record(1).GetCDPath(), std::string("..\\a.txt"));
        QCOMPARE(Store().Record(2).GetCDPath(), std::string("..\\Tools\\readme.txt"));
        // For a text file the description is the file's own text, line ends included, and not its
        // base name.
        QCOMPARE(Store().Record(2).GetDescription(), std::string("Read me\r\nfirst"));
        // The completion refreshed the page.
        QCOMPARE(page->Model()->rowCount(), 3);
        QCOMPARE(Edit("txtFileCount")->text(), QString("3"));
        QVERIFY(page->isEnabled());
    }

    // Found names become the disc's texts; names its code page cannot hold are
    // left out, and the author is told which.
    void searchLeavesOutNamesTheDiscCannotHold()
    {
        const QString disc = temp_.filePath("Disc2");
        QStringList left;
        std::vector<std::string> want;
        for (const auto& c : corvane::testing::TextCases()) {
            const QString name = QString::fromUtf8(c.utf8.data(), qsizetype(c.utf8.size()));
            // Each text names both the folder and the file in it, so the conversion has to work on
            // every part of the path. A single character that cannot be held leaves out the whole
            // file.
            QDir().mkpath(disc + "/" + name);
            const QString file = disc + "/" + name + "/" + name + " menu.txt";
            fixture::WriteAll(file, "text");
            if (c.inCp1252)
                want.push_back("..\\" + c.cp1252 + "\\" + c.cp1252 + " menu.txt");
            else
                left << QDir::toNativeSeparators(file);
        }
        Open({{"Old"}}, {}, {"txt"}, disc);
        ClickModalButton("bttn2"); // "&Append"
        // The entry that was there before the search is part of the result too. It is not a found
        // file, which is why the status line below counts want.size() - 1.
        want.push_back("..\\Old.exe");
        Find<QPushButton>("bttnSearch")->click();
        QTRY_VERIFY(!FileSearchThread::IsRunning());
        std::vector<std::string> got;
        for (int i = 0; i < Store().Count(); ++i)
            got.push_back(Store().Record(i).GetCDPath());
        // Both lists are sorted because the order in which the folders are walked is not what this
        // test is about.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        QCOMPARE(got, want);
        QCOMPARE(main_->StatusText(), QStringLiteral("Search: %1 new file(s), 0 already listed, %2 file(s) left out")
                                          .arg(want.size() - 1)
                                          .arg(left.size()));
        const QStringList shown = prompt_->messages();
        // One message for the whole search, naming all the files left out, not one message per
        // file.
        QCOMPARE(shown.size(), 1);
        for (const QString& file : left)
            QVERIFY2(shown[0].contains(file), qPrintable(shown[0]));
    }

    void searchCancelledFromThePage_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("append keeps the old entries") << "bttn2" << QStringList{"Old", "Older"};
        // The old list is given up when the question is answered, so cancelling does not bring it
        // back. The page then treats the catalogue as empty and puts in a new item.
        QTest::newRow("delete leaves a new item") << "bttn1" << QStringList{"New Item"};
    }
    void searchCancelledFromThePage()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, titles);
        // searchLeavesOutNamesTheDiscCannotHold uses this folder as well, and its files may still
        // be there. The outcome does not depend on them, since the walk is cancelled before it
        // begins.
        const QString disc = temp_.filePath("Disc2");
        QDir().mkpath(disc);
        fixture::WriteAll(disc + "/a.txt", "A");
        auto* page = Open({{"Old"}, {"Older"}}, {}, {"txt"}, disc);

        // Starts at zero, so the worker's first step blocks until the test releases it. The checks
        // in between therefore surely see a running search, however fast the disk is.
        std::binary_semaphore gate(0);
        searchWorkerStart_ = [&gate] { gate.acquire(); };
        QString question;
        // The question is copied out while the dialog still exists, since the dialog is gone when
        // the click on the search button returns.
        WhenModal([&](QWidget* dialog) {
            question = dialog->findChild<QLabel*>("lblText")->text();
            QCOMPARE(dialog->windowTitle(), QString("Search for files"));
            dialog->findChild<QPushButton*>(answer)->click();
        });
        Find<QPushButton>("bttnSearch")->click();
        // The question as shown: sentences the box wraps, its one Windows
        // line end pair a paragraph break.
        QCOMPARE(question, QString("This will search the Search Folder for files to add to the list.\n\n"
                                   "Do you want to Delete the existing file list and recreate it, or just Append to "
                                   "the existing file list?"));

        // While it runs, nothing can change the catalogue or the project.
        FileSearchThread* search = FileSearchThread::Running();
        QVERIFY(search);
        QVERIFY(search->SearchWindow()->isVisible());
        QCOMPARE(search->SearchWindow()->windowTitle(), QString("Searching..."));
        QVERIFY(!search->ProcessingWindow()->isVisible());
        QVERIFY(!page->isEnabled());
        for (const char* name : {"mnuSaveProject", "mnuCloseProject", "mnuOpenProject", "mnuNewProject",
                                 "mnuBuildProject", "mnuRecentFile0"})
            QVERIFY2(!main_->findChild<QAction*>(name)->isEnabled(), name);
        QVERIFY(!main_->findChild<QTreeWidget*>("tvProjectExplorer")->isEnabled());
        // Counted after the search has begun, because the delete answer has already changed the
        // list by then. A file dropped now must leave the count as it is.
        const int before = Store().Count();
        main_->WMDropFiles({temp_.filePath("dropped.txt")});
        QCOMPARE(Store().Count(), before);

        // Cancel comes before the release: the worker finds the flag set as soon as it goes on, so
        // it adds nothing. The other way round the outcome would depend on which was faster.
        search->SearchWindow()->findChild<QPushButton*>("bttnCancel")->click();
        gate.release();
        QTRY_VERIFY(!FileSearchThread::IsRunning());
        QStringList now;
        for (int i = 0; i < Store().Count(); ++i)
            now << Title(i);
        QCOMPARE(now, titles);
        QCOMPARE(page->Model()->rowCount(), titles.size());
        // Everything that was locked for the search must be usable again after a cancelled one
        // too.
        QVERIFY(page->isEnabled());
        QVERIFY(main_->findChild<QAction*>("mnuSaveProject")->isEnabled());
        QVERIFY(main_->findChild<QTreeWidget*>("tvProjectExplorer")->isEnabled());
    }

    // Enter on the search question keeps the list (Append), and Append adds
    // only the files the list does not name yet, saying how many were new.
    void enterAppendsOnlyWhatIsNew()
    {
        const QString disc = temp_.filePath("Again");
        QDir().mkpath(disc);
        fixture::WriteAll(disc + "/a.txt", "A");
        fixture::WriteAll(disc + "/b.txt", "B");
        auto* page = Open({{"Old"}}, {}, {"txt"}, disc);
        // The number of entries expected after each round. The first finds a.txt and b.txt beside
        // "Old", which makes 3. For the second c.txt is added: one file is new, two are already
        // listed, which makes 4.
        for (const int expected : {3, 4}) {
            if (expected == 4)
                fixture::WriteAll(disc + "/c.txt", "C");
            QString defaultName;
            WhenModal([&](QWidget* dialog) {
                for (auto* button : dialog->findChildren<QPushButton*>())
                    if (button->isDefault())
                        defaultName = button->objectName();
                // Where a person's Enter goes: the focused button takes it.
                QWidget* focus = dialog->focusWidget();
                // Falls back to the dialog itself when no control has the focus. The default
                // button is recorded apart from this, so the test shows both which button is
                // marked and where Enter really goes.
                QTest::keyClick(focus ? focus : dialog, Qt::Key_Return);
            });
            Find<QPushButton>("bttnSearch")->click();
            QTRY_VERIFY(!FileSearchThread::IsRunning());
            QCOMPARE(defaultName, QString("bttn2")); // "&Append"
            QCOMPARE(Store().Count(), expected);
            QCOMPARE(page->Model()->rowCount(), expected);
            QCOMPARE(Title(0), QString("Old"));
            QCOMPARE(main_->StatusText(), expected == 3 ? QString("Search: 2 new file(s), 0 already listed")
                                                        : QString("Search: 1 new file(s), 2 already listed"));
        }
    }

    void cancelOnTheQuestionStartsNothing()
    {
        Open({{"Old"}}, {}, {"txt"}, temp_.path());
        // A cancelled question must leave the list alone and start no worker, so no waiting is
        // needed before the checks.
        ClickModalButton("bttnCancel");
        Find<QPushButton>("bttnSearch")->click();
        QVERIFY(!FileSearchThread::IsRunning());
        QCOMPARE(Store().Count(), 1);
    }

    void aCompletionWhosePageIsGoneRefreshesNothing()
    {
        const QString disc = temp_.filePath("Disc3");
        QDir().mkpath(disc);
        fixture::WriteAll(disc + "/a.txt", "A");
        Open({{"Old"}}, {}, {"txt"}, disc);
        // Holds the worker back so that the page is surely gone before the search can finish.
        std::binary_semaphore gate(0);
        searchWorkerStart_ = [&gate] { gate.acquire(); };
        ClickModalButton("bttn2");
        Find<QPushButton>("bttnSearch")->click();
        // A QPointer turns null when its object is destroyed, so it can be asked about a page that
        // no longer exists. A plain pointer would keep its old value.
        QPointer<TfrmApplicationGrid> page = Page();
        main_->CloseAllPages();
        // The page may be deleted later, by way of the event loop, so the test waits for it. Just
        // then is the worker let go.
        QTRY_VERIFY(!page);
        gate.release();
        QTRY_VERIFY(!FileSearchThread::IsRunning());
        // The found file still reaches the catalogue, which belongs to the project and not to the
        // page. What is dropped is the refresh alone.
        QCOMPARE(Store().Count(), 2);
    }

    void closingTheProgramEndsTheSearchFirst()
    {
        const QString disc = temp_.filePath("Disc4");
        QDir().mkpath(disc);
        fixture::WriteAll(disc + "/a.txt", "A");
        Open({{"Old"}}, {}, {"txt"}, disc);
        std::binary_semaphore gate(0);
        searchWorkerStart_ = [&gate] { gate.acquire(); };
        ClickModalButton("bttn2");
        Find<QPushButton>("bttnSearch")->click();
        QVERIFY(FileSearchThread::IsRunning());
        // The worker is let go once closing has cancelled the walk, while the
        // window waits for it.
        const auto* searchWindow = FileSearchThread::Running()->SearchWindow();
        // The call to close keeps this thread busy while it waits for the worker, so a second
        // thread has to open the gate. It does so once the cancel flag is set, which proves that
        // closing cancels first and waits afterwards.
        std::thread release([&gate, searchWindow] {
            // Bounds the wait: if closing did not cancel, the gate opens after 30 seconds and the
            // test fails at its checks instead of hanging.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!searchWindow->Cancelled.load() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            gate.release();
        });
        prompt_->answers.enqueue(Prompt::Answer::No);
        main_->close();
        // The thread uses the semaphore on this stack, and a std::thread destroyed while still
        // joinable ends the program, so it is joined before the checks that can leave the test.
        release.join();
        QVERIFY(!FileSearchThread::IsRunning());
        // Closing cancelled the walk: nothing was added.
        QCOMPARE(Store().Count(), 1);
        // The window has been closed already; emptying main_ makes the Close in cleanup return at
        // once.
        main_.reset();
    }

    void storageWindowShowsProgress()
    {
        TfrmStorage storage(nullptr);
        // The window shows itself on construction, since the test makes no call to show it.
        QVERIFY(storage.isVisible());
        QCOMPARE(storage.windowTitle(), QString("Storing"));
        storage.SetCaption("Loading Data");
        storage.SetRange(0, 40);
        storage.SetPosition(10);
        // Lets waiting events be handled, as a long operation would do between its steps to keep
        // the window painted.
        storage.ProcessMessages();
        QCOMPARE(storage.windowTitle(), QString("Loading Data"));
        QCOMPARE(storage.ProgressBar1()->maximum(), 40);
        QCOMPARE(storage.ProgressBar1()->value(), 10);
        storage.Close();
        QVERIFY(!storage.isVisible());
    }

    void searchWindowShowsFolderAndCount()
    {
        TfrmFileSearch window(nullptr);
        auto* folder = window.findChild<QLineEdit*>("txtFilePath");
        auto* count = window.findChild<QLineEdit*>("txtNoOfFiles");
        QCOMPARE(count->text(), QString("0"));
        window.ShowProgress("C:\\Disc\\Tools\\", 0);
        QCOMPARE(folder->text(), QString("C:\\Disc\\Tools\\"));
        QCOMPARE(count->text(), QString("0"));
        // An empty folder means no news about the folder: the text shown before stays and the
        // count alone changes. Folder and count can thus be reported separately.
        window.ShowProgress(QString(), 7);
        QCOMPARE(folder->text(), QString("C:\\Disc\\Tools\\"));
        QCOMPARE(count->text(), QString("7"));
        QVERIFY(window.Animate1()->IsPlaying());
        QVERIFY(!window.Cancelled.load());
        window.findChild<QPushButton*>("bttnCancel")->click();
        // Clicking Cancel just sets this flag and does not end a search by itself. It is atomic
        // because the worker reads it on another thread.
        QVERIFY(window.Cancelled.load());
        window.hide();
        // The animation follows the window's visibility, so hiding the window is enough to stop
        // it.
        QVERIFY(!window.Animate1()->IsPlaying());
    }
};

// Supplies the main function, with an application object made before the test class, which the
// widgets need.
QTEST_MAIN(ApplicationGridTest)
#include "application_grid_test.moc"

// The New Project wizard step by step, and the New Project command that runs
// it from the main window and creates the project it describes.
#include "project_fixture.h"
#include "tarn/shell/project_page.h"
#include "tarn/shell/new_project_command.h"
#include "scripted_prompt.h"
#include "wizard_driver.h"

#include "tarn/catalogue/new_project_wizard.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "tarn/shell/editor_settings.h"
#include "tarn/shell/documents_folder.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/qt_text.h"
#include "tarn/shell/settings_store.h"
#include "core/util/sorted_text_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

using namespace corvane::tarn;

using corvane::ProjectConfig;
using fixture::ReadAll;
using fixture::WriteAll;

namespace {

// The expected paths below are compared with the wizard's text character by character, so they are
// built with the platform's own separator and not with Qt's forward slash.
const QChar kSep = QDir::separator();

// The lookup needs both the object name and the widget class to match and gives null otherwise.
// The callers dereference the result at once, so renaming a control on a form, or changing its
// class, means changing the string or the type here too.
template <typename T> T* Child(WizardStep* step, const char* name) { return step->findChild<T*>(name); }
bool Enabled(WizardStep* step, const char* button) { return Child<QPushButton>(step, button)->isEnabled(); }
QString Text(WizardStep* step, const char* edit) { return Child<QLineEdit>(step, edit)->text(); }

void Next(WizardStep* s) { WizardDriver::Click(s, "bttnNext"); }
void Back(WizardStep* s) { WizardDriver::Click(s, "bttnBack"); }
void Cancel(WizardStep* s) { WizardDriver::Click(s, "bttnCancel"); }
// The returned action runs later, when the driver reaches the step, so it holds its own copy of
// the name instead of a reference to the caller's argument.
WizardDriver::Action NameAndNext(const QString& name)
{
    return [name](WizardStep* s) {
        WizardDriver::Type(s, "txtProjectName", name);
        Next(s);
    };
}

// Keeps the order in which the combo shows its items, so a comparison with the result checks the
// sorting as well as the contents.
QStringList ComboItems(QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

} // namespace

// A test queues one action per expected showing of a step and then runs the wizard, which returns
// only when it is cancelled or finished. The actions run in queue order in the meantime, so the
// last one has to end the wizard. They mostly just record what they see in locals, and the checks
// follow after the run: a failing QCOMPARE or QVERIFY only returns from the function it stands in,
// which inside a lambda would leave the test itself running.
class NewProjectWizardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> temp_;
    QString program_;  // the program folder, with "Examples"
    QString projects_; // the default project folder
    // Gives the wizard the program folder whose "Examples" fill the template list of step 2. A
    // test that needs another folder passes its own context to RunWizard.
    WizardContext context_;

    // Takes a path relative to the temporary folder, written with forward slashes, and returns it
    // absolute with native separators. It adds no separator at the end; folders that need one get
    // kSep appended.
    QString Native(const QString& relative) const { return QDir::toNativeSeparators(temp_->filePath(relative)); }

    // The wizard works on the caller's project by reference, so the tests can look at what a step
    // stored both from within a later action and after the return. The wizard itself is gone when
    // this returns, and its steps must not be used any more.
    int RunWizard(ProjectConfig& project, const WizardContext& context)
    {
        TfrmNewProject wizard(nullptr, context, project);
        return wizard.Execute();
    }
    int RunWizard(ProjectConfig& project) { return RunWizard(project, context_); }

    // The folder set here is the parent for the new project, not the project's own folder. Step 1
    // appends the typed name: with "Demo" and Next the stored folder becomes "Projects/Demo/".
    ProjectConfig FreshProject() const
    {
        ProjectConfig p;
        p.SetProjectFolder(HostPath::FromQString(projects_));
        return p;
    }

private slots:
    // Qt Test calls this before each test function and before each row of a data-driven one, so no
    // test sees files or settings left by another.
    void init()
    {
        // Assigning the new folder destroys the previous one, which removes the files of the test
        // before.
        temp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(temp_->isValid());
        // completeNewProject saves a default project path and a language. With a settings file
        // inside the temporary folder these go away with it and cannot change where another test's
        // wizard starts.
        SettingsStore::redirect(temp_->filePath("settings.ini"));
        // Both folders end in a separator, and the tests rely on it when they append "Examples" or
        // a project name directly.
        program_ = Native("Program") + kSep;
        projects_ = Native("Projects") + kSep;
        QDir().mkpath(temp_->filePath("Program/Examples"));
        QDir().mkpath(temp_->filePath("Projects"));
        // The names tell the possible orders apart. They are created as List, Classic, bright;
        // sorting by character code would put the lower-case "bright" last, and only sorting
        // without regard to case gives bright, Classic, List, which step 2 is expected to show.
        for (const char* name : {"List", "Classic", "bright"})
            WriteAll(program_ + "Examples" + kSep + name + ".cfg",
                     QByteArray("object frmDesign: TfrmDesignClassic\r\n  Caption = '") + name + "'\r\nend\r\n");
        // Has to come after program_ is set, since the context is filled from its present value.
        context_ = WizardContext{program_, {}};
    }

    // ------------------------------------------------------------ step 1

    void locationFollowsTheName()
    {
        ProjectConfig p = FreshProject();
        WizardDriver driver;
        QString title, atStart, typed, cleared;
        // Each flag starts with the opposite of the value expected later, so the test also fails
        // when the action never ran.
        bool nextAtStart = true, nextTyped = false, nextCleared = true;
        driver.actions << [&](WizardStep* s) {
            title = s->windowTitle();
            atStart = Text(s, "txtLocation");
            nextAtStart = Enabled(s, "bttnNext");
            WizardDriver::Type(s, "txtProjectName", "Demo");
            typed = Text(s, "txtLocation");
            nextTyped = Enabled(s, "bttnNext");
            Child<QLineEdit>(s, "txtProjectName")->clear();
            cleared = Text(s, "txtLocation");
            nextCleared = Enabled(s, "bttnNext");
            Cancel(s);
        };
        QCOMPARE(RunWizard(p), int(mrCancel));
        QCOMPARE(title, QString("New Project Wizard - Step 1 of 5"));
        QCOMPARE(atStart, projects_);
        QVERIFY(!nextAtStart);
        QCOMPARE(typed, projects_ + "Demo" + kSep);
        QVERIFY(nextTyped);
        QCOMPARE(cleared, projects_);
        QVERIFY(!nextCleared);
        QCOMPARE(driver.shown, QStringList{"frmNewProject"});
        QCOMPARE(p.GetName(), std::string()); // nothing stored without "&Next >"
    }

    // A project of the same name in the same folder is replaced only when
    // the user says so; No (the default) keeps step 1 and the files.
    void existingProjectOfTheSameNameIsReplacedOnlyOnYes()
    {
        // Puts a real project where step 1 will want to create one: the parent folder plus the
        // name "Disc" leads to exactly this folder.
        const QString file = fixture::MakeProject(projects_ + "Disc", "Disc");
        const QString folder = projects_ + "Disc" + kSep;
        WriteAll(folder + "Menu.cfg", "saved design");
        // The contents are kept from before the run to show later that answering Yes does not
        // touch the files by itself. The wizard is cancelled on step 2, and up to then the old
        // project must still be whole.
        const QByteArray projectBytes = ReadAll(file), catalogueBytes = ReadAll(folder + "Disc.cdc");
        ProjectConfig p = FreshProject();
        ScriptedPrompt prompt;
        // The answers are used up in the order of the questions: the first Next gets No, the
        // second gets Yes.
        prompt.answers << Prompt::Answer::No << Prompt::Answer::Yes;
        WizardDriver driver;
        bool stayedOnNo = false;
        // Both clicks belong to one action. After No the same step simply stays open, so it is not
        // shown anew and the driver would not start another action for it.
        driver.actions << [&](WizardStep* s) {
            WizardDriver::Type(s, "txtProjectName", "Disc");
            Next(s);
            // Has to be read between the two clicks, because the second one moves on to step 2 and
            // adds "frmMenuInfo" to the list.
            stayedOnNo = s->isVisible() && driver.shown == QStringList{"frmNewProject"};
            Next(s);
        };
        driver.actions << Cancel;
        RunWizard(p);
        QVERIFY(stayedOnNo);
        const QString question = "A project named \"Disc\" already exists in " + folder + "\nReplace it?";
        QCOMPARE(prompt.questions(), QStringList({question, question}));
        QCOMPARE(prompt.asked.first().defaultAnswer, Prompt::Answer::No);
        QCOMPARE(driver.shown, QStringList({"frmNewProject", "frmMenuInfo"}));
        QCOMPARE(ReadAll(file), projectBytes);
        QCOMPARE(ReadAll(folder + "Disc.cdc"), catalogueBytes);
        QCOMPARE(ReadAll(folder + "Menu.cfg"), QByteArray("saved design"));
    }

    void typedNameIsCutAndTheCaretStaysAtItsEnd()
    {
        ProjectConfig p = FreshProject();
        WizardDriver driver;
        QString name, location;
        int caret = -1;
        driver.actions << [&](WizardStep* s) {
            // The colon arrives as the fourth character. The text is cut back to "Web" at that
            // moment, and "Site" then continues from wherever the caret was left.
            WizardDriver::Type(s, "txtProjectName", "Web:Site");
            name = Text(s, "txtProjectName");
            caret = Child<QLineEdit>(s, "txtProjectName")->cursorPosition();
            location = Text(s, "txtLocation");
            Cancel(s);
        };
        RunWizard(p);
        // The colon went with what followed it; what came after was typed at
        // the end again.
        QCOMPARE(name, QString("WebSite"));
        // "WebSite" has seven characters, so 7 is the position behind the last one.
        QCOMPARE(caret, 7);
        QCOMPARE(location, projects_ + "WebSite" + kSep);
    }

    // The project folder is given here as ".../Projects" without a separator at the end. Simply
    // appending the name "A" would give ".../ProjectsA", a sibling folder, instead of
    // ".../Projects/A/".
    void parentFolderWithoutSeparatorGetsOne()
    {
        ProjectConfig p;
        p.SetProjectFolder(HostPath::FromQString(Native("Projects")));
        WizardDriver driver;
        QString location;
        driver.actions << [&](WizardStep* s) {
            WizardDriver::Type(s, "txtProjectName", "A");
            location = Text(s, "txtLocation");
            Cancel(s);
        };
        RunWizard(p);
        QCOMPARE(location, projects_ + "A" + kSep);
    }

    void browsedFolderBecomesTheParent()
    {
        ProjectConfig p = FreshProject();
        QDir().mkpath(temp_->filePath("Elsewhere"));
        WizardDriver driver;
        ScriptedPrompt prompt;
        // The scripted answer has forward slashes and no separator at the end. The location is
        // expected in native form with the separator and the name added, so the conversion is
        // checked along with the choice.
        prompt.fileNames << temp_->filePath("Elsewhere");
        QString start, location;
        driver.actions << [&](WizardStep* s) {
            WizardDriver::Type(s, "txtProjectName", "Demo");
            WizardDriver::Click(s, "bttnProjectDirBrowse");
            // The dialog is expected to open at the full location with the name, although
            // "Projects/Demo" does not exist yet.
            start = prompt.lastFolder;
            location = Text(s, "txtLocation");
            Next(s);
        };
        driver.actions << Cancel;
        RunWizard(p);
        QCOMPARE(prompt.asked.value(0).text, QString("Select the Project Directory"));
        QCOMPARE(start, projects_ + "Demo" + kSep);
        QCOMPARE(location, Native("Elsewhere") + kSep + "Demo" + kSep);
        QCOMPARE(HostPath::ToQString(p.GetProjectFolder()), location);
    }

    // Next stores the parent with the name appended, so going back has to take the name off again.
    // If "Projects/Old/" stayed in the project as the parent, renaming would give
    // "Projects/Old/New/".
    void backAndRenameStaysUnderTheSameParent()
    {
        ProjectConfig p = FreshProject();
        WizardDriver driver;
        QString shownAgain, storedAgain, renamed;
        driver.actions << NameAndNext("Old") << Back;
        driver.actions << [&](WizardStep* s) {
            shownAgain = Text(s, "txtLocation");
            // Read from the project while step 1 is open again: the edit still shows the folder
            // with "Old", but the project holds only the parent.
            storedAgain = HostPath::ToQString(p.GetProjectFolder());
            Child<QLineEdit>(s, "txtProjectName")->clear();
            WizardDriver::Type(s, "txtProjectName", "New");
            renamed = Text(s, "txtLocation");
            Next(s);
        };
        driver.actions << Cancel;
        QCOMPARE(RunWizard(p), int(mrCancel));
        QCOMPARE(shownAgain, projects_ + "Old" + kSep);
        QCOMPARE(storedAgain, projects_);
        QCOMPARE(renamed, projects_ + "New" + kSep);
        QCOMPARE(HostPath::ToQString(p.GetName()), QString("New"));
        QCOMPARE(HostPath::ToQString(p.GetProjectFolder()), projects_ + "New" + kSep);
        QCOMPARE(driver.shown, QStringList({"frmNewProject", "frmMenuInfo", "frmNewProject", "frmMenuInfo"}));
    }

    // ------------------------------------------------------------ step 2

    void listIsSelectedOnEveryShowing()
    {
        // The four actions run on steps 1, 2, 3 and 2 again. "Classic" is stored by Next, yet the
        // second showing of step 2 selects "List" again and does not return to the stored choice.
        ProjectConfig p = FreshProject();
        WizardDriver driver;
        QStringList items;
        QString first, again, stored;
        driver.actions << NameAndNext("Demo");
        driver.actions << [&](WizardStep* s) {
            auto* combo = Child<QComboBox>(s, "cboMenuType");
            items = ComboItems(combo);
            first = combo->currentText();
            combo->setCurrentIndex(combo->findText("Classic"));
            Next(s);
        };
        driver.actions << [&](WizardStep* s) {
            stored = HostPath::ToQString(p.GetMenuType());
            Back(s);
        };
        driver.actions << [&](WizardStep* s) {
            again = Child<QComboBox>(s, "cboMenuType")->currentText();
            Cancel(s);
        };
        RunWizard(p);
        QCOMPARE(items, QStringList({"bright", "Classic", "List"}));
        QCOMPARE(first, QString("List"));
        QCOMPARE(stored, QString("Classic"));
        QCOMPARE(again, QString("List"));
    }

    void listIsFoundWhateverItsCase()
    {
        // The search for the preselected template ignores case, while the combo shows the name as
        // the file spells it.
        QFile::rename(program_ + "Examples" + kSep + "List.cfg", program_ + "Examples" + kSep + "LIST.cfg");
        ProjectConfig p = FreshProject();
        WizardDriver driver;
        QString first;
        driver.actions << NameAndNext("Demo");
        driver.actions << [&](WizardStep* s) {
            first = Child<QComboBox>(s, "cboMenuType")->currentText();
            Cancel(s);
        };
        RunWizard(p);
        QCOMPARE(first, QString("LIST"));
    }

    void withoutTemplatesTheMenuTypeIsEmpty()
    {
        ProjectConfig p = FreshProject();
        // A value is set beforehand so that the empty menu type at the end proves that Next wrote
        // it, and is not merely the value of an untouched project.
        p.SetMenuType("Earlier");
        // The folder "Bare" is never created, so there is no "Examples" folder to read and the
        // list stays empty. Next is expected to stay enabled all the same.
        WizardContext bare{Native("Bare") + kSep, {}};
        WizardDriver driver;
        int count = -1;
        bool next = false;
        driver.actions << NameAndNext("Demo");
        driver.actions << [&](WizardStep* s) {
            count = Child<QComboBox>(s, "cboMenuType")->count();
            next = Enabled(s, "bttnNext");
            WizardDriver::Click(s, "bttnPreview"); // nothing to show, nothing happens
            Next(s);
        };
        driver.actions << Cancel;
        RunWizard(p, bare);
        QCOMPARE(count, 0);
        QVERIFY(next);
        QCOMPARE(p.GetMenuType(), std::string());
    }

    void previewShowsTheSelectedTemplate()
    {
        QList<QPair<QWidget*, QString>> previews;
        // The preview is a static hook shared by all steps. This one records the calls in a local
        // list, so it must not stay installed after the function ends.
        WizardStep::SetTemplatePreview([&](QWidget* owner, const QString& path) { previews.append({owner, path}); });
        ProjectConfig p = FreshProject();
        WizardDriver driver;
        WizardStep* step2 = nullptr;
        driver.actions << NameAndNext("Demo");
        driver.actions << [&](WizardStep* s) {
            // Kept only to compare the address with the owner passed to the preview. The step no
            // longer exists when that comparison is made.
            step2 = s;
            auto* combo = Child<QComboBox>(s, "cboMenuType");
            combo->setCurrentIndex(combo->findText("bright"));
            WizardDriver::Click(s, "bttnPreview");
            Cancel(s);
        };
        RunWizard(p);
        // Comes before the checks, because a failing check returns at once and would leave a hook
        // that refers to a list that is gone.
        WizardStep::SetTemplatePreview({});
        QCOMPARE(previews.size(), 1);
        QCOMPARE(previews[0].first, step2);
        QCOMPARE(previews[0].second, program_ + "Examples" + kSep + "bright.cfg");
    }

    // Next depends on the pair of radio buttons and the file edit: "No Icon" always allows it,
    // "Icon:" only with a file name. The browse button is enabled just while "Icon:" is chosen.
    void iconChoiceGuardsNext()
    {
        ProjectConfig p = FreshProject();
        WizardDriver driver;
        ScriptedPrompt prompt;
        // No such file is created. The step asks for a name only, and Next is enabled without the
        // icon being on disk.
        const QString icon = Native("disc.ico");
        prompt.fileNames << icon;
        struct State {
            bool next, browse;
        };
        QList<State> states;
        QString dialogFolder, kept;
        auto state = [&](WizardStep* s) { states.append({Enabled(s, "bttnNext"), Enabled(s, "bttnIconFile")}); };
        driver.actions << NameAndNext("Demo");
        driver.actions << [&](WizardStep* s) {
            state(s); // "No Icon" at first
            Child<QRadioButton>(s, "optHasIcon")->click();
            state(s); // "Icon:" without a file
            WizardDriver::Click(s, "bttnIconFile");
            // With no icon chosen yet the dialog starts in the documents folder. The next test
            // shows the other case, where it starts at the icon already chosen.
            dialogFolder = prompt.lastFolder;
            state(s); // "Icon:" with a file
            Child<QRadioButton>(s, "optNoIcon")->click();
            state(s);
            kept = Text(s, "txtIconFile");
            Next(s);
        };
        driver.actions << Cancel;
        RunWizard(p);
        // The count is checked first because the lines below index the list directly.
        QCOMPARE(states.size(), 4);
        QVERIFY(states[0].next && !states[0].browse);
        QVERIFY(!states[1].next && states[1].browse);
        QVERIFY(states[2].next && states[2].browse);
        QVERIFY(states[3].next && !states[3].browse);
        QCOMPARE(prompt.asked.value(0).text, QString("Select the Icon File"));
        QCOMPARE(prompt.lastFilter, QString("Icon Files (*.ico)"));
        QCOMPARE(dialogFolder, DocumentsFolder());
        QCOMPARE(kept, icon); // "No Icon" leaves the name in the edit...
        QCOMPARE(p.GetIconFile(), std::string()); // ...but stores none
    }

    void chosenIconIsStoredAndKeptWhenComingBack()
    {
        ProjectConfig p = FreshProject();
        WizardDriver driver;
        ScriptedPrompt prompt;
        const QString icon = Native("disc.ico");
        // The second, empty file name stands for a dialog that was cancelled.
        prompt.fileNames << icon << QString();
        QString storedIcon, secondFolder;
        bool iconStillChosen = false;
        driver.actions << NameAndNext("Demo");
        driver.actions << [&](WizardStep* s) {
            Child<QRadioButton>(s, "optHasIcon")->click();
            WizardDriver::Click(s, "bttnIconFile");
            Next(s);
        };
        driver.actions << [&](WizardStep* s) {
            storedIcon = HostPath::ToQString(p.GetIconFile());
            Back(s);
        };
        driver.actions << [&](WizardStep* s) {
            iconStillChosen = Child<QRadioButton>(s, "optHasIcon")->isChecked() && Text(s, "txtIconFile") == icon;
            WizardDriver::Click(s, "bttnIconFile"); // cancelled: the icon stays
            secondFolder = prompt.lastFolder;
            Cancel(s);
        };
        RunWizard(p);
        QCOMPARE(storedIcon, icon);
        QVERIFY(iconStillChosen);
        // The dialog gets the whole path of the present icon, not just its folder.
        QCOMPARE(secondFolder, icon);
    }

    // ----------------------------------------------------- steps 3 and 4

    void categoriesMayBeEmptied()
    {
        // Unlike the file types on step 4, the categories have no minimum: Next stays enabled with
        // an empty list, and the empty list is what gets stored.
        ProjectConfig p = FreshProject();
        WizardDriver driver;
        int shownCount = 0;
        bool next = false;
        driver.actions << NameAndNext("Demo") << Next;
        driver.actions << [&](WizardStep* s) {
            auto* list = Child<QListWidget>(s, "CategoriesList");
            shownCount = list->count();
            // Deleting shifts the remaining items up, so the first one is taken each time until
            // the list is empty.
            while (list->count() > 0) {
                list->item(0)->setSelected(true);
                WizardDriver::Click(s, "bttnDelete");
            }
            next = Enabled(s, "bttnNext");
            Next(s);
        };
        driver.actions << Cancel;
        RunWizard(p);
        QCOMPARE(shownCount, 9); // the new project's defaults
        QVERIFY(next);
        QCOMPARE(p.Categories().Count(), 0);
    }

    // Step 4 needs at least one file type. Next goes off when the last one is deleted and comes
    // back as soon as one is added.
    void emptiedTypeListDisablesNext()
    {
        ProjectConfig p = FreshProject();
        WizardDriver driver;
        // Records any message shown while deleting; the check at the end expects that there was
        // none, so the state of Next is the only sign the user gets.
        ScriptedPrompt prompt;
        bool nextWithTypes = false, nextEmpty = true, nextAgain = false;
        driver.actions << NameAndNext("Demo") << Next << Next;
        driver.actions << [&](WizardStep* s) {
            auto* list = Child<QListWidget>(s, "FileTypeList");
            nextWithTypes = Enabled(s, "bttnNext");
            while (list->count() > 0) {
                list->item(0)->setSelected(true);
                WizardDriver::Click(s, "bttnDelete");
            }
            nextEmpty = Enabled(s, "bttnNext");
            Child<QLineEdit>(s, "txtFileType")->setText("iso");
            WizardDriver::Click(s, "bttnAdd");
            nextAgain = Enabled(s, "bttnNext");
            Next(s);
        };
        driver.actions << Cancel;
        RunWizard(p);
        QVERIFY(nextWithTypes);
        QVERIFY(!nextEmpty);
        QVERIFY(nextAgain);
        QVERIFY(prompt.messages().isEmpty()); // no lower limit here
        QCOMPARE(p.FileTypes().Items(), std::vector<std::string>{"iso"});
    }

    // ------------------------------------------------------------ step 5

    void searchFolderStartsAtTheDocumentsFolderEveryTime()
    {
        ProjectConfig p = FreshProject();
        // A search directory is already set in the project, so that showing the documents folder
        // proves that step 5 ignores the stored value.
        p.SetSearchDirectory(HostPath::FromQString(Native("Somewhere")));
        QDir().mkpath(temp_->filePath("Files"));
        WizardDriver driver;
        ScriptedPrompt prompt;
        prompt.fileNames << temp_->filePath("Files");
        QString first, browsed, again, browseStart;
        QStringList checked;
        driver.actions << NameAndNext("Demo") << Next << Next << Next;
        driver.actions << [&](WizardStep* s) {
            first = Text(s, "txtSearchDir");
            // Collects whatever is checked on the step instead of asking for certain boxes, so an
            // additional box that is on by default makes the test fail too.
            for (QCheckBox* box : s->findChildren<QCheckBox*>())
                if (box->isChecked())
                    checked << box->objectName();
            WizardDriver::Click(s, "bttnProjectDirBrowse");
            browseStart = prompt.lastFolder;
            browsed = Text(s, "txtSearchDir");
            Back(s);
        };
        // Back led to step 4, which has to be passed once more to reach the second showing of step
        // 5.
        driver.actions << Next;
        driver.actions << [&](WizardStep* s) {
            // The folder browsed to before going back is not kept: the edit starts at the
            // documents folder again, and Finish stores that one.
            again = Text(s, "txtSearchDir");
            Child<QCheckBox>(s, "chkBoxPicture")->setChecked(true);
            Child<QCheckBox>(s, "chkBoxRARSupport")->setChecked(false);
            WizardDriver::Click(s, "bttnFinnish");
        };
        QCOMPARE(RunWizard(p), int(mrOk));
        QCOMPARE(first, DocumentsFolder());
        // The names are sorted because the order of findChildren follows the build-up of the form,
        // which is not what is tested.
        checked.sort();
        QCOMPARE(checked, QStringList({"chkBoxRARSupport", "chkBoxZipSupport", "chkbxSub"}));
        QCOMPARE(prompt.asked.value(0).text, QString("Select the Search Directory"));
        QCOMPARE(browseStart, DocumentsFolder());
        QCOMPARE(browsed, Native("Files") + kSep);
        QCOMPARE(again, DocumentsFolder());
        QCOMPARE(HostPath::ToQString(p.GetSearchDirectory()), DocumentsFolder());
        QVERIFY(p.GetAutoAssignPicture());
        QVERIFY(!p.GetHasRarSupport());
        QVERIFY(p.GetHasZipSupport());
        QCOMPARE(HostPath::ToQString(p.GetName()), QString("Demo"));
        QCOMPARE(HostPath::ToQString(p.GetProjectFolder()), projects_ + "Demo" + kSep);
    }

    // ------------------------------------------------ the New Project command

    // Without a folder of the user's choice, new projects go into "Corvane
    // Projects" in the documents folder, made when New Project first needs it;
    // never into the program's folder, which an installed program cannot write.
    void newProjectsStartInTheProjectsFolder()
    {
        TfrmMain w(TfrmMain::Options{{}, false, program_});
        // Creating the main window alone must not make the folder; only the command below may.
        QVERIFY(!QFileInfo::exists(ProjectsFolder()));
        WizardDriver driver;
        QString location;
        driver.actions << [&](WizardStep* s) {
            location = Text(s, "txtLocation");
            Cancel(s);
        };
        // The trigger returns after the wizard has closed, so the results can be checked directly
        // below without waiting.
        w.findChild<QAction*>("mnuNewProject")->trigger();
        QCOMPARE(driver.shown, QStringList({"frmNewProject"}));
        QCOMPARE(location, ProjectsFolder());
        QVERIFY(QFileInfo(ProjectsFolder()).isDir());
        QVERIFY(!location.startsWith(program_));
    }

    // The project open before is closed when the wizard starts, and cancelling does not bring it
    // back: the window ends up with no project, an empty status text and Save disabled.
    void cancelOnStep4LeavesNoProject()
    {
        const QString file = fixture::MakeProject(temp_->filePath("Before"), "Before");
        TfrmMain w(TfrmMain::Options{{}, false, program_});
        w.WMDropFiles({file});
        QVERIFY(w.IsProjectOpen());
        WizardDriver driver;
        driver.actions << NameAndNext("Fresh") << Next << Next << Cancel;
        w.findChild<QAction*>("mnuNewProject")->trigger();
        QCOMPARE(driver.shown, QStringList({"frmNewProject", "frmMenuInfo", "frmCategories", "frmFileTypes"}));
        QVERIFY(!w.IsProjectOpen());
        QCOMPARE(w.StatusText(), QString());
        QVERIFY(!w.findChild<QAction*>("mnuSaveProject")->isEnabled());
        QVERIFY(w.findChildren<WizardStep*>().isEmpty());
        QVERIFY(!QFileInfo::exists(temp_->filePath("Projects/Fresh")));
    }

    void newProjectAsksToSaveAModifiedProjectFirst()
    {
        const QString file = fixture::MakeProject(temp_->filePath("Before"), "Before");
        TfrmMain w(TfrmMain::Options{{}, false, program_});
        w.WMDropFiles({file});
        // Changing a value marks the open project as modified, which is what makes the command
        // ask. The new value also serves to recognise the saved file below.
        w.Project().SetIconFile("changed.ico");
        ScriptedPrompt prompt;
        prompt.answers << Prompt::Answer::Yes;
        WizardDriver driver;
        QString statusDuringWizard;
        driver.actions << [&](WizardStep* s) {
            // Has to be read inside the action, since the text is only expected while the wizard
            // is open.
            statusDuringWizard = w.StatusText();
            Cancel(s);
        };
        w.findChild<QAction*>("ToolBttnNewProject")->trigger();
        QCOMPARE(prompt.questions(), QStringList{"Do you want to save changes to the existing Project?"});
        QCOMPARE(statusDuringWizard, QString("New Project"));
        ProjectConfig saved;
        // Reads the file afresh from disk, so the check shows that Yes really saved the project
        // and did not only change it in memory.
        QVERIFY(saved.Load(HostPath::ToFsPath(file)));
        QCOMPARE(saved.GetIconFile(), std::string("changed.ico"));
        QVERIFY(!w.IsProjectOpen());
    }

    void firstActivationRunsTheWizard()
    {
        WizardDriver driver;
        // Queued before the window is shown, because the activation itself starts the wizard and
        // the action must be waiting by then.
        driver.actions << Cancel;
        TfrmMain w(TfrmMain::Options{{}, false, program_});
        w.show();
        QTest::qWaitForWindowActive(&w); // the wizard may hold the activation
        // The wizard starts from an event after show, so the checks keep the event loop running
        // until it has appeared and then until its steps are gone.
        QTRY_COMPARE(driver.shown, QStringList{"frmNewProject"});
        QTRY_VERIFY(w.findChildren<WizardStep*>().isEmpty());
        QVERIFY(!w.IsProjectOpen());
    }

    void completeNewProject_data()
    {
        QTest::addColumn<bool>("programServices");
        QTest::addColumn<bool>("rarArchive");
        QTest::newRow("search on the spot") << false << false;
        QTest::newRow("search on the worker thread") << true << false;
        QTest::newRow("a RAR archive among the files") << false << true;
    }
    // Follows the whole command: settings, the five steps, the files written, the search that
    // fills the catalogue, and the save on closing. The search may run on a worker thread, so its
    // results are waited for, while the files made by the command are checked at once.
    void completeNewProject()
    {
        QFETCH(bool, programServices);
        QFETCH(bool, rarArchive);
        if (programServices)
            ProjectPages::InstallProgramServices();
        // Both setters are static, so what they hold outlives this row. The guard clears them even
        // when a failed check leaves the function early.
        auto restore = qScopeGuard([] {
            NewProjectSearch::SetStarter({});
            WizardStep::SetTemplatePreview({});
        });
        // Saved before the main window is created. The location shown in step 1 and the language
        // of the finished project are both checked against these values.
        EditorSettings settings(program_);
        settings.SetDefaultProjectPath(projects_);
        settings.SetDefaultLanguage("Deutsch");
        QVERIFY(settings.Save());

        // The folder already held a design: it makes way for the template.
        const QString folder = projects_ + "Disc" + kSep;
        QDir().mkpath(folder);
        WriteAll(folder + "Menu.cfg", "old design");
        WriteAll(folder + "Menutemp.cfg", "old working copy");

        // Four files, one of them in a subfolder, of which the search is expected to record three.
        // The RAR archive in the third row adds a fourth record, and it lies in the subfolder too,
        // so the search has to go down there to find it.
        QDir().mkpath(temp_->filePath("Files/Tools"));
        WriteAll(Native("Files/setup.exe"), "MZ");
        WriteAll(Native("Files/readme.txt"), "read me");
        WriteAll(Native("Files/photo.bmp"), "BM");
        WriteAll(Native("Files/Tools/tool.exe"), "MZ");
        if (rarArchive)
            WriteAll(Native("Files/Tools/tools.rar"), "Rar!");

        TfrmMain w(TfrmMain::Options{{}, false, program_});
        ScriptedPrompt prompt;
        prompt.fileNames << temp_->filePath("Files");
        WizardDriver driver;
        QString location;
        driver.actions << [&](WizardStep* s) {
            location = Text(s, "txtLocation");
            WizardDriver::Type(s, "txtProjectName", "Disc");
            Next(s);
        };
        // Steps 2 to 4 are accepted as they are, so the project gets the preselected "List"
        // template.
        driver.actions << Next << Next << Next;
        driver.actions << [&](WizardStep* s) {
            WizardDriver::Click(s, "bttnProjectDirBrowse");
            WizardDriver::Click(s, "bttnFinnish");
        };
        w.findChild<QAction*>("mnuNewProject")->trigger();

        QCOMPARE(location, projects_);
        QVERIFY(w.IsProjectOpen());
        QCOMPARE(HostPath::ToQString(w.Project().GetName()), QString("Disc"));
        QCOMPARE(w.Project().Language(), std::string("Deutsch"));
        // Saved silently: the only thing asked was the search folder.
        QCOMPARE(prompt.messages(), QStringList());
        QVERIFY(QFileInfo::exists(folder + "Disc.cdprj"));
        QVERIFY(QFileInfo::exists(folder + "Disc.cdc"));
        // The template is copied byte for byte over the old design, and the old working copy is
        // removed with it.
        QCOMPARE(ReadAll(folder + "Menu.cfg"), ReadAll(program_ + "Examples" + kSep + "List.cfg"));
        QVERIFY(!QFileInfo::exists(folder + "Menutemp.cfg"));

        // The search filled the catalogue; its page opens once it is done.
        QTRY_COMPARE(w.Store().Count(), rarArchive ? 4 : 3);
        QTRY_VERIFY(w.Page(PageKind::FileList));
        // RAR support only when an entry is a RAR archive.
        QCOMPARE(w.Project().GetHasRarSupport(), rarArchive);

        ProjectConfig saved;
        // The project file is there right after the command and already holds the choices made in
        // steps 2 and 5.
        QVERIFY(saved.Load(HostPath::ToFsPath(folder + "Disc.cdprj")));
        QCOMPARE(saved.GetMenuType(), std::string("List"));
        QCOMPARE(HostPath::ToQString(saved.GetSearchDirectory()), Native("Files") + kSep);
        // The catalogue was written before the search added to it.
        corvane::DataStore catalogue;
        QVERIFY(catalogue.Load(HostPath::ToFsPath(folder + "Disc.cdc")));
        QCOMPARE(catalogue.Count(), 0);
        // So the records found are not lost: closing asks to save them.
        QVERIFY(w.Store().IsModified());
        // A separate prompt for closing, so that its list of questions holds nothing from the
        // wizard.
        ScriptedPrompt closing;
        closing.answers << Prompt::Answer::Yes;
        w.close();
        QCOMPARE(closing.questions(), QStringList{"Do you want to save changes to the existing Project?"});
        // Loads into the same store that was empty a moment ago; the three or four records now
        // come from the file written by the Yes on closing.
        QVERIFY(catalogue.Load(HostPath::ToFsPath(folder + "Disc.cdc")));
        QCOMPARE(catalogue.Count(), rarArchive ? 4 : 3);
        // The project file is read again as well, because RAR support depends on the entries found
        // and is settled only after the search, later than the first save.
        ProjectConfig closed;
        QVERIFY(closed.Load(HostPath::ToFsPath(folder + "Disc.cdprj")));
        QCOMPARE(closed.GetHasRarSupport(), rarArchive);
    }
};

// Creates the application object that the widgets need and runs the private slots as tests. The
// class with Q_OBJECT is defined in a source file, so the moc output has to be included after it.
QTEST_MAIN(NewProjectWizardTest)
#include "new_project_wizard_test.moc"

/*
 * Runs the New Project wizard as a chain of nested modal dialogs that write into one
 * ProjectConfig. Execute shows a step and waits in an event loop; the forward button stores the
 * step's values, builds the next step on the stack and passes it to RunNext, which keeps the
 * current step hidden until the next one has ended. Going back destroys the later step, so of its
 * values only those already stored in the project survive. FormShow prepares the controls at each
 * showing, and the project's folder changes its meaning between step 1 and the later steps.
 */
#include "tarn/catalogue/new_project_wizard.h"
#include "tarn/shell/documents_folder.h"

#include "tarn/catalogue/cd_icon_group.h"

#include "tarn/catalogue/list_editor.h"
#include "tarn/catalogue/search_folder_options.h"
#include "core/project/menu_list.h"
#include "core/project/project_config.h"
#include "core/project/string_validation.h"
#include "tarn/shell/prompt.h"
#include "tarn/shell/qt_text.h"
#include "tarn/shell/settings_dialog.h"
#include "core/util/sorted_text_list.h"

#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

#include <string>
#include <vector>

namespace corvane::tarn {

namespace {

// Holds the one preview function that all wizard runs share. A local static is built on first use,
// so installing the hook doesn't depend on the order in which source files are initialised.
TemplatePreview& PreviewHook()
{
    static TemplatePreview preview;
    return preview;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Keeps Enter in a line edit from pressing a button the user didn't choose; a step is left by
    // an explicit press.
    button->setAutoDefault(false);
    return button;
}

// The step's one line on what it asks for.
void AddIntro(QWidget* step, QVBoxLayout* column, const QString& text)
{
    auto* label = new QLabel(text, step);
    label->setObjectName(QStringLiteral("lblIntro"));
    label->setWordWrap(true);
    column->addWidget(label);
    column->addSpacing(6);
}

} // namespace

// ------------------------------------------------------------ every step

WizardStep::WizardStep(const WizardContext& context, ProjectConfig& project, QWidget* parent, int number)
    : QDialog(parent), Context_(context), Project_(project)
{
    setWindowTitle(QStringLiteral("New Project Wizard - Step %1 of 5").arg(number));
    // A title bar without system buttons: the steps end through their own.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [this] {
        // Calling an empty std::function throws, so without a help callback the key does nothing.
        if (Context_.requestHelp)
            Context_.requestHelp();
    });
}

// Replaces any earlier function. An empty one turns the preview off again, because
// bttnPreviewClick tests the hook before it calls it.
void WizardStep::SetTemplatePreview(TemplatePreview preview) { PreviewHook() = std::move(preview); }

const TemplatePreview& WizardStep::GetTemplatePreview() { return PreviewHook(); }

int WizardStep::Execute()
{
    // A loop of the step's own rather than QDialog::exec, which would end
    // as soon as the step hides itself for the next one.
    Ended_ = false;
    setResult(0);
    // Modality takes effect when a window is shown, so it is set before show. The loop below only
    // waits; it is the modality that keeps input away from the program's other windows.
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    const auto ended = connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    // FormShow runs inside show. If the step were closed from there, the quit would arrive before
    // the loop had started and be lost, and exec would wait for an end that has already happened.
    if (!Ended_)
        loop.exec(QEventLoop::DialogExec);
    disconnect(ended);
    return result();
}

void WizardStep::done(int result)
{
    // Set before the base class emits finished, so Execute can tell that the step has ended even
    // if its loop isn't running yet. Back, Cancel and Finish come here directly, Escape comes
    // through reject as mrCancel, and RunNext passes on the end of a later step.
    Ended_ = true;
    QDialog::done(result);
}

void WizardStep::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Refilling the controls then would throw away what the user has entered.
    if (event->spontaneous())
        return;
    FormShow();
    // A wrapped line needs more height the narrower the step is: the step
    // is never lower than its texts need at its width.
    if (QLayout* column = layout(); column && column->hasHeightForWidth()) {
        // Measured after FormShow, at the width the step has now. If its texts need 300 pixels, a
        // step 260 high grows to 300 and one 340 high stays as it is; both get 300 as their
        // minimum.
        const int needed = column->totalHeightForWidth(width());
        setMinimumHeight(needed);
        if (height() < needed)
            resize(width(), needed);
    }
}

void WizardStep::RunNext(WizardStep& next)
{
    // The loop of this step goes on waiting further down the stack while the next one runs. Take
    // step 3 running step 4: mrNo from step 4 shows step 3 again, which calls its FormShow, and
    // its loop carries on. With mrCancel step 3 closes too, and the RunNext of step 2 then
    // receives the same result.
    hide();
    const int result = next.Execute();
    if (result == mrNo)
        show();
    else
        done(result);
}

QWidget* WizardStep::Buttons(bool withBack, const char* forwardName, const QString& forwardCaption)
{
    // Back and Cancel do the same on every step and are connected here. The forward button's work
    // differs, so each constructor connects it, and can do so only after this call, as
    // bttnForward_ is null until then.
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addStretch(1);
    if (withBack) {
        bttnBack_ = NewButton(row, "bttnBack", QStringLiteral("< &Back"));
        layout->addWidget(bttnBack_);
        connect(bttnBack_, &QPushButton::clicked, this, [this] { done(mrNo); });
    }
    bttnForward_ = NewButton(row, forwardName, forwardCaption);
    layout->addWidget(bttnForward_);
    layout->addSpacing(12);
    bttnCancel_ = NewButton(row, "bttnCancel", QStringLiteral("&Cancel"));
    layout->addWidget(bttnCancel_);
    connect(bttnCancel_, &QPushButton::clicked, this, [this] { done(mrCancel); });
    return row;
}

// ------------------------------------------------- step 1: name and folder

TfrmNewProject::TfrmNewProject(QWidget* owner, const WizardContext& context, ProjectConfig& project)
    : WizardStep(context, project, owner, 1)
{
    setObjectName(QStringLiteral("frmNewProject"));
    auto* column = new QVBoxLayout(this);
    AddIntro(this, column, QStringLiteral("Give the project a name; it becomes the name of its file and of its "
                                          "folder."));
    auto* nameLabel = new QLabel(QStringLiteral("Name of project:"), this);
    txtProjectName_ = new QLineEdit(this);
    txtProjectName_->setObjectName(QStringLiteral("txtProjectName"));
    nameLabel->setBuddy(txtProjectName_);
    auto* locationLabel = new QLabel(QStringLiteral("Folder to save project:"), this);
    txtLocation_ = new QLineEdit(this);
    txtLocation_->setObjectName(QStringLiteral("txtLocation"));
    // Read-only because the text is derived: ShowLocation puts it together from the parent folder
    // and the name.
    txtLocation_->setReadOnly(true);
    auto* browse = NewButton(this, "bttnProjectDirBrowse", QStringLiteral("&Browse..."));
    auto* locationRow = new QHBoxLayout;
    locationRow->addWidget(txtLocation_, 1);
    locationRow->addWidget(browse);
    column->addWidget(nameLabel);
    column->addWidget(txtProjectName_);
    column->addWidget(locationLabel);
    column->addLayout(locationRow);
    column->addStretch(1);
    column->addWidget(Buttons(false, "bttnNext", QStringLiteral("&Next >")));
    setMinimumWidth(460);

    connect(txtProjectName_, &QLineEdit::textChanged, this, &TfrmNewProject::txtProjectNameChange);
    connect(browse, &QPushButton::clicked, this, &TfrmNewProject::bttnProjectDirBrowseClick);
    connect(bttnForward_, &QPushButton::clicked, this, &TfrmNewProject::bttnNextClick);
}

void TfrmNewProject::FormShow()
{
    // Name and folder are read before the folder is cut back below, so the location box goes on
    // showing the project's own folder while the project already holds the parent.
    const QString name = HostPath::ToQString(Project_.GetName());
    const QString folder = HostPath::ToQString(Project_.GetProjectFolder());
    // Setting the name emits textChanged. Without the flag the handler would run in the middle of
    // filling, when the project's folder may not yet be cut back to the parent that ShowLocation
    // expects.
    Updating_ = true;
    txtProjectName_->setText(name);
    txtLocation_->setText(folder);
    Updating_ = false;
    bttnForward_->setEnabled(!name.isEmpty());
    // Back from a later step the project holds its own folder (parent, name,
    // separator): keep only the parent, so a changed name is not nested in
    // the old project's folder.
    if (!name.isEmpty()) {
        // Name "Demo" and folder "C:\Work\Demo\" leave "C:\Work\": 13 characters less 4 for the
        // name and 1 for the separator are the first 8. The size test keeps a folder made up of
        // only the name and a separator from being cut to nothing.
        for (QChar separator : {QChar('/'), QChar('\\')}) {
            if (folder.endsWith(name + separator) && folder.size() > name.size() + 1) {
                Project_.SetProjectFolder(HostPath::FromQString(folder.left(folder.size() - name.size() - 1)));
                break;
            }
        }
    }
}

void TfrmNewProject::txtProjectNameChange()
{
    if (Updating_)
        return;
    const QString text = txtProjectName_->text();
    const QString valid = HostPath::ToQString(corvane::StringValidation::ForNames().Validate(HostPath::FromQString(text)));
    // If the name had to be changed, the nested call updates the location and the button, and this
    // one stops. That relies on a validated name validating to itself; otherwise the calls would
    // not come to an end.
    if (valid != text) {
        txtProjectName_->setText(valid); // runs this handler again with the valid name
        return;
    }
    txtProjectName_->setCursorPosition(valid.size());
    ShowLocation();
    bttnForward_->setEnabled(!valid.isEmpty());
}

void TfrmNewProject::ShowLocation()
{
    const QString name = txtProjectName_->text();
    // Counts on the project's folder being the parent while this step is open. Parent "C:\Work\"
    // and name "Demo" show as "C:\Work\Demo\" on Windows; an empty name shows the parent alone.
    const QString parent = HostPath::ToQString(Project_.GetProjectFolder());
    txtLocation_->setText(name.isEmpty() ? parent : WithTrailingSeparator(parent) + name + QDir::separator());
}

void TfrmNewProject::bttnProjectDirBrowseClick()
{
    const QString chosen =
        Prompt::instance().folder(this, QStringLiteral("Select the Project Directory"), txtLocation_->text());
    if (chosen.isEmpty())
        return;
    const QString folder = WithTrailingSeparator(QDir::toNativeSeparators(chosen));
    txtLocation_->setText(folder);
    // The chosen folder is the new parent. It must be stored before the handler runs, since
    // ShowLocation reads it back from the project to append the name.
    Project_.SetProjectFolder(HostPath::FromQString(folder));
    txtProjectNameChange();
}

void TfrmNewProject::bttnNextClick()
{
    // Creating the project replaces the files of one of the same name in the
    // same folder: only when the user says so.
    const QString name = txtProjectName_->text();
    const QString folder = WithTrailingSeparator(txtLocation_->text());
    // Any answer but Yes returns before the project is touched, and the step stays open.
    if (QFileInfo::exists(folder + name + QStringLiteral(".cdprj")) &&
        Prompt::instance().question(this,
                                    QStringLiteral("A project named \"%1\" already exists in %2\nReplace it?")
                                        .arg(name, folder),
                                    false, QString(), Prompt::Answer::No) != Prompt::Answer::Yes)
        return;
    Project_.SetName(HostPath::FromQString(txtProjectName_->text()));
    // From here on the project holds its own folder instead of the parent; FormShow turns this
    // round if the user comes back.
    Project_.SetProjectFolder(HostPath::FromQString(txtLocation_->text()));
    // Lives in this stack frame, which is enough because RunNext returns only after the step has
    // ended. It gets this step's parent, so the steps are siblings rather than children of one
    // another.
    TfrmMenuInfo next(parentWidget(), Context_, Project_);
    RunNext(next);
}

// --------------------------------------------- step 2: template and icon

TfrmMenuInfo::TfrmMenuInfo(QWidget* owner, const WizardContext& context, ProjectConfig& project)
    : WizardStep(context, project, owner, 2)
{
    setObjectName(QStringLiteral("frmMenuInfo"));
    auto* column = new QVBoxLayout(this);
    AddIntro(this, column, QStringLiteral("Choose the look of the menu window and the icon of the CD."));
    auto* templateLabel = new QLabel(QStringLiteral("Menu Template:"), this);
    cboMenuType_ = new QComboBox(this);
    cboMenuType_->setObjectName(QStringLiteral("cboMenuType"));
    templateLabel->setBuddy(cboMenuType_);
    auto* preview = NewButton(this, "bttnPreview", QStringLiteral("&Preview"));
    auto* templateRow = new QHBoxLayout;
    templateRow->addWidget(cboMenuType_, 1);
    templateRow->addWidget(preview);
    column->addWidget(templateLabel);
    column->addLayout(templateRow);
    auto* previewNote = new QLabel(QStringLiteral("The preview opens in a window of its own: close it with its "
                                                  "close box, or with the template's Exit button."),
                                   this);
    previewNote->setObjectName(QStringLiteral("lblPreviewNote"));
    previewNote->setWordWrap(true);
    column->addWidget(previewNote);

    IconGroup_ = new CdIconGroup(QStringLiteral("B&rowse..."), this);
    // These pointers refer to the group's own controls, so this step can connect and read them
    // directly.
    optHasIcon_ = IconGroup_->optHasIcon;
    txtIconFile_ = IconGroup_->txtIconFile;
    bttnIconFile_ = IconGroup_->bttnIconFile;
    optNoIcon_ = IconGroup_->optNoIcon;
    column->addWidget(IconGroup_);
    column->addStretch(1);
    column->addWidget(Buttons(true, "bttnNext", QStringLiteral("&Next >")));
    setMinimumWidth(460);

    connect(optHasIcon_, &QRadioButton::toggled, this, &TfrmMenuInfo::UpdateButtons);
    connect(bttnIconFile_, &QPushButton::clicked, this, &TfrmMenuInfo::bttnIconFileClick);
    connect(preview, &QPushButton::clicked, this, &TfrmMenuInfo::bttnPreviewClick);
    connect(bttnForward_, &QPushButton::clicked, this, &TfrmMenuInfo::bttnNextClick);
}

void TfrmMenuInfo::FormShow()
{
    // The template is chosen afresh on every showing; the icon choice stays.
    cboMenuType_->clear();
    std::vector<std::string> names;
    corvane::MenuList(HostPath::FromQString(Context_.programFolder)).ListTemplates(names);
    for (const std::string& name : names)
        cboMenuType_->addItem(HostPath::ToQString(name));
    if (cboMenuType_->count() > 0)
        cboMenuType_->setCurrentIndex(0);
    // The first template is only the fallback. MatchFixedString compares the whole text without
    // regard to case, so "LIST" is found and "List 2" is not.
    const int list = cboMenuType_->findText(QStringLiteral("List"), Qt::MatchFixedString);
    if (list >= 0)
        cboMenuType_->setCurrentIndex(list);
    UpdateButtons();
}

void TfrmMenuInfo::UpdateButtons()
{
    const bool icon = optHasIcon_->isChecked();
    bttnIconFile_->setEnabled(icon);
    // Only one combination blocks the step: an icon is wanted but no file is named. With "no icon"
    // chosen the content of the file box doesn't matter.
    bttnForward_->setEnabled(!(icon && txtIconFile_->text().isEmpty()));
}

void TfrmMenuInfo::bttnIconFileClick()
{
    IconGroup_->Browse(this, DocumentsFolder());
    // The file box has no connection to UpdateButtons in this step, so the forward button is
    // brought up to date by hand after browsing.
    UpdateButtons();
}

void TfrmMenuInfo::bttnPreviewClick()
{
    // The index is -1 while the list holds no template, and an empty hook must not be called.
    if (cboMenuType_->currentIndex() < 0 || !GetTemplatePreview())
        return;
    const std::string path =
        corvane::MenuList(HostPath::FromQString(Context_.programFolder)).TemplatePath(HostPath::FromQString(cboMenuType_->currentText()));
    GetTemplatePreview()(this, HostPath::ToQString(path));
}

void TfrmMenuInfo::bttnNextClick()
{
    // With no template at all the menu type stays empty: the project then
    // gets its "Menu.cfg" when its menu is first designed.
    Project_.SetMenuType(HostPath::FromQString(cboMenuType_->currentText()));
    // With "no icon" chosen an empty path is stored, even if the box still holds one from an
    // earlier choice.
    Project_.SetIconFile(optHasIcon_->isChecked() ? HostPath::FromQString(txtIconFile_->text()) : std::string());
    TfrmCategories next(parentWidget(), Context_, Project_);
    RunNext(next);
}

// ------------------------------------------------------ step 3: categories

TfrmCategories::TfrmCategories(QWidget* owner, const WizardContext& context, ProjectConfig& project)
    : WizardStep(context, project, owner, 3)
{
    setObjectName(QStringLiteral("frmCategories"));
    auto* column = new QVBoxLayout(this);
    AddIntro(this, column, QStringLiteral("Categories group the entries of the catalogue in the menu; they are "
                                          "optional."));
    Editor_ = new SortedListEditor(
        {"CategoriesList", QStringLiteral("Categories:"), "txtCategory", QStringLiteral("Category to Add:")}, this);
    column->addWidget(Editor_, 1);
    column->addWidget(Buttons(true, "bttnNext", QStringLiteral("&Next >")));
    resize(460, 320);
    connect(bttnForward_, &QPushButton::clicked, this, &TfrmCategories::bttnNextClick);
}

// After a return from step 4 this reads back what the forward button stored. Items added before
// going back to step 2 are lost, because only the forward button stores them.
void TfrmCategories::FormShow() { Editor_->Fill(Project_.Categories()); }

void TfrmCategories::bttnNextClick()
{
    Project_.SetCategories(Editor_->ToList());
    TfrmFileTypes next(parentWidget(), Context_, Project_);
    RunNext(next);
}

// ------------------------------------------------------ step 4: file types

TfrmFileTypes::TfrmFileTypes(QWidget* owner, const WizardContext& context, ProjectConfig& project)
    : WizardStep(context, project, owner, 4)
{
    setObjectName(QStringLiteral("frmFileTypes"));
    auto* column = new QVBoxLayout(this);
    AddIntro(this, column, QStringLiteral("The kinds of file the search adds to the catalogue, such as *.exe; at "
                                          "least one is needed."));
    Editor_ = new SortedListEditor({"FileTypeList", QStringLiteral("File types to search for:"), "txtFileType",
                                    QStringLiteral("File type to add:")},
                                   this);
    column->addWidget(Editor_, 1);
    column->addWidget(Buttons(true, "bttnNext", QStringLiteral("&Next >")));
    resize(460, 320);
    connect(Editor_, &SortedListEditor::ItemsChanged, this, &TfrmFileTypes::UpdateNext);
    connect(bttnForward_, &QPushButton::clicked, this, &TfrmFileTypes::bttnNextClick);
}

void TfrmFileTypes::FormShow()
{
    Editor_->Fill(Project_.FileTypes());
    // Fill doesn't emit ItemsChanged, so the forward button is set here for the list just loaded.
    UpdateNext();
}

void TfrmFileTypes::UpdateNext() { bttnForward_->setEnabled(Editor_->Count() > 0); }

void TfrmFileTypes::bttnNextClick()
{
    Project_.SetFileTypes(Editor_->ToList());
    TfrmRootDir next(parentWidget(), Context_, Project_);
    RunNext(next);
}

// --------------------------------------------------- step 5: search folder

TfrmRootDir::TfrmRootDir(QWidget* owner, const WizardContext& context, ProjectConfig& project)
    : WizardStep(context, project, owner, 5)
{
    setObjectName(QStringLiteral("frmRootDir"));
    auto* column = new QVBoxLayout(this);
    AddIntro(this, column, QStringLiteral("The folder that holds what goes onto the CD, and how the search treats "
                                          "what it finds there."));
    Options_ = new SearchFolderOptions(this);
    column->addWidget(Options_, 1);
    column->addWidget(Buttons(true, "bttnFinnish", QStringLiteral("&Finish")));
    setMinimumWidth(520);
    connect(bttnForward_, &QPushButton::clicked, this, &TfrmRootDir::bttnFinnishClick);
}

void TfrmRootDir::FormShow()
{
    // Always the documents folder, whatever the project held before: the
    // program's own folder holds no files for a disc.
    Options_->Show(Project_, DocumentsFolder());
}

void TfrmRootDir::bttnFinnishClick()
{
    // Stored before the step ends: mrOk then travels back through the waiting RunNext of the four
    // earlier steps, and none of them writes to the project again.
    Options_->Store(Project_);
    done(mrOk);
}

} // namespace corvane::tarn

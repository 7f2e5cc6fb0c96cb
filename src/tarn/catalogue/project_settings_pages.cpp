/*
 * Provides the settings pages of an open project and registers a factory for each with
 * ProjectPages. A page's constructor builds and connects its controls and then calls FormShow to
 * fill them. Changes are written back in two ways: the name and appearance pages store each change
 * from their signal handlers, with Updating_ holding those off during filling, while the list,
 * search folder and build pages keep changes in their controls until FormClose. Category, label
 * and AutoPlay texts go through the disc's code page; names and paths go through HostPath.
 */
#include "tarn/catalogue/project_settings_pages.h"
#include "tarn/shell/documents_folder.h"

#include "tarn/catalogue/cd_icon_group.h"

#include "tarn/catalogue/list_editor.h"
#include "tarn/catalogue/search_folder_options.h"
#include "core/designer/disc_code_page.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "core/project/string_validation.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/prompt.h"
#include "tarn/shell/qt_text.h"
#include "tarn/shell/settings_dialog.h"
#include "core/text/disc_language.h"
#include "core/util/sorted_text_list.h"

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLocale>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <iterator>
#include <utility>

namespace corvane::tarn {

namespace {

QVBoxLayout* PageColumn(QWidget* page, const QString& intro)
{
    // Installs the layout on the page, and a widget can have only one, so a page calls this once
    // and adds its own controls to the column it gets back.
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    // Every page opens with one line on what it is for.
    auto* label = new QLabel(intro, page);
    label->setObjectName(QStringLiteral("lblIntro"));
    label->setWordWrap(true);
    column->addWidget(label);
    column->addSpacing(8);
    return column;
}

// A value the page only shows: a path may be longer than the page is wide,
// so it reads in a box that scrolls rather than being cut.
QLineEdit* ShownValue(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    edit->setFrame(false);
    // Gives the box the window's background colour. Without a frame it then looks like a label,
    // yet its text can still be scrolled, selected and copied.
    QPalette face = edit->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Window));
    edit->setPalette(face);
    return edit;
}

} // namespace

// ------------------------------------------------------------ project name

TfrmProject::TfrmProject(TfrmMain& owner, ProjectConfig& project, const corvane::DataStore& store, QWidget* parent)
    : ProjectPage(parent), Owner_(owner), Project_(project), Store_(store)
{
    setObjectName(QStringLiteral("frmProject"));
    auto* column = PageColumn(this, QStringLiteral("The project at a glance. Its name can be changed here; the other "
                                                   "pages of the explorer change the rest."));
    auto* label = new QLabel(QStringLiteral("Name of Project:"), this);
    txtProjectName_ = new QLineEdit(this);
    txtProjectName_->setObjectName(QStringLiteral("txtProjectName"));
    label->setBuddy(txtProjectName_);
    column->addWidget(label);
    column->addWidget(txtProjectName_);
    column->addSpacing(8);

    auto* files = new QGroupBox(QStringLiteral("Files"), this);
    files->setObjectName(QStringLiteral("grpFiles"));
    auto* filesForm = new QFormLayout(files);
    txtFolder_ = ShownValue(files, "txtFolder");
    txtSearchFolder_ = ShownValue(files, "txtSearchFolder");
    filesForm->addRow(QStringLiteral("Project folder:"), txtFolder_);
    filesForm->addRow(QStringLiteral("Search folder:"), txtSearchFolder_);
    column->addWidget(files);

    auto* menu = new QGroupBox(QStringLiteral("Catalogue and menu"), this);
    menu->setObjectName(QStringLiteral("grpMenu"));
    auto* menuForm = new QFormLayout(menu);
    lblEntries_ = new QLabel(menu);
    lblEntries_->setObjectName(QStringLiteral("lblEntries"));
    lblInMenu_ = new QLabel(menu);
    lblInMenu_->setObjectName(QStringLiteral("lblInMenu"));
    lblTemplate_ = new QLabel(menu);
    lblTemplate_->setObjectName(QStringLiteral("lblTemplate"));
    menuForm->addRow(QStringLiteral("Catalogue entries:"), lblEntries_);
    menuForm->addRow(QStringLiteral("Entries in the menu:"), lblInMenu_);
    menuForm->addRow(QStringLiteral("Menu template:"), lblTemplate_);
    column->addWidget(menu);

    auto* build = new QGroupBox(QStringLiteral("Last build"), this);
    build->setObjectName(QStringLiteral("grpBuild"));
    auto* buildForm = new QFormLayout(build);
    lblBuildDate_ = new QLabel(build);
    lblBuildDate_->setObjectName(QStringLiteral("lblBuildDate"));
    txtBuildFolder_ = ShownValue(build, "txtBuildFolder");
    buildForm->addRow(QStringLiteral("Built on:"), lblBuildDate_);
    buildForm->addRow(QStringLiteral("Built into:"), txtBuildFolder_);
    column->addWidget(build);
    column->addStretch(1);
    connect(txtProjectName_, &QLineEdit::textChanged, this, &TfrmProject::txtProjectNameChange);
    // Comes last because it fills controls made above. The name handler is already connected by
    // then, so FormShow has to hold it off itself.
    FormShow();
}

void TfrmProject::FormShow()
{
    // Setting the name emits textChanged. The flag keeps the handler from storing the name
    // straight back into the project and rewriting the explorer's top item when the page is merely
    // being shown.
    Updating_ = true;
    txtProjectName_->setText(HostPath::ToQString(Project_.GetName()));
    Updating_ = false;
    const QString folder = HostPath::ToQString(Project_.GetProjectFolder());
    txtFolder_->setText(folder);
    // setText leaves the cursor at the end, which would scroll the beginning of a long path out of
    // view. Position 0 shows the path from its start.
    txtFolder_->setCursorPosition(0);
    const QString search = HostPath::ToQString(Project_.GetSearchDirectory());
    txtSearchFolder_->setText(search.isEmpty() ? QStringLiteral("(none chosen)") : search);
    txtSearchFolder_->setCursorPosition(0);
    int inMenu = 0;
    for (int i = 0; i < Store_.Count(); ++i)
        if (Store_.Record(i).GetIncludeInMenu())
            ++inMenu;
    lblEntries_->setText(QString::number(Store_.Count()));
    lblInMenu_->setText(QString::number(inMenu));
    const QString menuType = HostPath::ToQString(Project_.GetMenuType());
    lblTemplate_->setText(menuType.isEmpty() ? QStringLiteral("(none)") : menuType);
    // A new project's catalogue carries its creation time as its build date:
    // only a Build folder that a build finished (its last step writes
    // "Autorun.inf") counts as built.
    const corvane::DateTime& built = Store_.GetBuildDate();
    const QString buildFolder = WithTrailingSeparator(folder) + QStringLiteral("Build") + QDir::separator();
    // All three tests must pass before a date is shown. The empty folder is ruled out before the
    // disk is asked, since a path built from it would not belong to the project. With
    // "C:\Work\Demo\" the file looked for is "C:\Work\Demo\Build\Autorun.inf".
    if (built.IsZero() || folder.isEmpty() || !QFileInfo::exists(buildFolder + QStringLiteral("Autorun.inf"))) {
        lblBuildDate_->setText(QStringLiteral("Not built yet"));
        txtBuildFolder_->clear();
    } else {
        const QDateTime when(QDate(built.year, built.month, built.day), QTime(built.hour, built.minute, built.second));
        // Uses the default locale's long format, so the text is meant for reading and its form
        // differs from one system to another.
        lblBuildDate_->setText(QLocale().toString(when, QLocale::LongFormat));
        txtBuildFolder_->setText(buildFolder);
        txtBuildFolder_->setCursorPosition(0);
    }
}

void TfrmProject::txtProjectNameChange()
{
    if (Updating_)
        return;
    // The name becomes file and folder names: cut it before anything those
    // cannot hold.
    const QString text = txtProjectName_->text();
    const QString valid = HostPath::ToQString(corvane::StringValidation::ForNames().Validate(HostPath::FromQString(text)));
    // If the name had to be cut, the nested call stores the valid one and this call stops, so a
    // name that fails the check never reaches the project. A validated name must validate to
    // itself, or the calls would not end.
    if (valid != text) {
        txtProjectName_->setText(valid); // runs this handler again with the valid name
        return;
    }
    Project_.SetName(HostPath::FromQString(valid));
    // The tree is found by its object name among the main window's children, so renaming that
    // widget would silently stop the caption from following the project name. If the tree or its
    // top item is missing, the name is stored all the same.
    if (auto* explorer = Owner_.findChild<QTreeWidget*>(QStringLiteral("tvProjectExplorer")))
        if (QTreeWidgetItem* top = explorer->topLevelItem(0))
            top->setText(0, valid + QStringLiteral("-->"));
}

// --------------------------------------------------------------- CD icon

TfrmAppearance::TfrmAppearance(TfrmMain& owner, ProjectConfig& project, corvane::DataStore& store, QWidget* parent)
    : ProjectPage(parent), Owner_(owner), Project_(project), Store_(store)
{
    setObjectName(QStringLiteral("frmAppearance"));
    auto* column = PageColumn(this, QStringLiteral("The icon Windows shows for the CD in its file windows, and the "
                                                   "language the disc's titles, categories and descriptions are "
                                                   "written in."));
    // The wizard's second step uses the same group but stores the icon only when the user goes on.
    // Here the connections below pass each change of the file box to the project at once.
    IconGroup_ = new CdIconGroup(QStringLiteral("&Browse..."), this);
    optHasIcon_ = IconGroup_->optHasIcon;
    txtIconFile_ = IconGroup_->txtIconFile;
    bttnIconFile_ = IconGroup_->bttnIconFile;
    optNoIcon_ = IconGroup_->optNoIcon;
    column->addWidget(IconGroup_);

    // The code page "Menu.exe" reads the catalogue in: the menu window's
    // Font.Charset names it. A code page this system cannot convert is shown
    // but cannot be chosen.
    auto* language = new QGroupBox(QStringLiteral("Language of the disc's texts"), this);
    language->setObjectName(QStringLiteral("grpDiscLanguage"));
    auto* languageRow = new QHBoxLayout(language);
    cbDiscLanguage_ = new QComboBox(language);
    cbDiscLanguage_->setObjectName(QStringLiteral("cbDiscLanguage"));
    cbDiscLanguage_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* languages = new QStandardItemModel(cbDiscLanguage_);
    for (const auto& l : corvane::DiscLanguages()) {
        auto* item = new QStandardItem(QString::fromUtf8(corvane::DiscLanguageCaption(l).c_str()));
        // Each entry carries its code page as user data, and selecting and reading a language both
        // go by that number. Captions and their order can therefore change without touching the
        // handlers.
        item->setData(l.codePage, Qt::UserRole);
        item->setEnabled(corvane::CodePageAvailable(l.codePage));
        languages->appendRow(item);
    }
    cbDiscLanguage_->setModel(languages);
    languageRow->addWidget(cbDiscLanguage_);
    languageRow->addStretch(1);
    column->addWidget(language);
    // Optional: without them "Autorun.inf" names neither.
    auto* autoPlay = new QGroupBox(QStringLiteral("AutoPlay:"), this);
    auto* form = new QGridLayout(autoPlay);
    auto* lblDiscLabel = new QLabel(QStringLiteral("Disc &label:"), autoPlay);
    txtDiscLabel_ = new QLineEdit(autoPlay);
    txtDiscLabel_->setObjectName(QStringLiteral("txtDiscLabel"));
    lblDiscLabel->setBuddy(txtDiscLabel_);
    auto* lblAutoPlayText = new QLabel(QStringLiteral("AutoPlay &text:"), autoPlay);
    txtAutoPlayText_ = new QLineEdit(autoPlay);
    txtAutoPlayText_->setObjectName(QStringLiteral("txtAutoPlayText"));
    lblAutoPlayText->setBuddy(txtAutoPlayText_);
    auto* lblAutoPlayHint = new QLabel(QStringLiteral("Windows shows the label for the disc's drive and the text "
                                                      "in its AutoPlay window. Leave them empty for its own."),
                                       autoPlay);
    lblAutoPlayHint->setWordWrap(true);
    form->addWidget(lblDiscLabel, 0, 0);
    form->addWidget(txtDiscLabel_, 0, 1);
    form->addWidget(lblAutoPlayText, 1, 0);
    form->addWidget(txtAutoPlayText_, 1, 1);
    form->addWidget(lblAutoPlayHint, 2, 0, 1, 2);
    form->setColumnStretch(1, 1);
    column->addWidget(autoPlay);
    column->addStretch(1);
    connect(txtDiscLabel_, &QLineEdit::textChanged, this, &TfrmAppearance::txtDiscLabelChange);
    connect(txtAutoPlayText_, &QLineEdit::textChanged, this, &TfrmAppearance::txtAutoPlayTextChange);

    // Connected to clicked rather than toggled, because clicked isn't emitted by setChecked.
    // FormShow can then set the buttons without moving the focus or clearing the icon path.
    connect(optHasIcon_, &QRadioButton::clicked, this, &TfrmAppearance::optHasIconClick);
    connect(optNoIcon_, &QRadioButton::clicked, this, &TfrmAppearance::optNoIconClick);
    connect(txtIconFile_, &QLineEdit::textChanged, this, &TfrmAppearance::txtIconFileChange);
    connect(bttnIconFile_, &QPushButton::clicked, this, &TfrmAppearance::bttnIconFileClick);
    connect(cbDiscLanguage_, &QComboBox::currentIndexChanged, this, &TfrmAppearance::cbDiscLanguageChange);
    // QPushButton has no signal for losing the focus, so eventFilter watches for that event in its
    // place.
    bttnIconFile_->installEventFilter(this);
    FormShow();
}

void TfrmAppearance::FormShow()
{
    // Filling the boxes and choosing the language emit change signals. While the flag is set their
    // handlers return at once, so showing the page neither writes values back nor starts a change
    // of code page.
    Updating_ = true;
    const QString icon = HostPath::ToQString(Project_.GetIconFile());
    if (!icon.isEmpty()) {
        optHasIcon_->setChecked(true);
        txtIconFile_->setText(icon);
    } else {
        optNoIcon_->setChecked(true);
    }
    bttnIconFile_->setEnabled(optHasIcon_->isChecked());
    // The lookup goes by code page. For a number that isn't in the list findData gives -1, and the
    // box then shows no choice.
    cbDiscLanguage_->setCurrentIndex(
        cbDiscLanguage_->findData(corvane::ProjectDiscCodePage(Project_.GetProjectFolder()), Qt::UserRole));
    // The label and the AutoPlay text are held as bytes in the disc's code page, so they have to
    // be decoded with the same number the change handlers encode them with.
    const int codePage = corvane::ProjectDiscCodePage(Project_.GetProjectFolder());
    txtDiscLabel_->setText(DiscText::ToQString(Project_.GetDiscLabel(), codePage));
    txtAutoPlayText_->setText(DiscText::ToQString(Project_.GetAutoPlayText(), codePage));
    Updating_ = false;
}

void TfrmAppearance::cbDiscLanguageChange()
{
    if (Updating_)
        return;
    // The catalogue's and the project's texts keep their characters in the
    // new code page; a text it cannot hold refuses the change, and the
    // choice goes back to the language the disc still has.
    const int codePage = cbDiscLanguage_->currentData(Qt::UserRole).toInt();
    std::string message;
    if (!corvane::ChangeProjectDiscCodePage(Project_, Store_, codePage, message)) {
        Prompt::instance().message(window(), Prompt::Kind::Warning, QString::fromUtf8(message.c_str()));
        // Putting the former language back emits currentIndexChanged again; without the flag that
        // would be taken for another request to change the code page.
        Updating_ = true;
        cbDiscLanguage_->setCurrentIndex(
            cbDiscLanguage_->findData(corvane::ProjectDiscCodePage(Project_.GetProjectFolder()), Qt::UserRole));
        Updating_ = false;
        return;
    }
    // Reached only after a successful change, so a refused one doesn't mark the project here.
    Project_.SetModified();
}

QString TfrmAppearance::DiscTextOf(QLineEdit* edit)
{
    // Returns the whole text if the disc can hold it. Otherwise the edit is rewritten without the
    // offending characters and the result is empty. If "CD Ж1" is typed under code page 1252, the
    // edit becomes "CD 1", the nested handler stores that, and the outer handler gets an empty
    // string, which differs from "CD 1", and stores nothing.
    const QString text = edit->text();
    // Looked up anew for each change, because the language list on this same page can switch the
    // code page between two edits.
    const int codePage = corvane::ProjectDiscCodePage(Project_.GetProjectFolder());
    const QString missing = DiscText::Missing(text, codePage);
    if (missing.isEmpty())
        return text;
    QString kept;
    // Goes by whole code points. A character outside the basic plane takes two QChars, and going
    // by QChar could separate the halves; this way it is kept or dropped as one.
    for (const uint c : text.toUcs4()) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        if (!missing.contains(one))
            kept += one;
    }
    Owner_.SetStatusText(QStringLiteral("The disc's code page (%1) cannot hold \"%2\"").arg(codePage).arg(missing));
    edit->setText(kept); // runs the change handler again with what the disc holds
    return QString();
}

void TfrmAppearance::txtDiscLabelChange()
{
    if (Updating_)
        return;
    const QString text = DiscTextOf(txtDiscLabel_);
    // Differs when characters were taken out and some text remained; the nested call has stored
    // that rest by then. If nothing remained, both sides are empty and the empty label is simply
    // stored once more.
    if (text == txtDiscLabel_->text())
        Project_.SetDiscLabel(DiscText::FromQString(text, corvane::ProjectDiscCodePage(Project_.GetProjectFolder())));
}

void TfrmAppearance::txtAutoPlayTextChange()
{
    if (Updating_)
        return;
    const QString text = DiscTextOf(txtAutoPlayText_);
    // Works as for the disc label: a shortened text has already been stored by the nested call,
    // and the empty result keeps this one from overwriting it.
    if (text == txtAutoPlayText_->text())
        Project_.SetAutoPlayText(
            DiscText::FromQString(text, corvane::ProjectDiscCodePage(Project_.GetProjectFolder())));
}

void TfrmAppearance::optHasIconClick()
{
    bttnIconFile_->setEnabled(true);
    // Having the focus on the button is what arms the check in eventFilter: moving on within the
    // page without naming an icon then brings up the message.
    bttnIconFile_->setFocus(Qt::OtherFocusReason);
}

void TfrmAppearance::optNoIconClick()
{
    bttnIconFile_->setEnabled(false);
    txtIconFile_->clear(); // its change handler stores the empty icon
}

void TfrmAppearance::txtIconFileChange()
{
    // Handles every change of the box, whether a path is put in or optNoIconClick clears it, so
    // the project's icon follows the box outside of FormShow.
    if (!Updating_)
        Project_.SetIconFile(HostPath::FromQString(txtIconFile_->text()));
}

void TfrmAppearance::bttnIconFileClick()
{
    // Nothing needs storing here, since a new path in the box reaches the project through
    // txtIconFileChange.
    IconGroup_->Browse(window(), DocumentsFolder());
}

void TfrmAppearance::bttnIconFileExit()
{
    // With a path in the box there is nothing to ask for. While the page is being filled the box
    // may be empty for a moment, which must not bring up the message.
    if (Updating_ || !txtIconFile_->text().isEmpty())
        return;
    Prompt::instance().message(window(), Prompt::Kind::Error,
                               QStringLiteral("The Icon can not be blank. Please select an Icon."));
    // Given back once the focus change that led here has finished.
    QPointer<QPushButton> button = bttnIconFile_;
    QMetaObject::invokeMethod(
        this,
        [button] {
            // In the meantime the page may have been hidden or "No Icon" chosen, which disables
            // the button; the focus then stays where it is.
            if (button && button->isVisible() && button->isEnabled())
                button->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

bool TfrmAppearance::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == bttnIconFile_ && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Only a move to another control of this page leaves the button: not
        // the icon dialog or another window taking over, not the page
        // closing, and not the user turning to "No Icon", which needs none.
        const bool leftWithinPage = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        // When the button receives FocusOut, focusWidget already names the control that takes
        // over, so this comparison recognises a move to "No Icon" before its click has been
        // handled.
        if (leftWithinPage && isVisible() && QApplication::focusWidget() != optNoIcon_)
            bttnIconFileExit();
    }
    // The event is watched rather than consumed here: the base class decides, and the button can
    // still react to losing the focus.
    return ProjectPage::eventFilter(watched, event);
}

// ------------------------------------------------------------ categories

TfrmCategoriesForm::TfrmCategoriesForm(ProjectConfig& project, QWidget* parent)
    : ProjectPage(parent), Project_(project)
{
    setObjectName(QStringLiteral("frmCategoriesForm"));
    auto* column = PageColumn(this, QStringLiteral("The categories that group the entries of the catalogue in the "
                                                   "menu."));
    Editor_ = new SortedListEditor(
        {"CategoriesList", QStringLiteral("Categories:"), "txtCategory", QStringLiteral("Category to Add:")}, this);
    // The menu shows the categories in the disc's language.
    Editor_->SetCodePage(corvane::ProjectDiscCodePage(project.GetProjectFolder()));
    column->addWidget(Editor_, 1);
    FormShow();
}

void TfrmCategoriesForm::FormShow() { Editor_->Fill(Project_.Categories()); }

// Until now adds and deletes exist only in the list box. This replaces the project's whole list
// with what the box shows, so leaving the page without this call leaves the project's categories
// as they were.
void TfrmCategoriesForm::FormClose() { Project_.SetCategories(Editor_->ToList()); }

// ------------------------------------------------------------ file types

TfrmFileTypesForm::TfrmFileTypesForm(ProjectConfig& project, QWidget* parent)
    : ProjectPage(parent), Project_(project)
{
    setObjectName(QStringLiteral("frmFileTypesForm"));
    auto* column = PageColumn(this, QStringLiteral("The kinds of file a search adds to the catalogue, such as *.exe "
                                                   "or *.pdf."));
    Editor_ = new SortedListEditor({"FileTypeList", QStringLiteral("File types to search for:"), "txtFileType",
                                    QStringLiteral("File type to add:")},
                                   this);
    // The editor asks this before it takes an item out. With two types one may go; with a single
    // one left the user gets the message and the item stays, so deleting can't empty the list. The
    // editor is a child of the page, so the captured pointer stays valid for as long as the editor
    // can ask.
    Editor_->CanDelete = [this] {
        if (Editor_->Count() >= 2)
            return true;
        Prompt::instance().message(window(), Prompt::Kind::Error,
                                   QStringLiteral("There must be at least one file type to search for, deletion "
                                                  "aborted."));
        return false;
    };
    column->addWidget(Editor_, 1);
    FormShow();
}

void TfrmFileTypesForm::FormShow() { Editor_->Fill(Project_.FileTypes()); }

// Stores the list as a whole when the page closes, duplicates by case already dropped by ToList.
void TfrmFileTypesForm::FormClose() { Project_.SetFileTypes(Editor_->ToList()); }

// --------------------------------------------------------- search folder

TfrmRootDirForm::TfrmRootDirForm(ProjectConfig& project, QWidget* parent) : ProjectPage(parent), Project_(project)
{
    setObjectName(QStringLiteral("frmRootDirForm"));
    auto* column = PageColumn(this, QStringLiteral("The folder a search looks through for files, and what it does "
                                                   "with what it finds."));
    Options_ = new SearchFolderOptions(this);
    column->addWidget(Options_, 1);
    FormShow();
}

// Starts from the folder the project already has, unlike the wizard's last step, which begins at
// the documents folder.
void TfrmRootDirForm::FormShow() { Options_->Show(Project_, HostPath::ToQString(Project_.GetSearchDirectory())); }

// The folder and the search switches stay in the controls until this call writes them to the
// project.
void TfrmRootDirForm::FormClose() { Options_->Store(Project_); }

// ------------------------------------------------------------ build page

const QString TfrmBuildSettings::CertificateFilter = QStringLiteral("Certificate Files (*.p12 *.pfx)");

TfrmBuildSettings::TfrmBuildSettings(ProjectConfig& project, QWidget* parent)
    : ProjectPage(parent), Project_(project)
{
    setObjectName(QStringLiteral("frmBuildSettings"));
    auto* column = PageColumn(this, QStringLiteral("How the build signs the disc's programs, so that Windows names "
                                                   "their publisher when it asks whether to run them."));
    chkSign_ = new QCheckBox(QStringLiteral("&Sign \"Menu.exe\" and \"UnzDll.dll\" with a code-signing certificate"),
                             this);
    chkSign_->setObjectName(QStringLiteral("chkSign"));
    column->addWidget(chkSign_);

    grpSigning_ = new QGroupBox(QStringLiteral("Code Signing:"), this);
    grpSigning_->setObjectName(QStringLiteral("grpSigning"));
    auto* form = new QGridLayout(grpSigning_);
    auto* lblCertificate = new QLabel(QStringLiteral("&Certificate (PKCS#12):"), grpSigning_);
    txtCertificate_ = new QLineEdit(grpSigning_);
    txtCertificate_->setObjectName(QStringLiteral("txtCertificate"));
    // Read-only, so a path gets in only from the project or from the file dialog.
    txtCertificate_->setReadOnly(true);
    lblCertificate->setBuddy(txtCertificate_);
    bttnCertificate_ = new QPushButton(QStringLiteral("&Browse..."), grpSigning_);
    bttnCertificate_->setObjectName(QStringLiteral("bttnCertificate"));
    auto* lblTimestamp = new QLabel(QStringLiteral("Timestamp se&rver (optional):"), grpSigning_);
    txtTimestampServer_ = new QLineEdit(grpSigning_);
    txtTimestampServer_->setObjectName(QStringLiteral("txtTimestampServer"));
    lblTimestamp->setBuddy(txtTimestampServer_);
    auto* lblDescription = new QLabel(QStringLiteral("&Description:"), grpSigning_);
    txtSignDescription_ = new QLineEdit(grpSigning_);
    txtSignDescription_->setObjectName(QStringLiteral("txtSignDescription"));
    lblDescription->setBuddy(txtSignDescription_);
    auto* lblWeb = new QLabel(QStringLiteral("&Web address:"), grpSigning_);
    txtSignWebAddress_ = new QLineEdit(grpSigning_);
    txtSignWebAddress_->setObjectName(QStringLiteral("txtSignWebAddress"));
    lblWeb->setBuddy(txtSignWebAddress_);
    optPasswordAsk_ = new QRadioButton(QStringLiteral("&Ask for the certificate's password when building"), grpSigning_);
    optPasswordAsk_->setObjectName(QStringLiteral("optPasswordAsk"));
    // One of the two password options has to be on from the start. Radio buttons with the same
    // parent exclude each other, so checking one clears the other without further code.
    optPasswordAsk_->setChecked(true);
    optPasswordVariable_ =
        new QRadioButton(QStringLiteral("Read the password from the &environment variable:"), grpSigning_);
    optPasswordVariable_->setObjectName(QStringLiteral("optPasswordVariable"));
    txtPasswordVariable_ = new QLineEdit(grpSigning_);
    txtPasswordVariable_->setObjectName(QStringLiteral("txtPasswordVariable"));
    auto* note = new QLabel(QStringLiteral("The password is never stored in the project."), grpSigning_);
    note->setObjectName(QStringLiteral("lblPasswordNote"));
    note->setWordWrap(true);
    // The increment stands in the last call for each grid row, so the calls before it share the
    // number: the certificate's label, edit and button all land in row 0, and the timestamp server
    // follows in row 1. A control added to a row must go before that last call.
    int row = 0;
    form->addWidget(lblCertificate, row, 0);
    form->addWidget(txtCertificate_, row, 1);
    form->addWidget(bttnCertificate_, row++, 2);
    form->addWidget(lblTimestamp, row, 0);
    form->addWidget(txtTimestampServer_, row++, 1, 1, 2);
    form->addWidget(lblDescription, row, 0);
    form->addWidget(txtSignDescription_, row++, 1, 1, 2);
    form->addWidget(lblWeb, row, 0);
    form->addWidget(txtSignWebAddress_, row++, 1, 1, 2);
    form->addWidget(optPasswordAsk_, row++, 0, 1, 3);
    // The long caption on a row of its own, so that it does not widen the
    // labels' column.
    form->addWidget(optPasswordVariable_, row++, 0, 1, 3);
    form->addWidget(txtPasswordVariable_, row++, 1, 1, 2);
    form->addWidget(note, row++, 0, 1, 3);
    form->setColumnStretch(1, 1);
    column->addWidget(grpSigning_);
    column->addStretch(1);

    connect(chkSign_, &QCheckBox::toggled, this, &TfrmBuildSettings::UpdateControls);
    // The "ask" option needs no connection of its own, because choosing it toggles this one off.
    connect(optPasswordVariable_, &QRadioButton::toggled, this, &TfrmBuildSettings::UpdateControls);
    connect(bttnCertificate_, &QPushButton::clicked, this, &TfrmBuildSettings::bttnCertificateClick);
    FormShow();
}

void TfrmBuildSettings::FormShow()
{
    // The project stores no separate switch for signing: having a certificate is what counts as
    // on. That is why FormClose has to store an empty certificate when the box is unticked.
    chkSign_->setChecked(!Project_.GetSigningCertificate().empty());
    txtCertificate_->setText(HostPath::ToQString(Project_.GetSigningCertificate()));
    txtTimestampServer_->setText(HostPath::ToQString(Project_.GetSigningTimestampServer()));
    txtSignDescription_->setText(HostPath::ToQString(Project_.GetSigningDescription()));
    txtSignWebAddress_->setText(HostPath::ToQString(Project_.GetSigningWebAddress()));
    // The password choice is derived in the same way: an empty variable name means that the user
    // is asked, and a name selects the variable.
    const QString variable = HostPath::ToQString(Project_.GetSigningPasswordVariable());
    txtPasswordVariable_->setText(variable);
    (variable.isEmpty() ? optPasswordAsk_ : optPasswordVariable_)->setChecked(true);
    // toggled is emitted only when a state really changes, so a fill that changes neither switch
    // would otherwise leave the enabled states unset.
    UpdateControls();
}

void TfrmBuildSettings::UpdateControls()
{
    // Disabling the box disables everything in it, so the variable's edit is usable only with both
    // the switch and its option on. What has been typed stays, and is there again if the switch is
    // set once more before the page closes.
    grpSigning_->setEnabled(chkSign_->isChecked());
    txtPasswordVariable_->setEnabled(optPasswordVariable_->isChecked());
}

void TfrmBuildSettings::bttnCertificateClick()
{
    const QString current = txtCertificate_->text();
    // Passing the current certificate lets the dialog start from it; the project folder serves
    // while none is chosen.
    const QString folder = current.isEmpty() ? HostPath::ToQString(Project_.GetProjectFolder()) : current;
    const QString file = Prompt::instance().openFileName(this, QStringLiteral("Select the Code-Signing Certificate"),
                                                         folder, CertificateFilter);
    // An empty result keeps the certificate chosen before. The path goes only into the box here
    // and reaches the project in FormClose.
    if (!file.isEmpty())
        txtCertificate_->setText(QDir::toNativeSeparators(file));
}

void TfrmBuildSettings::FormClose()
{
    // Without the switch or a certificate nothing is signed, and the file
    // keeps no signing sections.
    const bool sign = chkSign_->isChecked() && !txtCertificate_->text().trimmed().isEmpty();
    // Yields an empty string for every field when nothing is signed. With the switch on but no
    // certificate, a timestamp server that was typed in is therefore dropped as well, and no
    // signing value outlives the certificate.
    const auto value = [sign](const QLineEdit* edit) {
        return sign ? HostPath::FromQString(edit->text().trimmed()) : std::string();
    };
    // A variable name left in the edit counts only while its option is chosen. With "ask" selected
    // it is stored as empty, which is how FormShow recognises that choice the next time.
    const std::string variable =
        sign && optPasswordVariable_->isChecked() ? HostPath::FromQString(txtPasswordVariable_->text().trimmed())
                                                  : std::string();
    // Only a change marks the project modified.
    const auto store = [](const std::string& current, const std::string& wanted, auto set) {
        // If the project holds "a.p12" and the box still says so, no setter runs. Unticking the
        // switch compares "a.p12" with an empty string and calls the setter once. Without the
        // test, merely closing the page would call all five setters.
        if (current != wanted)
            set(wanted);
    };
    ProjectConfig& p = Project_;
    store(p.GetSigningCertificate(), value(txtCertificate_), [&p](const std::string& v) { p.SetSigningCertificate(v); });
    store(p.GetSigningTimestampServer(), value(txtTimestampServer_),
          [&p](const std::string& v) { p.SetSigningTimestampServer(v); });
    store(p.GetSigningDescription(), value(txtSignDescription_),
          [&p](const std::string& v) { p.SetSigningDescription(v); });
    store(p.GetSigningWebAddress(), value(txtSignWebAddress_), [&p](const std::string& v) { p.SetSigningWebAddress(v); });
    store(p.GetSigningPasswordVariable(), variable, [&p](const std::string& v) { p.SetSigningPasswordVariable(v); });
}

// ----------------------------------------------------------- registration

void RegisterSettingsPages()
{
    // Each factory makes a fresh page whose constructor already reads the project, and here the
    // catalogue too, so both must be loaded by the time a page is asked for. The parent passed in
    // owns the page, as is usual for Qt widgets.
    ProjectPages::Register(PageKind::Project, [](const PageContext& c, QWidget* parent) -> ProjectPage* {
        return new TfrmProject(c.main, c.project, c.store, parent);
    });
    ProjectPages::Register(PageKind::Appearance, [](const PageContext& c, QWidget* parent) -> ProjectPage* {
        return new TfrmAppearance(c.main, c.project, c.store, parent);
    });
    // This page and the ones below work on the project alone, so they are given neither the main
    // window nor the catalogue.
    ProjectPages::Register(PageKind::Categories, [](const PageContext& c, QWidget* parent) -> ProjectPage* {
        return new TfrmCategoriesForm(c.project, parent);
    });
    ProjectPages::Register(PageKind::FileTypes, [](const PageContext& c, QWidget* parent) -> ProjectPage* {
        return new TfrmFileTypesForm(c.project, parent);
    });
    ProjectPages::Register(PageKind::SearchFolder, [](const PageContext& c, QWidget* parent) -> ProjectPage* {
        return new TfrmRootDirForm(c.project, parent);
    });
    ProjectPages::Register(PageKind::Build, [](const PageContext& c, QWidget* parent) -> ProjectPage* {
        return new TfrmBuildSettings(c.project, parent);
    });
}

} // namespace corvane::tarn

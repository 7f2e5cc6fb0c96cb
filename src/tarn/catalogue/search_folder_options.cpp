/*
 * Edits a project's search folder and search switches in a widget that holds no project of its
 * own. Show fills the controls from a project, the user changes them, and Store writes them all to
 * a project. Between the two calls the controls are the only place the edits live, so dropping the
 * widget without calling Store discards them. Show has to run before Store, or the project
 * receives the constructor's starting values, including an empty folder.
 */
#include "tarn/catalogue/search_folder_options.h"
#include "tarn/shell/documents_folder.h"

#include "core/project/project_config.h"
#include "tarn/shell/prompt.h"
#include "tarn/shell/qt_text.h"
#include "tarn/shell/settings_dialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::tarn {

// Every control and layout ends up owned by this widget through Qt's parent chain, so there is no
// destructor work. folderRow starts without a parent and gets one from addLayout.
SearchFolderOptions::SearchFolderOptions(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    // Chosen with Browse, never typed.
    auto* folderLabel = new QLabel(QStringLiteral("The folder whose files are searched:"), this);
    txtSearchDir = new QLineEdit(this);
    txtSearchDir->setObjectName(QStringLiteral("txtSearchDir"));
    // Store takes this text as it stands, so read-only keeps it to what Show or the Browse button
    // put there.
    txtSearchDir->setReadOnly(true);
    folderLabel->setBuddy(txtSearchDir);
    bttnProjectDirBrowse = new QPushButton(QStringLiteral("B&rowse..."), this);
    bttnProjectDirBrowse->setObjectName(QStringLiteral("bttnProjectDirBrowse"));
    // Inside a dialog a push button is auto-default, and pressing Enter could then open the folder
    // picker.
    bttnProjectDirBrowse->setAutoDefault(false);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(txtSearchDir, 1);
    folderRow->addWidget(bttnProjectDirBrowse);
    column->addWidget(folderLabel);
    column->addLayout(folderRow);

    // What the search does with what it finds, grouped apart from the
    // archive support the disc gets.
    auto* searchOptions = new QGroupBox(QStringLiteral("Search Options:"), this);
    searchOptions->setObjectName(QStringLiteral("grpSearchOptions"));
    auto* searchColumn = new QVBoxLayout(searchOptions);
    auto check = [searchOptions](const char* name, const QString& caption) {
        auto* box = new QCheckBox(caption, searchOptions);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    // One line each, read as sentences; the tips say more.
    chkBoxPicture = check("chkBoxPicture", QStringLiteral("Give each file the first picture in its folder"));
    chkBoxPicture->setToolTip(QStringLiteral("For menus that show a picture for each file."));
    chkBoxIncludeDirName = check("chkBoxIncludeDirName", QStringLiteral("Include the Folder Name in the File Name"));
    chkBoxUseAbouttxt = check("chkBoxUseAbouttxt", QStringLiteral("Describe each program by the about.txt in its folder"));
    chkBoxUseAbouttxt->setToolTip(QStringLiteral("The contents of an about.txt file become the description of every "
                                                 "program (.exe) in the same folder."));
    chkBoxDontShowAbouttxt = check("chkBoxDontShowAbouttxt", QStringLiteral("Do not list about.txt files in the menu."));
    chkbxSub = check("chkbxSub", QStringLiteral("Search Sub Folders"));
    chkbxSub->setChecked(true);
    // The order of this list is the order on screen; a new search switch must be added here as
    // well as in Show and Store.
    for (QCheckBox* box : {chkBoxPicture, chkBoxIncludeDirName, chkBoxUseAbouttxt, chkBoxDontShowAbouttxt, chkbxSub})
        searchColumn->addWidget(box);
    column->addSpacing(6);
    column->addWidget(searchOptions);

    auto* fileOptions = new QGroupBox(QStringLiteral("File Options:"), this);
    auto* groupColumn = new QVBoxLayout(fileOptions);
    chkBoxZipSupport = new QCheckBox(QStringLiteral("Include Zip Extraction Support"), fileOptions);
    chkBoxZipSupport->setObjectName(QStringLiteral("chkBoxZipSupport"));
    chkBoxRARSupport = new QCheckBox(QStringLiteral("Include RAR Extraction Support"), fileOptions);
    chkBoxRARSupport->setObjectName(QStringLiteral("chkBoxRARSupport"));
    groupColumn->addWidget(chkBoxZipSupport);
    groupColumn->addWidget(chkBoxRARSupport);
    column->addWidget(fileOptions);
    // Takes up spare height, so the groups stay together at the top when the page grows.
    column->addStretch(1);

    connect(bttnProjectDirBrowse, &QPushButton::clicked, this, &SearchFolderOptions::bttnProjectDirBrowseClick);
}

// The folder comes from the caller rather than from the project, and Store later writes back
// whatever was passed here unless Browse replaced it.
void SearchFolderOptions::Show(const corvane::ProjectConfig& project, const QString& folder)
{
    txtSearchDir->setText(folder);
    chkBoxPicture->setChecked(project.GetAutoAssignPicture());
    chkBoxIncludeDirName->setChecked(project.GetIncludeDirectoryInName());
    chkBoxUseAbouttxt->setChecked(project.GetAboutTxtAsExeDescription());
    chkBoxDontShowAbouttxt->setChecked(project.GetDoNotListAboutTxtFiles());
    chkbxSub->setChecked(project.GetSearchSubDirectories());
    chkBoxZipSupport->setChecked(project.GetHasZipSupport());
    chkBoxRARSupport->setChecked(project.GetHasRarSupport());
}

// Writes the folder and all seven switches whether or not they changed, without comparing or
// checking that the folder exists. An empty field is stored as an empty folder.
void SearchFolderOptions::Store(corvane::ProjectConfig& project) const
{
    project.SetSearchDirectory(HostPath::FromQString(txtSearchDir->text()));
    project.SetHasZipSupport(chkBoxZipSupport->isChecked());
    project.SetHasRarSupport(chkBoxRARSupport->isChecked());
    project.SetAutoAssignPicture(chkBoxPicture->isChecked());
    project.SetIncludeDirectoryInName(chkBoxIncludeDirName->isChecked());
    project.SetAboutTxtAsExeDescription(chkBoxUseAbouttxt->isChecked());
    project.SetDoNotListAboutTxtFiles(chkBoxDontShowAbouttxt->isChecked());
    project.SetSearchSubDirectories(chkbxSub->isChecked());
}

void SearchFolderOptions::bttnProjectDirBrowseClick()
{
    // A folder that is gone leaves the picker at its own start.
    QString start = txtSearchDir->text();
    // Empty text is left alone so that the test below still sees it as no folder. For the rest the
    // separator matters on Windows, where "D:" means the current folder of that drive but "D:\"
    // its root.
    if (!start.isEmpty())
        start = WithTrailingSeparator(start);
    // A folder that is gone (or none yet) gives the documents folder.
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = DocumentsFolder();
    const QString chosen =
        Prompt::instance().folder(window(), QStringLiteral("Select the Search Directory"), start);
    // An empty result means nothing was chosen, and the field keeps its old folder. Qt writes
    // paths with forward slashes, so on Windows "D:/Music" first becomes "D:\Music" and then
    // "D:\Music\".
    if (!chosen.isEmpty())
        txtSearchDir->setText(WithTrailingSeparator(QDir::toNativeSeparators(chosen)));
}

} // namespace corvane::tarn

/*
 * Edits the default project folder and the wizard check box, and saves them once the user accepts.
 * RunSettingsCommand loads the stored settings, copies them into the dialog's fields and runs it;
 * showing the dialog fills the controls from those fields, and OK copies the controls back. The
 * command then reads the fields and saves, so a cancel leaves both the fields and the stored
 * settings alone.
 */
#include "tarn/shell/settings_dialog.h"
#include "tarn/shell/documents_folder.h"

#include "tarn/shell/editor_settings.h"
#include "tarn/shell/prompt.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::tarn {

// Converts to the platform's separators and adds one only if none is there: on Linux "/home/work"
// becomes "/home/work/", while "/home/work/" stays as it is. An empty folder comes back as the
// separator alone.
QString WithTrailingSeparator(const QString& folder)
{
    QString out = QDir::toNativeSeparators(folder);
    if (!out.endsWith(QLatin1Char('/')) && !out.endsWith(QLatin1Char('\\')))
        out += QDir::separator();
    return out;
}

TfrmSettings::TfrmSettings(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Settings"));

    auto* Label1 = new QLabel(QStringLiteral("Default Project Directory:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtDefaultProjectDirectory = new QLineEdit(this);
    txtDefaultProjectDirectory->setObjectName(QStringLiteral("txtDefaultProjectDirectory"));
    // The path cannot be typed, only picked with Browse, so a new value is a folder the picker
    // returned, with its trailing separator.
    txtDefaultProjectDirectory->setReadOnly(true);
    txtDefaultProjectDirectory->setFocusPolicy(Qt::NoFocus);
    QPalette face = txtDefaultProjectDirectory->palette();
    // Painting the field in the button colour shows that it is not for typing.
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    txtDefaultProjectDirectory->setPalette(face);
    bttnProjectDirBrowse = new QPushButton(QStringLiteral("&Browse..."), this);
    bttnProjectDirBrowse->setObjectName(QStringLiteral("bttnProjectDirBrowse"));
    chkShowNewProject = new QCheckBox(QStringLiteral("Show the New Project Wizard on start of application."), this);
    chkShowNewProject->setObjectName(QStringLiteral("chkShowNewProject"));
    bttnOK = new QPushButton(QStringLiteral("&OK"), this);
    bttnOK->setObjectName(QStringLiteral("bttnOK"));
    bttnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    bttnCancel->setObjectName(QStringLiteral("bttnCancel"));

    // One line on what the dialog is for, then the settings in two groups.
    auto* intro = new QLabel(QStringLiteral("These settings apply to every project you create or open."), this);
    intro->setObjectName(QStringLiteral("lblIntro"));
    intro->setWordWrap(true);
    auto* projects = new QGroupBox(QStringLiteral("New projects"), this);
    projects->setObjectName(QStringLiteral("grpProjects"));
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(txtDefaultProjectDirectory, 1);
    folderRow->addWidget(bttnProjectDirBrowse);
    auto* projectsColumn = new QVBoxLayout(projects);
    projectsColumn->addWidget(Label1);
    projectsColumn->addLayout(folderRow);
    auto* start = new QGroupBox(QStringLiteral("Start-up"), this);
    start->setObjectName(QStringLiteral("grpStart"));
    auto* startColumn = new QVBoxLayout(start);
    startColumn->addWidget(chkShowNewProject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bttnOK);
    buttons->addWidget(bttnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(projects);
    layout->addWidget(start);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // The dialog's smallest size; its texts may make it larger.
    setMinimumWidth(386);

    connect(bttnProjectDirBrowse, &QPushButton::clicked, this, &TfrmSettings::bttnProjectDirBrowseClick);
    connect(bttnOK, &QPushButton::clicked, this, &TfrmSettings::bttnOKClick);
    connect(bttnCancel, &QPushButton::clicked, this, &TfrmSettings::bttnCancelClick);
}

// The fields are copied into the controls here and not in the constructor, because the caller sets
// them after construction. They must be set before exec(); a later change would not show until the
// next show event.
void TfrmSettings::showEvent(QShowEvent* event)
{
    txtDefaultProjectDirectory->setText(DefaultProjectDirectory_);
    chkShowNewProject->setChecked(ShowNewProject_);
    QDialog::showEvent(event);
}

// F1 is consumed here and becomes a signal, so the dialog needs no knowledge of the help system.
// Other keys go on to QDialog, whose Escape handling rejects the dialog just as Cancel does.
void TfrmSettings::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        emit helpRequested();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmSettings::bttnProjectDirBrowseClick()
{
    // Starts from what the box shows, which may be an earlier pick not yet confirmed with OK.
    const QString start = WithTrailingSeparator(txtDefaultProjectDirectory->text());
    // A start folder that is gone gives the documents folder.
    const QString chosen = Prompt::instance().folder(this, QStringLiteral("Select Default Project Directory"),
                                                     QDir(start).exists() ? start : DocumentsFolder());
    // An empty result is a cancelled picker and keeps the folder shown. A pick changes only the
    // text box; the field behind it waits for OK.
    if (!chosen.isEmpty())
        txtDefaultProjectDirectory->setText(WithTrailingSeparator(chosen));
}

void TfrmSettings::bttnOKClick()
{
    // The one place where edits reach the fields that the command reads after exec().
    DefaultProjectDirectory_ = txtDefaultProjectDirectory->text();
    ShowNewProject_ = chkShowNewProject->isChecked();
    done(QDialog::Accepted);
}

void TfrmSettings::bttnCancelClick() { done(QDialog::Rejected); }

// Returns true when the user pressed OK, even if no value was changed, and false on a cancel,
// before anything is written to the settings.
bool RunSettingsCommand(QWidget* mainWindow, const QString& defaultProjectFolder,
                        const std::function<void()>& requestHelp)
{
    EditorSettings settings(defaultProjectFolder);
    settings.Load(); // whatever it holds is offered
    TfrmSettings dialog(mainWindow);
    // Capturing requestHelp by reference holds because exec() blocks inside this call and the
    // dialog, which is also the connection's context, is destroyed before the function returns. An
    // empty function leaves F1 without a listener.
    if (requestHelp)
        QObject::connect(&dialog, &TfrmSettings::helpRequested, &dialog, [&requestHelp] { requestHelp(); });
    dialog.SetDefaultProjectDirectory(settings.GetDefaultProjectPath());
    dialog.SetShowNewProject(settings.GetShowNewProject());
    // No control built here edits the language; it travels through the dialog and is written back
    // below with the other two values.
    dialog.SetLanguage(settings.GetDefaultLanguage());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings.SetDefaultProjectPath(dialog.GetDefaultProjectDirectory());
    settings.SetShowNewProject(dialog.GetShowNewProject());
    settings.SetDefaultLanguage(dialog.GetLanguage());
    settings.Save();
    return true;
}

} // namespace corvane::tarn

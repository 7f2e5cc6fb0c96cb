// The link between the main window and the editor settings: what the window
// applies when it is first shown, stores when it goes, and records after a
// save. Until the settings are stored, the window starts as it would after a
// failed settings load.
#include "shell/main_window.h"

#include <QCoreApplication>

void TfrmMain::ApplyEditorSettings()
{
    // The placement of a first run; the wizard switch and the lock keep
    // their start values.
    move(0, 0);
    resize(705, 496);
    QCoreApplication::processEvents();
    RefreshRecentMenu(QStringList());
}

void TfrmMain::StoreEditorSettings() {}

void TfrmMain::AddToRecentProjects(const QString& entry) { Q_UNUSED(entry); }

// The main window's Tools, Project and web commands, which hand over to the
// windows of their own subsystems, and the close request of the updater.
#include "tarn/shell/main_window.h"
#include "tarn/shell/documents_folder.h"

#include "tarn/auxiliary/garnets_export.h"
#include "tarn/disc/build_command.h"
#include "tarn/disc/burn_disc_window.h"
#include "tarn/player/menu_player_window.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "tarn/shell/settings_dialog.h"
#include "tarn/shell/settings_store.h"
#include "tarn/update/close_listener.h"
#include "tarn/update/links_settings.h"
#include "tarn/update/updates.h"

#include <QAction>

namespace corvane::tarn {

void TfrmMain::ConnectToolCommands()
{
    auto item = [this](const char* name) {
        QAction* action = findChild<QAction*>(QLatin1String(name));
        Q_ASSERT(action);
        return action;
    };
    connect(item("mnuSettings"), &QAction::triggered, this, &TfrmMain::mnuSettingsClick);
    connect(item("mnuGarnetsExport"), &QAction::triggered, this, &TfrmMain::mnuGarnetsExportClick);
    connect(item("mnuBuildProject"), &QAction::triggered, this, &TfrmMain::mnuBuildProjectClick);
    connect(item("mnuHalvernCheckForUpdates"), &QAction::triggered, this, &TfrmMain::mnuHalvernCheckForUpdatesClick);

    const std::pair<const char*, WebLink> links[] = {
        {"mnuHalvernNews", WebLink::News},
        {"mnuHalvernSoftware", WebLink::Software},
        {"mnuHalvernForums", WebLink::Forums},
        {"mnuHalvernSupportOnLine", WebLink::SupportOnLine},
        {"mnuHalvernHomepage", WebLink::Homepage},
        {"TBXItemSuggestion", WebLink::BetaSupportOnLine},
    };
    for (const auto& [name, link] : links)
        connect(item(name), &QAction::triggered, this, [this, link = link] { OpenWebLinkClick(link); });
    InstallBurnCommand(*this);
    InstallPlayerCommands(*this);
}

void TfrmMain::StartCloseListener()
{
    // The updater closes the program through its normal close, the save
    // question included. Without the socket the updater cannot reach this
    // window; nothing else changes, so a failure is not reported.
    CloseListener_ = new TarnCloseListener(windowTitle(), [this] { return close(); }, this);
    CloseListener_->start();
}

bool TfrmMain::SaveProjectSilently()
{
    const bool announce = AnnounceSave_;
    AnnounceSave_ = false;
    const bool saved = mnuSaveProjectClick();
    AnnounceSave_ = announce;
    return saved;
}

void TfrmMain::mnuSettingsClick() { RunSettingsCommand(this, ProjectsFolder(), [this] { RequestHelp(); }); }

void TfrmMain::mnuGarnetsExportClick()
{
    if (!IsProjectOpen() || IsBusy())
        return;
    LongWork busy(*this);
    RunGarnetsExport(this, *ProjectConfig_, *DataStore_, [this] { SaveProjectSilently(); });
}

void TfrmMain::mnuBuildProjectClick()
{
    if (!IsProjectOpen() || IsBusy())
        return;
    LongWork busy(*this);
    BuildCommand::Hooks hooks;
    hooks.closeDesignWindow = [this] { CloseDesignWindow(); };
    hooks.saveProject = [this] { return SaveProjectSilently(); };
    // The save reopens the design window when it was showing; reloading it
    // shows the design as saved.
    hooks.reloadDesignWindow = [this] {
        if (!DesignWindow_)
            return;
        CloseDesignWindow();
        OpenDesignWindow();
    };
    BuildCommand command(this, *ProjectConfig_, *DataStore_, ProgramFolder_, hooks);
    command.run();
}

void TfrmMain::mnuHalvernCheckForUpdatesClick()
{
    TfrmUpdates dialog(this, Identity_, ProgramFolder_, ReadLinksCipher(*SettingsStore::open()));
    dialog.exec();
}

void TfrmMain::OpenWebLinkClick(WebLink link)
{
    OpenWebLink(ProgramFolder_, link, ReadLinksCipher(*SettingsStore::open()));
}

} // namespace corvane::tarn

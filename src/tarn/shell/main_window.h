#pragma once
// The main window of the authoring program: menus, tool bars, the project
// explorer with its pages, and the project commands.
#include "tarn/shell/main_window_fwd.h"
#include "tarn/shell/program_identity.h"
#include "tarn/shell/project_page.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QDockWidget;
class QFrame;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

namespace corvane {
class ProjectConfig;
class DataStore;
} // namespace corvane

namespace corvane::tarn {

class EditorSettings;
class TarnCloseListener;
class TfrmSplashScreen;
enum class WebLink;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    struct Options {
        QStringList arguments;  // the program's arguments after its own name
        bool showSplash = true; // tests start without the four-second splash
        QString programFolder;  // empty: the folder of the running program
        // A splash the program put on screen before building the window, so
        // it appears at once; the window waits for it instead of making one.
        TfrmSplashScreen* splash = nullptr;
        // Register ".cdprj" with the desktop. The program does at every
        // start; tests leave the user's desktop alone.
        bool registerFileType = false;
        // Runs on a file search's worker before the search starts; tests
        // hold the worker there to act while a search is certainly running.
        std::function<void()> searchWorkerStart;
    };

    explicit TfrmMain(const Options& options, QWidget* parent = nullptr);
    TfrmMain() : TfrmMain(Options{}) {}
    ~TfrmMain() override;

    // Services for the rest of the program.
    QString ProgramFolder() const { return ProgramFolder_; }
    const std::function<void()>& SearchWorkerStart() const { return SearchWorkerStart_; }
    QString ProductName() const { return Identity_.ProductName; }
    QString ProductVersion() const { return Identity_.ProductVersion; }
    QString Build() const { return Identity_.Build; }
    QString LegalCopyright() const { return Identity_.LegalCopyright; }
    const ProgramIdentity& Identity() const { return Identity_; }

    corvane::ProjectConfig& Project() { return *ProjectConfig_; }
    corvane::DataStore& Store() { return *DataStore_; }
    // A project is open exactly when its name is not empty.
    bool IsProjectOpen() const;

    void UpdateCommandStates();
    // True while long work (a build, an archive export, a save, a file
    // search) uses the project: nothing may then close, replace or change the
    // project or the catalogue.
    bool IsBusy() const;
    // Marks such work for as long as it lives. Work that runs while the
    // program goes on (a file search) passes finish: the pages stay usable
    // meanwhile, and closing the window first has it finish (finish(true):
    // its completion runs; finish(false) at the window's end: it is dropped).
    class LongWork {
    public:
        explicit LongWork(TfrmMain& window, std::function<void(bool runCompletion)> finish = {});
        ~LongWork();
        LongWork(const LongWork&) = delete;
        LongWork& operator=(const LongWork&) = delete;

    private:
        friend class TfrmMain;
        TfrmMain& window_;
        std::function<void(bool)> finish_;
    };
    void ShowProjectName();
    void SelectFileList();
    void CloseAllPages();
    void RequestHelp();

    QString StatusText() const;
    void SetStatusText(const QString& text);

    QString PendingControlKind() const { return PendingControlKind_; }
    void SetPendingControlKind(const QString& kind) { PendingControlKind_ = kind; }

    bool AnnounceSave() const { return AnnounceSave_; }
    void SetAnnounceSave(bool on) { AnnounceSave_ = on; }
    bool ExplorerChangeEnabled() const { return ExplorerChangeEnabled_; }
    void SetExplorerChangeEnabled(bool on) { ExplorerChangeEnabled_ = on; }

    // The page of a kind while it is open, else null (MenuDesigner: the
    // design window).
    ProjectPage* Page(PageKind kind) const;
    void OpenDesignWindow();
    void CloseDesignWindow();

    // Bars and panels that the designer fills.
    QToolBar* ControlBar() const { return ControlBar_; }
    // The designer's Edit menu and its Edit and Alignment tool bars.
    QMenu* EditMenu() const { return mnuEdit_; }
    QToolBar* EditBar() const { return EditBar_; }
    QToolBar* AlignBar() const { return AlignBar_; }
    QDockWidget* PropertiesPanel() const { return tbObjProperties_; }
    QWidget* PropertyCaptions() const { return Panel2_; }
    QWidget* PropertyEditors() const { return Panel3_; }

    // The pop-up menu of the tool bars and docks.
    QMenu* createPopupMenu() override;

    // Fills "&Recent Projects" from the settings' recent list, most recent
    // first.
    void RefreshRecentMenu(const EditorSettings& settings);
    // The folder the Open dialog starts in: the default project folder of
    // the editor settings.
    QString DefaultProjectFolder() const;

    // Steps shared by the project commands. AskToSaveChanges returns false
    // when the user chose Cancel, or wanted to save and the save failed: the
    // command stops then, so the changes are not thrown away, and the page
    // the command closed is shown again.
    bool AskToSaveChanges();
    void CloseProjectWindows();
    void ReplaceProject();
    bool LoadProjectFiles(const QString& projectFile);
    void CheckDesignFiles(const QString& folder);
    void ShowLoadedProject();
    void ReportLoadFailure();
    // What the window shows when no project is open.
    void ShowNoProject();

    // The five "&Halvern Web" items and the suggestion item.
    void OpenWebLinkClick(WebLink link);

    // The catalogue file of a project file: ".cdprj" replaced by ".cdc".
    static QString CataloguePath(const QString& projectFile);

public slots:
    void mnuNewProjectClick();
    void mnuOpenProjectClick();
    // Returns false when the project files could not be written.
    bool mnuSaveProjectClick();
    void mnuCloseProjectClick();
    void mnuRecentFileClick(int index);
    // Opens a recent-list entry (project folder + name, no extension).
    void OpenRecentProject(const QString& entry);
    void mnuExitClick();
    void mnuToolBarClick();
    void mnuControlsClick();
    void mnuDesignClick();
    void mnuProjectExplorerClick();
    void mnuPopUpLockClick(QAction* sender);
    void mnuContentsClick() { RequestHelp(); }
    void mnuAboutClick();
    void WMDropFiles(const QStringList& files);
    // The catalogue commands (app/catalogue_commands.cpp).
    void mnuSearchForFilesClick();
    void mnuSortFilesClick();
    // After a change of the catalogue's included entries (newPlace: each
    // one's new place among them, -1 when gone): the menu's "Execute a
    // Specific File" references follow their entries in the working copy,
    // and a reference whose entry is gone is cleared with a notice.
    void FollowIncludedEntries(const std::vector<int>& newPlace);
    void mnuSettingsClick();
    void mnuGarnetsExportClick();
    void mnuBuildProjectClick();
    void mnuHalvernCheckForUpdatesClick();
    void tvProjectExplorerChange(QTreeWidgetItem* node);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void CreateDocks();
    void CreateClientArea();
    void LoadToolbarState();
    void SaveToolbarState();

    void FormShow();
    void FormActivate();
    void FormClose();
    void FormHide();

    // The editor settings' part of the window's start and end.
    void ApplyEditorSettings();
    void StoreEditorSettings();
    void AddToRecentProjects(const QString& entry);

    // The Tools, Project and web commands, and the updater's close request.
    void ConnectToolCommands();
    void StartCloseListener();
    // The save command without its "saved to" announcement.
    bool SaveProjectSilently();

    // Opens "TarnHelp.chm" where it exists, else the manual at the page of
    // the window in use (shell/help.cpp).
    void ApplicationHelp();
    // Opens the help file (shown to the user as file); says what to open by
    // hand when no program can show it.
    void OpenHelpFile(const QUrl& url, const QString& file, QWidget* window);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void HideDesignerBars();
    void ShowPage(PageKind kind);
    void ClosePage(PageKind kind);
    void ClosePagesExcept(PageKind keep);
    void SetHostPanelVisible(bool visible);
    void LoadFromRecentOrDrop(const QString& projectFile, bool checkDesignFiles);
    void FreePage(ProjectPage*& page);

    QAction* NewAction(const char* name, const QString& caption, const QString& hint = QString());

    // Program state.
    QString ProgramFolder_;
    std::function<void()> SearchWorkerStart_;
    ProgramIdentity Identity_;
    QStringList Arguments_;
    bool ShowSplash_ = true;
    TfrmSplashScreen* Splash_ = nullptr;
    std::unique_ptr<corvane::DataStore> DataStore_;
    std::unique_ptr<corvane::ProjectConfig> ProjectConfig_;
    std::array<ProjectPage*, 7> Pages_{};   // indexed by the non-designer kinds (Project in slot 5)
    ProjectPage* DesignWindow_ = nullptr;
    bool ExplorerChangeEnabled_ = true;
    bool AnnounceSave_ = true;
    bool NewProjectAtStart_ = true;
    bool FirstActivation_ = true;
    bool FirstShow_ = true;
    bool HelpRequested_ = false;
    bool Closing_ = false;
    int LongWork_ = 0;
    // The work that runs in the background, oldest first.
    std::vector<LongWork*> BackgroundWork_;
    void FinishBackgroundWork(bool runCompletion);
    bool Destroying_ = false;
    bool SettingsStored_ = false;
    TarnCloseListener* CloseListener_ = nullptr;
    QString PendingControlKind_;
    QString HelpFile_;

    // Widgets.
    QToolBar* MenuBar_ = nullptr;
    QToolBar* ToolBar_ = nullptr;
    QToolBar* ControlBar_ = nullptr;
    QToolBar* EditBar_ = nullptr;
    QToolBar* AlignBar_ = nullptr;
    QMenu* mnuEdit_ = nullptr;
    // The Properties dock's height while the designer shows, remembered.
    void FitPropertiesDock();
    void RememberPropertiesDock();
    QDockWidget* ProjectExplorer_ = nullptr;
    QDockWidget* tbObjProperties_ = nullptr;
    QTreeWidget* tvProjectExplorer_ = nullptr;
    QWidget* Panel1_ = nullptr;
    QWidget* Panel2_ = nullptr;
    QSplitter* Splitter1_ = nullptr;
    QWidget* Panel3_ = nullptr;
    QWidget* ClientArea_ = nullptr;
    QFrame* pnlHide_ = nullptr;
    QLabel* StatusText_ = nullptr;
    QMenu* TBPopupMenu1_ = nullptr;

    // Menus and items.
    QMenu* mnuFile_ = nullptr;
    QMenu* mnuRecentProjects_ = nullptr;
    QMenu* mnuView_ = nullptr;
    QMenu* mnuToolBars_ = nullptr;
    QMenu* mnuTools_ = nullptr;
    QMenu* mnuProject_ = nullptr;
    QMenu* mnuHelp_ = nullptr;
    QMenu* menuSubHalvernWeb_ = nullptr;
    QMenu* mnuBetaHelp_ = nullptr;
    QAction* mnuNewProject_ = nullptr;
    QAction* mnuOpenProject_ = nullptr;
    QAction* mnuSaveProject_ = nullptr;
    QAction* mnuCloseProject_ = nullptr;
    std::array<QAction*, 5> mnuRecentFile_{};
    QAction* mnuExit_ = nullptr;
    QAction* mnuToolBar_ = nullptr;
    QAction* mnuControls_ = nullptr;
    QAction* mnuDesign_ = nullptr;
    QAction* mnuPopUpLock2_ = nullptr;
    QAction* mnuProjectExplorer_ = nullptr;
    QAction* mnuGarnetsExport_ = nullptr;
    QAction* mnuBuildProject_ = nullptr;
    QAction* mnuPopUpToolBar_ = nullptr;
    QAction* mnuPopUpControls_ = nullptr;
    QAction* mnuPopUpDesign_ = nullptr;
    QAction* mnuPopUpLock_ = nullptr;
    QAction* ToolBttnNewProject_ = nullptr;
    QAction* ToolBttnOpenProject_ = nullptr;
    QAction* ToolBttnSaveProject_ = nullptr;
    QAction* ToolBttnProjectExplorer_ = nullptr;
    QAction* ToolBttnBuildProject_ = nullptr;
};

} // namespace corvane::tarn

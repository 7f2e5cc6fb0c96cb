#pragma once
// The user's preferences of the authoring program, kept between runs under
// the settings key (SettingsStore). Short-lived: create, Load, read or change,
// Save when something changed, free.
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;
class QWidget;

namespace corvane::tarn {

class EditorSettings {
public:
    static constexpr int MaxRecentFiles = 5;

    // defaultProjectFolder (the program gives its "Corvane Projects" folder,
    // documents_folder.h) is the default project path until a stored one is
    // loaded.
    explicit EditorSettings(const QString& defaultProjectFolder);

    // False (with the values read so far kept) when the key does not exist
    // or a placement value is missing or not a whole number. Shows nothing.
    bool Load();
    // Writes every value, creating the key. False when the store refused.
    bool Save();

    int GetLeft() const { return Left_; }
    int GetTop() const { return Top_; }
    int GetWidth() const { return Width_; }
    int GetHeight() const { return Height_; }
    bool GetMaximized() const { return Maximized_; }
    const QString& GetDefaultProjectPath() const { return DefaultProjectPath_; }
    bool GetShowNewProject() const { return ShowNewProject_; }
    const QString& GetDefaultLanguage() const { return DefaultLanguage_; }
    bool GetLockToolbars() const { return LockToolbars_; }

    void SetLeft(int v) { Left_ = v; }
    void SetTop(int v) { Top_ = v; }
    void SetWidth(int v) { Width_ = v; }
    void SetHeight(int v) { Height_ = v; }
    void SetMaximized(bool v) { Maximized_ = v; }
    void SetDefaultProjectPath(const QString& v) { DefaultProjectPath_ = v; }
    void SetShowNewProject(bool v) { ShowNewProject_ = v; }
    void SetDefaultLanguage(const QString& v) { DefaultLanguage_ = v; }
    void SetLockToolbars(bool v) { LockToolbars_ = v; }

    // Puts the entry (project folder + project name, no extension) at the top
    // of the recent list, dropping an entry equal to it without regard to
    // case, and keeps the first five.
    void AddRecentFile(const QString& entry);
    // Replaces the caller's list with the recent list, most recent first.
    void GetRecentFiles(QStringList& list) const;

private:
    int Left_ = 0;
    int Top_ = 0;
    int Width_ = 705;
    int Height_ = 496;
    bool Maximized_ = false;
    QString DefaultProjectPath_;
    QStringList RecentFiles_;
    bool ShowNewProject_ = true;
    QString DefaultLanguage_ = QStringLiteral("English");
    bool LockToolbars_ = false;
};

// The "&Recent Projects" submenu. CreateRecentFileItems adds its five items
// mnuRecentFile0..mnuRecentFile4 (captions "&1 RecentFile1".."&5 RecentFile5"
// until filled); choosing one calls onChosen with its entry, the caption
// without its leading "&n " (a "&" of the entry is doubled in the caption).
void CreateRecentFileItems(QMenu* mnuRecentProjects, const std::function<void(const QString& entry)>& onChosen);
// Fills the items from the settings' recent list: disabled submenu when the
// list is empty, otherwise one visible item "&n entry" per entry.
void RefreshRecentMenu(QMenu* mnuRecentProjects, const EditorSettings& settings);

// The main window's use of the settings when it is first shown: load them;
// when that succeeded hand over the start-up wizard switch and apply the
// toolbar lock; then place the window (0, 0, 705 x 496 when nothing loaded;
// "Maximized" is not applied) and fill the recent menu. Returns the load's
// result.
struct ShowSettingsHooks {
    std::function<void(bool showNewProject)> setNewProjectAtStart;
    std::function<void(bool locked)> applyToolbarLock;
};
bool ApplyEditorSettingsAtShow(QWidget* window, QMenu* mnuRecentProjects, const QString& defaultProjectFolder,
                               const ShowSettingsHooks& hooks);

// The main window's use of the settings when it is hidden for destruction:
// a maximised window only sets "Maximized"; otherwise "Left" is stored only
// when greater than 0 and "Top" only when the bottom edge plus 10 stays above
// the desktop's height. recentEntry (project folder + name, or empty when no
// project is open) joins the recent list. Returns the save's result.
bool StoreEditorSettingsAtHide(const QWidget* window, const QString& defaultProjectFolder, const QString& recentEntry,
                               bool toolbarsLocked);

} // namespace corvane::tarn

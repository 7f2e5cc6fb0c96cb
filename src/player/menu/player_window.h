#pragma once
// The menu window of the disc: paints the scene with GDI, places native
// controls (list box, tree view, read-only edits) where the file lists and
// the description boxes are, feeds input to the session and carries out the
// effects it returns.
#include "player/menu/event_log.h"
#include "player/menu/wide_text.h"
#include "player/menu/gdi_painter.h"
#include "core/player/menu_scene.h"
#include "core/player/menu_session.h"

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

namespace corvane::player {

class PlayerWindow {
public:
    PlayerWindow(const MenuDocument& doc, const DataStore& store, PlayerFiles files, const EventLog& log,
                 std::wstring programFolder);
    ~PlayerWindow();
    PlayerWindow(const PlayerWindow&) = delete;
    PlayerWindow& operator=(const PlayerWindow&) = delete;

    // Makes and shows the window; false when Windows refuses.
    bool Create(HINSTANCE instance, int show);
    // Runs the window's messages until it closes.
    int Run();

private:
    class Host : public PlayerHost {
    public:
        bool FileExists(const std::string& path) const override;
        bool HasProgramFor(const std::string& path) const override;
        const DiscPaths* paths = nullptr;
    };
    struct Child {
        HWND hwnd = nullptr;
        const FormComponent* component = nullptr;
        int control = -1; // index into the scene's controls
        COLORREF text = 0, back = 0;
        HBRUSH brush = nullptr;
        // Transparent, or with a background picture of its own: the rows and
        // text lie over what the scene paints there (the backdrop).
        bool seeThrough = false;
        HBRUSH backdrop = nullptr;
        std::vector<HTREEITEM> rows; // a tree's items by row
    };

    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    // A see-through control's own messages: what scrolls is drawn again
    // whole, so that its backdrop stays in place under the moved rows.
    static LRESULT CALLBACK SeeThroughProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR data);
    LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
    bool PreTranslate(const MSG& msg);

    void Rebuild();
    // The scene of the running menu at the window's DPI.
    void BuildScene();
    // A new DPI (the window moved to another monitor, or the scale changed):
    // the scene, the controls and their fonts, the window's shape.
    void ChangeDpi(int dpi, const RECT* suggested);
    // The window's size for the scene's client area at the window's DPI, its
    // corner kept.
    void SizeToScene();
    // The "control" lines of the scene's controls, and the "window" line of the
    // client area as Windows made it.
    void LogControls();
    void LogClientArea();
    // Puts the native controls where the scene has them, in its fonts.
    void PlaceChildren();
    // The backdrop brushes of the see-through controls, painted from the scene.
    void PaintBackdrops();
    // A row of a see-through list: its backdrop, the selection, the text.
    void DrawListRow(const Child& child, const DRAWITEMSTRUCT& item);
    void CreateChildren();
    void CreateMovies();
    void FillChildren();
    void SyncChildren();
    void ApplyFocus();
    // Logs "focus NAME" when the session's focus moved since the last line.
    void NoteFocus();
    void FitScrollBar(const Child& child);
    void Shape();
    void Paint();
    Child* ChildOf(HWND hwnd);
    Child* ChildOf(const FormComponent* component);
    static bool IsNative(const std::string& className);

    // Shows what the input changed and queues its effects.
    void Input(PlayerEffects effects);
    void PerformPending();
    // wideTarget, when given, stands for the effect's target.
    void Perform(const PlayerEffect& effect, const std::wstring& wideTarget = {});
    void LogAction(const FormComponent& control);
    void RunFile(const std::wstring& path);
    void Extract(const std::string& archive);
    // A failure shows the error icon, anything else the information icon.
    void Message(const std::wstring& text, bool failure = false);
    // Removes the extraction folders of earlier menus whose programs have
    // all ended.
    void SweepExtractions();
    // Keeps the handle of a program started from an extraction folder.
    void Track(const std::wstring& path, HANDLE process);
    bool Ask(const std::wstring& text);
    std::wstring Caption() const;

    const MenuDocument& doc_;
    const DataStore& store_;
    const EventLog& log_;
    std::wstring programFolder_;
    DiscPaths paths_;
    Host host_;
    FontCache fonts_;
    GdiTextMeasure measure_{fonts_};
    GdiPainter painter_{fonts_};
    std::unique_ptr<MenuSession> session_;
    MenuScene scene_;
    HWND hwnd_ = nullptr;
    HINSTANCE instance_ = nullptr;
    // The dots per inch of the window's monitor; the design's are DesignDpi.
    int dpi_ = DesignDpi;
    std::vector<Child> children_;
    std::vector<HWND> movies_;
    int lastSelected_ = -1;
    const FormComponent* loggedFocus_ = nullptr;
    bool syncing_ = false;
    bool closing_ = false;
    // The folders archives were extracted into, and the programs started
    // from them: a folder goes only once none of its programs runs.
    struct Started {
        std::wstring folder;
        HANDLE process = nullptr;
    };
    std::vector<std::wstring> tempFolders_;
    std::vector<Started> started_;
    PlayerEffects pending_;
};

} // namespace corvane::player

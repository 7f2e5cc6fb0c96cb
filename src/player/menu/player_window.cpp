/*
 * Shows a menu document as a Windows window and carries out what the user asks of it. A scene
 * built from the document at the current DPI drives painting, hit testing and the placing of the
 * real Windows controls, so a change of state or DPI rebuilds it first. Mouse, key and control
 * messages go to a MenuSession; the effects it returns pass through Input, which refreshes the
 * window and queues them, and a posted message later has Perform run them. Create must succeed
 * before Run pumps messages. Archives are extracted into temporary folders that the destructor, or
 * a later menu's sweep, removes once their programs have ended.
 */
#include "player/menu/player_window.h"

#include "player/archive/archive_extract.h"

#include "core/designer/disc_code_page.h"
#include "core/designer/form_classes.h"
#include "core/designer/menu_controls.h"
#include "core/util/file_util.h"

#include <commctrl.h>
#include <mmsystem.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <vfw.h>
#include <windowsx.h>
// The effect of that name, not the function.
#undef PlaySound


#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <fstream>

namespace corvane::player {

namespace {

constexpr wchar_t WindowClass[] = L"CorvaneMenuWindow";
constexpr UINT FirstChildId = 100;
constexpr UINT WM_PERFORM_EFFECTS = WM_APP + 1;

// A component without an Options property reads as having each option off; Has is asked first, so
// HasElement is reached just for a property that exists.
bool Opt(const FormComponent& c, const char* element) { return c.Has("Options") && c.HasElement("Options", element); }

// ---- dots per inch -----------------------------------------------------------
// The functions of newer Windows are looked up at run time: the player runs
// on older Windows too, which know only the screen's one DPI.

template <typename Proc>
Proc User32(const char* name)
{
    // The module handle is looked up, not loaded, as user32 is already in a process with windows.
    // The result is null where this Windows lacks the function, so callers must test it before
    // calling. The step through void* lets one function pointer type be cast to another without a
    // compiler warning.
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

int ScreenDpi()
{
    // The DPI is later used as a divisor, in the MulDiv calls of the mouse handler, so a missing
    // DC or a zero reading falls back to DesignDpi instead of passing zero on.
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : DesignDpi;
}

int WindowDpi(HWND hwnd)
{
    using GetDpiForWindowProc = UINT(WINAPI*)(HWND);
    // Looked up once per process and kept, null included. A zero answer means Windows did not
    // accept the window handle, and the screen's DPI serves instead.
    static const auto getDpiForWindow = User32<GetDpiForWindowProc>("GetDpiForWindow");
    if (getDpiForWindow)
        if (const UINT dpi = getDpiForWindow(hwnd); dpi > 0)
            return int(dpi);
    return ScreenDpi();
}

// The window's rectangle around a client area, with the frame of that DPI.
void AdjustForDpi(RECT& rc, DWORD style, int dpi)
{
    using AdjustProc = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjust = User32<AdjustProc>("AdjustWindowRectExForDpi");
    // The older call is used both where the newer function does not exist and where it fails. The
    // order of the two tests matters: the pointer may be null.
    if (!adjust || !adjust(&rc, style, FALSE, 0, UINT(dpi)))
        AdjustWindowRectEx(&rc, style, FALSE, 0);
}

// The system's reason for a failure, as one line. Its texts may hold inserts
// ("Bad EXE format for %1."): %1 names the subject (the file or address the
// failure is about); the system never fills them for us, and any other insert
// is left out rather than shown raw.
std::wstring SystemReason(DWORD code, const std::wstring& subject)
{
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system makes the buffer and writes its address into text, hence the
    // odd cast; the buffer must go back through LocalFree. IGNORE_INSERTS leaves marks such as %1
    // in the text for the loop below, since no arguments are passed here.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const std::wstring raw = text ? text : L"";
    if (text)
        LocalFree(text);
    std::wstring reason;
    // With the subject C:\a.exe, the text "%1 is not valid." followed by a line break becomes
    // "C:\a.exe is not valid.": the mark at i = 0 is replaced, the rest is copied, and the
    // trimming after the loop takes off the line break and the full stop.
    for (size_t i = 0; i < raw.size(); ++i) {
        // A percent sign that is the last character has nothing after it to look at and is copied
        // as it stands.
        if (raw[i] != L'%' || i + 1 >= raw.size()) {
            reason += raw[i];
        } else if (raw[i + 1] == L'%') {
            reason += L'%';
            ++i;
        } else if (raw[i + 1] >= L'1' && raw[i + 1] <= L'9') {
            // The end runs over all the digits, so that %12 is taken as one insert. For %1!s! at i
            // it stops at i + 2, finds the closing mark at i + 4 and ends at i + 5; a format with
            // no closing mark is left in the text.
            size_t end = i + 1;
            while (end < raw.size() && raw[end] >= L'0' && raw[end] <= L'9')
                ++end;
            // A printf-style format may follow the number: %1!s!.
            if (end < raw.size() && raw[end] == L'!') {
                const size_t close = raw.find(L'!', end + 1);
                if (close != std::wstring::npos)
                    end = close + 1;
            }
            if (raw.compare(i, 2, L"%1") == 0 && (i + 2 == raw.size() || raw[i + 2] < L'0' || raw[i + 2] > L'9'))
                reason += subject.empty() ? std::wstring(L"the file") : subject;
            // One less than the end, because the loop's own increment moves on to the first
            // character after the insert.
            i = end - 1;
        } else {
            reason += raw[i];
        }
    }
    // Callers put the reason inside a sentence and add their own full stop, so the system's
    // closing one has to go, with its line break.
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L' ' ||
                               reason.back() == L'.'))
        reason.pop_back();
    // A code the system has no text for leaves nothing, so code 12345 would give "error 12345".
    // The result is therefore not empty, and a message always names some reason.
    if (reason.empty())
        reason = L"error " + std::to_wstring(code);
    return reason;
}

// ---- extraction folders ------------------------------------------------------
// Each extraction folder "%TEMP%\CorvaneMenu-<pid>-<tick>" has a note beside
// it, "<folder>.run", made before the folder: one line "<pid> <start time>"
// for the menu that made it and for every program started from it. A folder
// is removed when the menu closes and none of its programs still runs;
// otherwise it stays, and a later menu removes it once they have all ended.

constexpr wchar_t ExtractionPrefix[] = L"CorvaneMenu-";

// Identifies a process by its number and creation time together, since Windows gives numbers out
// again after a process ends. The text made here is what StampRuns compares, so both must build it
// the same way.
std::wstring ProcessStamp(HANDLE process)
{
    FILETIME created{}, exited{}, kernel{}, user{};
    GetProcessTimes(process, &created, &exited, &kernel, &user);
    // The two halves make one 64-bit number: a high part of 1 and a low part of 2 give 4294967298.
    // The cast comes before the shift, as a 32-bit value cannot be shifted by 32.
    const unsigned long long start = (unsigned long long)created.dwHighDateTime << 32 | created.dwLowDateTime;
    return std::to_wstring(GetProcessId(process)) + L" " + std::to_wstring(start);
}

void AppendStamp(const std::wstring& note, HANDLE process)
{
    const std::string line = Narrow(ProcessStamp(process)) + "\r\n";
    // FILE_APPEND_DATA adds at the end, so earlier stamps stay, and OPEN_ALWAYS makes the note at
    // its first line. Sharing for reading lets another menu's sweep look at the note while this
    // one has it open.
    HANDLE file = CreateFileW(note.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, line.data(), DWORD(line.size()), &written, nullptr);
    CloseHandle(file);
}

// Whether the process of a note's line still runs (the same process: its
// number may have been given to another since).
bool StampRuns(const std::string& line)
{
    unsigned long pid = 0;
    unsigned long long start = 0;
    // A line that does not hold two numbers counts as a process that has ended. The carriage
    // return left by getline does no harm, as scanning stops after the second number.
    if (std::sscanf(line.c_str(), "%lu %llu", &pid, &start) != 2)
        return false;
    // The wait below needs SYNCHRONIZE, and reading the creation time needs the query right.
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return false;
    // A process that has ended can still be opened while someone holds a handle to it, so the wait
    // with a zero timeout tells whether it runs. The stamp is then made afresh from the handle: a
    // new process with the old number has another start time and does not match.
    const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT &&
                      ProcessStamp(process) == std::to_wstring(pid) + L" " + std::to_wstring(start);
    CloseHandle(process);
    return runs;
}

bool AnyStampRuns(const std::wstring& note)
{
    // A note that is missing or empty gives no lines and so the answer false, which the sweep
    // takes as leave to remove the folder.
    std::ifstream in(std::filesystem::path(note), std::ios::binary);
    std::string line;
    while (std::getline(in, line))
        if (StampRuns(line))
            return true;
    return false;
}

void RemoveExtraction(const std::wstring& folder)
{
    // The forms that take an error code are used because this runs in the destructor, where an
    // exception from the file system must not get out. The note is deleted after the folder is
    // seen to be gone, so a folder that could be removed just in part keeps its stamps beside it.
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(folder), ec);
    if (!std::filesystem::exists(std::filesystem::path(folder), ec))
        DeleteFileW((folder + L".run").c_str());
}

// CR LF line breaks, as an edit box wants them.
std::wstring EditText(const std::string& bytes, int codePage)
{
    std::wstring text;
    // Dropping each CR and putting one before each LF brings both styles to the same result:
    // "a\r\nb" and "a\nb" both end as "a\r\nb", without a doubled CR. A CR with no LF after it
    // disappears.
    for (wchar_t c : WidenDisc(bytes, codePage)) {
        if (c == L'\r')
            continue;
        if (c == L'\n')
            text += L'\r';
        text += c;
    }
    return text;
}

// Adds nodes depth first, numbering them through the shared row counter. Two categories, the first
// with two entries, get the rows 0, 1, 2 and 3, with the second category at 3. The session's
// TreeRowEntries is indexed with the same numbers, so the order of insertion here must stay the
// same as the order there.
void Append(std::vector<TreeNodeData> const& nodes, HWND tree, HTREEITEM parent, int& row,
            std::vector<HTREEITEM>& rows, int codePage)
{
    for (const TreeNodeData& node : nodes) {
        const std::wstring text = WidenDisc(node.text, codePage);
        TVINSERTSTRUCTW insert{};
        insert.hParent = parent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        // The tree copies the text during the insert, so the local string may end with this pass;
        // the cast is needed because the structure also serves calls that write to the text.
        insert.item.pszText = const_cast<wchar_t*>(text.c_str());
        // The row number travels with the item and comes back in the selection notice, where it is
        // handed to SelectRow.
        insert.item.lParam = row++;
        HTREEITEM item = TreeView_InsertItem(tree, &insert);
        // Stored even if the insert failed and the handle is null, so that the index into rows
        // stays equal to the row number.
        rows.push_back(item);
        Append(node.children, tree, item, row, rows, codePage);
        // After the children are in, because a tree item without children cannot be expanded.
        if (!node.children.empty())
            TreeView_Expand(tree, item, TVE_EXPAND);
    }
}

} // namespace

bool PlayerWindow::Host::FileExists(const std::string& path) const
{
    // Until paths is set the name is widened directly, without being resolved. A folder of that
    // name does not count as a file.
    const DWORD attributes = GetFileAttributesW((paths ? paths->Path(path) : Widen(path)).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PlayerWindow::Host::HasProgramFor(const std::string& path) const
{
    // Decides by the extension alone and does not look whether the file exists. Program extensions
    // are answered at once; for the others Windows is asked which program opens them.
    const std::wstring name = paths ? paths->Path(path) : Widen(path);
    const wchar_t* extension = PathFindExtensionW(name.c_str());
    if (!extension || !*extension)
        return false;
    if (_wcsicmp(extension, L".exe") == 0 || _wcsicmp(extension, L".com") == 0 || _wcsicmp(extension, L".bat") == 0)
        return true;
    wchar_t program[MAX_PATH];
    DWORD size = MAX_PATH;
    // IGNOREUNKNOWN keeps Windows from answering with the entry it has for unknown file types,
    // which would make each extension look as if it had a program.
    return SUCCEEDED(AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_EXECUTABLE, extension, L"open", program,
                                       &size));
}

PlayerWindow::PlayerWindow(const MenuDocument& doc, const DataStore& store, PlayerFiles files, const EventLog& log,
                           std::wstring programFolder)
    : doc_(doc), store_(store), log_(log), programFolder_(std::move(programFolder)),
      paths_(files.discFolder, files.dataFolder, DiscCodePage(doc))
{
    // The host must have its paths before the session is made, as the session is given the host
    // and may ask it about files. The folders in files were already read by the initialiser of
    // paths_, so files can be moved away here.
    host_.paths = &paths_;
    session_ = std::make_unique<MenuSession>(doc_, store_, std::move(files), host_, measure_);
    BuildScene();
    // Set from the start state, so the first Rebuild logs a selection just when it differs from
    // the one the session began with.
    lastSelected_ = session_->Selected();
}

PlayerWindow::~PlayerWindow()
{
    // Brushes belong to this object and not to the controls that paint with them, so destroying
    // the windows does not free them.
    for (Child& child : children_) {
        if (child.brush)
            DeleteObject(child.brush);
        if (child.backdrop)
            DeleteObject(child.backdrop);
    }
    // Stops a sound that is still playing, one that loops included.
    PlaySoundW(nullptr, nullptr, 0);
    // The folders archives were extracted into, but for those a program
    // started from them still uses (an installer reading its data).
    for (const std::wstring& folder : tempFolders_) {
        // A wait with a zero timeout that times out means the program still runs. This needs the
        // handles kept by Track, which is why they are closed after the folders have been dealt
        // with. A kept folder also keeps its note for a later sweep.
        const bool inUse = std::any_of(started_.begin(), started_.end(), [&folder](const Started& s) {
            return s.folder == folder && WaitForSingleObject(s.process, 0) == WAIT_TIMEOUT;
        });
        if (inUse)
            log_.Write({L"keep", folder});
        else
            RemoveExtraction(folder);
    }
    for (const Started& s : started_)
        CloseHandle(s.process);
}

void PlayerWindow::SweepExtractions()
{
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    // A result above MAX_PATH is the size the buffer would have needed, and the buffer then holds
    // no path.
    if (n == 0 || n > MAX_PATH)
        return;
    // The path ends with a backslash, so names can be added to it directly, here and in Extract.
    const std::wstring folder(temp, n);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + ExtractionPrefix + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    // The names are gathered first and the search closed before the first removal, so the listing
    // is not changed while it is being read.
    std::vector<std::wstring> folders;
    do {
        // The notes match the same pattern and are passed over because they are files. A link to a
        // folder is passed over as well: an extraction folder is made as a plain directory.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            folders.push_back(folder + found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    for (const std::wstring& f : folders) {
        // A menu still open, or a program of the folder's still running,
        // keeps it.
        if (AnyStampRuns(f + L".run")) {
            log_.Write({L"sweep", f, L"kept"});
            continue;
        }
        RemoveExtraction(f);
        log_.Write({L"sweep", f, L"removed"});
    }
}

void PlayerWindow::Track(const std::wstring& path, HANDLE process)
{
    // Takes over the process handle: it goes into started_ for the destructor to close, or is
    // closed below when the program lies in none of the folders. Comparing ignores case, as
    // Windows paths do. The backslash test keeps a folder ending in -500 from claiming a program
    // in one ending in -5001, where the next character is 1.
    for (const std::wstring& folder : tempFolders_)
        if (path.size() > folder.size() && _wcsnicmp(path.c_str(), folder.c_str(), folder.size()) == 0 &&
            path[folder.size()] == L'\\') {
            AppendStamp(folder + L".run", process);
            started_.push_back({folder, process});
            return;
        }
    CloseHandle(process);
}

std::wstring PlayerWindow::Caption() const
{
    // Also the title of the message boxes, so an untitled menu still gets a readable one.
    const std::wstring title = WidenFormText(scene_.window.title);
    return title.empty() ? std::wstring(L"Menu") : title;
}

bool PlayerWindow::IsNative(const std::string& className)
{
    // The classes named here become real Windows controls laid over the scene. All others are
    // painted, take their clicks through the main window and get their focus frame from Paint.
    return className == "TKyListBox" || className == "TKyTreeView" || className == "TKyEdit" ||
           className == "TKyMemo";
}

bool PlayerWindow::Create(HINSTANCE instance, int show)
{
    instance_ = instance;
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // With this style the second press of a quick pair arrives as WM_LBUTTONDBLCLK, which Handle
    // treats like a plain press so that fast clicking loses no click.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.lpszClassName = WindowClass;
    RegisterClassExW(&wc);

    // The menu keeps its designed size on a denser screen: the scene at the
    // screen's DPI, and again at the window's monitor's once it is made.
    dpi_ = ScreenDpi();
    BuildScene();
    const SceneWindow& w = scene_.window;
    // A shaped window gets no frame even if a caption is asked for, since its outline is cut from
    // the skin.
    const bool framed = w.showCaption && w.borderStyle != "bsNone" && !w.shaped;
    // WS_CLIPCHILDREN keeps the scene from being drawn over the list, tree, edit and movie
    // windows. A popup has no caption to drag, which the WM_NCHITTEST case makes up for.
    const DWORD style = WS_CLIPCHILDREN | (framed ? (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX) : WS_POPUP);
    RECT rc{0, 0, std::max(1, w.client.w), std::max(1, w.client.h)};
    AdjustForDpi(rc, style, dpi_);
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Centres the window in the work area: 800 pixels in 1920 start at 560. A window wider than
    // the area would give a negative offset, which becomes 0, so its top left corner and title bar
    // stay in reach.
    const int x = work.left + std::max(0, int((work.right - work.left - width) / 2));
    const int y = work.top + std::max(0, int((work.bottom - work.top - height) / 2));
    // Proc receives this pointer in WM_NCCREATE and sets hwnd_ there, because Handle already uses
    // it for messages that come before this call returns.
    hwnd_ = CreateWindowExW(0, WindowClass, Caption().c_str(), style, x, y, width, height, nullptr, nullptr, instance,
                            this);
    if (!hwnd_)
        return false;
    // The window may have opened on a monitor with another DPI than the one assumed. This is
    // settled before the children and movies are made, so they are created at their final places.
    if (const int monitorDpi = WindowDpi(hwnd_); monitorDpi != dpi_) {
        dpi_ = monitorDpi;
        BuildScene();
        SizeToScene();
    }
    // The children come after the scene has its final scale, because their places and fonts are
    // taken from it; Shape comes after the window has its final size, which it reads back.
    CreateChildren();
    CreateMovies();
    Shape();
    log_.Write({L"dpi", std::to_wstring(dpi_)});
    LogControls();
    // The texts as Windows holds them: the title bar's, and each caption as
    // the painter hands it to GDI.
    wchar_t title[512] = {};
    GetWindowTextW(hwnd_, title, int(std::size(title)));
    log_.Write({L"title", title});
    for (const SceneControl& c : scene_.controls)
        if (c.component && c.component->Has("Caption"))
            log_.Write({L"caption", Widen(c.name), WidenFormText(c.component->Caption())});
    // The size each caption takes in its font as drawn (a wrapped one within
    // its width): whether the text fits its control at this DPI.
    for (const SceneControl& c : scene_.controls) {
        if (!c.component || !c.component->Has("Caption") || c.component->Caption().empty())
            continue;
        // The control's own range of items is searched for a text equal to its caption. If several
        // match, the last one is measured.
        const SceneItem* caption = nullptr;
        for (int i = c.firstItem; i < c.endItem; ++i)
            if (scene_.items[size_t(i)].kind == SceneItem::Text && scene_.items[size_t(i)].text == c.component->Caption())
                caption = &scene_.items[size_t(i)];
        if (caption) {
            const SIZE size = painter_.TextSize(*caption);
            log_.Write({L"text", Widen(c.name), std::to_wstring(size.cx), std::to_wstring(size.cy)});
        }
    }
    // Shown after the children are filled and the shape is cut, so the user does not see the
    // window being put together.
    ShowWindow(hwnd_, show);
    ApplyFocus();
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    LogClientArea();
    log_.Write({L"ready"});
    // What earlier menus extracted and could not remove then.
    SweepExtractions();
    // What the start calls for, such as a sound, is queued here and carried out once Run pumps
    // messages.
    Input(session_->Start());
    // The trees start at their top: selecting the first entry must not
    // scroll its category out of view. Then each tree's first visible row.
    for (Child& child : children_)
        if (child.component->ClassName() == "TKyTreeView") {
            if (HTREEITEM root = TreeView_GetRoot(child.hwnd)) {
                // This scrolls the root to the top without changing the selection. The next step
                // scrolls down again just when the selected row would otherwise be out of view.
                TreeView_SelectSetFirstVisible(child.hwnd, root);
                if (HTREEITEM selected = TreeView_GetSelection(child.hwnd))
                    TreeView_EnsureVisible(child.hwnd, selected);
            }
            // A null row gives an empty text, so an empty tree can still be logged.
            auto textOf = [&child](HTREEITEM row) {
                wchar_t text[260] = {};
                TVITEMW item{};
                item.mask = TVIF_TEXT;
                item.hItem = row;
                item.pszText = text;
                item.cchTextMax = 260;
                if (row)
                    TreeView_GetItem(child.hwnd, &item);
                return std::wstring(text);
            };
            log_.Write({L"treetop", Widen(child.component->Name()), textOf(TreeView_GetFirstVisible(child.hwnd)),
                        textOf(TreeView_GetRoot(child.hwnd))});
        }
    return true;
}

void PlayerWindow::CreateChildren()
{
    for (size_t i = 0; i < scene_.controls.size(); ++i) {
        const SceneControl& sc = scene_.controls[i];
        // A control without area gets no window, so children_ can be shorter than the list of
        // controls; code that needs a child must look it up.
        if (!IsNative(sc.className) || sc.rect.Empty())
            continue;
        const FormComponent& c = *sc.component;
        // The window paints the border (flat or sunken, as designed); the
        // control fills what lies inside it.
        const int edge = Opt(c, "ocFlatBorder") ? 1 : 2;
        const SceneRect inside = sc.rect.Adjusted(edge, edge, -edge, -edge);
        if (inside.Empty())
            continue;
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        const DWORD exStyle = 0;
        const wchar_t* cls = L"EDIT";
        const std::string align = c.GetString("TextAlign");
        if (sc.className == "TKyListBox") {
            cls = L"LISTBOX";
            style |= WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
        } else if (sc.className == "TKyTreeView") {
            cls = WC_TREEVIEWW;
            style |= TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
        } else {
            // Read-only, so the text can be selected and copied but not changed. Windows asks for
            // the colours of such a box with WM_CTLCOLORSTATIC, which Handle therefore answers
            // too.
            style |= ES_READONLY | (align == "taRightJustify" ? ES_RIGHT : align == "taCenter" ? ES_CENTER : ES_LEFT);
            style |= sc.className == "TKyMemo" ? (ES_MULTILINE | WS_VSCROLL | ES_AUTOVSCROLL) : ES_AUTOHSCROLL;
        }
        Child child;
        child.component = &c;
        // An index and not a pointer, because each rebuild replaces the scene. It relies on the
        // new scene listing the controls in the same order as the one the child was made from.
        child.control = int(i);
        const bool hasPicture = Opt(c, "ocPaintWallpaper") && c.Value("Wallpaper.Data") &&
                                !c.Value("Wallpaper.Data")->text.empty();
        // A tree stays opaque in any case. For an owner-drawn list LBS_HASSTRINGS is needed as
        // well: without it the list would keep just the pointers it is given, and DrawListRow
        // could not ask it for the row's text.
        child.seeThrough = sc.className != "TKyTreeView" && (Opt(c, "ocPaintTransparently") || hasPicture);
        // A see-through list draws its own rows, over the backdrop.
        if (child.seeThrough && sc.className == "TKyListBox")
            style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
        // The number keeps each child distinct, starting at 100, but messages are matched to
        // children by window handle and not by this number.
        child.hwnd = CreateWindowExW(exStyle, cls, L"", style, inside.x, inside.y, inside.w, inside.h, hwnd_,
                                     reinterpret_cast<HMENU>(UINT_PTR(FirstChildId + children_.size())), instance_,
                                     nullptr);
        if (!child.hwnd)
            continue;
        const FontInfo font = c.EffectiveFont();
        child.text = ToColorRef(ColorToRgb(font.color));
        child.back = ToColorRef(c.Has("Color") ? ColorToRgb(c.GetColor("Color")) : 0xFFFFFF);
        child.brush = CreateSolidBrush(child.back);
        if (sc.className == "TKyTreeView") {
            TreeView_SetBkColor(child.hwnd, child.back);
            TreeView_SetTextColor(child.hwnd, child.text);
        }
        // SeeThroughProc repaints the whole control after a scroll, and takes itself off with the
        // same number when the window is destroyed.
        if (child.seeThrough)
            SetWindowSubclass(child.hwnd, SeeThroughProc, 1, DWORD_PTR(this));
        // From here on ChildOf finds the control. What it sent to the parent while being created
        // was left to the default handling.
        children_.push_back(std::move(child));
    }
    // The order matters: fonts and row heights first, then the rows, then the selection, which
    // needs rows to point at.
    PlaceChildren();
    FillChildren();
    SyncChildren();
}

void PlayerWindow::PlaceChildren()
{
    // Needs scene_ to be built already for the present dpi_, both when the children are made and
    // after a change of DPI.
    for (Child& child : children_) {
        const SceneControl& sc = scene_.controls[size_t(child.control)];
        const FormComponent& c = *child.component;
        // The border stays the painter's (one or two pixels at any DPI).
        const int edge = Opt(c, "ocFlatBorder") ? 1 : 2;
        const SceneRect inside = sc.rect.Adjusted(edge, edge, -edge, -edge);
        SetWindowPos(child.hwnd, nullptr, inside.x, inside.y, std::max(0, inside.w), std::max(0, inside.h),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // The control's font and rows at the window's DPI, as the painter
        // draws the scene's texts.
        const SceneFont font = ScaledFont(SceneFontOf(c.EffectiveFont()), dpi_);
        // A control does not take over the font it is sent. The handle stays with fonts_ and must
        // last as long as the control uses it; DrawListRow reads it back from the list.
        SendMessageW(child.hwnd, WM_SETFONT, WPARAM(fonts_.Get(font)), TRUE);
        int row = 0;
        if (sc.className == "TKyTreeView") {
            row = ScaledLength(TreeRowHeight(c), dpi_);
            TreeView_SetItemHeight(child.hwnd, row);
        } else if (sc.className == "TKyListBox") {
            row = ScaledLength(ListRowHeight(c), dpi_);
            SendMessageW(child.hwnd, LB_SETITEMHEIGHT, 0, row);
        } else if (sc.className == "TKyMemo") {
            FitScrollBar(child);
        }
        // The font's size, its cell height as GDI gives it, and the row
        // height (0 for a description box), so a test can tell that text fits.
        log_.Write({L"font", Widen(c.Name()), std::to_wstring(font.pixelSize), std::to_wstring(measure_.Height(font)),
                    std::to_wstring(row)});
    }
    // Last, because the backdrops are cut from the scene at the controls' new places and sizes.
    PaintBackdrops();
}

void PlayerWindow::PaintBackdrops()
{
    for (Child& child : children_) {
        if (!child.seeThrough)
            continue;
        const SceneControl& sc = scene_.controls[size_t(child.control)];
        const int edge = Opt(*child.component, "ocFlatBorder") ? 1 : 2;
        const SceneRect inside = sc.rect.Adjusted(edge, edge, -edge, -edge);
        // Reset to null as well as deleted, so that if no new one is made below, the colour
        // handler and DrawListRow fall back to the solid brush and not to a deleted one.
        if (child.backdrop) {
            DeleteObject(child.backdrop);
            child.backdrop = nullptr;
        }
        if (inside.Empty())
            continue;
        // The scene under the control and the control's own background, in
        // the control's coordinates.
        HDC screen = GetDC(hwnd_);
        HDC mem = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, inside.w, inside.h);
        if (mem && bitmap) {
            HGDIOBJ old = SelectObject(mem, bitmap);
            // Moves the scene so that the control's corner falls on the bitmap's corner: with the
            // control at 40, 60, the scene's point 45, 70 lands on pixel 5, 10.
            SetViewportOrgEx(mem, -inside.x, -inside.y, nullptr);
            const RECT area{inside.x, inside.y, inside.x + inside.w, inside.y + inside.h};
            // Painting stops at the control's backgroundEnd, so the items after it, which the real
            // control stands in for, do not show through behind its text.
            painter_.Paint(mem, scene_, area, {}, size_t(sc.backgroundEnd));
            // The bitmap must be out of the DC before it is deleted, since GDI does not delete one
            // that is still selected.
            SelectObject(mem, old);
            child.backdrop = CreatePatternBrush(bitmap);
        }
        if (bitmap)
            DeleteObject(bitmap); // the brush keeps its own copy
        if (mem)
            DeleteDC(mem);
        ReleaseDC(hwnd_, screen);
        InvalidateRect(child.hwnd, nullptr, TRUE);
    }
}

void PlayerWindow::DrawListRow(const Child& child, const DRAWITEMSTRUCT& item)
{
    HDC dc = item.hDC;
    RECT rc = item.rcItem;
    // The whole row is filled first, because the text is drawn transparently and would otherwise
    // lie over what the row showed before.
    FillRect(dc, &rc, child.backdrop ? child.backdrop : child.brush);
    // An empty list with the focus asks for row -1. It has no text, so just the background and the
    // focus frame are drawn.
    if (item.itemID != UINT(-1)) {
        const bool selected = item.itemState & ODS_SELECTED;
        if (selected) {
            HBRUSH highlight = CreateSolidBrush(ToColorRef(SceneColors::Highlight));
            FillRect(dc, &rc, highlight);
            DeleteObject(highlight);
        }
        const int length = int(SendMessageW(item.hwndItem, LB_GETTEXTLEN, item.itemID, 0));
        // One character more than the length, for the closing null that LB_GETTEXT writes; the
        // resize takes it off again. An error comes back as -1 and is treated as an empty text.
        std::wstring text(size_t(std::max(0, length)) + 1, L'\0');
        if (length > 0)
            SendMessageW(item.hwndItem, LB_GETTEXT, item.itemID, LPARAM(text.data()));
        text.resize(size_t(std::max(0, length)));
        HGDIOBJ oldFont = SelectObject(dc, HFONT(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, selected ? ToColorRef(SceneColors::HighlightText) : child.text);
        // Where the scene puts a row's text: three pixels in from the edge.
        RECT textRect{rc.left + ScaledLength(3, dpi_), rc.top, rc.right, rc.bottom};
        DrawTextW(dc, text.c_str(), int(text.size()), &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
        SelectObject(dc, oldFont);
    }
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(dc, &rc);
}

LRESULT CALLBACK PlayerWindow::SeeThroughProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR)
{
    // The control handles the message first, so the repaint is asked for after any scrolling is
    // done. Keys and timers repaint whether or not they scrolled, which costs a redraw but leaves
    // no shifted backdrop behind.
    const LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_TIMER:
    case WM_SETTEXT:
    case EM_SCROLL:
    case EM_LINESCROLL:
    case EM_SCROLLCARET:
    case LB_SETTOPINDEX:
    case LB_SETCURSEL:
        // The system scrolls by moving pixels: the backdrop moved with them.
        InvalidateRect(hwnd, nullptr, TRUE);
        break;
    case WM_NCDESTROY:
        // A subclass has to be taken off before its window is gone, and this is the last message
        // the window gets.
        RemoveWindowSubclass(hwnd, SeeThroughProc, 1);
        break;
    default:
        break;
    }
    return result;
}

void PlayerWindow::BuildScene()
{
    // Laid out in the design's pixels from the document and the session's state, then scaled as a
    // whole, so each rectangle read from scene_ elsewhere is in the window's pixels. The old scene
    // is replaced: references into its controls or items do not outlast this call.
    scene_ = MenuScene::Build(doc_, measure_, SceneOptions{false, false}, session_.get());
    ScaleScene(scene_, dpi_);
}

void PlayerWindow::SizeToScene()
{
    const DWORD style = DWORD(GetWindowLongW(hwnd_, GWL_STYLE));
    // The sides are kept at 1 or more, as in Create, and the frame is added outside the client
    // area, so that the scene fits the inside exactly.
    RECT rc{0, 0, std::max(1, scene_.window.client.w), std::max(1, scene_.window.client.h)};
    AdjustForDpi(rc, style, dpi_);
    SetWindowPos(hwnd_, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlayerWindow::LogControls()
{
    for (const SceneControl& c : scene_.controls)
        log_.Write({L"control", Widen(c.name), Widen(c.className), std::to_wstring(c.rect.x), std::to_wstring(c.rect.y),
                    std::to_wstring(c.rect.w), std::to_wstring(c.rect.h)});
}

void PlayerWindow::LogClientArea()
{
    // The client area as Windows made it.
    POINT origin{0, 0};
    ClientToScreen(hwnd_, &origin);
    RECT client{};
    GetClientRect(hwnd_, &client);
    log_.Write({L"window", std::to_wstring(origin.x), std::to_wstring(origin.y), std::to_wstring(client.right),
                std::to_wstring(client.bottom)});
}

void PlayerWindow::ChangeDpi(int dpi, const RECT* suggested)
{
    if (dpi <= 0)
        return;
    // The scene must follow dpi_ before the rest is moved, since each step below takes its sizes
    // from it.
    dpi_ = dpi;
    BuildScene();
    PlaceChildren();
    for (size_t i = 0, m = 0; i < scene_.controls.size() && m < movies_.size(); ++i) {
        const SceneControl& sc = scene_.controls[i];
        if (sc.className == "TActiveMovie" && !sc.rect.Empty())
            SetWindowPos(movies_[m++], nullptr, sc.rect.x, sc.rect.y, sc.rect.w, sc.rect.h,
                         SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (suggested) {
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SizeToScene();
    }
    // After the window has its new size: a rounded region is measured from the window, and a skin
    // is cut at its scaled size.
    Shape();
    // The layout at the new DPI, then the line that says the change is done.
    LogControls();
    LogClientArea();
    log_.Write({L"dpi", std::to_wstring(dpi_)});
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void PlayerWindow::CreateMovies()
{
    for (const SceneControl& sc : scene_.controls) {
        if (sc.className != "TActiveMovie" || sc.rect.Empty())
            continue;
        const FormComponent& c = *sc.component;
        // The menu file's name is Unicode: found and opened by its wide name.
        const std::wstring path = WidenFormText(session_->ResolveFormFile(c.GetString("FileName")));
        // A movie without a name, one that does not exist, or a folder gets no window, and the
        // scene's painting of that place stays in view.
        const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        DWORD style = WS_CHILD | WS_VISIBLE | MCIWNDF_NOMENU | MCIWNDF_NOERRORDLG | MCIWNDF_NOAUTOSIZEWINDOW |
                      MCIWNDF_NOAUTOSIZEMOVIE;
        if (!c.GetBool("ShowControls"))
            style |= MCIWNDF_NOPLAYBAR;
        HWND movie = MCIWndCreateW(hwnd_, instance_, style, path.c_str());
        if (!movie)
            continue;
        SetWindowPos(movie, nullptr, sc.rect.x, sc.rect.y, sc.rect.w, sc.rect.h, SWP_NOZORDER | SWP_NOACTIVATE);
        // The picture fills the control above the play bar.
        RECT client{};
        GetClientRect(movie, &client);
        // The play bar is taken to be the movie window's first child. With a client height of 240
        // and a bar of 28, the picture gets 212; without a bar it gets the full height.
        if (c.GetBool("ShowControls")) {
            RECT bar{};
            if (HWND playbar = FindWindowExW(movie, nullptr, nullptr, nullptr); playbar && GetWindowRect(playbar, &bar))
                client.bottom -= bar.bottom - bar.top;
        }
        if (client.bottom > client.top)
            MCIWndPutDest(movie, &client);
        if (c.GetBool("Loop"))
            MCIWndSetRepeat(movie, TRUE);
        if (c.GetBool("AutoStart"))
            MCIWndPlay(movie);
        movies_.push_back(movie);
    }
}

void PlayerWindow::FillChildren()
{
    // Emptying and filling a control makes it send selection notices. While this is set, the
    // WM_COMMAND and WM_NOTIFY cases ignore them; otherwise they would reach the session as the
    // user's choices.
    syncing_ = true;
    for (Child& child : children_) {
        const std::string& cls = child.component->ClassName();
        if (cls != "TKyListBox" && cls != "TKyTreeView")
            continue;
        // Thousands of rows go in without a redraw (and, in a tree, without
        // its layout worked out again) after each one. The message may also
        // show or hide the control: a hidden one stays hidden.
        const bool visible = (GetWindowLongW(child.hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
        SendMessageW(child.hwnd, WM_SETREDRAW, FALSE, 0);
        if (cls == "TKyListBox") {
            SendMessageW(child.hwnd, LB_RESETCONTENT, 0, 0);
            const auto& rows = session_->ListRows();
            // Reserves memory in one go, 64 bytes a row, so 1000 rows ask for 64000. It is no
            // limit: longer texts still go in.
            SendMessageW(child.hwnd, LB_INITSTORAGE, WPARAM(rows.size()), LPARAM(rows.size() * 64));
            for (const std::string& row : rows)
                SendMessageW(child.hwnd, LB_ADDSTRING, 0, LPARAM(WidenDisc(row, paths_.CodePage()).c_str()));
        } else {
            TreeView_DeleteAllItems(child.hwnd);
            // The old handles mean nothing once the items are deleted, and the row index must
            // start again at 0 together with the counter.
            child.rows.clear();
            int row = 0;
            Append(session_->Tree(), child.hwnd, TVI_ROOT, row, child.rows, paths_.CodePage());
        }
        SendMessageW(child.hwnd, WM_SETREDRAW, TRUE, 0);
        if (!visible)
            ShowWindow(child.hwnd, SW_HIDE);
        InvalidateRect(child.hwnd, nullptr, TRUE);
    }
    syncing_ = false;
}

void PlayerWindow::SyncChildren()
{
    // Setting a selection in code must not come back as a choice by the user, so notices are
    // ignored here as in FillChildren.
    syncing_ = true;
    const int selected = session_->Selected();
    for (Child& child : children_) {
        const FormComponent& c = *child.component;
        const std::string& cls = c.ClassName();
        if (cls == "TKyListBox") {
            // Left alone if it already matches, so the list does not redraw or scroll on each
            // refresh. A selection of -1 clears the list's own.
            if (int(SendMessageW(child.hwnd, LB_GETCURSEL, 0, 0)) != selected)
                SendMessageW(child.hwnd, LB_SETCURSEL, WPARAM(selected), 0);
        } else if (cls == "TKyTreeView") {
            const std::vector<int>& rows = session_->TreeRowEntries();
            HTREEITEM wanted = nullptr;
            // Rows that stand for no entry hold a negative number, so without the test of selected
            // a state with nothing chosen could match a category. The second bound covers rows the
            // tree does not have.
            for (size_t r = 0; r < rows.size() && r < child.rows.size(); ++r)
                if (selected >= 0 && rows[r] == selected)
                    wanted = child.rows[r];
            HTREEITEM current = TreeView_GetSelection(child.hwnd);
            // A category stays selected until an entry is chosen.
            if (wanted && wanted != current)
                TreeView_SelectItem(child.hwnd, wanted);
        } else {
            // This runs after each input, and setting an edit box's text takes it back to its
            // first line. Comparing first keeps the reader's place in a long description until
            // another text is due.
            const std::wstring text = EditText(session_->ShownText(c), paths_.CodePage());
            const int length = GetWindowTextLengthW(child.hwnd);
            // Room for the closing null, which the resize then removes so that the comparison sees
            // just the text.
            std::wstring shown(size_t(length) + 1, L'\0');
            GetWindowTextW(child.hwnd, shown.data(), length + 1);
            shown.resize(size_t(length));
            if (shown != text) {
                SetWindowTextW(child.hwnd, text.c_str());
                if (cls == "TKyMemo")
                    FitScrollBar(child);
            }
        }
    }
    syncing_ = false;
}

void PlayerWindow::FitScrollBar(const Child& child)
{
    // A long description scrolls; one that fits shows no scroll bar, as designed.
    const int lineHeight = std::max(1, measure_.Height(ScaledFont(SceneFontOf(child.component->EffectiveFont()), dpi_)));
    const auto fits = [&] {
        RECT r{};
        SendMessageW(child.hwnd, EM_GETRECT, 0, LPARAM(&r));
        const int lines = int(SendMessageW(child.hwnd, EM_GETLINECOUNT, 0, 0));
        return lines * lineHeight <= r.bottom - r.top;
    };
    // The bar is hidden before measuring, because it narrows the text area and so changes where
    // lines wrap. With lines of 16 pixels, 12 lines need 192; in a box of 180 the bar comes back,
    // in one of 200 it stays away.
    ShowScrollBar(child.hwnd, SB_VERT, FALSE);
    if (!fits())
        ShowScrollBar(child.hwnd, SB_VERT, TRUE);
}

void PlayerWindow::Shape()
{
    const SceneWindow& w = scene_.window;
    RECT window{};
    GetWindowRect(hwnd_, &window);
    POINT origin{0, 0};
    ClientToScreen(hwnd_, &origin);
    // A window region counts from the window's corner and the skin's pixels from the client
    // area's, so the runs below are shifted by the difference.
    const int dx = origin.x - window.left, dy = origin.y - window.top;
    HRGN region = nullptr;
    if (w.shaped && w.skinImage >= 0 && size_t(w.skinImage) < scene_.images.size()) {
        // The skin's pixels of every colour but the transparent one.
        const GdiPicture* skin = painter_.Picture(scene_.images[size_t(w.skinImage)]);
        // A skin is the window's size; one far beyond any screen is not cut.
        // At another DPI the skin is cut at its scaled size; the pixels are
        // stretched without smoothing, so that the cut colour stays exact.
        const int width = skin ? ScaledLength(skin->width, dpi_) : 0;
        const int height = skin ? ScaledLength(skin->height, dpi_) : 0;
        // Multiplied in 64 bits, so that large sides cannot overflow before the comparison. Beyond
        // the limit no region is made.
        if (skin && width > 0 && height > 0 && int64_t(width) * height <= 4096 * 4096) {
            BITMAPINFO bi{};
            // The negative height asks for rows from the top down, so row y of the buffer is row y
            // of the window. At 32 bits a pixel the rows need no padding, and the buffer can be
            // read as a plain array.
            bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
            std::vector<uint32_t> pixels(size_t(width) * size_t(height));
            HDC screen = GetDC(nullptr);
            bool read = false;
            if (width == skin->width && height == skin->height) {
                read = GetDIBits(screen, skin->bitmap, 0, UINT(height), pixels.data(), &bi, DIB_RGB_COLORS) > 0;
            } else {
                void* bits = nullptr;
                HBITMAP scaled = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
                HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
                if (scaled && bits && from && to) {
                    HGDIOBJ oldFrom = SelectObject(from, skin->bitmap);
                    HGDIOBJ oldTo = SelectObject(to, scaled);
                    SetStretchBltMode(to, COLORONCOLOR);
                    read = StretchBlt(to, 0, 0, width, height, from, 0, 0, skin->width, skin->height, SRCCOPY);
                    // GDI may hold drawing calls back, so they must be carried out before the
                    // bitmap's memory is read directly.
                    GdiFlush();
                    if (read)
                        std::copy_n(static_cast<const uint32_t*>(bits), pixels.size(), pixels.data());
                    SelectObject(to, oldTo);
                    SelectObject(from, oldFrom);
                }
                if (from)
                    DeleteDC(from);
                if (to)
                    DeleteDC(to);
                if (scaled)
                    DeleteObject(scaled);
            }
            ReleaseDC(nullptr, screen);
            if (read) {
                region = CreateRectRgn(0, 0, 0, 0);
                // The top byte of a pixel holds no colour, so it is masked off on both sides of
                // the comparison.
                const uint32_t cut = w.transparentColor & 0xFFFFFF;
                for (int y = 0; y < height; ++y) {
                    const uint32_t* line = pixels.data() + size_t(y) * size_t(width);
                    // Each row is cut into runs of kept pixels. With c for the cut colour and k
                    // for others, the row c c k k c k skips to 2, runs to 4, skips to 5 and runs
                    // to 6, giving 2 to 4 and 5 to 6. A row ending in the cut colour leaves x
                    // equal to start, and no run is added.
                    for (int x = 0; x < width;) {
                        while (x < width && (line[x] & 0xFFFFFF) == cut)
                            ++x;
                        const int start = x;
                        while (x < width && (line[x] & 0xFFFFFF) != cut)
                            ++x;
                        if (x > start) {
                            HRGN run = CreateRectRgn(dx + start, dy + y, dx + x, dy + y + 1);
                            CombineRgn(region, region, run, RGN_OR);
                            DeleteObject(run);
                        }
                    }
                }
            }
        }
    } else if (w.rounded) {
        // The call takes the corner's full width and height, hence twice the radius. The extra
        // pixel on the right and below is there because the region leaves out its last column and
        // row.
        const int d = ScaledLength(WindowCornerRadius * 2, dpi_);
        region = CreateRoundRectRgn(0, 0, window.right - window.left + 1, window.bottom - window.top + 1, d, d);
    }
    if (region)
        SetWindowRgn(hwnd_, region, FALSE); // the window owns the region now
}

void PlayerWindow::Rebuild()
{
    // Called after each input, as the session may have changed what is shown. The scene comes
    // first, then the real controls are brought in line, and the log gets a line just for a
    // selection or focus that changed.
    BuildScene();
    SyncChildren();
    const int selected = session_->Selected();
    if (selected != lastSelected_) {
        lastSelected_ = selected;
        const ApplicationRecord* record = session_->SelectedRecord();
        log_.Write({L"select", std::to_wstring(selected),
                    record ? WidenDisc(record->GetTitle(), paths_.CodePage()) : std::wstring()});
    }
    NoteFocus();
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void PlayerWindow::NoteFocus()
{
    // The last logged control is remembered, so callers may call this freely and a focus that did
    // not move adds no line.
    const FormComponent* focus = session_->Focus();
    if (focus == loggedFocus_)
        return;
    loggedFocus_ = focus;
    log_.Write({L"focus", focus ? Widen(focus->Name()) : std::wstring()});
}

PlayerWindow::Child* PlayerWindow::ChildOf(HWND hwnd)
{
    for (Child& child : children_)
        if (child.hwnd == hwnd)
            return &child;
    return nullptr;
}

PlayerWindow::Child* PlayerWindow::ChildOf(const FormComponent* component)
{
    for (Child& child : children_)
        if (child.component == component)
            return &child;
    return nullptr;
}

void PlayerWindow::ApplyFocus()
{
    // Painted controls have no window of their own, so for them the main window takes the keyboard
    // and the session knows which one is meant. The comparison avoids setting a focus that is
    // already there.
    const Child* child = ChildOf(session_->Focus());
    HWND target = child ? child->hwnd : hwnd_;
    if (GetFocus() != target)
        SetFocus(target);
    NoteFocus();
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void PlayerWindow::Paint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int w = client.right, h = client.bottom;
    // Drawn off screen first, so a change of selection does not flicker.
    HDC mem = CreateCompatibleDC(dc);
    // As large as the whole client area, so the scene can be painted without shifting it, though
    // just the part that needs repainting is copied to the screen. The sides are at least 1
    // because a minimised window has a client area of 0.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, std::max(1, w), std::max(1, h));
    HGDIOBJ old = SelectObject(mem, bitmap);
    painter_.Paint(mem, scene_, ps.rcPaint);
    // The focused painted control (a button or a link) shows a dotted frame.
    if (GetFocus() == hwnd_)
        if (const FormComponent* focus = session_->Focus(); focus && !IsNative(focus->ClassName()))
            if (int i = scene_.FindControl(*focus); i >= 0) {
                const SceneRect r = FocusFrame(scene_.controls[size_t(i)].rect);
                if (!r.Empty()) {
                    const RECT rc{r.x, r.y, r.x + r.w, r.y + r.h};
                    SetTextColor(mem, RGB(0, 0, 0));
                    SetBkColor(mem, RGB(255, 255, 255));
                    DrawFocusRect(mem, &rc);
                }
            }
    BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left, ps.rcPaint.bottom - ps.rcPaint.top,
           mem, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
    // The bitmap has to be put out of the DC before it can be deleted.
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    EndPaint(hwnd_, &ps);
}

// ---- input ------------------------------------------------------------------

void PlayerWindow::LogAction(const FormComponent& control)
{
    log_.Write({L"action", Widen(control.Name()), std::to_wstring(control.GetInt("DoAction"))});
}

void PlayerWindow::Input(PlayerEffects effects)
{
    // Done even when there are no effects: the input may have changed the selection or the focus
    // all the same.
    Rebuild();
    if (effects.empty())
        return;
    // Carried out once the input handler has returned: a message box never
    // runs its loop inside a mouse or key handler.
    pending_.insert(pending_.end(), std::make_move_iterator(effects.begin()), std::make_move_iterator(effects.end()));
    // Posted once for each call. If two calls come before the first message is handled, that
    // message carries out the effects of both and the second finds the list empty.
    PostMessageW(hwnd_, WM_PERFORM_EFFECTS, 0, 0);
}

void PlayerWindow::PerformPending()
{
    PlayerEffects effects;
    // Taken out of pending_ first, because an effect can add new ones: an extraction calls Input
    // with what is to follow. Those get a message of their own, and this loop's list does not
    // change under it.
    effects.swap(pending_);
    for (const PlayerEffect& e : effects) {
        // After an Exit or a close the effects that are left are dropped.
        if (closing_)
            break;
        Perform(e);
    }
}

bool PlayerWindow::PreTranslate(const MSG& msg)
{
    // True tells Run that the message is dealt with and must not be dispatched; messages for
    // windows outside this one are left alone.
    if (!(msg.hwnd == hwnd_ || IsChild(hwnd_, msg.hwnd)))
        return false;
    // Alt and the underlined letter of a button or a link act as its click.
    if (msg.message == WM_SYSKEYDOWN && ((msg.wParam >= 'A' && msg.wParam <= 'Z') || (msg.wParam >= '0' && msg.wParam <= '9')))
        if (const FormComponent* c = session_->MnemonicControl(char32_t(msg.wParam))) {
            // The focus moves before the click, as it would with the mouse. A letter that no
            // control claims goes on to Windows' own handling of Alt.
            session_->SetFocus(*c);
            ApplyFocus();
            LogAction(*c);
            Input(session_->Click(*c));
            return true;
        }
    if (msg.message != WM_KEYDOWN)
        return false;
    // The keys that scroll a long description go to its edit box; the line
    // it shows first afterwards is logged.
    if (const Child* child = ChildOf(msg.hwnd); child && child->component->ClassName() == "TKyMemo")
        if (msg.wParam == VK_UP || msg.wParam == VK_DOWN || msg.wParam == VK_PRIOR || msg.wParam == VK_NEXT ||
            msg.wParam == VK_HOME || msg.wParam == VK_END) {
            // Dispatched here and not by Run, so that the line read next is the one after the
            // scroll; the true below keeps Run from dispatching it again.
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            log_.Write({L"scroll", Widen(child->component->Name()),
                        std::to_wstring(SendMessageW(child->hwnd, EM_GETFIRSTVISIBLELINE, 0, 0))});
            return true;
        }
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (msg.wParam) {
    case VK_TAB:
        // The session picks the next control, and ApplyFocus then moves the Windows focus to
        // match, from a painted control to a real one or back. This must come before dispatching,
        // or the focused list would get the Tab.
        Input(session_->Key(shift ? PlayerKey::BackTab : PlayerKey::Tab));
        ApplyFocus();
        return true;
    case VK_RETURN:
        // For the main window itself the answer is false, and Enter goes on to WM_KEYDOWN in
        // Handle, which logs the action of the focused button too.
        if (msg.hwnd != hwnd_) {
            // Enter in a list or a tree runs the selected entry.
            if (const Child* child = ChildOf(msg.hwnd))
                session_->SetFocus(*child->component);
            Input(session_->Key(PlayerKey::Enter));
            return true;
        }
        return false;
    case VK_ESCAPE:
        Input(session_->Key(PlayerKey::Escape));
        return true;
    default:
        return false;
    }
}

int PlayerWindow::Run()
{
    MSG msg;
    // WM_QUIT gives 0 and an error gives -1, and both end the loop; a plain test for non-zero
    // would keep going on the error. The result is the exit code given to PostQuitMessage.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (PreTranslate(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return int(msg.wParam);
}

LRESULT CALLBACK PlayerWindow::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // Messages that come before WM_NCCREATE find no object here and get the default handling.
    PlayerWindow* self = reinterpret_cast<PlayerWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_NCCREATE) {
        self = static_cast<PlayerWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(self));
        self->hwnd_ = hwnd;
    }
    return self ? self->Handle(msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT PlayerWindow::Handle(UINT msg, WPARAM wp, LPARAM lp)
{
    // A case that returns has answered the message; one that breaks leaves it to DefWindowProcW at
    // the end.
    switch (msg) {
    case WM_ERASEBKGND:
        // Says the background is erased without drawing it, since Paint covers the whole area
        // anyway; erasing first would flicker.
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The dotted frame of a painted control shows just while this window has the focus, so
        // both gaining and losing it need a repaint.
        InvalidateRect(hwnd_, nullptr, FALSE);
        return 0;
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
        if (const Child* child = ChildOf(reinterpret_cast<HWND>(lp))) {
            HDC dc = reinterpret_cast<HDC>(wp);
            SetTextColor(dc, child->text);
            SetBkColor(dc, child->back);
            // If the backdrop could not be made, the control is drawn with its plain colour.
            if (child->seeThrough && child->backdrop) {
                // The text over the backdrop, which starts at the control's corner.
                SetBkMode(dc, TRANSPARENT);
                SetBrushOrgEx(dc, 0, 0, nullptr);
                return LRESULT(child->backdrop);
            }
            return LRESULT(child->brush);
        }
        break;
    case WM_DRAWITEM:
        if (const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp); item && item->CtlType == ODT_LISTBOX)
            if (const Child* child = ChildOf(item->hwndItem)) {
                DrawListRow(*child, *item);
                return TRUE;
            }
        break;
    case WM_SETCURSOR:
        if (reinterpret_cast<HWND>(wp) == hwnd_ && LOWORD(lp) == HTCLIENT) {
            POINT pt;
            GetCursorPos(&pt);
            ScreenToClient(hwnd_, &pt);
            const int i = scene_.ControlAt(pt.x, pt.y);
            const bool hand = i >= 0 && MenuSession::IsClickable(*scene_.controls[size_t(i)].component);
            // Set on each mouse move over the client area. Real controls come here with their own
            // handle in wp and choose their own cursor.
            SetCursor(LoadCursorW(nullptr, hand ? IDC_HAND : IDC_ARROW));
            return TRUE;
        }
        break;
    case WM_NCHITTEST: {
        // A window without a title bar moves by a drag on any place that is
        // no control a click acts on.
        const LRESULT hit = DefWindowProcW(hwnd_, msg, wp, lp);
        if (hit != HTCLIENT || (GetWindowLongW(hwnd_, GWL_STYLE) & WS_CAPTION))
            return hit;
        // This message gives screen coordinates, unlike the button messages below. They are
        // signed, as a monitor to the left of the main one has negative positions.
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        ScreenToClient(hwnd_, &p);
        const int i = scene_.ControlAt(p.x, p.y);
        if (i >= 0 && MenuSession::IsClickable(*scene_.controls[size_t(i)].component))
            return hit;
        // Windows then moves the window itself. A press on such a place arrives as a title bar
        // message and does not reach WM_LBUTTONDOWN.
        return HTCAPTION;
    }
    case WM_EXITSIZEMOVE: {
        RECT r{};
        GetWindowRect(hwnd_, &r);
        log_.Write({L"moved", std::to_wstring(r.left), std::to_wstring(r.top)});
        return 0;
    }
    case WM_NCLBUTTONDBLCLK:
        // No maximising by a double-click on a window that has no title bar.
        if (wp == HTCAPTION && !(GetWindowLongW(hwnd_, GWL_STYLE) & WS_CAPTION))
            return 0;
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
        const int i = scene_.ControlAt(x, y);
        const FormComponent* c = i >= 0 ? scene_.controls[size_t(i)].component : nullptr;
        // With the capture the release reaches this window even if the mouse has left it, so the
        // session hears of the end of each press.
        SetCapture(hwnd_);
        // Copied before the session is told, because Input replaces the scene. The offsets below
        // are scaled back: at one and a half times DesignDpi, 30 pixels from the control's corner
        // become 20.
        const SceneRect at = i >= 0 ? scene_.controls[size_t(i)].rect : SceneRect{};
        // The session works in the design's pixels.
        Input(session_->Press(c, MulDiv(x - at.x, DesignDpi, dpi_), MulDiv(y - at.y, DesignDpi, dpi_)));
        if (c && MenuSession::IsClickable(*c)) {
            NoteFocus();
            SetFocus(hwnd_);
            InvalidateRect(hwnd_, nullptr, FALSE);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        ReleaseCapture();
        const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
        const int i = scene_.ControlAt(x, y);
        // The session decides from the control under the mouse now and the one pressed before
        // whether a click is due; null means there is none.
        if (const FormComponent* due = session_->Release(i >= 0 ? scene_.controls[size_t(i)].component : nullptr)) {
            LogAction(*due);
            Input(session_->Click(*due));
        }
        return 0;
    }
    case WM_KEYDOWN: {
        // Reached when the main window has the keyboard. Tab and Escape are missing because
        // PreTranslate has already taken them.
        static const std::pair<WPARAM, PlayerKey> keys[] = {
            {VK_RETURN, PlayerKey::Enter}, {VK_SPACE, PlayerKey::Space}, {VK_UP, PlayerKey::Up},
            {VK_DOWN, PlayerKey::Down},    {VK_PRIOR, PlayerKey::PageUp}, {VK_NEXT, PlayerKey::PageDown},
            {VK_HOME, PlayerKey::Home},    {VK_END, PlayerKey::End}};
        for (const auto& [vk, key] : keys)
            if (wp == vk) {
                // Read before the key is handled, since the key itself may change the focus.
                const FormComponent* focus = session_->Focus();
                if (focus && MenuSession::IsClickable(*focus) && (key == PlayerKey::Enter || key == PlayerKey::Space))
                    LogAction(*focus);
                Input(session_->Key(key));
                return 0;
            }
        break;
    }
    case WM_COMMAND: {
        Child* child = ChildOf(reinterpret_cast<HWND>(lp));
        // Changes made by FillChildren and SyncChildren raise the same notices as the user and are
        // passed over here.
        if (!child || syncing_)
            break;
        const UINT code = HIWORD(wp);
        if (code == LBN_SETFOCUS || code == EN_SETFOCUS) {
            // A click into a list or a description box: Tab goes on from there.
            session_->SetFocus(*child->component);
            NoteFocus();
            InvalidateRect(hwnd_, nullptr, FALSE);
        } else if (code == LBN_SELCHANGE) {
            const int row = int(SendMessageW(child->hwnd, LB_GETCURSEL, 0, 0));
            if (row >= 0)
                Input(session_->SelectRow(*child->component, row));
        } else if (code == LBN_DBLCLK) {
            // The first click of the pair has already sent LBN_SELCHANGE, so the session's
            // selection is the row that was double-clicked.
            Input(session_->RunEntry(session_->Selected()));
        }
        return 0;
    }
    case WM_NOTIFY: {
        const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lp);
        Child* child = ChildOf(hdr->hwndFrom);
        // Handled before the test of syncing_, because the tree may draw itself while it is being
        // brought in line and needs its colours then too.
        if (child && hdr->code == NM_CUSTOMDRAW && child->component->ClassName() == "TKyTreeView") {
            // The selected entry keeps the highlight colours when the tree
            // loses the focus, so it stays readable on any background.
            NMTVCUSTOMDRAW* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(lp);
            // Without this answer the tree would not ask again for each item, and the stage below
            // would not be reached.
            if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
                return CDRF_NOTIFYITEMDRAW;
            if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT &&
                reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec) == TreeView_GetSelection(child->hwnd)) {
                draw->clrText = ToColorRef(SceneColors::HighlightText);
                draw->clrTextBk = ToColorRef(SceneColors::Highlight);
            }
            return CDRF_DODEFAULT;
        }
        if (!child || syncing_)
            break;
        if (hdr->code == NM_SETFOCUS) {
            session_->SetFocus(*child->component);
            NoteFocus();
            InvalidateRect(hwnd_, nullptr, FALSE);
        } else if (hdr->code == TVN_SELCHANGEDW) {
            // The row number was stored with the item by Append. A null item means that nothing is
            // selected any more, and the session is not told.
            const NMTREEVIEWW* tv = reinterpret_cast<const NMTREEVIEWW*>(lp);
            if (tv->itemNew.hItem)
                Input(session_->SelectRow(*child->component, int(tv->itemNew.lParam)));
        } else if (hdr->code == NM_DBLCLK) {
            // If the handle is not found, the index is the length of the child's own list and
            // falls outside rows of the same length. A category has a negative entry and runs
            // nothing; the tree opens or closes it by itself.
            HTREEITEM item = TreeView_GetSelection(child->hwnd);
            const auto it = std::find(child->rows.begin(), child->rows.end(), item);
            const std::vector<int>& rows = session_->TreeRowEntries();
            const size_t row = size_t(it - child->rows.begin());
            if (item && row < rows.size() && rows[row] >= 0)
                Input(session_->RunEntry(rows[row]));
        }
        return 0;
    }
    case WM_DPICHANGED:
        // Another monitor or another scale: Windows suggests the window's
        // new place and size.
        ChangeDpi(LOWORD(wp), reinterpret_cast<const RECT*>(lp));
        return 0;
    case WM_PERFORM_EFFECTS:
        PerformPending();
        return 0;
    case WM_CLOSE:
        // Set before the window goes, so that PerformPending carries out no more effects on a
        // window being destroyed.
        closing_ = true;
        DestroyWindow(hwnd_);
        return 0;
    case WM_DESTROY:
        // Closed here, while the movie windows still exist: a parent gets WM_DESTROY before its
        // children do. The message posted below then ends Run.
        for (HWND movie : movies_)
            MCIWndDestroy(movie);
        movies_.clear();
        log_.Write({L"exit"});
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

// ---- effects ----------------------------------------------------------------

void PlayerWindow::Message(const std::wstring& text, bool failure)
{
    // With the log on, the text goes there and no box opens, so a scripted run does not stop to
    // wait for a click.
    if (log_.Enabled()) {
        log_.Write({L"message", text, failure ? L"error" : L"information"});
        return;
    }
    MessageBoxW(hwnd_, text.c_str(), Caption().c_str(), MB_OK | (failure ? MB_ICONERROR : MB_ICONINFORMATION));
}

bool PlayerWindow::Ask(const std::wstring& text)
{
    if (log_.Enabled()) {
        // Scripted runs never block on a question; they count as No.
        log_.Write({L"message", text});
        return false;
    }
    return MessageBoxW(hwnd_, text.c_str(), Caption().c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void PlayerWindow::RunFile(const std::wstring& path)
{
    // The program starts in its own folder, so that files it looks for by relative name are found
    // beside it.
    const std::wstring folder = std::filesystem::path(path).parent_path().wstring();
    SetLastError(0);
    // The started program's handle is kept: its extraction folder must stay
    // while it runs.
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // NOCLOSEPROCESS asks for a handle that this code must close, which Track sees to. NO_UI keeps
    // Windows from showing an error box of its own, as the failure is reported below.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.hwnd = hwnd_;
    info.lpFile = path.c_str();
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = SW_SHOWNORMAL;
    const bool ok = ShellExecuteExW(&info);
    const INT_PTR result = INT_PTR(info.hInstApp);
    if (ok) {
        log_.Write({L"run", path, L"ok"});
        // A document may open in a program that is already running, and then there is no handle
        // even though the call succeeded.
        if (info.hProcess)
            Track(path, info.hProcess);
        return;
    }
    DWORD code = GetLastError();
    // If no error code was set, the older result is used. Its small values for a missing file (2),
    // a missing path (3) and refused access (5) are the same as the system's codes, but the one
    // for no associated program is not and is translated.
    if (code == 0)
        code = result == SE_ERR_NOASSOC ? ERROR_NO_ASSOCIATION : DWORD(result);
    const std::wstring reason = SystemReason(code, path);
    log_.Write({L"run", path, reason});
    Message(L"Unable to open " + path + L": " + reason + L".", true);
}

void PlayerWindow::Extract(const std::string& archive)
{
    const std::wstring archivePath = paths_.Path(archive);
    // A fresh folder under %TEMP%, removed when the menu closes.
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    std::wstring folder;
    // Each try adds one to the tick count and so asks for another name, up to 100 times. A failed
    // GetTempPathW skips the loop and leaves folder empty.
    for (int attempt = 0; n > 0 && n <= MAX_PATH && attempt < 100; ++attempt) {
        std::wstring candidate = std::wstring(temp, n) + ExtractionPrefix + std::to_wstring(GetCurrentProcessId()) +
                                 L"-" + std::to_wstring(GetTickCount() + attempt);
        // The note first: a sweep by another menu never takes a folder
        // whose maker still runs.
        AppendStamp(candidate + L".run", GetCurrentProcess());
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            folder = candidate;
            break;
        }
        DeleteFileW((candidate + L".run").c_str());
    }
    if (folder.empty()) {
        const std::wstring reason = SystemReason(GetLastError(), std::wstring(temp, n));
        log_.Write({L"extract", archivePath, L"", reason});
        Message(L"Unable to make a temporary folder: " + reason + L".", true);
        return;
    }
    // Noted before the extraction starts, so that a folder filled just in part by a failed one is
    // removed as well when the menu closes.
    tempFolders_.push_back(folder);
    const ExtractResult result = ExtractArchive(programFolder_, archivePath, folder);
    log_.Write({L"extract", archivePath, folder, result.ok ? std::wstring(L"ok") : result.message});
    if (!result.ok) {
        Message(result.message, true);
        return;
    }
    // The session picks the setup by byte names: names it cannot hold are
    // left to the folder window, and a temporary folder it cannot name opens
    // as it is.
    const std::string folderBytes = FolderBytes(folder + L"\\");
    if (folderBytes.empty()) {
        // The wide name is passed on beside an effect without a target, because the byte paths an
        // effect carries cannot hold this folder's name.
        Perform({PlayerEffect::Browse, {}, {}, false}, folder + L"\\");
        return;
    }
    std::vector<std::string> names;
    // A name is kept if it comes back the same after being narrowed and widened; any character
    // lost on the way would make the session ask for a file that does not exist.
    for (const std::wstring& name : result.files)
        if (std::string bytes = Narrow(name); Widen(bytes) == name)
            names.push_back(std::move(bytes));
    // What the session wants run next goes through the queue like any other input, and RunFile
    // then ties the started program to this folder through Track.
    Input(session_->AfterExtract(folderBytes, names));
}

void PlayerWindow::Perform(const PlayerEffect& e, const std::wstring& wideTarget)
{
    // Addresses and sounds come from the menu file (Unicode); the other
    // targets are the core's byte paths.
    const bool formText = e.kind == PlayerEffect::OpenUrl || e.kind == PlayerEffect::PlaySound;
    // A wide target given by the caller goes before the effect's own; Extract uses this for a
    // folder that has no byte name.
    const std::wstring target =
        !wideTarget.empty() ? wideTarget : formText ? WidenFormText(e.target) : paths_.Path(e.target);
    switch (e.kind) {
    case PlayerEffect::RunFile:
        RunFile(target);
        break;
    case PlayerEffect::RunViewer:
        if (Ask(paths_.Text(e.text)))
            RunFile(target);
        break;
    case PlayerEffect::Browse: {
        log_.Write({L"browse", target});
        const INT_PTR result = INT_PTR(ShellExecuteW(hwnd_, L"explore", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
        // This call reports success by a value above 32; anything up to that is a failure.
        if (result <= 32)
            Message(L"Unable to open the folder " + target + L": " + SystemReason(GetLastError(), target) + L".", true);
        break;
    }
    case PlayerEffect::OpenUrl: {
        log_.Write({L"url", target});
        const INT_PTR result = INT_PTR(ShellExecuteW(hwnd_, nullptr, target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
        if (result <= 32)
            Message(L"Unable to open " + target + L": " + SystemReason(GetLastError(), target) + L".", true);
        break;
    }
    case PlayerEffect::PlaySound:
        log_.Write({L"sound", target});
        // Played in the background, so the menu stays usable, and looping works just together with
        // that. NODEFAULT keeps Windows from playing its standard sound when the file is missing.
        PlaySoundW(target.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT | (e.repeat ? SND_LOOP : 0));
        break;
    case PlayerEffect::ExtractAndRun:
        Extract(e.target);
        break;
    case PlayerEffect::Exit:
        // Posted, so the window is destroyed after the present handler has returned. Setting
        // closing_ at once makes PerformPending drop the effects that come after this one.
        PostMessageW(hwnd_, WM_CLOSE, 0, 0);
        closing_ = true;
        break;
    case PlayerEffect::ShowMessage:
        Message(paths_.Text(e.text));
        break;
    }
}

} // namespace corvane::player

// "Menu.exe": the menu a disc shows when it is inserted. It reads
// "Data\Menu.cfg" and "Data\data.cdc" beside itself and runs the menu.
#include "player/menu/event_log.h"
#include "player/menu/wide_text.h"
#include "player/menu/player_window.h"

#include "core/player/menu_session.h"
#include "core/util/file_util.h"

#include <windows.h>
#include <objbase.h>

#include <cstdlib>
#include <string>

using namespace corvane;
using namespace corvane::player;

namespace {

std::wstring OwnFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// The menu draws itself at the DPI of the monitor it is on. The manifest
// says so to Windows 10 and 8.1; where the manifest's setting is not read,
// the process asks for it at run time with the newest call this Windows has
// (a call that fails because the manifest already decided changes nothing).
void BecomeDpiAware()
{
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    const auto find = [](HMODULE module, const char* name) {
        return module ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
    };
    using SetContextProc = BOOL(WINAPI*)(HANDLE);
    if (auto setContext = reinterpret_cast<SetContextProc>(find(user32, "SetProcessDpiAwarenessContext"))) {
        // Per monitor, version 2 (Windows 10 1703), else version 1.
        if (setContext(reinterpret_cast<HANDLE>(-4)) || setContext(reinterpret_cast<HANDLE>(-3)) ||
            GetLastError() == ERROR_ACCESS_DENIED)
            return;
    }
    // Windows 8.1: shcore's per-monitor awareness.
    // From the system folder only: never a library of that name on the disc.
    if (HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        using SetAwarenessProc = HRESULT(WINAPI*)(int);
        const auto setAwareness = reinterpret_cast<SetAwarenessProc>(find(shcore, "SetProcessDpiAwareness"));
        const HRESULT result = setAwareness ? setAwareness(2) : E_NOTIMPL;
        if (SUCCEEDED(result) || result == E_ACCESSDENIED)
            return;
    }
    // Vista and 7: the system's DPI.
    using SetAwareProc = BOOL(WINAPI*)();
    if (auto setAware = reinterpret_cast<SetAwareProc>(find(user32, "SetProcessDPIAware")))
        setAware();
}

} // namespace

// An exception that escapes is a fault of the player: end at once instead of
// linking the verbose handler, which brings the whole name demangler along.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
} // namespace __gnu_cxx

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    // Pictures are decoded and programs started through COM.
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    struct ComScope {
        bool on;
        ~ComScope()
        {
            if (on)
                CoUninitialize();
        }
    } comScope{com};
    BecomeDpiAware();
    EventLog log;
    const std::wstring folder = OwnFolder();
    MenuDocument doc;
    DataStore store;
    std::string message;
    if (!LoadDiscMenu(std::filesystem::path(folder + L"Data"), doc, store, message)) {
        if (log.Enabled()) {
            log.Write({L"message", Widen(message)});
            log.Write({L"exit"});
        } else {
            MessageBoxW(nullptr, Widen(message).c_str(), L"Menu", MB_OK | MB_ICONERROR);
        }
        return 1;
    }
    PlayerFiles files;
    files.disc = true;
    files.discFolder = FolderBytes(folder);
    if (files.discFolder.empty()) {
        const std::wstring text = L"This menu cannot run from the folder " + folder +
                                  L": copy the disc to a folder whose name uses Western letters only.";
        if (log.Enabled()) {
            log.Write({L"message", text});
            log.Write({L"exit"});
        } else {
            MessageBoxW(nullptr, text.c_str(), L"Menu", MB_OK | MB_ICONERROR);
        }
        return 1;
    }
    files.dataFolder = files.discFolder + "Data\\";
    // Escape closes the menu as Exit does: a window without a title bar has
    // no other key to end it.
    files.escapeCloses = true;
    // The entries' paths below the disc folder stay in the disc's code page:
    // DiscPaths widens them with it, so a Japanese CD path names its file on
    // every Windows.
    files.cdPathsAsDiscText = true;
    PlayerWindow window(doc, store, std::move(files), log, folder);
    if (!window.Create(instance, show))
        return 1;
    return window.Run();
}

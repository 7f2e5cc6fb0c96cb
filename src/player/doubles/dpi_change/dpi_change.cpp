// "dpi_change.exe NEW OLD": tells the running menu that its monitor's DPI
// went from OLD to NEW, as Windows does when the window moves to another
// monitor or the user changes the scale: WM_DPICHANGED with the new DPI and
// the window rectangle Windows suggests, the client area scaled by NEW/OLD
// with the top-left corner kept. The frame is the one the window has now
// (wine draws frames at one DPI; Windows would scale it too). Exit code 0
// once the menu has handled it, 1 when no menu window is there, 2 on bad
// arguments.
#include <windows.h>

#include <cwchar>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const int dpi = argc == 3 ? int(std::wcstol(argv[1], nullptr, 10)) : 0;
    const int old = argc == 3 ? int(std::wcstol(argv[2], nullptr, 10)) : 0;
    if (dpi <= 0 || old <= 0)
        return 2;
    HWND menu = FindWindowW(L"CorvaneMenuWindow", nullptr);
    if (!menu)
        return 1;
    RECT client{}, window{};
    GetClientRect(menu, &client);
    GetWindowRect(menu, &window);
    const int frameWidth = (window.right - window.left) - client.right;
    const int frameHeight = (window.bottom - window.top) - client.bottom;
    const RECT suggested{window.left, window.top, window.left + MulDiv(client.right, dpi, old) + frameWidth,
                         window.top + MulDiv(client.bottom, dpi, old) + frameHeight};
    // The rectangle must be in the menu's memory, as the one Windows hands
    // over is: a message between processes carries only the pointer.
    DWORD processId = 0;
    GetWindowThreadProcessId(menu, &processId);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
    if (!process)
        return 1;
    void* remote = VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    SIZE_T written = 0;
    const bool put = remote && WriteProcessMemory(process, remote, &suggested, sizeof suggested, &written) &&
                     written == sizeof suggested;
    if (put)
        SendMessageW(menu, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), LPARAM(remote));
    if (remote)
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return put ? 0 : 1;
}

// "bare_window.exe": the least a menu window does to show itself, for
// timing. With the menu's manifest (common controls 6, the same DPI
// awareness) it registers a class, creates and shows a window of the Classic
// menu's size, and when the window has painted its first frame writes "ready"
// to the file CORVANE_PLAYER_LOG names, as "Menu.exe" does. The time from its
// start to that line is what the system costs before a menu does any work of
// its own (bench/player_start.sh prints both).
#include <windows.h>

#include <cstdlib>

namespace {

void WriteReady()
{
    const wchar_t* log = _wgetenv(L"CORVANE_PLAYER_LOG");
    if (!log || !*log)
        return;
    HANDLE file = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, "ready\r\n", 7, &written, nullptr);
    CloseHandle(file);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    static bool painted = false;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        FillRect(dc, &paint.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
        TextOutW(dc, 8, 8, L"Menu", 4);
        EndPaint(window, &paint);
        if (!painted) {
            painted = true;
            WriteReady();
        }
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.lpszClassName = L"CorvaneBareWindow";
    RegisterClassW(&windowClass);
    RECT frame{0, 0, 540, 390};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowW(L"CorvaneBareWindow", L"Menu", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

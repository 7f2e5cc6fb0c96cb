/*
 * Reads the log file's path from the environment once, at construction, then opens, appends to and
 * closes that file on each write.
 */
#include "player/menu/event_log.h"

#include "player/menu/wide_text.h"

#include <windows.h>

namespace corvane::player {

EventLog::EventLog()
{
    wchar_t buffer[MAX_PATH * 2];
    const DWORD n = GetEnvironmentVariableW(L"CORVANE_PLAYER_LOG", buffer, DWORD(std::size(buffer)));
    // A value too long for the buffer returns the size needed, so logging stays off instead of
    // using a cut path.
    if (n > 0 && n < std::size(buffer))
        file_.assign(buffer, n);
}

void EventLog::Write(std::initializer_list<std::wstring> fields) const
{
    if (file_.empty())
        return;
    std::wstring line;
    bool first = true;
    for (const std::wstring& field : fields) {
        if (!first)
            line += L'\t';
        first = false;
        for (wchar_t c : field)
            line += (c == L'\t' || c == L'\r' || c == L'\n') ? L' ' : c;
    }
    line += L'\n';
    const std::string bytes = Utf8(line);
    // With append access alone, Windows puts the write at the file's end, so no seek is needed.
    HANDLE h = CreateFileW(file_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

} // namespace corvane::player

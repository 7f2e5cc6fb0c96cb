#include "event_log.h"

#include "util/file_util.h"

#include <windows.h>

namespace corvane::player {

std::wstring Widen(const std::string& bytes) { return ToPath(bytes).wstring(); }

std::string Narrow(const std::wstring& text) { return FromPath(std::filesystem::path(text)); }

std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string FolderBytes(const std::wstring& folder)
{
    std::string bytes = Narrow(folder);
    if (Widen(bytes) == folder)
        return bytes;
    const DWORD n = GetShortPathNameW(folder.c_str(), nullptr, 0);
    if (n == 0)
        return {};
    std::wstring shortName(n, L'\0');
    const DWORD got = GetShortPathNameW(folder.c_str(), shortName.data(), n);
    if (got == 0 || got >= n)
        return {};
    shortName.resize(got);
    bytes = Narrow(shortName);
    return Widen(bytes) == shortName ? bytes : std::string();
}

EventLog::EventLog()
{
    wchar_t buffer[MAX_PATH * 2];
    const DWORD n = GetEnvironmentVariableW(L"CORVANE_PLAYER_LOG", buffer, DWORD(std::size(buffer)));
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
    HANDLE h = CreateFileW(file_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

} // namespace corvane::player

// Writes the program's own path and its arguments, one per line in UTF-8 with
// CR LF, to the file named by CORVANE_RECORD_FILE, or to "record.txt" beside
// the program. A file that exists is appended to, so that a test sees every
// start. The first line is the program's path, so copies of this program named
// "setup.exe" or "install.exe" tell which one ran.
//
// Standing for an installer that reads its data long after it started: when
// CORVANE_RECORD_HOLD names a file, the program then waits (two minutes at
// most) until that file exists, and appends one more line, "read: " and the
// content of the file CORVANE_RECORD_READ names relative to its own folder
// (or "read: missing").
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

std::string Utf8(const wchar_t* text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return {};
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(size_t(n - 1));
    return out;
}

std::wstring OwnPath()
{
    std::wstring path(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    path.resize(n);
    return path;
}

std::wstring Variable(const wchar_t* name)
{
    std::wstring value(32768, L'\0');
    const DWORD n = GetEnvironmentVariableW(name, value.data(), DWORD(value.size()));
    value.resize(n > 0 && n < value.size() ? n : 0);
    return value;
}

bool Append(const std::wstring& record, const std::string& text)
{
    // The writes of concurrent starts must not interleave: share nothing
    // while the file is open, and retry briefly when another holds it.
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 50 && file == INVALID_HANDLE_VALUE; ++attempt) {
        file = CreateFileW(record.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            Sleep(20);
    }
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == text.size();
}

std::string ReadAll(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "missing";
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0 && bytes.size() < 65536)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

std::wstring RecordFile(const std::wstring& own)
{
    const std::wstring name = Variable(L"CORVANE_RECORD_FILE");
    if (!name.empty())
        return name;
    const size_t slash = own.find_last_of(L"\\/");
    return (slash == std::wstring::npos ? std::wstring() : own.substr(0, slash + 1)) + L"record.txt";
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const std::wstring own = OwnPath();
    std::string text = Utf8(own.c_str()) + "\r\n";
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    for (int i = 1; argv && i < argc; ++i)
        text += Utf8(argv[i]) + "\r\n";
    if (argv)
        LocalFree(argv);

    const std::wstring record = RecordFile(own);
    if (!Append(record, text))
        return 2;
    const std::wstring hold = Variable(L"CORVANE_RECORD_HOLD");
    if (hold.empty())
        return 0;
    for (int waited = 0; waited < 120000 && GetFileAttributesW(hold.c_str()) == INVALID_FILE_ATTRIBUTES; waited += 50)
        Sleep(50);
    const size_t slash = own.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : own.substr(0, slash + 1);
    return Append(record, "read: " + ReadAll(folder + Variable(L"CORVANE_RECORD_READ")) + "\r\n") ? 0 : 3;
}

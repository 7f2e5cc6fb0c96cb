/*
 * Starts a program with stdout and stderr joined in one pipe, collects what arrives there, then
 * takes the exit status. The Windows and POSIX versions of RunProcess share one order of steps:
 * close the parent's write end, read the pipe to its end, and only then wait for the process.
 * Waiting first could hang, because a child that has filled the pipe blocks until someone reads.
 * Windows takes a single command line, so AppendQuoted joins the arguments into one there, while
 * POSIX passes them as an array.
 */
#include "core/util/process.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;
#endif

namespace corvane {

#ifdef _WIN32

namespace {

std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    // The first call only counts the wide characters. The length is passed explicitly, so no
    // terminator is counted or written.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

// One argument quoted as the C runtime splits a command line: backslashes
// double only before a quote.
void AppendQuoted(std::wstring& line, const std::wstring& arg)
{
    if (!line.empty())
        line += L' ';
    // An empty argument is quoted as well, or it would vanish from the line and shift the ones
    // after it.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // A run of n backslashes before a quote becomes 2n + 1, the last one escaping the quote:
        // a\"b is written as "a\\\"b".
        if (c == L'"')
            line.append(backslashes * 2 + 1, L'\\');
        else
            line.append(backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

} // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments)
{
    ProcessResult result;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return result;
    // Both ends were created inheritable; the child needs only the write end.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    std::wstring line;
    AppendQuoted(line, Wide(program));
    for (const std::string& a : arguments)
        AppendQuoted(line, Wide(a));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may modify the command line, so it gets the string's own writable buffer.
    const BOOL ok = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                                   &si, &pi);
    // While the parent holds a write end, the reads below never see the pipe's end.
    CloseHandle(writeEnd);
    if (!ok) {
        CloseHandle(readEnd);
        return result;
    }
    result.started = true;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
        result.output.append(buffer, got);
    CloseHandle(readEnd);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    result.exitCode = static_cast<int>(code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return result;
}

#else

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments)
{
    ProcessResult result;
    int pipeEnds[2];
    // Both ends close by themselves when the child executes the program; the copies made by dup2
    // lack the flag and stay open as its stdout and stderr.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must not change until the spawn is done.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return result;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got > 0)
            result.output.append(buffer, static_cast<size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // posix_spawnp reports a program it cannot execute as exit status 127.
    result.started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127 && result.output.empty());
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

#endif

} // namespace corvane

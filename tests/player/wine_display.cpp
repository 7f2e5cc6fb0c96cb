/*
 * Starts child processes with posix_spawn, brings up a private Xvfb display, and drives programs
 * on it through xdotool and ImageMagick's import. ChildProcess is the base: VirtualDisplay keeps
 * one for the X server's lifetime, while RunToEnd makes a short-lived one for each tool call. A
 * test starts the display first, then passes its name to WineEnvironment and to the input and
 * screenshot helpers. LogWatcher follows the program from the other side by parsing its log file
 * again until a wanted event turns up.
 */
#include "wine_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// POSIX leaves the declaration of environ to the program; Start copies the test's own environment
// from it.
extern char** environ;

namespace corvane::playertest {

using namespace std::chrono_literals;

// Folders are tried in PATH order and the first executable match wins. Empty PATH entries, which a
// shell takes as the current folder, are skipped.
std::string FindOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty())
            continue;
        const fs::path candidate = fs::path(dir) / program;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return {};
}

// An earlier child is ended first and its status forgotten. argv needs at least one element. After
// a failed spawn pid_ stays -1, so Running and Stop have nothing to act on.
bool ChildProcess::Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                         int keepFd, const fs::path& output)
{
    Stop();
    status_.reset();
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // An inherited "DISPLAY=:0" has the name "DISPLAY" and is dropped when env sets DISPLAY,
        // so the child does not get two values for one name.
        const std::string name = entry.substr(0, entry.find('='));
        if (!env.count(name))
            environment.push_back(entry);
    }
    for (const auto& [name, value] : env)
        environment.push_back(name + "=" + value);
    // The pointers borrow the strings' storage, so both string lists must be complete before this
    // and stay unchanged until posix_spawn returns.
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Without a file for its output the child writes nowhere: wine's chatter
    // would bury the test's own messages.
    const std::string out = output.empty() ? std::string("/dev/null") : output.string();
    // The order matters: descriptor 2 is copied from 1 after 1 has been redirected, so both go to
    // the same place. Appending keeps what an earlier run wrote.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (keepFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
    // A process group of its own, so that Stop ends what it started as well.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered like the child's own pid, which is why Stop can signal
    // -pid_.
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = -1;
    // posix_spawn does not search the PATH, and it returns the error number instead of setting
    // errno.
    const int rc = posix_spawn(&pid, argv[0].c_str(), &actions, &attr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return false;
    pid_ = pid;
    return true;
}

// Also collects the ended child: waitpid yields the status once, so it is stored and pid_ cleared
// here. A signal is mapped as shells do it, SIGKILL (9) giving 137.
bool ChildProcess::Running()
{
    if (pid_ < 0)
        return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid_ = -1;
        return false;
    }
    return r == 0;
}

// Polls every 10 ms and looks at least once, even with a limit of zero. The result is also nullopt
// when no child was ever started.
std::optional<int> ChildProcess::Wait(std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (Running()) {
        if (std::chrono::steady_clock::now() >= end)
            return std::nullopt;
        std::this_thread::sleep_for(10ms);
    }
    return status_;
}

void ChildProcess::Stop()
{
    if (!Running())
        return;
    kill(-pid_, SIGTERM);
    // This tests whether there is a status at all; an exit status of 0 counts as ended. The second
    // wait collects the killed child.
    if (!Wait(3s)) {
        kill(-pid_, SIGKILL);
        Wait(3s);
    }
}

// Exit statuses are not negative, so -1 cannot be mistaken for one. On a timeout the destructor of
// p ends the program.
int RunToEnd(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
             std::chrono::milliseconds limit, const fs::path& output)
{
    ChildProcess p;
    if (!p.Start(argv, env, -1, output))
        return -1;
    const std::optional<int> status = p.Wait(limit);
    return status ? *status : -1;
}

bool VirtualDisplay::Start(std::string& reason, int width, int height)
{
    const std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty()) {
        reason = "Xvfb is not installed";
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        reason = "no pipe";
        return false;
    }
    // The server picks a free display and writes its number to descriptor 3.
    const bool started = server_.Start({xvfb, "-displayfd", "3", "-screen", "0",
                                        std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten",
                                        "tcp", "-noreset"},
                                       {}, fds[1]);
    // The parent must give up its write end, or the read below would not see the end of the pipe
    // when the server dies early.
    close(fds[1]);
    std::string number;
    if (started) {
        const auto end = std::chrono::steady_clock::now() + 30s;
        char c = 0;
        while (std::chrono::steady_clock::now() < end) {
            // Short waits of 100 ms let the loop check the 30 second limit while the server is
            // silent.
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 100) > 0) {
                const ssize_t n = read(fds[0], &c, 1);
                // The newline ends the number: "1", "2", newline gives ":12". A read of 0 means
                // that the pipe was closed.
                if (n <= 0 || c == '\n')
                    break;
                number += c;
            }
        }
    }
    close(fds[0]);
    if (number.empty()) {
        reason = "Xvfb did not report a display";
        server_.Stop();
        return false;
    }
    name_ = ":" + number;
    return true;
}

// Dots are resolved in the text alone, without following links: "/tmp/a/../b.txt" becomes
// "Z:\tmp\b.txt".
std::string WinePath(const fs::path& path)
{
    std::string text = "Z:" + fs::absolute(path).lexically_normal().string();
    for (char& c : text)
        if (c == '/')
            c = '\\';
    return text;
}

std::string ReadWholeFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Parses the whole file anew and replaces the list, so references into an earlier result do not
// survive another call.
const std::vector<PlayerEvent>& LogWatcher::Read()
{
    events_ = ParsePlayerLog(ReadWholeFile(path_));
    return events_;
}

std::optional<size_t> LogWatcher::WaitFor(const std::function<bool(const PlayerEvent&)>& test, size_t from,
                                          std::chrono::milliseconds limit, const std::function<bool()>& stillRunning)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
        Read();
        for (size_t i = from; i < events_.size(); ++i)
            if (test(events_[i]))
                return i;
        if (std::chrono::steady_clock::now() >= end)
            return std::nullopt;
        // A program that has ended writes nothing more: one last read.
        if (stillRunning && !stillRunning()) {
            Read();
            for (size_t i = from; i < events_.size(); ++i)
                if (test(events_[i]))
                    return i;
            return std::nullopt;
        }
        std::this_thread::sleep_for(20ms);
    }
}

std::optional<size_t> LogWatcher::WaitForKind(const std::string& kind, size_t from, std::chrono::milliseconds limit,
                                              const std::function<bool()>& stillRunning)
{
    return WaitFor([&](const PlayerEvent& e) { return e.kind == kind; }, from, limit, stillRunning);
}

std::string LogWatcher::Text() const
{
    return ReadWholeFile(path_);
}

std::map<std::string, std::string> WineEnvironment(const fs::path& prefix, const std::string& display)
{
    return {{"WINEPREFIX", prefix.string()},
            {"WINEARCH", "win64"},
            {"WINEDEBUG", "-all"},
            // No menu entries, no .NET or HTML engine installers.
            {"WINEDLLOVERRIDES", "winemenubuilder.exe=d;mscoree=d;mshtml=d"},
            {"DISPLAY", display},
            // The tests name their files in UTF-8; wine reads host file names
            // in the locale's character set, whatever the runner's locale is.
            {"LC_ALL", "C.UTF-8"}};
}

namespace {

// The tool is looked up once per process, and a missing xdotool gives false like a failed run.
bool XDoTool(const std::string& display, std::vector<std::string> args)
{
    static const std::string tool = FindOnPath("xdotool");
    if (tool.empty())
        return false;
    args.insert(args.begin(), tool);
    return RunToEnd(args, {{"DISPLAY", display}}, 20s) == 0;
}

} // namespace

// With --sync xdotool waits for the pointer to arrive before it clicks.
bool ClickAt(const std::string& display, int x, int y)
{
    return XDoTool(display, {"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
}

bool MovePointer(const std::string& display, int x, int y)
{
    return XDoTool(display, {"mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

// The pointer stops half way, so the program sees movement while the button is down. From (10, 20)
// by (30, -9) it goes to (25, 16), then (40, 11).
bool DragFrom(const std::string& display, int x, int y, int dx, int dy)
{
    auto at = [](int v) { return std::to_string(v); };
    return XDoTool(display, {"mousemove", "--sync", at(x), at(y), "mousedown", "1", "mousemove", "--sync",
                             at(x + dx / 2), at(y + dy / 2), "mousemove", "--sync", at(x + dx), at(y + dy), "mouseup",
                             "1"});
}

bool PressKeys(const std::string& display, const std::vector<std::string>& keys)
{
    std::vector<std::string> args{"key", "--delay", "50"};
    args.insert(args.end(), keys.begin(), keys.end());
    return XDoTool(display, args);
}

bool Screenshot(const std::string& display, int left, int top, int width, int height, const fs::path& png)
{
    const std::string import = FindOnPath("import");
    if (import.empty())
        return false;
    // A geometry such as "640x480+10+20": size first, then the offset. The +repage drops that
    // offset from the picture.
    const std::string crop =
        std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(left) + "+" + std::to_string(top);
    return RunToEnd({import, "-display", display, "-window", "root", "-crop", crop, "+repage", "png24:" + png.string()},
                    {{"DISPLAY", display}}, 30s) == 0;
}

} // namespace corvane::playertest

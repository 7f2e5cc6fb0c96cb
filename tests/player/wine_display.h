#pragma once
// Runs Windows programs under wine on an X display of the test's own (Xvfb),
// and drives them from outside with xdotool, as a person at the screen would.
#include "player_log.h"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvane::playertest {

namespace fs = std::filesystem;

// The full path of a program on the PATH, "" when there is none.
std::string FindOnPath(const std::string& program);

// A child process started with extra environment variables. The destructor
// ends it (SIGTERM, then SIGKILL) when it still runs.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { Stop(); }

    // argv[0] is a full path. keepFd (when >= 0) stays open in the child as
    // descriptor 3. False when the process cannot start.
    bool Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               int keepFd = -1, const fs::path& output = {});
    bool Running();
    // The exit status once ended; nullopt when it still runs after the wait.
    std::optional<int> Wait(std::chrono::milliseconds limit);
    void Stop();
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Runs a program to its end; its exit code, or -1 when it did not start or
// did not end within the limit (then it is ended).
int RunToEnd(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
             std::chrono::milliseconds limit, const fs::path& output = {});

// A fresh X server on a display number of its own, ended with the object.
class VirtualDisplay {
public:
    // False (with the reason) when Xvfb is missing or does not start.
    bool Start(std::string& reason, int width = 1024, int height = 768);
    const std::string& Name() const { return name_; } // ":N"

private:
    ChildProcess server_;
    std::string name_;
};

// The Windows path by which a program under wine reaches a file of ours
// (wine maps the root of the file system to drive Z:).
std::string WinePath(const fs::path& path);

// Waits for lines of the log, reading it again as it grows.
class LogWatcher {
public:
    explicit LogWatcher(fs::path path) : path_(std::move(path)) {}
    // Every complete event so far.
    const std::vector<PlayerEvent>& Read();
    // Waits until an event at or after `from` satisfies the test; its index,
    // or nullopt at the limit.
    std::optional<size_t> WaitFor(const std::function<bool(const PlayerEvent&)>& test, size_t from,
                                  std::chrono::milliseconds limit, const std::function<bool()>& stillRunning = {});
    std::optional<size_t> WaitForKind(const std::string& kind, size_t from, std::chrono::milliseconds limit,
                                      const std::function<bool()>& stillRunning = {});
    // The whole log as text, for failure messages.
    std::string Text() const;

private:
    fs::path path_;
    std::vector<PlayerEvent> events_;
};

// A file's bytes, "" when it cannot be read.
std::string ReadWholeFile(const fs::path& path);

// The environment of wine programs: the prefix, 32-bit, no debug output,
// no desktop integration, and the display.
std::map<std::string, std::string> WineEnvironment(const fs::path& prefix, const std::string& display);

// xdotool on the display: a left click at a screen point, keys by X names
// ("Tab", "Return", "Down"), or the pointer moved without a click.
bool ClickAt(const std::string& display, int x, int y);
bool MovePointer(const std::string& display, int x, int y);
// Presses the left button at a point, moves by (dx, dy) and lets go there.
bool DragFrom(const std::string& display, int x, int y, int dx, int dy);
bool PressKeys(const std::string& display, const std::vector<std::string>& keys);

// A PNG of the screen's rectangle (ImageMagick's import of the root window).
bool Screenshot(const std::string& display, int left, int top, int width, int height, const fs::path& png);

} // namespace corvane::playertest

#pragma once
// One line of progress on stderr. On a terminal it is rewritten in place (at
// most ten times a second); elsewhere (a log, a pipe) nothing is shown until
// the closing line, so a long run leaves one line behind either way.
#include <chrono>
#include <iosfwd>
#include <optional>
#include <string>

namespace corvane::cli {

// Whether the stream counts as a terminal: as given, or else when it is the
// process's stderr and that is a terminal (tests run the commands in-process
// on string streams and decide it through the run's context).
bool IsTerminal(const std::ostream& stream, std::optional<bool> given = std::nullopt);

class ProgressLine {
public:
    // quiet: show nothing at all. terminal: as IsTerminal.
    ProgressLine(std::ostream& err, bool quiet, std::optional<bool> terminal = std::nullopt);

    // The running state; shown on a terminal when the last showing is old
    // enough (or force is set).
    void Show(const std::string& text, bool force = false);
    // The closing line: replaces the running one on a terminal.
    void Finish(const std::string& text);
    // Ends a running line on a terminal so that a message can follow.
    void Break();

    bool Terminal() const { return terminal_; }

private:
    std::ostream& err_;
    bool quiet_;
    bool terminal_;
    size_t width_ = 0;
    std::optional<std::chrono::steady_clock::time_point> shown_;
};

} // namespace corvane::cli

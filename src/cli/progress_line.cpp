/*
 * Draws a status line by returning to its start and printing over it. Show keeps the text's length
 * in width_ and the time in shown_, which later calls use to blank leftovers and to hold back
 * updates. Finish and Break clear both for a new line.
 */
#include "cli/progress_line.h"

#include <unistd.h>

#include <iostream>

namespace corvane::cli {

bool IsTerminal(const std::ostream& stream, std::optional<bool> given)
{
    if (given)
        return *given;
    return &stream == &std::cerr && ::isatty(STDERR_FILENO) == 1;
}

ProgressLine::ProgressLine(std::ostream& err, bool quiet, std::optional<bool> terminal)
    : err_(err), quiet_(quiet), terminal_(IsTerminal(err, terminal))
{
}

void ProgressLine::Show(const std::string& text, bool force)
{
    if (quiet_ || !terminal_)
        return;
    const auto now = std::chrono::steady_clock::now();
    // A text held back here is dropped, not queued, so a state that must appear needs force or
    // Finish.
    if (!force && shown_ && now - *shown_ < std::chrono::milliseconds(100))
        return;
    shown_ = now;
    // Blanks wipe what a longer earlier line left behind.
    err_ << '\r' << text << std::string(width_ > text.size() ? width_ - text.size() : 0, ' ') << std::flush;
    width_ = text.size();
}

void ProgressLine::Finish(const std::string& text)
{
    if (quiet_)
        return;
    if (terminal_)
        err_ << '\r' << text << std::string(width_ > text.size() ? width_ - text.size() : 0, ' ') << '\n'
             << std::flush;
    else
        err_ << text << '\n';
    width_ = 0;
    shown_.reset();
}

void ProgressLine::Break()
{
    // A width of 0 means no text is waiting to be ended.
    if (terminal_ && width_ > 0)
        err_ << '\n' << std::flush;
    width_ = 0;
    shown_.reset();
}

} // namespace corvane::cli

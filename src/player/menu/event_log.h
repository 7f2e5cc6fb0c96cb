#pragma once
// The player's event log: when the environment variable CORVANE_PLAYER_LOG
// names a file, every event is appended to it as one UTF-8 line of
// tab-separated fields, and messages go there instead of message boxes.
// Without the variable nothing is written.
#include <initializer_list>
#include <string>

namespace corvane::player {

class EventLog {
public:
    EventLog();
    bool Enabled() const { return !file_.empty(); }
    // One line: the fields joined by tabs. Tabs and line breaks inside a
    // field become spaces.
    void Write(std::initializer_list<std::wstring> fields) const;

private:
    std::wstring file_;
};

} // namespace corvane::player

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

// Windows-1252 bytes (the menu's and the catalogue's texts) to UTF-16 and back.
std::wstring Widen(const std::string& bytes);
std::string Narrow(const std::wstring& text);
std::string Utf8(const std::wstring& text);
// A folder as the menu's byte texts can hold it: its name when every
// character has a Windows-1252 byte, else its short (8.3) name, which Windows
// makes of plain letters; "" when neither names it.
std::string FolderBytes(const std::wstring& folder);

} // namespace corvane::player

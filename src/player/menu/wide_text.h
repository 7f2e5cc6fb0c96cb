#pragma once
// The menu file's strings are Unicode (UTF-8 in the core), the catalogue's
// texts are in the code page the menu window names (the disc's language);
// Windows wants UTF-16, and the event log UTF-8.
#include <string>
#include <utility>

namespace corvane::player {

// The menu file's strings (captions, font names, the scene's texts) to UTF-16.
std::wstring WidenFormText(const std::string& text);
// Windows-1252 bytes (the catalogue's texts, the core's paths) to UTF-16 and back.
std::wstring Widen(const std::string& bytes);
std::string Narrow(const std::wstring& text);
std::string Utf8(const std::wstring& text);
// A folder as the menu's byte texts can hold it: its name when every
// character has a Windows-1252 byte, else its name with the short (8.3) name,
// which Windows makes of plain letters, in place of each part that has not;
// "" when neither names it.
std::string FolderBytes(const std::wstring& folder);

// A catalogue text (title, category, description, CD path) in the disc's code
// page to UTF-16, with MultiByteToWideChar and that code page: a Russian or
// Japanese disc reads the same on every Windows, whatever its own code page.
// 1252, and a code page this Windows cannot convert, go by Widen.
std::wstring WidenDisc(const std::string& bytes, int codePage);

// The paths the running menu names: the disc folder's own bytes (Widen's),
// then what a CD path adds below it (the disc's code page). The Data folder's
// files are named by the menu file (Widen's).
class DiscPaths {
public:
    DiscPaths(std::string discFolder, std::string dataFolder, int codePage)
        : disc_(std::move(discFolder)), data_(std::move(dataFolder)), codePage_(codePage)
    {
    }
    int CodePage() const { return codePage_; }
    std::wstring Path(const std::string& path) const;
    // A message that names a catalogue text or a path below the disc.
    std::wstring Text(const std::string& text) const;

private:
    std::string disc_, data_;
    int codePage_;
};

} // namespace corvane::player

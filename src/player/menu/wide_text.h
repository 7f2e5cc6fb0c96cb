#pragma once
// The catalogue's texts are Windows-1252 bytes and the menu file's strings
// Unicode (UTF-8 in the core); Windows wants UTF-16, and the event log UTF-8.
#include <string>

namespace corvane::player {

// The menu file's strings (captions, font names, the scene's texts) to UTF-16.
std::wstring WidenFormText(const std::string& text);
// Windows-1252 bytes (the catalogue's texts, the core's paths) to UTF-16 and back.
std::wstring Widen(const std::string& bytes);
std::string Narrow(const std::wstring& text);
std::string Utf8(const std::wstring& text);
// A folder as the menu's byte texts can hold it: its name when every
// character has a Windows-1252 byte, else its short (8.3) name, which Windows
// makes of plain letters; "" when neither names it.
std::string FolderBytes(const std::wstring& folder);

} // namespace corvane::player

#pragma once
// The program's one model of text. Three kinds of string meet in its files:
//
//   Disc text  - what the disc shows through the catalogue and Autorun.inf:
//                bytes in the disc's code page (Windows-1252 unless the disc's
//                language names another), the code page "Menu.exe" reads.
//   Host path  - the author's own files (a File Path, the search folder, a
//                picture on the author's machine): the bytes the host's file
//                system gives, UTF-8 on Linux; never converted.
//   Form text  - the menu window file's strings: Unicode, UTF-8 in memory;
//                the file itself writes them as "#NNNN" codes.
//
// Which field is which is written down once, in field_text.h. Every
// conversion between them goes through this module.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The code page of every disc whose language names no other.
constexpr int DefaultDiscCodePage = 1252;

// ---------------------------------------------------------------- UTF-8

// Length of the valid UTF-8 sequence that starts at s[i] (1..4), or 0 when
// none starts there: overlong forms, surrogates and codes past U+10FFFF are
// not valid.
size_t Utf8SequenceLength(std::string_view s, size_t i);
bool IsValidUtf8(std::string_view s);
// The code of the valid sequence at s[i] (its length from Utf8SequenceLength).
uint32_t Utf8CodeAt(std::string_view s, size_t i, size_t length);
// Decodes valid UTF-8 into codes; false (codes cleared) when it is not.
bool DecodeUtf8(std::string_view s, std::vector<uint32_t>& codes);
void AppendUtf8(std::string& out, uint32_t code);

// -------------------------------------------------------- Windows-1252

// Windows-1252 byte <-> Unicode code. The five bytes the code page leaves
// undefined (81 8D 8F 90 9D) map to the control codes of the same value, as
// Windows' own conversion does, so every byte survives a round trip.
uint32_t Cp1252ToUnicode(unsigned char byte);
// -1 when the code has no Windows-1252 byte.
int UnicodeToCp1252(uint32_t code);

// ---------------------------------------------- disc text <-> Unicode

// True when the program can convert text of this code page here (1252
// always; the others through the system's converter).
bool CodePageAvailable(int codePage);

// Disc text in the code page -> UTF-8. Bytes the code page does not define
// become U+FFFD. False only when the code page cannot be converted here.
bool DiscTextToUtf8(std::string_view bytes, int codePage, std::string& utf8);
// UTF-8 -> disc text in the code page. False when the text is not valid
// UTF-8 or holds a character the code page cannot hold; firstMissing (when
// given) then receives that character's code (0 for invalid UTF-8).
bool Utf8ToDiscText(std::string_view utf8, int codePage, std::string& bytes, uint32_t* firstMissing = nullptr);

// Disc text of one code page -> the same characters in another (the disc's
// language changed). False when the second cannot hold one of them
// (firstMissing as for Utf8ToDiscText) or either cannot be converted here.
bool RecodeDiscText(std::string_view bytes, int fromCodePage, int toCodePage, std::string& out,
                    uint32_t* firstMissing = nullptr);
// The characters of valid UTF-8 text that the code page cannot hold, each
// once, in the order they first come; empty when it holds them all.
std::vector<uint32_t> MissingCharacters(std::string_view utf8, int codePage);

// ----------------------------------------------- double-byte code pages

// Whether the byte starts a two-byte character of the code page. Of the
// disc's code pages only the East Asian ones have such lead bytes: 932
// (Shift-JIS: 81..9F and E0..FC), 936, 949 and 950 (81..FE). The second byte
// of such a character may be 40..FE: the backslash 5C, '|' and the letters
// among them (Shift-JIS "ソ" is 83 5C), so disc text is cut
// and compared a character at a time, never a byte at a time.
bool IsLeadByte(int codePage, unsigned char byte);
// The length (1 or 2) of the character of disc text that starts at
// bytes[i]; a lead byte at the very end stands alone.
size_t DiscCharLength(std::string_view bytes, size_t i, int codePage);

// ------------------------------------------------ host names <-> disc text

// A name as the host's file system gives it (a host path's bytes: UTF-8 on
// Linux, Windows-1252 as the core's Windows paths carry it) -> disc text.
// False when the code page cannot hold a character of it or the name is not
// valid text of the host; firstMissing as for Utf8ToDiscText.
bool HostNameToDiscText(std::string_view host, int codePage, std::string& disc, uint32_t* firstMissing = nullptr);
// Disc text -> the host's bytes for the same characters (the Build folder's
// names, which the disc image and Windows show as Unicode). False when the
// host's form cannot hold it.
bool DiscTextToHostName(std::string_view disc, int codePage, std::string& host);

// A host name's characters as UTF-8 (the host's bytes are UTF-8 on Linux,
// Windows-1252 as the core's Windows paths carry them). False when the name
// is not valid text of the host.
bool HostNameToUtf8(std::string_view host, std::string& utf8);

// Valid UTF-8 -> UTF-16 LE bytes (no byte-order mark).
std::string Utf8ToUtf16Le(std::string_view utf8);

// "Windows-1251": the code page's name, for messages.
std::string CodePageName(int codePage);

// Shorthands for the default code page; these cannot fail to convert.
std::string Cp1252ToUtf8(std::string_view bytes);

// "U+20AC" style name of a code, for messages.
std::string CodeName(uint32_t code);

} // namespace corvane

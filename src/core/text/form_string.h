#pragma once
// Form text (code_page.h): the menu window file's strings, Unicode held as
// UTF-8. The file writes each character outside printable ASCII as "#NNNN",
// a UTF-16 unit, and Windows takes wide strings of the same units; these
// convert between the three.
//
// A UTF-16 unit that is half of a surrogate pair without its other half
// cannot be UTF-8; it is held in the three bytes UTF-8 would give its code
// (ED A0..BF xx), so that a file holding one writes it back unchanged.
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// UTF-16 units -> form text: a high and a low surrogate in a row make one
// character; a lone half keeps its own code.
std::string FormTextOfUtf16(std::u16string_view units);

// Form text -> UTF-16 units. Bytes that are not UTF-8 (an older program's
// 8-bit text) are read as Windows-1252, so nothing is lost or refused.
std::u16string Utf16OfFormText(std::string_view text);

// A file name held in the menu window file (a picture, the AVI, a sound) as
// the host's file functions take it: UTF-8 here, the core's Windows-1252
// bytes on Windows. False when the host's form cannot hold a character;
// firstMissing (when given) then receives its code.
bool FormTextToHostPath(std::string_view text, std::string& host, uint32_t* firstMissing = nullptr);

// A host path as form text (the author picks a file for the menu).
std::string HostPathToFormText(std::string_view host);

} // namespace corvane

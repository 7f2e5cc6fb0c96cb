#pragma once
// The disc's language: the menu window's Font.Charset names the code page of
// the catalogue's and Autorun.inf's disc texts, as a Windows font's character
// set named its code page. One table, both directions.
#include <string>
#include <vector>

namespace corvane {

struct DiscLanguage {
    int charset;          // the Windows character set number (RUSSIAN_CHARSET = 204)
    int codePage;         // the Windows code page of its texts
    const char* language; // the name the author chooses it by
};

// Every language a disc can be written in, Western European (1252) first.
// ANSI_CHARSET stands for 1252; DEFAULT_CHARSET, which new windows carry,
// means 1252 too.
const std::vector<DiscLanguage>& DiscLanguages();

// The code page a character set names; 1252 for one that names none
// (ANSI, DEFAULT, SYMBOL, OEM ...).
int CharsetCodePage(int charset);
// The character set that names the code page; false when none does.
bool CodePageCharset(int codePage, int& charset);
// "Cyrillic (1251)": the language and its code page, as the author sees them.
std::string DiscLanguageCaption(const DiscLanguage& language);

} // namespace corvane

#pragma once
// "Autorun.inf": starts the menu player when the CD is inserted and gives the
// drive the project's icon.
#include "core/disc/build_host.h"

#include <string>

namespace corvane {

// What Windows shows for the disc, each written only when not empty: the
// drive's name in Explorer and the text of its AutoPlay choice.
struct AutoPlayTexts {
    std::string label;   // disc texts, in the code page below
    std::string action;
    int codePage = 1252; // the disc's language
};

// The bytes of the file: two CR LF lines, a "label=" and an "action=" line
// for the texts given, then "ICON=data\" + the icon's file name without a
// line end when there is an icon. ASCII as long as every text is; otherwise
// the same lines as UTF-16 LE after a byte-order mark.
std::string ComposeAutorunFile(const std::string& iconFile, const AutoPlayTexts& texts = {});

// Writes buildFolder + "Autorun.inf"; true when the file was written.
bool WriteAutorunFile(const std::string& buildFolder, const std::string& iconFile, BuildMessages& messages,
                      const AutoPlayTexts& texts = {});

} // namespace corvane

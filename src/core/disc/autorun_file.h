#pragma once
// "Autorun.inf": starts the menu player when the CD is inserted and gives the
// drive the project's icon.
#include "disc/build_host.h"

#include <string>

namespace corvane {

// The bytes of the file: two CR LF lines, then "ICON=data\" + the icon's file
// name without a line end when there is an icon. ASCII as long as the icon's
// name is; otherwise the same lines as UTF-16 LE after a byte-order mark.
std::string ComposeAutorunFile(const std::string& iconFile);

// Writes buildFolder + "Autorun.inf"; true when the file was written.
bool WriteAutorunFile(const std::string& buildFolder, const std::string& iconFile, BuildMessages& messages);

} // namespace corvane

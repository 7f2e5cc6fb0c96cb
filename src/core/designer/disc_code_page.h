#pragma once
// The code page of a project's disc texts, as its menu window names it (the
// window's Font.Charset, text/disc_language.h). The search, the catalogue
// editor, the build, corvane-cli and the players all take it from here.
#include "core/designer/menu_form_file.h"

#include <filesystem>
#include <string>

namespace corvane {

int DiscCodePage(const MenuDocument& doc);

// The code page the menu form file names; DefaultDiscCodePage when the file
// cannot be read.
int MenuFileDiscCodePage(const std::filesystem::path& menuFile);

// The menu file the designer opens in the project folder: "Menutemp.cfg"
// when there is one, else "Menu.cfg".
std::filesystem::path ProjectMenuFile(const std::string& projectFolder);
int ProjectDiscCodePage(const std::string& projectFolder);

// Names the code page in the project's menu window: the window's
// Font.Charset of ProjectMenuFile is set and the result written as
// "Menutemp.cfg" (which the next save makes "Menu.cfg"). A menu file that
// does not read completely is left as it is: false, the reason in error.
bool SetProjectDiscCodePage(const std::string& projectFolder, int codePage, CustomError& error);

} // namespace corvane

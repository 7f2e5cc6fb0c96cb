#pragma once
// The code page of a project's disc texts, as its menu window names it (the
// window's Font.Charset, text/disc_language.h). The search, the catalogue
// editor, the build, corvane-cli and the players all take it from here.
#include "core/designer/menu_form_file.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"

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

// Re-encodes every disc text of the catalogue and its project from one code
// page to another (the disc's language changes): each entry's title,
// category, description, CD path and viewer name, and the project's
// categories, file types, language, disc label and AutoPlay text keep their
// characters in the new code page's bytes. When the new code page cannot
// hold a character of any of them, nothing changes: false, and refusal (when
// given) says which characters, where they are (the first few entries) and
// what to do, in UTF-8. The catalogue and the project are marked modified
// only when a byte changed.
bool RecodeDiscTexts(DataStore& store, ProjectConfig& project, int fromCodePage, int toCodePage,
                     std::string* refusal = nullptr);

// The disc's language chosen: the project's texts are re-encoded into the
// new code page (RecodeDiscTexts) and the menu window names it
// (SetProjectDiscCodePage). False, with a message (UTF-8) that says what
// happened and what to do, when a text cannot be held or the menu file
// cannot be written: then nothing has changed.
bool ChangeProjectDiscCodePage(ProjectConfig& project, DataStore& store, int codePage, std::string& message);

} // namespace corvane

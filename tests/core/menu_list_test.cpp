/*
 * Checks how the templates in a program folder's Examples subfolder are listed, located and copied
 * over a project's Menu.cfg. Each test builds its folders through TempFolder, so the results come
 * from real files on disc. A listed name is the file name without its extension, and the same name
 * serves as the menu type from which the template's file is found again. Applying a template also
 * needs a ProjectConfig that already holds the project folder and the menu type.
 */
#include "core/project/menu_list.h"

#include "core/project/project_config.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using corvane::MenuList;
using corvane::ProjectConfig;
using corvane::test::TempFolder;

namespace fs = std::filesystem;

TEST(MenuListTest, ListsTemplatesSortedWithoutRegardToCase)
{
    TempFolder program;
    program.write("Examples/List.cfg", "a");
    program.write("Examples/Classic.cfg", "b");
    program.write("Examples/bright.cfg", "c");
    program.write("Examples/Loud.CFG", "d");     // capitals in the extension count too
    program.write("Examples/readme.txt", "e");   // not a template
    program.write("Examples/List.cfg.bak", "f"); // nor this
    fs::create_directories(program.path() / "Examples" / "Folder.cfg"); // a matching folder is listed

    std::vector<std::string> names;
    EXPECT_TRUE(MenuList(program.folder()).ListTemplates(names));
    // A plain byte comparison would put bright last, since capitals come before small letters in
    // ASCII.
    EXPECT_EQ(names, (std::vector<std::string>{"bright", "Classic", "Folder", "List", "Loud"}));
}

TEST(MenuListTest, AppendsToTheCallersListAndSortsItAll)
{
    TempFolder program;
    program.write("Examples/Middle.cfg", "");
    std::vector<std::string> names{"zebra", "Alpha"};
    MenuList(program.folder()).ListTemplates(names);
    // The names already in the list stay and are sorted in with the new one, so Middle lands
    // between Alpha and zebra.
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Middle", "zebra"}));
}

TEST(MenuListTest, MissingOrEmptyFolderGivesNothingAndSucceeds)
{
    TempFolder program;
    std::vector<std::string> names;
    EXPECT_TRUE(MenuList(program.folder()).ListTemplates(names));
    EXPECT_TRUE(names.empty());
    fs::create_directories(program.path() / "Examples");
    EXPECT_TRUE(MenuList(program.folder()).ListTemplates(names));
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(MenuList(program.folder()).Error().Text().empty());
}

TEST(MenuListTest, TemplatePathIsInTheExamplesFolder)
{
    TempFolder program;
    program.write("Examples/Classic.cfg", "classic bytes\r\n");
    MenuList list(program.folder());
    EXPECT_EQ(list.TemplatePath("Classic"), program.folder() + "Examples" + char(fs::path::preferred_separator) + "Classic.cfg");
    // Without a trailing separator on the program folder the path is the same.
    EXPECT_EQ(MenuList(program.path().string()).TemplatePath("Classic"), list.TemplatePath("Classic"));
    EXPECT_TRUE(fs::is_regular_file(list.TemplatePath("Classic")));
}

TEST(MenuListTest, ApplyTemplateReplacesMenuCfg)
{
    TempFolder program;
    TempFolder project;
    program.write("Examples/Classic.cfg", "object frmDesignClassic: TfrmDesignClassic\r\nend\r\n");
    project.write("Menu.cfg", "an older and much longer design that must go away\r\n");
    ProjectConfig config;
    config.SetProjectFolder(project.folder());
    config.SetMenuType("Classic");
    EXPECT_TRUE(MenuList(program.folder()).ApplyTemplate(config));
    // Comparing the whole content shows that nothing of the longer old text remains after the new
    // one's end.
    EXPECT_EQ(project.read("Menu.cfg"), "object frmDesignClassic: TfrmDesignClassic\r\nend\r\n");
}

TEST(MenuListTest, ApplyTemplateFailsForAnUnknownOrEmptyTemplate)
{
    TempFolder program;
    TempFolder project;
    program.write("Examples/Classic.cfg", "x");
    fs::create_directories(program.path() / "Examples" / "Folder.cfg");
    // Folder.cfg is a folder, so its name can be listed but there is no file to copy; a failed
    // call must not leave a Menu.cfg behind.
    for (const char* type : {"Gone", "", "Folder"}) {
        ProjectConfig config;
        config.SetProjectFolder(project.folder());
        config.SetMenuType(type);
        EXPECT_FALSE(MenuList(program.folder()).ApplyTemplate(config)) << type;
        EXPECT_FALSE(fs::exists(project.path() / "Menu.cfg")) << type;
    }
}

// corvane-cli new: a project made as the New Project command makes it, ready
// for search and build at once.
#include "cli/build_command.h"
#include "cli/command.h"

#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "core/util/file_util.h"

#include "../core/test_support.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace corvane;
using corvane::test::readFile;
using corvane::test::TempDir;

namespace {

// The fixture builds a stand-alone program folder, with a player, two libraries and two templates,
// next to a small disc folder to search. Run() passes that program folder in the context, so the
// tests do not depend on an installed copy. They then load the files the command wrote and, in the
// first test, hand the new project on to search and build.
struct CliNew : ::testing::Test {
    TempDir dir;
    std::string out, err;

    void SetUp() override
    {
        // The short contents serve as marks: finding PLAYER in the build folder later proves that
        // this very file was copied.
        dir.write("Program/Menu.exe", "PLAYER");
        dir.write("Program/UnzDll.dll", "ZIP");
        dir.write("Program/UNRAR.dll", "RAR");
        // The object name differs between the two templates, so the resulting Menu.cfg tells which
        // one was taken.
        dir.write("Program/Examples/List.cfg", "object List: TfrmDesignClassic\r\nend\r\n");
        dir.write("Program/Examples/Bright.cfg", "object Bright: TfrmDesignClassic\r\nend\r\n");
        dir.write("Disc/Tools/setup.exe", "SETUP");
        dir.write("Disc/readme.txt", "Read me");
        // Its extension is not among the types the first test asks for, so a search must pass it
        // over.
        dir.write("Disc/notes.dat", "not a type");
        context.programFolder = (dir / "Program").string();
    }
    // Runs in-process with the test's own program folder.
    cli::RunContext context;

    // The command name is put in front of the arguments, with new as the default. out and err are
    // overwritten by each call, so check them before the next one.
    int Run(std::vector<std::string> args, const std::string& command = "new")
    {
        std::istringstream in;
        std::ostringstream o, e;
        args.insert(args.begin(), command);
        const int code = cli::runCommandLine(args, in, o, e, context);
        out = o.str();
        err = e.str();
        return code;
    }
};

} // namespace

TEST_F(CliNew, MakesTheProjectSoSearchAndBuildWorkAtOnce)
{
    // The blank after the comma is dropped from the list, while the spelling of each type is kept:
    // EXE and txt.
    ASSERT_EQ(Run({"My Disc", "--folder", (dir / "Projects").string(), "--search", (dir / "Disc").string(),
                   "--file-types", "EXE, txt"}),
              0)
        << err;
    const fs::path folder = dir / "Projects/My Disc";
    const std::string projectFile = (folder / "My Disc.cdprj").string();
    EXPECT_EQ(out, "The project was created at: " + projectFile + "\n");
    EXPECT_EQ(err, "");

    ProjectConfig project;
    ASSERT_TRUE(project.Load(projectFile));
    EXPECT_EQ(project.GetName(), "My Disc");
    // Appending an empty path adds a trailing separator, which is the form in which the project
    // stores its folders.
    EXPECT_EQ(project.GetProjectFolder(), (folder / "").string());
    EXPECT_EQ(project.GetSearchDirectory(), (dir / "Disc" / "").string());
    EXPECT_EQ(project.GetMenuType(), "List");
    EXPECT_EQ(project.FileTypes().Items(), (std::vector<std::string>{"EXE", "txt"}));
    EXPECT_FALSE(project.GetHasRarSupport()) << "a new project has no RAR archive yet";
    DataStore catalogue;
    ASSERT_TRUE(catalogue.Load(folder / "My Disc.cdc"));
    // The catalogue file must exist from the start, with no records, so that it can be loaded
    // before the first search.
    EXPECT_EQ(catalogue.Count(), 0);
    EXPECT_EQ(readFile(folder / "Menu.cfg"), "object List: TfrmDesignClassic\r\nend\r\n");

    ASSERT_EQ(Run({projectFile, "--quiet"}, "search"), 0) << err;
    ASSERT_TRUE(catalogue.Load(folder / "My Disc.cdc"));
    // The two are setup.exe and readme.txt. The first is found through the type EXE, so the case
    // of the extension does not matter.
    EXPECT_EQ(catalogue.Count(), 2);
    ASSERT_EQ(Run({projectFile}, "build"), 0) << err;
    EXPECT_EQ(readFile(folder / "Build/Menu.exe"), "PLAYER");
    // The program folder does hold UNRAR.dll, so it is left out because the project has no RAR
    // support and not because the source is absent.
    EXPECT_FALSE(fs::exists(folder / "Build/UNRAR.dll"));
    EXPECT_EQ(readFile(folder / "Build/Data/Menu.cfg"), "object List: TfrmDesignClassic\r\nend\r\n");
}

TEST_F(CliNew, TakesTheNamedTemplateAndReplacesAnOldDesign)
{
    // The folder has design files but no Demo.cdprj, so it does not count as an existing project
    // and the command may go ahead.
    dir.write("Projects/Demo/Menu.cfg", "old design");
    dir.write("Projects/Demo/Menutemp.cfg", "old working copy");
    ASSERT_EQ(Run({"Demo", "--folder", (dir / "Projects").string(), "--template", "Bright"}), 0) << err;
    EXPECT_EQ(readFile(dir / "Projects/Demo/Menu.cfg"), "object Bright: TfrmDesignClassic\r\nend\r\n");
    // The old working copy has to go along with the old design.
    EXPECT_FALSE(fs::exists(dir / "Projects/Demo/Menutemp.cfg"));
    ProjectConfig project;
    ASSERT_TRUE(project.Load(dir / "Projects/Demo/Demo.cdprj"));
    EXPECT_EQ(project.GetMenuType(), "Bright");
    // The wizard's default search folder: the program's own.
    EXPECT_EQ(project.GetSearchDirectory(), (dir / "Program" / "").string());
    // The default file types stay.
    EXPECT_EQ(project.FileTypes().Count(), ProjectConfig().FileTypes().Count());
}

TEST_F(CliNew, RefusesBadNamesExistingProjectsMissingTemplatesAndBadUsage)
{
    const std::string projects = (dir / "Projects").string();
    // One refused call: its arguments, the exit code, and a piece of text that must appear in the
    // error output.
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* message;
    };
    // Code 1 stands for a well-formed request that cannot be carried out, code 2 for wrong
    // arguments. The list " , " has two entries, both blank, so no type remains. A repeated
    // --template is refused rather than letting the last one win.
    const std::vector<Case> cases = {
        {{"My.Disc", "--folder", projects}, 1, "cannot be used"},
        {{"A:B", "--folder", projects}, 1, "cannot be used"},
        {{"Demo", "--folder", projects, "--template", "Nothing"}, 1, "there is no template 'Nothing'"},
        {{"Demo", "--folder", projects, "--file-types", " , "}, 2, "needs at least one type"},
        {{"Demo"}, 2, "usage:"},
        {{"--folder", projects}, 2, "usage:"},
        {{"Demo", "--folder"}, 2, "usage:"},
        {{"Demo", "--folder", projects, "--template", "List", "--template", "Bright"}, 2, "usage:"},
        {{"Demo", "Other", "--folder", projects}, 2, "usage:"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.args), c.code) << c.args[0];
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // The check follows each run because the cases share one parent folder: a refusal must
        // come before the Demo folder is made.
        EXPECT_FALSE(fs::exists(dir / "Projects/Demo")) << c.args[0];
    }

    ASSERT_EQ(Run({"Demo", "--folder", projects}), 0) << err;
    // Changed after creation, so the last check can tell an untouched file from one written again
    // from a template.
    dir.write("Projects/Demo/Menu.cfg", "designed since");
    EXPECT_EQ(Run({"Demo", "--folder", projects, "--template", "Bright"}), 1);
    EXPECT_EQ(err, "corvane-cli: a project of that name already exists: " +
                       (dir / "Projects/Demo/Demo.cdprj").string() + "\n");
    EXPECT_EQ(readFile(dir / "Projects/Demo/Menu.cfg"), "designed since");
}

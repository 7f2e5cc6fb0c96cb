#include "build_command.h"
#include "command.h"

#include "project/data_store.h"
#include "project/project_config.h"
#include "util/file_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace corvane;

namespace {

void Write(const fs::path& p, const std::string& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string Read(const fs::path& p)
{
    std::string bytes;
    return ReadFileBytes(p, bytes) ? bytes : "<missing>";
}

struct CliBuild : ::testing::Test {
    fs::path root;
    std::ostringstream out, err;

    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "corvane-cli-build-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        Write(root / "Program/Menu.exe", "PLAYER");
        Write(root / "Program/UnzDll.dll", "ZIP");
        Write(root / "Program/UNRAR.dll", "RAR");
        cli::SetBuildProgramFolder((root / "Program").string());

        ProjectConfig config;
        config.SetName("Demo");
        config.SetProjectFolder(IncludeTrailingSeparator((root / "Demo").string()));
        config.SetHasZipSupport(true);
        config.SetHasRarSupport(false);
        ASSERT_TRUE(config.Save(root / "Demo/Demo.cdprj"));
        Write(root / "Files/setup.exe", "SETUP");
        DataStore store;
        store.AddRecord((root / "Files/setup.exe").string(), "..\\Tools\\setup.exe", "Setup", "", "", true, "", false,
                        "", "");
        ASSERT_TRUE(store.Save(root / "Demo/Demo.cdc"));
        Write(root / "Demo/Menutemp.cfg", "object F: TfrmDesignClassic\r\n  OnActivate = FormActivate\r\nend\r\n");
    }
    void TearDown() override
    {
        cli::SetBuildProgramFolder("");
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    int Run(std::vector<std::string> args)
    {
        std::istringstream in;
        args.insert(args.begin(), "build");
        return cli::runCommandLine(args, in, out, err);
    }
    std::string BuildFolder() const { return IncludeTrailingSeparator((root / "Demo/Build").string()); }
};

} // namespace

TEST_F(CliBuild, BuildsAfterSavingAndReportsTheFolder)
{
    EXPECT_EQ(Run({(root / "Demo/Demo.cdprj").string()}), 0);
    EXPECT_EQ(out.str(), "The project was built at: " + BuildFolder() + "\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(Read(root / "Demo/Build/Menu.exe"), "PLAYER");
    EXPECT_EQ(Read(root / "Demo/Build/UnzDll.dll"), "ZIP");
    EXPECT_FALSE(fs::exists(root / "Demo/Build/UNRAR.dll"));
    EXPECT_EQ(Read(root / "Demo/Build/Data/Menu.cfg"), "object F: TfrmDesignClassic\r\nend\r\n");
    EXPECT_FALSE(fs::exists(root / "Demo/Menutemp.cfg"));
    EXPECT_FALSE(fs::exists(root / "Demo/Build/Tools"));
    DataStore saved;
    ASSERT_TRUE(saved.Load(root / "Demo/Demo.cdc"));
    EXPECT_FALSE(saved.GetBuildDate().IsZero());
    EXPECT_EQ(Read(root / "Demo/Build/Data/data.cdc"), Read(root / "Demo/Demo.cdc"));
}

TEST_F(CliBuild, CopyFilesTicksTheOption)
{
    EXPECT_EQ(Run({"--copy-files", (root / "Demo/Demo.cdprj").string()}), 0);
    EXPECT_EQ(Read(root / "Demo/Build/Tools/setup.exe"), "SETUP");
}

TEST_F(CliBuild, AMissingPlayerEndsWithTheSummaryError)
{
    fs::remove(root / "Program/Menu.exe");
    EXPECT_EQ(Run({(root / "Demo/Demo.cdprj").string()}), 1);
    EXPECT_EQ(out.str(), "There was an error in creating the built files\n");
}

TEST_F(CliBuild, BoxMessagesGoToStderrOnePerLine)
{
    fs::remove(root / "Program/UnzDll.dll");
    fs::remove(root / "Files/setup.exe");
    EXPECT_EQ(Run({(root / "Demo/Demo.cdprj").string(), "--copy-files"}), 1);
    std::string zip = (root / "Program/UnzDll.dll").string();
    std::string setup = (root / "Files/setup.exe").string();
    EXPECT_EQ(err.str(), "Unable to Copy File: " + zip + "\nUnable to Copy File: " + setup + "\n");
    EXPECT_EQ(out.str(), "There was an error in creating the built files\n");
}

TEST_F(CliBuild, ARelativeProjectPathIsTakenFromTheCurrentFolder)
{
    fs::path before = fs::current_path();
    fs::current_path(root / "Demo");
    int code = Run({"Demo.cdprj"});
    fs::current_path(before);
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_EQ(out.str(), "The project was built at: " + BuildFolder() + "\n");
}

TEST_F(CliBuild, AProjectThatCannotBeLoadedOrBadUsageExitsTwo)
{
    EXPECT_EQ(Run({(root / "Demo/None.cdprj").string()}), 2);
    EXPECT_NE(err.str().find("There was an error loading the project."), std::string::npos);
    fs::remove(root / "Demo/Demo.cdc");
    EXPECT_EQ(Run({(root / "Demo/Demo.cdprj").string()}), 2);
    EXPECT_EQ(Run({}), 2);
    EXPECT_EQ(Run({"a.cdprj", "b.cdprj"}), 2);
    EXPECT_EQ(Run({"a.cdprj", "--copy"}), 2);
    EXPECT_FALSE(fs::exists(root / "Demo/Build"));
    EXPECT_EQ(out.str(), "");
}

TEST_F(CliBuild, ANameThatLeavesTheProjectFolderFailsAndWritesNothing)
{
    std::string text = Read(root / "Demo/Demo.cdprj");
    text.replace(text.find("[Name]\r\nDemo"), 12, "[Name]\r\n../../escaped");
    Write(root / "Deep/Er/Demo/Demo.cdprj", text);
    Write(root / "Deep/Er/Demo/Menutemp.cfg", "object F: TfrmDesignClassic\r\nend\r\n");
    EXPECT_EQ(Run({(root / "Deep/Er/Demo/Demo.cdprj").string()}), 2);
    EXPECT_EQ(err.str(), "There was an error loading the project.\nInvalid Project Name: ../../escaped\n");
    for (const auto& e : fs::recursive_directory_iterator(root / "Deep"))
        EXPECT_TRUE(e.path().filename() == "Demo.cdprj" || e.path().filename() == "Menutemp.cfg" || e.is_directory())
            << e.path();
    EXPECT_EQ(Read(root / "Deep/Er/Demo/Demo.cdprj"), text);
}

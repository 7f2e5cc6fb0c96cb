// corvane-cli export-archive, run in-process.
#include "cli/command.h"

#include "../core/support/temp_folder.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace corvane;
using corvane::test::TempFolder;

namespace {

// The fixture lays out a small project in its own temporary folder: project file, one-record
// catalogue, menu file and empty data file. The tests damage or leave out one of these, run the
// command through run(), and compare the exit code, the two streams and the data file.
class ExportArchiveCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProjectConfig project;
        project.SetName("Demo");
        project.SetMenuType("List");
        ASSERT_TRUE(project.Save(folder.path() / "Demo.cdprj"));
        DataStore store;
        // The description holds a line break, but the exported line is expected to read OneTwo, so
        // the break has to vanish without leaving a space.
        store.AddRecord("C:\\a.exe", "\\a.exe", "Alpha", "One\r\nTwo", "Tools", true, "", false, "", "");
        ASSERT_TRUE(store.Save(folder.path() / "Demo.cdc"));
        // The first exported field, My Disc, comes from this Caption and not from the project name
        // Demo.
        folder.write("Menu.cfg", "object frmDesignClassic: TfrmDesignClassic\r\n  Caption = 'My Disc'\r\nend\r\n");
        folder.write("garnet.dat", "");
    }

    int run(std::vector<std::string> args)
    {
        // Both streams are members, so without clearing them a second run in one test would still
        // show the text of the first.
        out.str("");
        err.str("");
        std::istringstream in;
        args.insert(args.begin(), "export-archive");
        return cli::runCommandLine(args, in, out, err);
    }
    std::string project() const { return (folder.path() / "Demo.cdprj").string(); }
    std::string data() const { return (folder.path() / "garnet.dat").string(); }

    TempFolder folder;
    std::ostringstream out;
    std::ostringstream err;
};

} // namespace

TEST_F(ExportArchiveCommandTest, AppendsTheCatalogueEachTime)
{
    ASSERT_EQ(run({project(), data()}), 0) << err.str();
    EXPECT_EQ(out.str(), "Processing Finished\n");
    ASSERT_EQ(run({project(), data()}), 0) << err.str();
    // One record and two runs give two identical lines, which shows that a run adds to the data
    // file and does not replace it.
    EXPECT_EQ(folder.read("garnet.dat"), "\"My Disc\tTools\tAlpha\tOneTwo\t\"\r\n"
                                         "\"My Disc\tTools\tAlpha\tOneTwo\t\"\r\n");
}

TEST_F(ExportArchiveCommandTest, MissingDataFileIsReported)
{
    EXPECT_EQ(run({project(), (folder.path() / "none.dat").string()}), 1);
    EXPECT_EQ(err.str(), "Unable to open the Garnet for Windows Data File\n");
    EXPECT_EQ(out.str(), "");
}

TEST_F(ExportArchiveCommandTest, MissingMenuFileIsAnError)
{
    std::filesystem::remove(folder.path() / "Menu.cfg");
    EXPECT_EQ(run({project(), data()}), 1);
    EXPECT_EQ(err.str(), "Error processing\n");
    EXPECT_EQ(folder.read("garnet.dat"), "");
}

TEST_F(ExportArchiveCommandTest, UnreadableCatalogueStopsBeforeWriting)
{
    // This replaces the valid catalogue that SetUp saved.
    folder.write("Demo.cdc", "not a catalogue");
    EXPECT_EQ(run({project(), data()}), 1);
    EXPECT_FALSE(err.str().empty());
    EXPECT_EQ(folder.read("garnet.dat"), "");
}

TEST_F(ExportArchiveCommandTest, BadUsage)
{
    EXPECT_EQ(run({project()}), 2);
    // Exit code 2 rather than 1 shows that the wrong extension is refused as bad usage.
    EXPECT_EQ(run({(folder.path() / "Demo.txt").string(), data()}), 2);
    EXPECT_EQ(run({project(), data(), "extra"}), 2);
}

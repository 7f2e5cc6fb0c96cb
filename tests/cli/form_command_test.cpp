// corvane-cli form check|upgrade, run in-process.
#include "cli/command.h"
#include "core/util/file_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The fixtures of the core tests, found beside this file.
const fs::path Fixtures = fs::path(CORVANE_TEST_DATA) / "menu_form";

// What one in-process run leaves behind: its exit code and the full text of both output streams.
struct Outcome {
    int code;
    std::string out;
    std::string err;
};

// The streams are local, so a test may call this repeatedly and see just the text of that call.
// Standard input is empty.
Outcome run(const std::vector<std::string>& args)
{
    std::istringstream in;
    std::ostringstream out, err;
    int code = corvane::cli::runCommandLine(args, in, out, err);
    return {code, out.str(), err.str()};
}

// Comparing raw bytes makes a changed line ending or a missing final newline count as a
// difference.
std::string bytes(const fs::path& path)
{
    std::string b;
    corvane::ReadFileBytes(path, b);
    return b;
}

class FormCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test name keeps the tests of this fixture out of each other's folders. Removing the
        // folder first clears what an aborted run may have left.
        dir_ = fs::temp_directory_path() / ("corvane_form_cli_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

} // namespace

TEST_F(FormCommand, CheckPrintsWhatSavingWrites)
{
    Outcome r = run({"form", "check", (Fixtures / "unknown_parts.cfg").string()});
    EXPECT_EQ(r.code, 0);
    // The expected text is a separate fixture, so the output is compared with the saved form and
    // not with the input file.
    EXPECT_EQ(r.out, bytes(Fixtures / "unknown_parts_saved.cfg"));
    EXPECT_EQ(r.err, "");
}

TEST_F(FormCommand, CheckOfBrokenOrMissingFileFails)
{
    // Left has no value and the object no end. The temporary stream closes at the end of this
    // statement, so the text is on disk before the command reads it.
    std::ofstream(dir_ / "broken.cfg", std::ios::binary) << "object W: TfrmDesignClassic\r\n  Left = \r\n";
    for (const fs::path& file : {dir_ / "broken.cfg", dir_ / "missing.cfg"}) {
        Outcome r = run({"form", "check", file.string()});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Error Loading Form Configuration\n");
    }
}

TEST_F(FormCommand, UpgradeAddsTheSkinOnce)
{
    // The upgrade rewrites the file in place, so it works on a copy and the shared fixture stays
    // as it is.
    fs::copy_file(Fixtures / "old_menu.cfg", dir_ / "Menu.cfg");
    EXPECT_EQ(run({"form", "upgrade", (dir_ / "Menu.cfg").string()}).code, 0);
    EXPECT_EQ(bytes(dir_ / "Menu.cfg"), bytes(Fixtures / "old_menu_upgraded.cfg"));
    // Upgrading a file that is already upgraded must succeed and leave its bytes unchanged.
    EXPECT_EQ(run({"form", "upgrade", (dir_ / "Menu.cfg").string()}).code, 0);
    EXPECT_EQ(bytes(dir_ / "Menu.cfg"), bytes(Fixtures / "old_menu_upgraded.cfg"));
}

TEST_F(FormCommand, UpgradeOfMissingFileFails)
{
    Outcome r = run({"form", "upgrade", (dir_ / "missing.cfg").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Error Upgrading Menu Config\n");
}

TEST_F(FormCommand, BadUsage)
{
    EXPECT_EQ(run({"form"}).code, 2);
    EXPECT_EQ(run({"form", "show", "x.cfg"}).code, 2);
    EXPECT_EQ(run({"form", "check"}).code, 2);
}

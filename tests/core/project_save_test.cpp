/*
 * Runs SaveProjectFiles in temporary folders and checks what it leaves on disk: the ".cdprj"
 * project file, the ".cdc" data file and the menu design "Menu.cfg", which the working copy
 * "Menutemp.cfg" replaces on success. Each test fills a ProjectConfig through MakeProject, pairs
 * it with a DataStore and saves. The results are then compared byte for byte or loaded into fresh
 * objects, so nothing left in memory can pass for saved data.
 */
#include "core/project/project_save.h"

#include "disc_support.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::testing;

namespace {

// The name set here becomes the stem of the saved files, so the tests look for Demo/Demo.cdprj and
// Demo/Demo.cdc. The zip and rar flags differ on purpose: swapped flags would show when the data
// file is read back.
void MakeProject(const TempFolder& tmp, ProjectConfig& config)
{
    config.SetName("Demo");
    config.SetProjectFolder(tmp.folder("Demo"));
    config.SetIconFile("C:\\Art\\disc.ico");
    config.SetHasZipSupport(false);
    config.SetHasRarSupport(true);
}

} // namespace

TEST(SaveProjectFiles, WritesBothFilesAndPromotesTheWorkingCopy)
{
    TempFolder tmp;
    ProjectConfig config;
    MakeProject(tmp, config);
    config.SetCategories(SortedTextList{});
    DataStore store;
    store.AddRecord("/x/a.exe", "..\\x\\a.exe", "A", "", "", true, "", false, "", "");
    fs::create_directories(tmp.path() / "Demo");
    const std::string working = "object frmDesign: TfrmDesignClassic\r\n  Caption = 'working'\r\nend\r\n";
    // The old design differs from the working copy, so finding the working text in Menu.cfg
    // afterwards proves that it was replaced.
    WriteBytes(tmp.path() / "Demo/Menu.cfg", "saved design");
    WriteBytes(tmp.path() / "Demo/Menutemp.cfg", working);

    ASSERT_TRUE(SaveProjectFiles(config, store));
    EXPECT_FALSE(config.IsModified());
    EXPECT_FALSE(store.IsModified());
    EXPECT_EQ(ReadBytes(tmp.path() / "Demo/Menu.cfg"), working);
    // Promotion uses the working copy up. One left behind would look like unsaved work.
    EXPECT_FALSE(fs::exists(tmp.path() / "Demo/Menutemp.cfg"));

    ProjectConfig readConfig;
    ASSERT_TRUE(readConfig.Load(tmp.path() / "Demo/Demo.cdprj"));
    EXPECT_EQ(readConfig.GetIconFile(), "C:\\Art\\disc.ico");
    DataStore read;
    ASSERT_TRUE(read.Load(tmp.path() / "Demo/Demo.cdc"));
    EXPECT_TRUE(read.GetBR());
    // Categories, archive flags and icon were set on the config, not on the store, yet they are
    // read from the data file here. The save has to carry them across.
    EXPECT_FALSE(read.GetHasCategories());
    EXPECT_FALSE(read.GetHasZipSupport());
    EXPECT_TRUE(read.GetHasRarSupport());
    EXPECT_EQ(read.GetIconFile(), "C:\\Art\\disc.ico");
    EXPECT_EQ(read.Count(), 1);
}

// A working copy that does not read completely would replace the design
// with the part of it before the fault.
TEST(SaveProjectFiles, DamagedWorkingCopyIsNotPromoted)
{
    TempFolder tmp;
    ProjectConfig config;
    MakeProject(tmp, config);
    DataStore store;
    fs::create_directories(tmp.path() / "Demo");
    const std::string saved = "object frmDesign: TfrmDesignClassic\r\n  Caption = 'saved'\r\nend\r\n";
    // The quote opened before "cut" is never closed on its line, and that is the fault the reader
    // must notice.
    const std::string damaged = "object frmDesign: TfrmDesignClassic\r\n  Caption = 'cut\r\nend\r\n";
    WriteBytes(tmp.path() / "Demo/Menu.cfg", saved);
    WriteBytes(tmp.path() / "Demo/Menutemp.cfg", damaged);

    // A damaged working copy does not fail the save: the project files are written, the old design
    // stays, and the damaged copy is kept as it was.
    ASSERT_TRUE(SaveProjectFiles(config, store));
    EXPECT_EQ(ReadBytes(tmp.path() / "Demo/Menu.cfg"), saved);
    EXPECT_EQ(ReadBytes(tmp.path() / "Demo/Menutemp.cfg"), damaged);
    EXPECT_TRUE(fs::exists(tmp.path() / "Demo/Demo.cdprj"));
}

TEST(SaveProjectFiles, CreatesTheProjectFolderAndKeepsMenuWithoutWorkingCopy)
{
    TempFolder tmp;
    ProjectConfig config;
    MakeProject(tmp, config);
    // One category is enough to turn the flag in the data file on; the first test covers the empty
    // list.
    SortedTextList categories{"Games"};
    config.SetCategories(categories);
    DataStore store;
    // The test makes no directory itself, so the save has to create "Demo" before it writes.
    ASSERT_TRUE(SaveProjectFiles(config, store));
    EXPECT_TRUE(fs::exists(tmp.path() / "Demo/Demo.cdprj"));
    EXPECT_FALSE(fs::exists(tmp.path() / "Demo/Menu.cfg"));
    DataStore read;
    ASSERT_TRUE(read.Load(tmp.path() / "Demo/Demo.cdc"));
    EXPECT_TRUE(read.GetHasCategories());
}

// The parameter names the output file whose place is blocked.
class SaveFailure : public ::testing::TestWithParam<const char*> {};

TEST_P(SaveFailure, StopsBeforeTheWorkingCopyIsTouched)
{
    TempFolder tmp;
    ProjectConfig config;
    MakeProject(tmp, config);
    DataStore store;
    // A folder in the file's place cannot be replaced by the new file.
    WriteBytes(tmp.path() / "Demo" / GetParam() / "blocker", "x");
    const std::string working = "object frmDesign: TfrmDesignClassic\r\n  Caption = 'working'\r\nend\r\n";
    WriteBytes(tmp.path() / "Demo/Menu.cfg", "saved design");
    WriteBytes(tmp.path() / "Demo/Menutemp.cfg", working);
    EXPECT_FALSE(SaveProjectFiles(config, store));
    // Either flag will do, because the blocked file may be the project's or the store's. What
    // matters is that a failed save does not leave both marked as saved.
    EXPECT_TRUE(store.IsModified() || config.IsModified());
    // Promotion must come after both files are written. If it ran earlier, a failure at the second
    // file would already have replaced the design.
    EXPECT_EQ(ReadBytes(tmp.path() / "Demo/Menu.cfg"), "saved design");
    EXPECT_EQ(ReadBytes(tmp.path() / "Demo/Menutemp.cfg"), working);
}

INSTANTIATE_TEST_SUITE_P(Files, SaveFailure, ::testing::Values("Demo.cdprj", "Demo.cdc"));

TEST(SaveProjectFiles, ANameNearTheFileNameLimitIsSavedAndReadBack)
{
    TempFolder tmp;
    ProjectConfig config;
    MakeProject(tmp, config);
    // With ".cdprj" this is 255 bytes, the longest name most file systems take.
    const std::string name(249, 'n');
    config.SetName(name);
    DataStore store;
    // The ".cdprj" name has no room left, so a temporary name made by adding a suffix to it would
    // pass the limit and fail here.
    ASSERT_TRUE(SaveProjectFiles(config, store));
    ProjectConfig read;
    ASSERT_TRUE(read.Load(tmp.path() / "Demo" / (name + ".cdprj")));
    EXPECT_EQ(read.GetName(), name);
    DataStore readStore;
    EXPECT_TRUE(readStore.Load(tmp.path() / "Demo" / (name + ".cdc")));
    // Exactly two entries, the project and the data file, means that no temporary file was left
    // behind.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(tmp.path() / "Demo"))
        ++entries;
    EXPECT_EQ(entries, 2u);
}

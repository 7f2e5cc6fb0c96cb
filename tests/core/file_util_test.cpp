/*
 * Exercises whole-file and positioned reading, and file replacement through a temporary file,
 * against real files in a fresh temporary folder for each case. Reads are checked by content and
 * by what happens on folders, devices and pipes. Replacements are checked twice: the target must
 * hold either the old or the new content, and a listing of its folder must show no stray temporary
 * file. The device, pipe and killed-process cases rely on POSIX calls and paths, so they are left
 * out on Windows.
 */
#include "core/util/file_util.h"

#include "core/auxiliary/archive_export.h"
#include "core/catalogue/file_search.h"
#include "core/designer/menu_form_file.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "support/fifo_trap.h"
#include "support/full_disk.h"
#include "support/temp_folder.h"
#include "core/exe/exe_version.h"
#include "core/update/update_cfg.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace corvane;
using corvane::test::TempFolder;

namespace {

// Counts direct entries only, without descending. Names starting with a dot count too, so a
// leftover temporary file raises the result.
size_t EntriesIn(const fs::path& folder)
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder))
        ++n;
    return n;
}

std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// Stands in for the user interface where a menu form function needs a message sink. Texts are
// joined without a separator.
class QuietMessages : public FormMessageSink {
public:
    void ShowMessage(const std::string& text) override { shown += text; }
    std::string shown;
};

} // namespace

TEST(ReadFileBytes, ReadsRegularFilesWhole)
{
    TempFolder tmp;
    const std::string big(200000, 'x');
    // The explicit length 6 keeps the zero byte and the c after it; a plain literal would end at
    // the zero. The carriage return shows that line ends are not translated.
    for (const std::string& content : {std::string(), std::string("a\r\nb\0c", 6), big}) {
        tmp.write("f.bin", content);
        // Starting with old text proves that the result replaces the string instead of being
        // appended, and that an empty file clears it.
        std::string bytes = "stale";
        ASSERT_TRUE(ReadFileBytes(tmp / "f.bin", bytes));
        EXPECT_EQ(bytes, content);
    }
    std::string bytes;
    EXPECT_FALSE(ReadFileBytes(tmp / "missing.bin", bytes));
    EXPECT_FALSE(ReadFileBytes(tmp.path(), bytes));
}

TEST(InputFile, ReadsInSequenceAndAtOffsets)
{
    TempFolder tmp;
    tmp.write("f.bin", "0123456789");
    InputFile in(tmp / "f.bin");
    ASSERT_TRUE(in.IsOpen());
    EXPECT_EQ(in.Size(), 10u);
    char buf[16] = {};
    size_t got = 0;
    ASSERT_TRUE(in.Read(buf, 4, got));
    EXPECT_EQ(std::string(buf, got), "0123");
    // Eight bytes are asked for at offset 7 of 10, so three arrive and the call still succeeds: a
    // short read is no error, and got tells how much of buf is valid.
    ASSERT_TRUE(in.ReadAt(7, buf, 8, got));
    EXPECT_EQ(std::string(buf, got), "789"); // short at the end
    // The first Read stopped at 4, so this one yields the six bytes from there to the end.
    ASSERT_TRUE(in.Read(buf, 16, got));
    EXPECT_EQ(std::string(buf, got), "456789"); // ReadAt left the position alone
    in.Close();
    EXPECT_FALSE(in.IsOpen());
    EXPECT_FALSE(InputFile(tmp.path()).IsOpen());
}

#ifndef _WIN32
TEST(InputFile, RefusesDevicesWithoutOpeningThemForReading)
{
    EXPECT_FALSE(InputFile("/dev/null").IsOpen());
    std::string bytes;
    // This device never reports an end, so a reader that tried to take it whole would not return.
    EXPECT_FALSE(ReadFileBytes("/dev/zero", bytes));
}

// Every reader of outside files, given a FIFO where it expects a file,
// reports it as unreadable at once instead of waiting for a writer (the links
// file's reader: app_config_test.cpp).
TEST(ReadersOfOutsideFiles, RefuseAPipeWithoutWaiting)
{
    // Each entry reduces one reader to a path in and a success flag out, so a single loop can test
    // them all. A new reader of outside files belongs in this table.
    const std::vector<std::pair<const char*, std::function<bool(const fs::path&)>>> readers = {
        {"ReadFileBytes", [](const fs::path& p) { std::string b; return ReadFileBytes(p, b); }},
        {"InputFile", [](const fs::path& p) { return InputFile(p).IsOpen(); }},
        {"ProjectConfig", [](const fs::path& p) { ProjectConfig c; return c.Load(p); }},
        {"DataStore", [](const fs::path& p) { DataStore d; return d.Load(p); }},
        {"LoadMenuForm", [](const fs::path& p) { MenuDocument doc; QuietMessages m; return LoadMenuForm(doc, p, m); }},
        {"UpgradeMenuForm", [](const fs::path& p) { QuietMessages m; return UpgradeMenuForm(p, m); }},
        {"LoadUpdateCfg", [](const fs::path& p) { UpdateCfg c; CustomError e; return LoadUpdateCfg(p, c, e); }},
        {"FileSearch", [](const fs::path& p) { std::string t; return FileSearch::ReadWholeFile(FromPath(p), t); }},
        {"ExeVersionInfo", [](const fs::path& p) { ExeVersionInfo v; return v.Load(FromPath(p)); }},
        {"LoadMenuCaption",
         [](const fs::path& p) {
             std::string caption;
             // This reader is handed the parent folder with a slash at the end, not the pipe
             // itself, so the name given to the pipe below matters here.
             return LoadMenuCaption(FromPath(p.parent_path()) + "/", caption);
         }},
    };
    for (const auto& [name, read] : readers) {
        TempFolder tmp;
        corvane::test::FifoTrap trap(tmp / "Menutemp.cfg");
        // Without a pipe in place the readers would fail on a missing file, and the case would
        // pass without testing anything.
        ASSERT_TRUE(trap.Made());
        EXPECT_FALSE(read(tmp / "Menutemp.cfg")) << name;
        EXPECT_FALSE(trap.Sprung()) << name << " waited on the pipe";
    }
}
#endif

TEST(WriteFileReplacing, ReplacesATargetWhoseNameIsAtTheLimit)
{
    TempFolder tmp;
    // 255 bytes is the longest file name most file systems take.
    const std::string name = std::string(251, 'n') + ".cfg";
    // The first call creates the target and the second replaces it. A temporary name made by
    // adding to the full 255-byte name would be too long, so both would fail.
    ASSERT_TRUE(WriteFileReplacing(tmp / name, "first"));
    ASSERT_TRUE(WriteFileReplacing(tmp / name, "second"));
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(tmp / name, bytes));
    EXPECT_EQ(bytes, "second");
    EXPECT_EQ(EntriesIn(tmp.path()), 1u);
}

TEST(WriteFileReplacing, AFailedWriteLeavesNothingBeside)
{
    TempFolder tmp;
    tmp.write("t.cfg", "old");
    EXPECT_FALSE(test::FullDisk(2).Replace(tmp / "t.cfg", "new content"));
    // The old content survives because the target is not touched until the new content has been
    // written in full.
    EXPECT_EQ(tmp.read("t.cfg"), "old");
    EXPECT_EQ(EntriesIn(tmp.path()), 1u);
    // An unwritable folder: nothing is created, the result is false.
    EXPECT_FALSE(WriteFileReplacing(tmp / "no" / "t.cfg", "x"));
}

TEST(WriteFileReplacing, ASaveStillWritingKeepsItsTemporaryFile)
{
    TempFolder tmp;
    tmp.write("t.cfg", "old");
    // A second save of the same target starts while the first one writes:
    // the first one's temporary file is not taken for a leftover.
    bool inner = false;
    ASSERT_TRUE(WriteFileReplacing(tmp / "t.cfg", [&](const std::function<bool(std::string_view)>& write) {
        if (!write("first "))
            return false;
        // This inner save runs to its end while the outer one is half done. The outer save then
        // finishes last, so its content wins over "second".
        inner = WriteFileReplacing(tmp / "t.cfg", "second");
        return write("save");
    }));
    EXPECT_TRUE(inner);
    EXPECT_EQ(tmp.read("t.cfg"), "first save");
    EXPECT_EQ(EntriesIn(tmp.path()), 1u);
}

#ifndef _WIN32
namespace {

// A save of target that is killed after its first bytes, in a child process.
void KilledSave(const fs::path& target)
{
    // The child shares the folder on disk with the parent, so what it leaves there is visible to
    // the test afterwards.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WriteFileReplacing(target, [](const std::function<bool(std::string_view)>& write) {
            write("half a sav");
            // Leaving through _exit skips stdio flushing and destructors. The flush pushes out
            // buffered bytes first, and the skipped destructors leave the temporary file behind
            // and the parent's test folder intact.
            std::fflush(nullptr);
            ::_exit(0);
            return true;
        });
        ::_exit(1);
    }
    int status = 0;
    // Waiting ensures the child has finished with the folder before the caller lists it.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
}

} // namespace

TEST(WriteFileReplacing, TheNextSaveRemovesWhatAKilledSaveOfItsTargetLeft)
{
    TempFolder tmp;
    tmp.write("Data/data.cdc", "old catalogue");
    tmp.write("Data/Menu.cfg", "old menu");
    const std::set<std::string> before = NamesIn(tmp / "Data");
    KilledSave(tmp / "Data/data.cdc");
    ASSERT_EQ(NamesIn(tmp / "Data").size(), before.size() + 1);
    // Each save starts by removing what the last killed one left.
    KilledSave(tmp / "Data/data.cdc");
    ASSERT_EQ(NamesIn(tmp / "Data").size(), before.size() + 1);
    KilledSave(tmp / "Data/Menu.cfg");
    std::set<std::string> left = NamesIn(tmp / "Data");
    // One leftover for each of the two targets: saving the menu has not removed the one belonging
    // to the catalogue.
    ASSERT_EQ(left.size(), before.size() + 2);
    for (const std::string& name : left) {
        if (!before.count(name)) {
            // The expected name is a dot, 17 characters and ".tmp", 22 in all, so the ending
            // begins at index 18.
            EXPECT_TRUE(name.size() == 22 && name[0] == '.' && name.substr(18) == ".tmp") << name;
        }
    }
    EXPECT_EQ(tmp.read("Data/data.cdc"), "old catalogue");
    // Files of other names stay, whatever they look like.
    const std::vector<std::string> others = {".0123abcd.tmp", "notes.tmp", ".tmp", "data.cdc.tmp"};
    for (const std::string& name : others)
        tmp.write("Data/" + name, "the user's");

    ASSERT_TRUE(WriteFileReplacing(tmp / "Data/data.cdc", "new catalogue"));
    EXPECT_EQ(tmp.read("Data/data.cdc"), "new catalogue");
    std::set<std::string> after = NamesIn(tmp / "Data");
    for (const std::string& name : others) {
        EXPECT_TRUE(after.count(name)) << name;
        after.erase(name);
    }
    // Only the other target's leftover is still there, until its own next save.
    EXPECT_EQ(after.size(), before.size() + 1);
    ASSERT_TRUE(WriteFileReplacing(tmp / "Data/Menu.cfg", "new menu"));
    after = NamesIn(tmp / "Data");
    for (const std::string& name : others)
        after.erase(name);
    // Comparing the names, not just their number, shows that both targets remain and both
    // leftovers are gone.
    EXPECT_EQ(after, before);
}
#endif

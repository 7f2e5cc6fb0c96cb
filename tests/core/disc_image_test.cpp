// The disc image of a built folder, read back with xorriso's extractor (a
// reader of its own) and compared file by file, byte by byte.
#include "core/image/disc_image.h"
#include "core/disc/build_steps.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "core/util/progress.h"

#include "support/text_cases.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>

using corvane::DiscImage;
using corvane::test::TempDir;
namespace fs = std::filesystem;

namespace {

// The seed fixes the bytes, so a failing run can be repeated with the same content; each character
// takes the low eight bits of one generator value.
std::string Random(size_t size, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(gen());
    return bytes;
}

// Makes the parent folders first, so a test can name a nested path without preparing it.
void Write(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    corvane::test::writeFile(file, bytes);
}

// Every file and folder below root: relative path -> bytes ("<folder>" for a
// folder), links taken as what they lead to.
std::map<std::string, std::string> Tree(const fs::path& root)
{
    std::map<std::string, std::string> tree;
    // The iterator does not descend into linked folders, but is_directory and readFile follow
    // links. A link to a file is therefore recorded with its target's bytes, which is how the
    // image should hold it.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = it->path().lexically_relative(root).string();
        tree[rel] = it->is_directory() ? "<folder>" : corvane::test::readFile(it->path());
    }
    return tree;
}

// Only the top level is listed, under every name found, so pieces left behind by a write show up
// whatever they are called. Sorted, because a directory is read in no particular order.
std::vector<std::string> NamesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps blanks and other shell characters in a path literal; the path itself must hold no single
// quote.
std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// Unpacks the image with osirrox; without Rock Ridge it reads the Joliet tree.
bool Extract(const fs::path& image, const fs::path& into)
{
    // The tool's output is thrown away, so its exit status is the only sign of success. The target
    // folder is given as the place for the image's root, which lets Tree compare both sides by
    // relative path.
    const std::string command =
        "osirrox -indev " + Quote(image) + " -extract / " + Quote(into) + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The names of the primary ISO 9660 tree, as xorriso lists them.
std::string PrimaryNames(const fs::path& image, const fs::path& scratch)
{
    const fs::path list = scratch / "primary.txt";
    // Asking for ecma119 makes xorriso pass over the Joliet tree, which it would otherwise prefer.
    // It prints each path in single quotes, and the tests rely on the closing quote to match a
    // whole name.
    const std::string command = "xorriso -read_fs ecma119 -indev " + Quote(image) + " -find / 2>/dev/null > " +
                                Quote(list);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_EQ(std::system(command.c_str()), 0);
    return corvane::test::readFile(list);
}

// Records what the writer reports; can ask it to stop once it has started.
class Recorder : public corvane::ProgressSink {
public:
    void SetCaption(const std::string& text) override { caption = text; }
    void SetRange(int, int maximum) override { range = maximum; }
    void SetPosition(int position) override
    {
        last = position;
        ++positions;
    }
    void Close() override { closed = true; }
    // Stays false until a position above 0 has been reported, so the write is stopped in the
    // middle and not before its first sector.
    bool Cancelled() const override { return cancelAfterStart && last > 0; }

    std::string caption;
    // Starting at -1 tells "never reported" apart from a reported 0.
    int range = -1;
    int last = -1;
    int positions = 0;
    bool closed = false;
    bool cancelAfterStart = false;
};

// A Build folder as the build leaves it, with the awkward cases.
void MakeBuild(const fs::path& build)
{
    Write(build / "Autorun.inf", "[autorun]\r\nopen=Menu.exe\r\nICON=data\\disc.ico\r\n");
    Write(build / "Menu.exe", Random(300000, 1));
    Write(build / "Data" / "data.cdc", Random(5000, 2));
    Write(build / "Data" / "Menu.cfg", "object F: TfrmDesignClassic\r\nend\r\n");
    Write(build / "Data" / "My Picture 1.bmp", Random(70000, 3));
    Write(build / "Data" / "Caf\xC3\xA9 \xC3\x9C\x62\x65rsicht \xE6\x97\xA5\xE6\x9C\xAC.txt", "unicode");
    // A name the build copied from the catalogue's 8-bit text.
    Write(build / "Data" / "Stra\xDF" "e.jpg", "cp1252");
    // A file without data takes no sectors but must still appear in the tree.
    Write(build / "Data" / "empty.txt", "");
    // 99 letters and the four of ".txt" make 103, the longest name the writer accepts; the refusal
    // test uses 104.
    Write(build / "Data" / (std::string(99, 'n') + ".txt"), "103 characters, the most");
    fs::path deep = build / "Tools";
    // With Tools above them the ten levels go deeper than the eight that plain ISO 9660 allows, so
    // the writer must neither flatten nor refuse them.
    for (int level = 1; level <= 10; ++level)
        deep /= "level " + std::to_string(level);
    Write(deep / "deep setup.exe", Random(4096, 4));
    // An empty folder has no file to bring it along, so it is on the disc only if folders are
    // recorded for themselves.
    fs::create_directories(build / "Data" / "Viewers");
    // A link to a file inside the folder is allowed and ends up on the disc as a second ordinary
    // file.
    fs::create_symlink(build / "Data" / "data.cdc", build / "Data" / "linked.cdc");
}

} // namespace

TEST(DiscImage, HoldsExactlyTheFolderTreeUnderJolietNames)
{
    TempDir dir;
    const fs::path build = dir / "Demo/Build";
    MakeBuild(build);
    // The disc shows the file's own date, not the day of the image.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    // 400 days back, so that neither today's date nor a date taken from the image could pass for
    // the file's own.
    fs::last_write_time(build / "Menu.exe", old);
    const fs::path image = dir / "Demo/Demo.iso";
    Recorder progress;
    DiscImage writer;
    // The folder is passed with a closing slash here and without one in other tests; both forms
    // must work.
    ASSERT_TRUE(writer.Write(build.string() + "/", image.string(), "Demo Disc", &progress)) << writer.Error()->Text();

    const fs::path out = dir / "out";
    ASSERT_TRUE(Extract(image, out));
    std::map<std::string, std::string> expected = Tree(build);
    // The 8-bit name comes back as the character it stands for.
    expected["Data/Stra\xC3\x9F" "e.jpg"] = expected["Data/Stra\xDF" "e.jpg"];
    // The literal is split after \xDF because the following e is a hexadecimal digit and would be
    // read as part of the escape.
    expected.erase("Data/Stra\xDF" "e.jpg");
    const std::map<std::string, std::string> got = Tree(out);
    std::vector<std::string> gotNames, expectedNames;
    for (const auto& [name, bytes] : got)
        gotNames.push_back(name);
    for (const auto& [name, bytes] : expected)
        expectedNames.push_back(name);
    // The names are compared as lists first, so a missing or surplus entry is shown by name. The
    // contents go through EXPECT_TRUE below, which keeps hundreds of kilobytes of random bytes out
    // of a failure message.
    EXPECT_EQ(gotNames, expectedNames);
    for (const auto& [name, bytes] : expected)
        EXPECT_TRUE(got.count(name) && got.at(name) == bytes) << name << " differs";
    EXPECT_EQ(got.at("Data/linked.cdc"), corvane::test::readFile(build / "Data/data.cdc"));
    // The disc keeps whole seconds while the file system's clock is finer, hence the tolerance.
    EXPECT_LT(std::chrono::abs(fs::last_write_time(out / "Menu.exe") - old), std::chrono::seconds(2));

    // Progress in 2 KiB sectors, up to the image's size.
    EXPECT_EQ(progress.caption, "Writing Disc Image");
    EXPECT_EQ(progress.range, static_cast<int>(fs::file_size(image) / 2048));
    EXPECT_EQ(progress.last, progress.range);
    EXPECT_TRUE(progress.closed);

    const std::string bytes = corvane::test::readFile(image);
    // The primary volume descriptor's identifier, padded with blanks.
    EXPECT_EQ(bytes.substr(16 * 2048, 6), std::string("\x01" "CD001", 6));
    // The volume identifier is a field of 32 bytes at offset 40: "DEMO_DISC" fills 9 and blanks
    // the other 23.
    EXPECT_EQ(bytes.substr(16 * 2048 + 40, 32), "DEMO_DISC" + std::string(23, ' '));
    // A Joliet descriptor follows it (UCS-2 level 3 escape), and no Rock Ridge.
    EXPECT_EQ(bytes.substr(17 * 2048, 6), std::string("\x02" "CD001", 6));
    EXPECT_EQ(bytes.substr(17 * 2048 + 88, 3), "%/E");
    // These are the identifiers by which Rock Ridge announces itself in an image. Without it a
    // reader has only the Joliet names, which are the ones this test compares.
    EXPECT_EQ(bytes.find("IEEE_1282"), std::string::npos);
    EXPECT_EQ(bytes.find("RRIP_1991A"), std::string::npos);
    // The primary tree: ISO level 2 names, upper case, deep folders kept.
    const std::string primary = PrimaryNames(image, dir.path());
    EXPECT_NE(primary.find("'/AUTORUN.INF'"), std::string::npos) << primary;
    EXPECT_NE(primary.find("'/MENU.EXE'"), std::string::npos) << primary;
    EXPECT_NE(primary.find("'/DATA/DATA.CDC'"), std::string::npos) << primary;
    // Blanks have become underscores. The start of the path is left open, since only the deep end
    // matters here.
    EXPECT_NE(primary.find("/LEVEL_10/DEEP_SETUP.EXE'"), std::string::npos) << primary;
}

TEST(DiscImage, RefusesWhatADiscCannotHoldAndLeavesNoImage)
{
    struct Case {
        const char* name;
        // Gets the Build folder to spoil and the folder around it, which holds secret.txt as a
        // target for a link that leads out.
        std::function<void(const fs::path& build, const fs::path& outside)> make;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"file of 4 GiB",
         [](const fs::path& build, const fs::path&) {
             // Sparse: costs no disk.
             Write(build / "Data/huge.bin", "");
             // One byte past the limit: LargestFile is 4294967295, the most a 32-bit length can
             // hold, so the message names 4294967296 bytes.
             fs::resize_file(build / "Data/huge.bin", DiscImage::LargestFile + 1);
         },
         "is 4 GiB or larger (4294967296 bytes)"},
        {"link out of the folder",
         [](const fs::path& build, const fs::path& outside) {
             fs::create_symlink(outside / "secret.txt", build / "Data/secret.txt");
         },
         "leads outside the folder"},
        {"link to a folder inside",
         [](const fs::path& build, const fs::path&) { fs::create_directory_symlink(build / "Data", build / "Copy"); },
         "leads to a folder"},
        {"link to nothing",
         [](const fs::path& build, const fs::path&) { fs::create_symlink(build / "gone.txt", build / "Data/x.txt"); },
         "leads to nothing"},
        {"name with a colon",
         [](const fs::path& build, const fs::path&) { Write(build / "Data/a:b.txt", "x"); },
         "holds a character a disc cannot carry"},
        {"name of 104 characters",
         [](const fs::path& build, const fs::path&) { Write(build / "Data" / (std::string(100, 'n') + ".txt"), "x"); },
         "longer than 103 characters"},
        {"names differing only in case",
         [](const fs::path& build, const fs::path&) {
             // Three spellings of one name can exist side by side only on a file system that tells
             // case apart, which this test needs.
             Write(build / "Data/Setup.exe", "1");
             Write(build / "Data/SETUP.EXE", "2");
             Write(build / "Data/setup.exe", "3");
         },
         "These names differ only in case, which Windows does not tell apart: "},
        {"accented names differing only in case",
         [](const fs::path& build, const fs::path&) {
             // Folding the case of ASCII letters alone would miss this pair. The comma after the
             // expected name shows that the upper-case spelling is listed ahead of another one.
             Write(build / "Data/\xc3\xa9t\xc3\xa9.txt", "1");  // "été.txt"
             Write(build / "Data/\xc3\x89T\xc3\x89.txt", "2");  // "ÉTÉ.txt"
         },
         "/Data/\xc3\x89T\xc3\x89.txt, "},
        {"folder and file differing only in case",
         [](const fs::path& build, const fs::path&) { Write(build / "DATA", "a file beside the folder Data"); },
         "/DATA, "},
        {"named pipe",
         [](const fs::path& build, const fs::path&) { ASSERT_EQ(::mkfifo((build / "pipe").c_str(), 0600), 0); },
         "is not a file or a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path build = dir / "Build";
        // Each case begins with a folder the writer would accept, so the refusal can only come
        // from what make adds.
        Write(build / "Menu.exe", "PLAYER");
        Write(build / "Data/data.cdc", "CATALOGUE");
        Write(dir / "secret.txt", "not for the disc");
        c.make(build, dir.path());
        const fs::path image = dir / "Demo.iso";
        // An older image is put in place because a refused write must remove it too; otherwise it
        // could be taken for the result of this build.
        Write(image, "an older image");
        DiscImage writer;
        EXPECT_FALSE(writer.Write(build.string(), image.string(), "DEMO"));
        EXPECT_NE(writer.Error()->Text().find(c.message), std::string::npos) << writer.Error()->Text();
        // A refusal and a cancelled write both return false; only this flag tells them apart.
        EXPECT_FALSE(writer.Cancelled());
        // No image, not even the one an earlier build left.
        EXPECT_FALSE(fs::exists(image));
    }
}

TEST(DiscImage, RefusesToWriteTheImageIntoItsOwnFolderOrFromNoFolder)
{
    TempDir dir;
    Write(dir / "Build/Menu.exe", "PLAYER");
    // One writer serves all the refused calls, so each message checked must belong to the latest
    // call and not to an earlier one.
    DiscImage writer;
    EXPECT_FALSE(writer.Write((dir / "Build").string(), (dir / "Build/Data/Demo.iso").string(), "DEMO"));
    EXPECT_NE(writer.Error()->Text().find("cannot be written inside the folder it holds"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "Build/Data/Demo.iso"));
    EXPECT_FALSE(writer.Write((dir / "Missing").string(), (dir / "Demo.iso").string(), "DEMO"));
    EXPECT_NE(writer.Error()->Text().find("does not exist"), std::string::npos);
    EXPECT_FALSE(writer.Write((dir / "Build").string(), (dir / "No/Such/Folder/Demo.iso").string(), "DEMO"));
    EXPECT_NE(writer.Error()->Text().find("Unable to create the disc image"), std::string::npos);
    // A folder in the image's place is refused before any work, and stays.
    fs::create_directories(dir / "Taken.iso/inside");
    EXPECT_FALSE(writer.Write((dir / "Build").string(), (dir / "Taken.iso").string(), "DEMO"));
    EXPECT_NE(writer.Error()->Text().find("Unable to create the disc image " + (dir / "Taken.iso").string()),
              std::string::npos)
        << writer.Error()->Text();
    EXPECT_TRUE(fs::is_directory(dir / "Taken.iso/inside"));
    // The whole listing is compared, so a temporary piece left by any of the refused calls would
    // be noticed under whatever name it has.
    EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"Build", "Taken.iso"}));
}

TEST(DiscImage, CancellingRemovesThePartialImage)
{
    TempDir dir;
    // 2000000 bytes make 977 sectors, enough for a stop to fall between the first report and the
    // last.
    Write(dir / "Build/Menu.exe", Random(2000000, 5));
    const fs::path image = dir / "Demo.iso";
    Recorder progress;
    progress.cancelAfterStart = true;
    DiscImage writer;
    EXPECT_FALSE(writer.Write((dir / "Build").string(), image.string(), "DEMO", &progress));
    EXPECT_TRUE(writer.Cancelled());
    EXPECT_GT(progress.last, 0);
    // Still short of the range, so the write really ended early instead of finishing before the
    // request was noticed.
    EXPECT_LT(progress.last, progress.range);
    EXPECT_FALSE(fs::exists(image));
    // The writer is ready for the next image.
    EXPECT_TRUE(writer.Write((dir / "Build").string(), image.string(), "DEMO")) << writer.Error()->Text();
    EXPECT_FALSE(writer.Cancelled());
    EXPECT_TRUE(fs::exists(image));
}

TEST(DiscImage, AFailedWriteRemovesThePartialImageAndSaysWhy)
{
    TempDir dir;
    Write(dir / "Build/Menu.exe", Random(2000000, 6));
    const fs::path image = dir / "Demo.iso";
    // A file size limit fails the write part of the way, as a full disk does.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the limit raises SIGXFSZ, which would end the test program. With the signal
    // ignored, the write call fails with an error the writer can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be put
    // back without special rights. 500000 bytes is a quarter of the file to be written.
    small.rlim_cur = 500000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    DiscImage writer;
    // The result is kept and checked later: the limit covers the whole process, and an assertion
    // that stopped the test here would leave it in force for the tests that follow.
    const bool written = writer.Write((dir / "Build").string(), image.string(), "DEMO");
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_NE(writer.Error()->Text().find("Unable to write the disc image"), std::string::npos)
        << writer.Error()->Text();
    EXPECT_FALSE(writer.Cancelled());
    EXPECT_FALSE(fs::exists(image));
}

namespace {

// Runs a hook once the image's layout is made, before its files are read.
class AfterLayout : public corvane::ProgressSink {
public:
    explicit AfterLayout(std::function<void()> hook) : hook_(std::move(hook)) {}
    void SetCaption(const std::string&) override {}
    // The range is the image's size in sectors, which is known only when the layout is complete,
    // so this call marks the moment the hook needs.
    void SetRange(int, int) override { hook_(); }
    void SetPosition(int) override {}

private:
    std::function<void()> hook_;
};

// Dies part of the way through the image, as a program killed there.
class DieAt : public corvane::ProgressSink {
public:
    explicit DieAt(int percent) : percent_(percent) {}
    void SetCaption(const std::string&) override {}
    void SetRange(int, int maximum) override { range_ = maximum; }
    void SetPosition(int position) override
    {
        // Multiplying avoids a division that would round: with a range of 2000 and 10 percent it
        // stops at position 200. Without the check for a range, a first position of 0 would
        // satisfy 0 >= 0 and end the process at once. _exit runs no destructors, so the writer
        // gets no chance to clean up, just as when it is killed.
        if (range_ > 0 && position * 100 >= range_ * percent_)
            ::_exit(0);
    }

private:
    int percent_;
    int range_ = 0;
};

} // namespace

TEST(DiscImage, AFileThatChangesSizeWhileWrittenFailsTheImage)
{
    struct Case {
        const char* name;
        std::string before;
        std::function<void(const fs::path&)> change;
        const char* message;
    };
    // The image's writer reads ahead into its 32 MiB buffer as soon as the
    // layout is made: the files are larger, so their ends are still unread
    // when they change.
    constexpr size_t Big = size_t(48) << 20;
    // The first file ends 1000 bytes into its last sector, so the 10 added bytes fit in the
    // padding and the sector count does not change; only a check of the size in bytes finds them.
    // The second ends exactly on a sector boundary and gains one whole sector. The third is cut to
    // 16 MiB, so data the layout has counted is no longer there to read.
    const std::vector<Case> cases = {
        {"grew", Random(Big + 1000, 7),
         [](const fs::path& file) { std::ofstream(file, std::ios::binary | std::ios::app) << "more bytes"; }, " grew "},
        {"grew by a whole sector", Random(Big, 8),
         [](const fs::path& file) { std::ofstream(file, std::ios::binary | std::ios::app) << Random(2048, 9); },
         " grew "},
        {"shrank", Random(Big + 1000, 10), [](const fs::path& file) { fs::resize_file(file, 16 << 20); }, " shrank "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "Build/Data/setup.exe";
        Write(dir / "Build/Menu.exe", "PLAYER");
        Write(file, c.before);
        const fs::path image = dir / "Demo.iso";
        // The hook refers to c and file, which both outlive the write.
        AfterLayout changer([&] { c.change(file); });
        DiscImage writer;
        EXPECT_FALSE(writer.Write((dir / "Build").string(), image.string(), "DEMO", &changer));
        const std::string text = writer.Error()->Text();
        EXPECT_NE(text.find("The file " + file.string() + c.message + "while the disc image was written"),
                  std::string::npos)
            << text;
        EXPECT_FALSE(fs::exists(image));
        // Beyond the missing image, this rules out a partial piece under another name.
        EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"Build"});
    }
}

TEST(DiscImage, AKilledWriteLeavesNoImageAndTheNextOneTidiesUp)
{
    TempDir dir;
    Write(dir / "Build/Menu.exe", Random(3000000, 11));
    Write(dir / "Build/Data/data.cdc", Random(1000000, 12));
    const fs::path image = dir / "Demo.iso";
    for (int percent : {10, 50, 90}) {
        SCOPED_TRACE(percent);
        // Put back for each round, so every killed write has an older image that must not survive
        // it.
        Write(image, "an older image");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must leave through _exit on either path. Returning from the test would run the
        // destructor of its copy of TempDir and delete the folder the parent still uses, and would
        // carry on with the remaining tests a second time.
        if (child == 0) {
            DieAt killer(percent);
            DiscImage writer;
            writer.Write((dir / "Build").string(), image.string(), "DEMO", &killer);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Status 0 comes only from DieAt. The child ends with 1 if Write returns, which would mean
        // that the kill never took place and the round proved nothing.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer was not stopped on its way";
        // Nothing under the image's name, neither part of this image nor
        // the older one.
        EXPECT_FALSE(fs::exists(image));
    }
    // Each run removes the piece the killed one before it left; the last
    // piece waits for the next run.
    EXPECT_EQ(NamesIn(dir.path()).size(), 2u);
    DiscImage writer;
    ASSERT_TRUE(writer.Write((dir / "Build").string(), image.string(), "DEMO")) << writer.Error()->Text();
    EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"Build", "Demo.iso"}));
    const fs::path out = dir / "out";
    ASSERT_TRUE(Extract(image, out));
    // The complete comparison shows that the leftover piece did not find its way into the new
    // image.
    EXPECT_EQ(Tree(out), Tree(dir / "Build"));
}

TEST(DiscImage, VolumeIdentifierKeepsToTheIsoSet)
{
    // Letters are raised to upper case, digits and underscores kept, and each other character
    // becomes one underscore: the blank and the bracket in "2 (final)" give two. The result is cut
    // at 32 characters, the size of the field in the descriptor, and an empty text falls back to
    // CDROM.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Demo", "DEMO"},
        {"my disc-2 (final)", "MY_DISC_2__FINAL_"},
        {"Caf\xC3\xA9", "CAF_"},      // one character, one "_"
        {"Caf\xE9", "CAF_"},          // the same in the program's 8-bit text
        {"UNDER_score_09", "UNDER_SCORE_09"},
        {std::string(40, 'a'), std::string(32, 'A')},
        {"", "CDROM"},
    };
    for (const auto& [text, id] : cases)
        EXPECT_EQ(DiscImage::VolumeIdFor(text), id) << text;
}

namespace {

// Collects messages instead of showing them, so a test can require that the build had nothing to
// say.
class NoMessages : public corvane::BuildMessages {
public:
    std::vector<std::string> shown;
    void ShowMessage(corvane::MessageKind, const std::string& text) override { shown.push_back(text); }
};

} // namespace

// The catalogue's CD paths are the disc's 8-bit texts; the Build folder names
// the same characters, and so does the image's Joliet tree that Windows reads.
TEST(DiscImage, CatalogueFilesKeepTheirCharactersFromCdPathToJolietName)
{
    TempDir dir;
    const fs::path build = dir / "Demo/Build";
    fs::create_directories(build);
    corvane::ProjectConfig config;
    corvane::DataStore store;
    std::set<std::string> expected;
    for (const auto& c : corvane::testing::TextCases()) {
        // The CD path is 8-bit text, so characters outside code page 1252 cannot be written in it.
        if (!c.inCp1252)
            continue;
        const fs::path source = dir / "Source" / (c.utf8 + " menu.txt");
        Write(source, c.name);
        // The source is named in UTF-8 and the CD path in code page 1252. The leading "..\" leads
        // to the top of the Build folder, so the file is expected at "<text>/<text> menu.txt"
        // there.
        store.AddRecord(source.string(), "..\\" + c.cp1252 + "\\" + c.cp1252 + " menu.txt", "t", "", "", true, "",
                        false, "", "");
        // The folder counts as an entry of its own, because Tree lists folders as well as files.
        expected.insert(c.utf8);
        expected.insert(c.utf8 + "/" + c.utf8 + " menu.txt");
    }
    NoMessages messages;
    corvane::BuildContext ctx{config, store, "", messages, nullptr};
    // The copy step fills the Build folder from the store, and the image is then made from that
    // folder alone. A character lost in either step shows up in the final comparison of names.
    ASSERT_TRUE(corvane::CopyFileListToBuild(ctx, build.string() + "/"));
    EXPECT_TRUE(messages.shown.empty());

    const fs::path image = dir / "Demo/Demo.iso";
    DiscImage writer;
    ASSERT_TRUE(writer.Write(build.string() + "/", image.string(), "Demo", nullptr)) << writer.Error()->Text();
    const fs::path out = dir / "out";
    ASSERT_TRUE(Extract(image, out));
    std::set<std::string> got;
    for (const auto& [name, bytes] : Tree(out))
        got.insert(name);
    // Comparing complete sets also catches a name that appears twice in different encodings, not
    // just one that is missing.
    EXPECT_EQ(got, expected);
}

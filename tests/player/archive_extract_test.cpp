// ExtractArchive with the real "UnzDll.dll" and the "UNRAR.dll" test double,
// each copied into a program folder of the test's own (or left out).
#include "player/archive/archive_extract.h"
#include "zip_writer.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace fs = std::filesystem;
using corvane::player::ExtractArchive;
using corvane::player::ExtractResult;
using corvane::test::File;
using corvane::test::MakeZip;
using corvane::test::ReadAll;
using corvane::test::ZipTestEntry;

namespace {

// These texts are expected both when a library is absent and when it is present without the needed
// functions.
const std::wstring kZipMissing = L"This disc cannot open zip archives: UnzDll.dll is missing.";
const std::wstring kRarMissing = L"This disc cannot open RAR archives: UNRAR.dll is missing.";

// Cuts every character down to one byte, which is enough for the ASCII messages shown when a check
// fails; other characters come out wrong, so the results themselves are compared as wide text.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// root\program (the libraries), root\archives, root\target.
class ArchiveExtractTest : public ::testing::Test {
protected:
    // Every test gets a folder named after itself, so tests do not meet in the same files.
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("corvane_archive_") + info->name();
        // A slash, which gtest puts into the names of parameterized tests, would otherwise make a
        // nested path.
        for (auto& c : name) {
            if (c == '/')
                c = '_';
        }
        root_ = fs::temp_directory_path() / name;
        // Removes what a run that broke off may have left; old files would otherwise show up in
        // TargetTree.
        fs::remove_all(root_);
        fs::create_directories(program());
        fs::create_directories(archives());
        fs::create_directories(target());
    }
    void TearDown() override
    {
        // Windows does not remove a folder that is the current one of a process, and one test
        // makes the program folder current. Leaving it has to come first.
        SetCurrentDirectoryW(fs::temp_directory_path().c_str());
        fs::remove_all(root_);
    }

    fs::path program() const { return root_ / "program"; }
    fs::path archives() const { return root_ / "archives"; }
    fs::path target() const { return root_ / "target"; }

    // The source is a library from the build and the second name is the one ExtractArchive looks
    // for. The two can differ, so a test can offer a library under the wrong name.
    void Provide(const char* built, const char* as) { fs::copy_file(built, program() / as); }

    fs::path WriteArchive(const std::wstring& name, const std::string& bytes)
    {
        const fs::path path = archives() / name;
        // The stream is a temporary that closes the file at the end of this statement, so the
        // archive is complete before anyone opens it. Binary mode keeps line ends and zero bytes
        // as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    ExtractResult Extract(const fs::path& archive)
    {
        // The program folder goes in with a backslash at its end, the target without one.
        return ExtractArchive(program().wstring() + L"\\", archive.wstring(), target().wstring());
    }

    // Everything under the target, relative, backslashes.
    std::set<std::wstring> TargetTree() const
    {
        std::set<std::wstring> all;
        for (auto it = fs::recursive_directory_iterator(target()); it != fs::recursive_directory_iterator(); ++it)
            all.insert(fs::relative(it->path(), target()).wstring());
        return all;
    }

    // Nothing but the three folders and what the test put there is at the root.
    void ExpectNothingOutside()
    {
        // An entry such as "..\evil.txt" would land beside the target, which is directly in the
        // test's root, and would appear in this set. The check below covers "\evil.txt", which
        // would land at the root of the drive.
        std::set<std::wstring> top;
        for (const auto& item : fs::directory_iterator(root_))
            top.insert(item.path().filename().wstring());
        EXPECT_EQ(top, (std::set<std::wstring>{L"archives", L"program", L"target"}));
        EXPECT_FALSE(fs::exists(target().root_path() / "evil.txt"));
    }

    fs::path root_;
};

}  // namespace

TEST_F(ArchiveExtractTest, ZipExtractsThroughTheLibrary)
{
    Provide(CORVANE_UNZDLL, "UnzDll.dll");
    // A folder has an entry of its own here, with a slash at the end of its name. It shows up in
    // the target tree but not in result.files, which lists files alone.
    ZipTestEntry folder = File("docs/", "", 0);
    // The literal is split because 'c' is a hexadecimal digit: in one piece the escape would go on
    // as \xbcc. The flag set below marks the name as UTF-8, so the bytes C3 BC are read as one
    // letter.
    ZipTestEntry utf8 = File("b\xc3\xbc" "cher.txt", "name");
    utf8.flags = 0x0800;
    // The upper-case ending shows that the kind of archive is found without regard to case. The
    // length 4 is given for the setup file because the text would otherwise end at its zero byte.
    const fs::path archive = WriteArchive(
        L"Good.ZIP", MakeZip({folder, File("docs/readme.txt", "Read me first.\r\n"),
                              File("setup.exe", std::string("MZ\x90\0", 4), 0), File("a/b/deep.txt", "deep"), utf8}));
    const ExtractResult result = Extract(archive);
    ASSERT_TRUE(result.ok) << Narrow(result.message);
    // In the order of the archive, with backslashes where the entries have slashes, and relative
    // to the target.
    EXPECT_EQ(result.files, (std::vector<std::wstring>{L"docs\\readme.txt", L"setup.exe", L"a\\b\\deep.txt",
                                                       L"b\u00fccher.txt"}));
    EXPECT_EQ(ReadAll(target() / "docs" / "readme.txt"), "Read me first.\r\n");
    EXPECT_EQ(ReadAll(target() / "setup.exe"), std::string("MZ\x90\0", 4));
    EXPECT_EQ(ReadAll(target() / L"b\u00fccher.txt"), "name");
    EXPECT_EQ(TargetTree(), (std::set<std::wstring>{L"docs", L"docs\\readme.txt", L"setup.exe", L"a", L"a\\b",
                                                    L"a\\b\\deep.txt", L"b\u00fccher.txt"}));
    // The library is freed again.
    EXPECT_EQ(GetModuleHandleW((program() / "UnzDll.dll").c_str()), nullptr);
}

TEST_F(ArchiveExtractTest, HostileZipArchivesSayWhatIsWrong)
{
    Provide(CORVANE_UNZDLL, "UnzDll.dll");
    auto badCrc = File("docs/bad.txt", "checked");
    // The content stays intact and the recorded checksum is wrong, so the damage can be noticed
    // only by reading the data.
    badCrc.crc = 1;
    auto link = File("link", "C:/Windows", 0);
    // The upper byte, 3, says the entry was made on Unix. The upper half of the attributes is then
    // a Unix file mode, and 0120777 is that of a symbolic link.
    link.madeBy = 3 << 8 | 20;
    link.attributes = 0120777u << 16;
    auto huge = File("huge.bin", "x");
    // 0xA0000000 is 2.5 GiB, so a single such entry stays below 4 GiB and two together claim 5
    // GiB. The packed size keeps the ratio near 895:1, under the limit of 1000:1, so the total is
    // what gets the archive refused.
    huge.size = 0xA0000000u;
    huge.packedSize = 3000000;
    auto huge2 = huge;
    // A name of its own, so the second entry is not a repetition of the first.
    huge2.name = "huge2.bin";
    auto bomb = File("bomb.bin", "x");
    // 2000000 bytes out of 1000 claim a ratio of 2000:1, while the total stays small.
    bomb.size = 2000000;
    bomb.packedSize = 1000;
    // The message is searched for as a part of the result, so a row may give just the telling
    // piece of it.
    const struct {
        const wchar_t* file;
        std::string bytes;
        const wchar_t* message;
    } cases[] = {
        {L"dotdot.zip", MakeZip({File("a.txt", "a"), File("..\\evil.txt", "evil")}),
         L"The entry \"..\\evil.txt\" is not allowed: it would be written outside the target folder."},
        {L"drive.zip", MakeZip({File("C:/evil.txt", "evil")}), L"is not allowed: it names a drive."},
        {L"absolute.zip", MakeZip({File("\\evil.txt", "evil")}), L"is not allowed: it starts at the root of a drive."},
        {L"crc.zip", MakeZip({File("first.txt", "first"), badCrc}),
         L"The archive is damaged: the entry \"docs/bad.txt\" does not match its checksum."},
        {L"link.zip", MakeZip({link}), L"The entry \"link\" is a link; links are not extracted."},
        {L"huge.zip", MakeZip({huge, huge2}), L"The archive claims more than 4 GiB of files"},
        {L"bomb.zip", MakeZip({bomb}), L"claims a compression ratio above 1000:1"},
        {L"text.zip", "not an archive at all, only some text", L"The file is not a zip archive."},
    };
    for (const auto& c : cases) {
        const ExtractResult result = Extract(WriteArchive(c.file, c.bytes));
        EXPECT_FALSE(result.ok) << Narrow(c.file);
        EXPECT_NE(result.message.find(c.message), std::wstring::npos) << Narrow(c.file) << ": " << Narrow(result.message);
        EXPECT_TRUE(result.files.empty());
        // The target must be empty even where a good entry comes before the bad one, as
        // "first.txt" does in crc.zip. The cases share one target folder, so anything left behind
        // would also spoil the next.
        EXPECT_TRUE(TargetTree().empty()) << Narrow(c.file);
    }
    const ExtractResult missing = Extract(archives() / "none.zip");
    EXPECT_EQ(missing.message, L"The archive could not be opened.");
    ExpectNothingOutside();
}

TEST_F(ArchiveExtractTest, RarExtractsThroughTheLibrary)
{
    Provide(CORVANE_UNRAR_DOUBLE, "UNRAR.dll");
    // The file is empty: the test double decides by the archive's name what it pretends to find
    // inside, so the names in these tests must match the ones it knows.
    const ExtractResult result = Extract(WriteArchive(L"Good.RAR", ""));
    ASSERT_TRUE(result.ok) << Narrow(result.message);
    EXPECT_EQ(result.files, (std::vector<std::wstring>{L"docs\\readme.txt", L"setup.exe", L"docs\\sub\\deep.txt"}));
    EXPECT_EQ(ReadAll(target() / "docs" / "readme.txt"), "Read me first.\r\n");
    // The length 8 is needed because the content holds zero bytes.
    EXPECT_EQ(ReadAll(target() / "setup.exe"), std::string("MZ\x90\0\3\0\0\0", 8));
    EXPECT_EQ(ReadAll(target() / "docs" / "sub" / "deep.txt"), "deep");
    // "empty" is a folder without files, so it is found in the tree but not among the extracted
    // files.
    EXPECT_EQ(TargetTree(), (std::set<std::wstring>{L"docs", L"docs\\readme.txt", L"setup.exe", L"docs\\sub",
                                                    L"docs\\sub\\deep.txt", L"empty"}));
    EXPECT_EQ(GetModuleHandleW((program() / "UNRAR.dll").c_str()), nullptr);
}

TEST_F(ArchiveExtractTest, HostileRarArchivesSayWhatIsWrong)
{
    Provide(CORVANE_UNRAR_DOUBLE, "UNRAR.dll");
    // The messages are compared whole here. The rows cover names, kinds of entries, claimed sizes
    // and failures of the library. In the "made-" rows the library reports nothing wrong, but what
    // it leaves on the disk is not a plain file, so the result has to be looked at after the
    // extraction too.
    const struct {
        const wchar_t* file;
        const wchar_t* message;
    } cases[] = {
        {L"evil.rar", L"The entry \"..\\evil.txt\" is not allowed: it would be written outside the target folder."},
        {L"absolute.rar", L"The entry \"C:\\evil.txt\" is not allowed: it names a drive."},
        {L"device.rar", L"The entry \"docs\\nul.txt\" is not allowed: it names a device."},
        {L"locked.rar", L"The entry \"secret.txt\" is encrypted; a disc menu cannot give a password."},
        {L"split.rar", L"The entry \"part.bin\" is split across several volumes, which this disc cannot open."},
        {L"link.rar", L"The entry \"link\" is a link; links are not extracted."},
        {L"twice.rar", L"The entry \"DOCS\\README.TXT\" appears twice in the archive."},
        {L"huge.rar", L"The archive claims more than 4 GiB of files; this disc does not extract it."},
        {L"bomb.rar", L"The entry \"bomb.bin\" claims a compression ratio above 1000:1; this disc does not extract it."},
        {L"damaged.rar", L"The entry \"docs\\broken.bin\" could not be extracted. The RAR archive is damaged: its data "
                         L"does not match its checksum."},
        {L"password.rar", L"The entry \"hidden.txt\" could not be extracted. The RAR archive needs a password; a disc "
                          L"menu cannot give one."},
        {L"volume.rar", L"The entry \"next.bin\" could not be extracted. The RAR archive could not be opened."},
        {L"other.rar", L"The RAR archive is damaged."},
        {L"reparse.rar", L"The entry \"docs\\junction\" is a link; links are not extracted."},
        {L"reparse-file.rar", L"The entry \"link.txt\" is a link; links are not extracted."},
        {L"wrapping-total.rar", L"The archive claims more than 4 GiB of files; this disc does not extract it."},
        {L"made-folder.rar", L"The entry \"docs\\setup.exe\" was not extracted as a plain file; nothing is kept."},
        {L"made-file-link.rar", L"The entry \"docs\\setup.exe\" was not extracted as a plain file; nothing is kept."},
        {L"made-folder-link.rar", L"The entry \"docs\\setup.exe\" was not extracted as a plain file; nothing is kept."},
        {L"made-hard-link.rar", L"The entry \"docs\\setup.exe\" was not extracted as a plain file; nothing is kept."},
    };
    for (const auto& c : cases) {
        const ExtractResult result = Extract(WriteArchive(c.file, ""));
        EXPECT_FALSE(result.ok) << Narrow(c.file);
        EXPECT_EQ(result.message, c.message) << Narrow(c.file);
        EXPECT_TRUE(result.files.empty());
        // Holds also for failures found after the library has begun to write, so what was
        // extracted until then has to be removed again.
        EXPECT_TRUE(TargetTree().empty()) << Narrow(c.file);
    }
    EXPECT_EQ(Extract(archives() / "none.rar").message, L"The RAR archive could not be opened.");
    ExpectNothingOutside();
    // What the links led to is untouched.
    for (const auto& item : fs::directory_iterator(archives()))
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(item.path()))) << item.path().string();
}

// A packed size so large that 1000 times it wraps is no reason to refuse.
TEST_F(ArchiveExtractTest, RarSizesNearTheTopOfTheRangeAreCheckedWithoutWrapping)
{
    Provide(CORVANE_UNRAR_DOUBLE, "UNRAR.dll");
    const ExtractResult result = Extract(WriteArchive(L"wrapping-ratio.rar", ""));
    EXPECT_TRUE(result.ok) << Narrow(result.message);
    // Besides being accepted, the entry with the huge packed size is really extracted and listed.
    EXPECT_EQ(result.files, (std::vector<std::wstring>{L"docs\\readme.txt", L"a.bin"}));
}

TEST_F(ArchiveExtractTest, EveryRarErrorIsASentence)
{
    Provide(CORVANE_UNRAR_DOUBLE, "UNRAR.dll");
    // The number in the name is the error the double returns. Code 99 has no sentence of its own,
    // so its message carries the number.
    const struct {
        const wchar_t* file;
        const wchar_t* message;
    } cases[] = {
        {L"code11.rar", L"There is not enough memory to extract the RAR archive."},
        {L"code12.rar", L"The RAR archive is damaged: its data does not match its checksum."},
        {L"code13.rar", L"The RAR archive is damaged."},
        {L"code14.rar", L"The file is not a RAR archive this disc can open."},
        {L"code15.rar", L"The RAR archive could not be opened."},
        {L"code16.rar", L"A file could not be created in the target folder."},
        {L"code17.rar", L"A file could not be closed in the target folder."},
        {L"code18.rar", L"The RAR archive could not be read."},
        {L"code19.rar", L"A file could not be written to the target folder."},
        {L"code20.rar", L"The RAR library ran out of room for a name or comment."},
        {L"code21.rar", L"The RAR library failed for a reason it does not know."},
        {L"code22.rar", L"The RAR archive needs a password; a disc menu cannot give one."},
        {L"code23.rar", L"The RAR archive refers to data it does not hold."},
        {L"code24.rar", L"The RAR archive's password is wrong."},
        {L"code99.rar", L"The RAR library failed with an unexpected error (code 99)."},
    };
    for (const auto& c : cases) {
        const ExtractResult result = Extract(WriteArchive(c.file, ""));
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message) << Narrow(c.file);
    }
}

TEST_F(ArchiveExtractTest, MissingOrIncompleteLibrariesAreNamed)
{
    const fs::path zip = WriteArchive(L"a.zip", MakeZip({File("a.txt", "a")}));
    const fs::path rar = WriteArchive(L"good.rar", "");
    // The ending of the name chooses the library, so each archive names the one it lacks, although
    // neither was provided.
    EXPECT_EQ(Extract(zip).message, kZipMissing);
    EXPECT_EQ(Extract(rar).message, kRarMissing);

    // Libraries with the right names but not the functions.
    Provide(CORVANE_UNRAR_LACKING, "UNRAR.dll");
    // The RAR double under the zip library's name can be loaded but has none of the zip functions.
    // For the user this is the same as a missing library, and so is the message.
    Provide(CORVANE_UNRAR_DOUBLE, "UnzDll.dll");
    EXPECT_EQ(Extract(zip).message, kZipMissing);
    EXPECT_EQ(Extract(rar).message, kRarMissing);
    EXPECT_TRUE(TargetTree().empty());
}

TEST_F(ArchiveExtractTest, LibrariesAreNeverLookedForElsewhere)
{
    // The current folder holds both libraries; a program folder that is not
    // a full path must not find them there.
    Provide(CORVANE_UNZDLL, "UnzDll.dll");
    Provide(CORVANE_UNRAR_DOUBLE, "UNRAR.dll");
    // Makes the program folder the current one, so a library asked for by its bare name would be
    // found there. TearDown leaves the folder again before it is deleted.
    ASSERT_TRUE(SetCurrentDirectoryW(program().c_str()));
    const fs::path zip = WriteArchive(L"a.zip", MakeZip({File("a.txt", "a")}));
    const fs::path rar = WriteArchive(L"good.rar", "");
    // An empty folder, the current one and a relative name: none is a full path, so nothing may be
    // loaded, even though both libraries lie in the current folder.
    for (const wchar_t* folder : {L"", L".", L"program"}) {
        EXPECT_EQ(ExtractArchive(folder, zip.wstring(), target().wstring()).message, kZipMissing);
        EXPECT_EQ(ExtractArchive(folder, rar.wstring(), target().wstring()).message, kRarMissing);
    }
    EXPECT_TRUE(TargetTree().empty());
}

TEST_F(ArchiveExtractTest, OtherFilesAreNotArchives)
{
    // Both libraries are there, so the refusal can come from the name alone.
    Provide(CORVANE_UNZDLL, "UnzDll.dll");
    Provide(CORVANE_UNRAR_DOUBLE, "UNRAR.dll");
    // "zip" is a name without an ending, and "a.zip.txt" has the right letters in the wrong place:
    // only the last ending counts. The content "PK", with which zip files begin, must not change
    // the decision.
    for (const wchar_t* name : {L"setup.exe", L"archive.7z", L"zip", L"a.zip.txt"}) {
        const ExtractResult result = Extract(WriteArchive(name, "PK"));
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, L"The file \"" + (archives() / name).wstring() + L"\" is not a zip or RAR archive.");
    }
}

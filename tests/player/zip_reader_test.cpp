/*
 * Tests the zip reader against archives built in memory, good ones and ones with a single planned
 * lie. The ZipNames tests check name rules and decoding alone; the ZipReaderTest fixture gives the
 * others a fresh target folder inside a root of its own. Most of them open an archive, extract it
 * and then compare the whole tree under the root, so leftovers and files written beside the target
 * both show. Lies visible in the directory must fail when opening, while lies visible only in the
 * data or on the disk must open and then fail in ExtractAll.
 */
#include "core/zip/zip_reader.h"
#include "zip_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace fs = std::filesystem;
using corvane::player::FromCodePage437;
using corvane::player::FromUtf8;
using corvane::player::IsSafeEntryName;
using corvane::player::ZipReader;
using corvane::test::File;
using corvane::test::MakeZip;
using corvane::test::ReadAll;
using corvane::test::ZipTestEntry;
using corvane::test::ZipTestOptions;

namespace {

// A target folder inside a folder of its own, so that anything written
// beside the target shows.
class ZipReaderTest : public ::testing::Test {
protected:
    // The folder is named after the suite and the test, so different tests do not share one. It is
    // removed first because a run that was broken off may have left it behind.
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterised tests have a slash in their names, which would turn the one folder into
        // nested ones.
        for (auto& c : name) {
            if (c == '/')
                c = '_';
        }
        root_ = fs::temp_directory_path() / ("corvane_zip_" + name);
        fs::remove_all(root_);
        fs::create_directories(target());
    }
    void TearDown() override { fs::remove_all(root_); }

    // The folder handed to ExtractAll. Anything else found under root_ was either put there by the
    // test or escaped.
    fs::path target() const { return root_ / "target"; }

    // Every path under the root, relative, "/" between parts.
    std::set<std::string> Tree() const
    {
        std::set<std::string> all;
        // The walk does not list the root itself, so an untouched fixture gives just "target".
        // Links to folders are listed but not entered.
        for (auto it = fs::recursive_directory_iterator(root_); it != fs::recursive_directory_iterator(); ++it)
            all.insert(fs::relative(it->path(), root_).generic_string());
        return all;
    }

    // Owned by the fixture: deleted with all its contents before and after the test.
    fs::path root_;
};

// Lets a case change one option within an expression: With([](auto& o) { o.disk = 1; }) gives
// default options with only the disk number altered.
template <class Change>
ZipTestOptions With(Change change)
{
    ZipTestOptions options;
    change(options);
    return options;
}

// 0x10 is the MS-DOS folder attribute, and method 0 means stored. The caller supplies the slash at
// the end of the name.
ZipTestEntry Folder(std::string name)
{
    ZipTestEntry e;
    e.name = std::move(name);
    e.method = 0;
    e.attributes = 0x10;
    return e;
}

}  // namespace

// Several names are near misses of forbidden ones: "console.txt" only begins like CON, "COM10" has
// a digit too many, "LPT" has none, and the dots of "...a" do not end it. A backslash splits a
// name just as a slash does.
TEST(ZipNames, SafeNamesKeepTheirParts)
{
    const struct {
        std::u16string name;
        std::vector<std::u16string> parts;
    } cases[] = {
        {u"readme.txt", {u"readme.txt"}},
        {u"docs/readme.txt", {u"docs", u"readme.txt"}},
        {u"docs\\sub\\a.b.c", {u"docs", u"sub", u"a.b.c"}},
        {u".hidden", {u".hidden"}},
        {u"...a", {u"...a"}},
        {u"console.txt", {u"console.txt"}},
        {u"COM10", {u"COM10"}},
        {u"LPT", {u"LPT"}},
        {u"b\u00fccher/na\u00efve.txt", {u"b\u00fccher", u"na\u00efve.txt"}},
        {u"\U0001F600.txt", {u"\U0001F600.txt"}},
    };
    for (const auto& c : cases) {
        std::vector<std::u16string> parts;
        std::string reason;
        EXPECT_TRUE(IsSafeEntryName(c.name, &parts, &reason)) << reason;
        EXPECT_EQ(parts, c.parts);
    }
}

TEST(ZipNames, UnsafeNamesSayWhy)
{
    const struct {
        std::u16string name;
        const char* reason;
    } cases[] = {
        {u"", "it has no name"},
        {u"..", "outside the target folder"},
        {u"../evil.txt", "outside the target folder"},
        {u"a/../../evil.txt", "outside the target folder"},
        {u"a\\..\\..\\evil.txt", "outside the target folder"},
        {u"a/..", "outside the target folder"},
        {u"/etc/passwd", "root of a drive"},
        {u"\\Windows\\evil.dll", "root of a drive"},
        {u"\\\\server\\share\\evil.txt", "another computer"},
        {u"//server/share/evil.txt", "another computer"},
        {u"C:/evil.txt", "names a drive"},
        {u"c:evil.txt", "names a drive"},
        {u"file.txt:hidden", "stream"},
        {u"docs/file.txt::$DATA", "stream"},
        {u"CON", "names a device"},
        {u"docs/nul.txt", "names a device"},
        {u"Aux.log", "names a device"},
        {u"com1", "names a device"},
        {u"LPT9.txt", "names a device"},
        {u"COM\u00b9", "names a device"},
        {u"conin$", "names a device"},
        {u"CON .txt", "names a device"},
        {u"a//b.txt", "empty part"},
        {u"./a.txt", "empty part"},
        {u"a/./b.txt", "empty part"},
        {u"a/", "empty part"},
        {u"evil.", "ends with a dot or a blank"},
        {u"...", "ends with a dot or a blank"},
        {u".. ", "ends with a dot or a blank"},
        {u"docs /a.txt", "ends with a dot or a blank"},
        {u"a\tb", "cannot hold"},
        {u"a*b", "cannot hold"},
        {u"a?b", "cannot hold"},
        {u"a|b", "cannot hold"},
        {u"a<b>", "cannot hold"},
        {u"a\"b", "cannot hold"},
        {std::u16string(u"a") + char16_t(0xD800), "cannot hold"},
        {std::u16string(1, char16_t(0xDC00)) + u"a", "cannot hold"},
        {std::u16string(256, u'x'), "too long"},
        {std::u16string(1100, u'x'), "too long"},
    };
    for (const auto& c : cases) {
        // Filled beforehand, so the last check proves that a refusal empties the list and does not
        // merely leave it alone.
        std::vector<std::u16string> parts{u"left"};
        std::string reason;
        EXPECT_FALSE(IsSafeEntryName(c.name, &parts, &reason)) << corvane::player::ToUtf8(c.name);
        // Only a part of the message is compared, which keeps the table free of the full wording.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << corvane::player::ToUtf8(c.name) << ": " << reason;
        EXPECT_TRUE(parts.empty());
    }
}

// The good text has sequences of one, two, three and four bytes, and the last becomes a surrogate
// pair, giving five UTF-16 units. The bad ones are overlong forms, an encoded surrogate, a value
// above U+10FFFF, sequences cut short and bytes that cannot begin a character. Accepting overlong
// forms would allow a second spelling of a slash.
TEST(ZipNames, Utf8IsDecodedStrictly)
{
    std::u16string out;
    EXPECT_TRUE(FromUtf8("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", &out));
    EXPECT_EQ(out, u"a\u00e9\u20ac\U0001F600");
    EXPECT_EQ(corvane::player::ToUtf8(out), "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
    for (const char* bad : {"\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xe2\x82", "\xf4\x90\x80\x80", "\x80", "\xff",
                            "\xc3"}) {
        EXPECT_FALSE(FromUtf8(bad, &out)) << bad;
    }
}

TEST(ZipNames, CodePage437MapsEveryHighByte)
{
    EXPECT_EQ(FromCodePage437("Az09~"), u"Az09~");
    EXPECT_EQ(FromCodePage437("\x80\x81\x9e\x9f\xa0\xb0\xc9\xdb\xe1\xe3\xea\xf1\xfd\xfe\xff"),
              u"\u00c7\u00fc\u20a7\u0192\u00e1\u2591\u2554\u2588\u00df\u03c0\u03a9\u00b1\u00b2\u25a0\u00a0");
    // Every high byte gives a different character, none of them ASCII.
    std::string high;
    // An int counter is needed: the end value 0x100 does not fit in a char.
    for (int b = 0x80; b < 0x100; ++b)
        high.push_back(static_cast<char>(b));
    std::u16string mapped = FromCodePage437(high);
    ASSERT_EQ(mapped.size(), 128u);
    std::set<char16_t> distinct(mapped.begin(), mapped.end());
    // 128 bytes giving 128 distinct characters means that no two high bytes would make two
    // different names equal.
    EXPECT_EQ(distinct.size(), 128u);
    // The set is sorted, so checking its smallest member covers all of them; it also rules out
    // control characters.
    EXPECT_GE(*distinct.begin(), 0xA0);
}

// Mixes stored and deflated entries, both name encodings, empty files, and folders with and
// without an entry of their own. "a/b/c" has none, so the reader must make it for the file.
TEST_F(ZipReaderTest, GoodArchiveExtractsEveryFileAndFolder)
{
    const std::string big(200000, 'x');
    // The literal is split because a hex escape takes every hex digit that follows: without the
    // break the "c" of "cher" would join the escape. The same holds for "ber.txt" below.
    ZipTestEntry utf8 = File("b\xc3\xbc" "cher/na\xc3\xafve.txt", "UTF-8 name");
    // Bit 11 of the flags says that the name is UTF-8. The entry with the byte 0x81 leaves it
    // clear and is read as code page 437.
    utf8.flags = 0x0800;
    std::vector<ZipTestEntry> entries = {
        Folder("docs/"),
        File("docs/readme.txt", "Read me first.\r\n"),
        File("setup.exe", std::string("MZ\x90\0\3\0\0\0", 8), 0),
        File("a/b/c/deep.txt", big),
        File("\x81" "ber.txt", "code page 437 name"),
        utf8,
        File("empty.txt", "", 0),
        File("empty-deflated.txt", ""),
        Folder("empty folder/"),
    };
    ZipReader reader;
    ASSERT_TRUE(reader.OpenMemory(MakeZip(entries))) << reader.Error();
    std::vector<std::u16string> names;
    // The reader reports a folder by its flag and without the slash, so the slash is put back to
    // compare with the names as written.
    for (const auto& e : reader.Entries())
        names.push_back(e.name + (e.folder ? u"/" : u""));
    EXPECT_EQ(names, (std::vector<std::u16string>{u"docs/", u"docs/readme.txt", u"setup.exe", u"a/b/c/deep.txt",
                                                  u"\u00fcber.txt", u"b\u00fccher/na\u00efve.txt", u"empty.txt",
                                                  u"empty-deflated.txt", u"empty folder/"}));

    ASSERT_TRUE(reader.ExtractAll(target().native())) << reader.Error();
    EXPECT_EQ(ReadAll(target() / "docs" / "readme.txt"), "Read me first.\r\n");
    EXPECT_EQ(ReadAll(target() / "setup.exe"), std::string("MZ\x90\0\3\0\0\0", 8));
    EXPECT_EQ(ReadAll(target() / "a" / "b" / "c" / "deep.txt"), big);
    EXPECT_EQ(ReadAll(target() / fs::path(u8"\u00fcber.txt")), "code page 437 name");
    EXPECT_EQ(ReadAll(target() / fs::path(u8"b\u00fccher") / fs::path(u8"na\u00efve.txt")), "UTF-8 name");
    // Empty files must be made whether stored or deflated; a deflated empty file still has packed
    // bytes.
    EXPECT_TRUE(fs::is_regular_file(target() / "empty.txt"));
    EXPECT_EQ(fs::file_size(target() / "empty-deflated.txt"), 0u);
    EXPECT_TRUE(fs::is_directory(target() / "empty folder"));
    // Nothing else: no temporary files, nothing beside the target.
    std::set<std::string> expected = {"target", "target/docs", "target/docs/readme.txt", "target/setup.exe",
                                      "target/a", "target/a/b", "target/a/b/c", "target/a/b/c/deep.txt",
                                      "target/empty.txt", "target/empty-deflated.txt", "target/empty folder"};
    // The element type of u8 literals depends on the language version, hence the cast to plain
    // char before they join the set.
    for (auto name : {u8"target/\u00fcber.txt", u8"target/b\u00fccher", u8"target/b\u00fccher/na\u00efve.txt"})
        expected.insert(std::string(reinterpret_cast<const char*>(name)));
    EXPECT_EQ(Tree(), expected);
}

// The archive comment ends with the four bytes that begin an end record, so a reader searching
// from the back meets a false one first and must go on to the real one.
TEST_F(ZipReaderTest, ArchiveWithCommentAndBackslashesReads)
{
    ZipReader reader;
    ASSERT_TRUE(reader.OpenMemory(MakeZip({File("docs\\a.txt", "A")}, With([](auto& o) { o.comment = "made by hand PK\x05\x06"; }))))
        << reader.Error();
    ASSERT_TRUE(reader.ExtractAll(target().native())) << reader.Error();
    EXPECT_EQ(ReadAll(target() / "docs" / "a.txt"), "A");
}

// Archives refused when they are opened: nothing is ever written.
TEST_F(ZipReaderTest, HostileDirectoriesAreRefusedWhenOpened)
{
    auto link = File("link", "/etc/passwd", 0);
    // The high byte 3 says that the entry was made on Unix, so the upper 16 bits of the attributes
    // are a Unix mode. 0120777 is a symbolic link.
    link.madeBy = 3 << 8 | 20;
    link.attributes = 0120777u << 16;
    auto junction = File("junction", "", 0);
    // 0x400 marks a reparse point and 0x10 a folder, which together describe a Windows junction.
    junction.attributes = 0x410;
    auto fifo = File("fifo", "", 0);
    fifo.madeBy = 3 << 8 | 20;
    // The type bits 0010000 mean a named pipe, which is neither a file nor a folder.
    fifo.attributes = 0010644u << 16;
    auto encrypted = File("secret.txt", "secret");
    // Bit 0 marks an encrypted entry; the next one sets bit 6, strong encryption, without bit 0,
    // so each bit is tested alone.
    encrypted.flags = 1;
    auto strong = File("strong.txt", "secret");
    strong.flags = 0x40;
    auto bzip2 = File("packed.txt", "data", 12);
    auto badUtf8 = File("bad\xc0\xaf.txt", "x");
    badUtf8.flags = 0x0800;
    auto huge1 = File("huge1.bin", "x");
    // The ratio to 3000000 packed bytes is about 895:1, below the limit, so only the sum can fail:
    // two such files claim 5 GiB against the 4 GiB allowed.
    huge1.size = 0xA0000000u;  // 2.5 GiB
    huge1.packedSize = 3000000;
    auto huge2 = huge1;
    huge2.name = "huge2.bin";
    auto bomb = File("bomb.bin", "zeros");
    bomb.packedSize = 1000;
    bomb.size = 2000000;  // 2000:1
    // Unlike the entry before it, this one tells the truth about its sizes: 4 MiB of zeros really
    // pack that well, and it is refused all the same.
    auto zeros = File("zeros.bin", std::string(4 << 20, '\0'));  // deflate packs these above 1000:1
    auto storedSizes = File("stored.txt", "abc", 0);
    // Stored data is not packed, so both sizes must agree; here 4 is claimed for 3 bytes.
    storedSizes.size = 4;
    auto folderWithData = Folder("folder/");
    folderWithData.size = 10;
    folderWithData.packedSize = 10;
    auto zip64Entry = File("big.bin", "x");
    // All bits set in a 32-bit size means that the real size stands in a zip64 field.
    zip64Entry.size = 0xFFFFFFFFu;
    // These pairs differ only in letter case, outside ASCII. A file system that ignores case would
    // give both names to one file, so comparing ASCII letters alone is not enough.
    auto accented = File("\xc3\xa9t\xc3\xa9.txt", "1");  // "été.txt"
    accented.flags = 0x0800;
    auto accentedCapitals = File("\xc3\x89T\xc3\x89.txt", "2");  // "ÉTÉ.txt"
    accentedCapitals.flags = 0x0800;
    auto greekSmall = File("\xce\xb4.txt", "1");  // "δ.txt"
    greekSmall.flags = 0x0800;
    auto greekCapital = File("\xce\x94.TXT", "2");  // "Δ.TXT"
    greekCapital.flags = 0x0800;

    // Where the whole sentence is given, the name in the message is checked as well. "READ.TXT"
    // has another entry between it and its twin, so comparing neighbours would miss it. The name
    // with a NUL must appear as "a\x00b.txt" in the message.
    const struct {
        const char* label;
        std::string archive;
        const char* error;
    } cases[] = {
        {"dot dot", MakeZip({File("../evil.txt", "evil")}), "The entry \"../evil.txt\" is not allowed: it would be written outside the target folder."},
        {"dot dot inside", MakeZip({File("a/../../evil.txt", "evil")}), "outside the target folder"},
        {"dot dot backslash", MakeZip({File("a\\..\\..\\evil.txt", "evil")}), "outside the target folder"},
        {"dot dot folder", MakeZip({Folder("../")}), "outside the target folder"},
        {"absolute", MakeZip({File("/tmp/evil.txt", "evil")}), "root of a drive"},
        {"drive", MakeZip({File("C:/evil.txt", "evil")}), "names a drive"},
        {"server", MakeZip({File("\\\\server\\share\\evil.txt", "evil")}), "another computer"},
        {"stream", MakeZip({File("a.txt:evil", "evil")}), "stream"},
        {"device", MakeZip({File("docs/CON.txt", "evil")}), "names a device"},
        {"unix link", MakeZip({File("a.txt", "a"), link}), "The entry \"link\" is a link; links are not extracted."},
        {"windows link", MakeZip({junction}), "is a link"},
        {"special file", MakeZip({fifo}), "not a plain file or folder"},
        {"encrypted", MakeZip({encrypted}), "The entry \"secret.txt\" is encrypted"},
        {"strong encryption", MakeZip({strong}), "is encrypted"},
        {"unknown method", MakeZip({bzip2}), "cannot unpack (method 12)"},
        {"bad UTF-8 name", MakeZip({badUtf8}), "not valid UTF-8"},
        {"claims 5 GiB", MakeZip({huge1, huge2}), "The archive claims more than 4 GiB of files"},
        {"ratio 2000:1", MakeZip({bomb}), "The entry \"bomb.bin\" claims a compression ratio above 1000:1"},
        {"real zeros", MakeZip({zeros}), "ratio above 1000:1"},
        {"stored sizes differ", MakeZip({storedSizes}), "two different sizes"},
        {"folder with data", MakeZip({folderWithData}), "has contents"},
        {"twice", MakeZip({File("Read.txt", "1"), File("docs/x", "2"), File("READ.TXT", "3")}), "The entry \"READ.TXT\" appears twice in the archive."},
        {"twice, accents", MakeZip({accented, accentedCapitals}), "The entry \"\xc3\x89T\xc3\x89.txt\" appears twice in the archive."},
        {"twice, Greek", MakeZip({greekSmall, greekCapital}), "The entry \"\xce\x94.TXT\" appears twice in the archive."},
        {"NUL in a name", MakeZip({File(std::string("a\0b.txt", 7), "x")}), "The entry \"a\\x00b.txt\" is not allowed"},
        {"zip64 entry", MakeZip({zip64Entry}), "zip64"},
        {"zip64 locator", MakeZip({File("a.txt", "a")}, With([](auto& o) { o.zip64Locator = true; })), "zip64"},
        {"zip64 count", MakeZip({File("a.txt", "a")}, With([](auto& o) { o.entryCount = 0xFFFF; })), "zip64"},
        {"split", MakeZip({File("a.txt", "a")}, With([](auto& o) { o.disk = 1; })), "split across several disks"},
        {"more entries claimed", MakeZip({File("a.txt", "a")}, With([](auto& o) { o.entryCount = 2; })), "cut short"},
        {"not a zip", std::string("This is plain text, long enough to look for an end record."), "not a zip archive"},
        {"empty file", std::string(), "not a zip archive"},
    };
    for (const auto& c : cases) {
        ZipReader reader;
        EXPECT_FALSE(reader.OpenMemory(c.archive)) << c.label;
        EXPECT_NE(reader.Error().find(c.error), std::string::npos) << c.label << ": " << reader.Error();
        // A raw NUL would cut the message short wherever it is shown as a C string.
        EXPECT_EQ(reader.Error().find('\0'), std::string::npos) << c.label;
        // A failed opening must leave no entries to list and nothing that can be extracted, even
        // if the caller ignores the result.
        EXPECT_TRUE(reader.Entries().empty()) << c.label;
        EXPECT_FALSE(reader.ExtractAll(target().native())) << c.label;
    }
    EXPECT_EQ(Tree(), std::set<std::string>{"target"});
}

// 1000000 / 1000 is exactly the limit, which is still allowed. The archive is only opened, because
// its data does not match the sizes it claims.
TEST_F(ZipReaderTest, RatioOfExactly1000IsAllowed)
{
    auto edge = File("edge.bin", "zeros");
    edge.packedSize = 1000;
    edge.size = 1000000;
    ZipReader reader;
    EXPECT_TRUE(reader.OpenMemory(MakeZip({edge}))) << reader.Error();
}

// Folders cost disk and memory as files do: the number of entries, of
// folders made and their depth are limited, and every entry and folder is
// charged against the 4 GiB budget.
TEST_F(ZipReaderTest, FoldersAndEntriesAreLimited)
{
    using corvane::player::kEntryCharge;
    using corvane::player::kMaxDepth;
    using corvane::player::kMaxEntries;
    using corvane::player::kMaxFolders;
    using corvane::player::kMaxTotalSize;

    std::vector<ZipTestEntry> manyEntries;
    // The loop includes the limit, so it makes one entry too many; the last is taken off again for
    // the good case.
    for (size_t i = 0; i <= kMaxEntries; ++i)
        manyEntries.push_back(File("f" + std::to_string(i), "", 0));
    std::string deep, deepEnough;
    for (size_t i = 0; i < kMaxDepth; ++i)
        deep += "d/";
    // Taken before the file name is added. Dropping one "d/" leaves kMaxDepth - 1 folders, while
    // deep itself keeps kMaxDepth folders and the file, one part too many.
    deepEnough = deep.substr(2) + "file.txt";  // kMaxDepth parts with the file
    deep += "file.txt";
    // Few entries, many folders: each entry makes a chain of its own.
    std::vector<ZipTestEntry> manyFolders;
    // Each path makes ten folders, "t0" and the nine from "a" to "i", so the count passes
    // kMaxFolders with about a tenth as many entries.
    for (size_t made = 0; made <= kMaxFolders; made += 10)
        manyFolders.push_back(File("t" + std::to_string(made) + "/a/b/c/d/e/f/g/h/i/x.txt", "", 0));
    std::vector<ZipTestEntry> foldersOnly;
    for (size_t i = 0; i <= kMaxFolders; ++i)
        foldersOnly.push_back(Folder("e" + std::to_string(i) + "/"));
    // A file just below the budget once it is charged, plus two folders.
    auto nearBudget = File("big.bin", "x");
    // With three charges the sum is kMaxTotalSize + 1, one byte too much; with a single folder it
    // is kMaxTotalSize - kEntryCharge + 1 and fits. The packed size keeps the ratio near 859:1, so
    // the ratio check does not answer first.
    nearBudget.size = static_cast<uint32_t>(kMaxTotalSize - 3 * kEntryCharge + 1);
    nearBudget.packedSize = 5000000;

    const struct {
        const char* label;
        std::string archive;
        std::string error;
    } cases[] = {
        {"too many entries", MakeZip(manyEntries),
         "The archive holds more than " + std::to_string(kMaxEntries) + " entries; this player does not extract it."},
        {"too deep", MakeZip({File(deep, "x")}),
         "The entry \"" + deep + "\" lies more than " + std::to_string(kMaxDepth) +
             " folders deep; this player does not extract it."},
        {"too many folders in chains", MakeZip(manyFolders),
         "The archive would make more than " + std::to_string(kMaxFolders) + " folders; this player does not extract it."},
        {"too many folder entries", MakeZip(foldersOnly), "would make more than"},
        {"folders charged", MakeZip({nearBudget, Folder("a/"), Folder("a/b/")}),
         "The archive claims more than 4 GiB of files"},
    };
    // All these limits must act on opening, before any folder is made on the disk.
    for (const auto& c : cases) {
        ZipReader reader;
        EXPECT_FALSE(reader.OpenMemory(c.archive)) << c.label;
        EXPECT_NE(reader.Error().find(c.error), std::string::npos) << c.label << ": " << reader.Error();
        EXPECT_TRUE(reader.Entries().empty()) << c.label;
    }

    // Just inside every limit.
    manyEntries.pop_back();
    foldersOnly.pop_back();
    // Makes room for the deep file: kMaxFolders - (kMaxDepth - 1) folders stay, and its path adds
    // kMaxDepth - 1, which comes to exactly kMaxFolders.
    foldersOnly.erase(foldersOnly.begin(), foldersOnly.begin() + (kMaxDepth - 1));
    foldersOnly.push_back(File(deepEnough, "x"));  // its kMaxDepth - 1 folders make kMaxFolders
    // These are only opened. Extracting the third would fail, since "big.bin" does not hold the
    // bytes it claims.
    for (const auto& archive : {MakeZip(manyEntries), MakeZip(foldersOnly), MakeZip({nearBudget, Folder("a/")})}) {
        ZipReader reader;
        EXPECT_TRUE(reader.OpenMemory(archive)) << reader.Error();
    }
    ZipReader reader;
    // The deepest allowed path is also written to the disk, to show that the limit can really be
    // used.
    ASSERT_TRUE(reader.OpenMemory(MakeZip({File(deepEnough, "deep")}))) << reader.Error();
    ASSERT_TRUE(reader.ExtractAll(target().native())) << reader.Error();
    EXPECT_EQ(ReadAll(target() / fs::path(deepEnough)), "deep");
}

// The temporary name of a file being written is never the name of the file.
TEST_F(ZipReaderTest, EntryNamedLikeATemporaryFileExtracts)
{
    ZipReader reader;
    ASSERT_TRUE(reader.OpenMemory(MakeZip({File(".9e3779b1.tmp", "first"), File(".3c6ef363.tmp", "second"),
                                           File("docs/.daa66d11.tmp", "third")})))
        << reader.Error();
    ASSERT_TRUE(reader.ExtractAll(target().native())) << reader.Error();
    // The three contents differ, so a file overwritten by or swapped with another's temporary file
    // would show.
    EXPECT_EQ(ReadAll(target() / ".9e3779b1.tmp"), "first");
    EXPECT_EQ(ReadAll(target() / ".3c6ef363.tmp"), "second");
    EXPECT_EQ(ReadAll(target() / "docs" / ".daa66d11.tmp"), "third");
    EXPECT_EQ(Tree(), (std::set<std::string>{"target", "target/.9e3779b1.tmp", "target/.3c6ef363.tmp", "target/docs",
                                             "target/docs/.daa66d11.tmp"}));
}

// Archives whose lies show only in the data: a good first file is written,
// then the bad entry fails, and everything goes again.
TEST_F(ZipReaderTest, DamagedEntriesLeaveNothingBehind)
{
    auto badCrc = File("bad.txt", "some text to check");
    // Replaces the checksum in the headers only; the data unpacks without trouble and fails at the
    // comparison after it.
    badCrc.crc = 0x12345678;
    auto badStoredCrc = File("bad.txt", "stored text", 0);
    badStoredCrc.crc = 0x12345678;
    auto tooBig = File("bad.txt", "some text to check");
    // The text has 18 bytes. Claiming 10 must stop the unpacking at the claim, and claiming 100
    // below must be noticed when the stream ends early.
    tooBig.size = 10;
    auto tooSmall = File("bad.txt", "some text to check");
    tooSmall.size = 100;
    auto localName = File("bad.txt", "text");
    // The name in the entry's own header differs from the one in the directory. The directory's
    // name is harmless, so opening succeeds and only extraction can see the difference.
    localName.localName = "../x.txt";
    auto localSize = File("bad.txt", "text");
    // The text has 4 bytes, so the entry's own header disagrees with the directory by one.
    localSize.localSize = 5;
    auto outside = File("bad.txt", "text");
    // One MiB into an archive of a few hundred bytes, so no header can be there.
    outside.offset = 0x00100000;
    auto notDeflate = File("bad.txt", "\xff\xff\xff\xff\xff\xff");
    // The raw bytes go in as the packed data without being deflated, and the packed size is set to
    // their number, so nothing but the stream itself is wrong.
    notDeflate.packed = notDeflate.data;
    notDeflate.packedSize = 6;

    // A deflated entry cut short: packed size says fewer bytes than the stream needs.
    auto cut = File("bad.txt", std::string(5000, 'a') + std::string(5000, 'b'));
    // Half of the real stream: the unpacker runs out of input before the stream has ended.
    cut.packedSize = static_cast<uint32_t>(corvane::test::Deflate(cut.data).size() / 2);
    auto longer = File("bad.txt", "text");
    // The stream is complete and unpacks correctly, but one byte is left over after its end.
    longer.packed = corvane::test::Deflate(longer.data) + "X";

    const struct {
        const char* label;
        ZipTestEntry bad;
        const char* error;
    } cases[] = {
        {"checksum", badCrc, "The archive is damaged: the entry \"docs/bad.txt\" does not match its checksum."},
        {"stored checksum", badStoredCrc, "does not match its checksum"},
        {"more bytes", tooBig, "unpacks to more bytes than it claims"},
        {"fewer bytes", tooSmall, "unpacks to fewer bytes than it claims"},
        {"local name", localName, "does not match its header"},
        {"local size", localSize, "does not match its header"},
        {"outside", outside, "no header of its own"},
        {"not deflate", notDeflate, "does not unpack"},
        {"cut short", cut, "the entry \"docs/bad.txt\" is cut short"},
        {"longer", longer, "the entry \"docs/bad.txt\" is longer than its packed data"},
    };
    for (const auto& c : cases) {
        ZipTestEntry bad = c.bad;
        // The bad entry moves into a folder that no entry has made, so the clean-up must remove
        // that folder too. A differing local name gets the same prefix.
        bad.name = "docs/" + bad.name;
        if (bad.localName)
            bad.localName = "docs/" + *bad.localName;
        ZipReader reader;
        // By the time the bad entry fails, a file and an empty folder have come before it, and
        // another file would follow. Opening must succeed, or the case would not reach the
        // extraction it is about.
        ASSERT_TRUE(reader.OpenMemory(MakeZip({File("first.txt", "first"), Folder("empty/"), bad,
                                               File("docs/sub/after.txt", "after")})))
            << c.label << ": " << reader.Error();
        EXPECT_FALSE(reader.ExtractAll(target().native())) << c.label;
        EXPECT_NE(reader.Error().find(c.error), std::string::npos) << c.label << ": " << reader.Error();
        // The target itself stays: it belonged to the caller before the extraction.
        EXPECT_EQ(Tree(), std::set<std::string>{"target"}) << c.label;
    }
}

// One entry's bytes hidden inside another's: each header is right, but the
// archive unpacks the same bytes twice.
TEST_F(ZipReaderTest, OverlappingEntriesAreRefused)
{
    const std::string inner = MakeZip({File("inner.txt", "inner data")});
    // A local header has 30 fixed bytes, then the name, 9 bytes for "inner.txt", then the packed
    // data. Cutting there leaves a complete entry without the directory of the inner archive.
    const std::string innerLocal = inner.substr(0, 30 + 9 + corvane::test::Deflate("inner data").size());
    auto outer = File("outer.bin", innerLocal, 0);
    auto hidden = File("inner.txt", "inner data");
    // The outer entry is first in the archive and stored, so its data begins after its own 30
    // bytes and the 9 of "outer.bin", at 39. A whole header for "inner.txt" stands there, so
    // checking headers alone finds nothing wrong.
    hidden.offset = 30 + 9;  // the outer entry's data
    ZipReader reader;
    ASSERT_TRUE(reader.OpenMemory(MakeZip({outer, hidden}))) << reader.Error();
    EXPECT_FALSE(reader.ExtractAll(target().native()));
    EXPECT_EQ(reader.Error(), "The archive is damaged: the entries \"outer.bin\" and \"inner.txt\" overlap.");
    EXPECT_EQ(Tree(), std::set<std::string>{"target"});
}

TEST_F(ZipReaderTest, TruncatedArchiveIsRefused)
{
    const std::string whole = MakeZip({File("a.txt", std::string(3000, 'a')), File("b.txt", "b")});
    // The end record has 22 bytes when there is no comment. The first length damages it by one
    // byte, the second removes exactly it, and the others cut into what comes before.
    for (size_t keep : {whole.size() - 1, whole.size() - 22, whole.size() / 2, size_t(40)}) {
        ZipReader reader;
        EXPECT_FALSE(reader.OpenMemory(whole.substr(0, keep))) << keep;
        EXPECT_NE(reader.Error().find("not a zip archive"), std::string::npos) << keep << ": " << reader.Error();
    }
}

// "setup.exe" comes last, so the two files before it must not remain either. "SETUP.EXE.txt"
// shares only its beginning with the existing file and must not be taken for it.
TEST_F(ZipReaderTest, ExistingFileIsNeverReplaced)
{
    { std::ofstream(target() / "setup.exe") << "mine"; }
    ZipReader reader;
    ASSERT_TRUE(reader.OpenMemory(MakeZip({File("docs/readme.txt", "r"), File("SETUP.EXE.txt", "s"),
                                           File("setup.exe", "theirs")})));
    EXPECT_FALSE(reader.ExtractAll(target().native()));
    EXPECT_EQ(reader.Error(), "The file \"setup.exe\" already exists in the target folder.");
    // Neither the refusal nor the clean-up may touch the user's file: only what this extraction
    // made can be removed.
    EXPECT_EQ(ReadAll(target() / "setup.exe"), "mine");
    EXPECT_EQ(Tree(), (std::set<std::string>{"target", "target/setup.exe"}));
}

// The two names differ, so opening finds no duplicate. The clash appears only on the disk, where
// the file "a" stands in the way of the folder "a".
TEST_F(ZipReaderTest, FileInTheWayOfAFolderFailsCleanly)
{
    ZipReader reader;
    ASSERT_TRUE(reader.OpenMemory(MakeZip({File("first.txt", "1"), File("a", "file"), File("a/b.txt", "b")})));
    EXPECT_FALSE(reader.ExtractAll(target().native()));
    EXPECT_EQ(reader.Error(), "The folder for \"a/b.txt\" could not be created in the target folder.");
    EXPECT_EQ(Tree(), std::set<std::string>{"target"});
}

// The reader makes folders inside the target but not the target itself, so a mistyped path does
// not create a new tree.
TEST_F(ZipReaderTest, MissingTargetFolderIsRefused)
{
    ZipReader reader;
    ASSERT_TRUE(reader.OpenMemory(MakeZip({File("a.txt", "a")})));
    EXPECT_FALSE(reader.ExtractAll((root_ / "missing").native()));
    EXPECT_EQ(reader.Error(), "The target folder does not exist.");
    EXPECT_EQ(Tree(), std::set<std::string>{"target"});
}

TEST_F(ZipReaderTest, ArchiveFileOpensFromDisk)
{
    // The archive lies beside the target. The block around the stream closes it, so that all bytes
    // are on the disk before the reader opens it.
    const fs::path file = root_ / "disk.zip";
    { std::ofstream(file, std::ios::binary) << MakeZip({File("docs/a.txt", "from disk")}); }
    ZipReader reader;
    ASSERT_TRUE(reader.OpenFile(file.native())) << reader.Error();
    ASSERT_TRUE(reader.ExtractAll(target().native())) << reader.Error();
    EXPECT_EQ(ReadAll(target() / "docs" / "a.txt"), "from disk");

    ZipReader missing;
    EXPECT_FALSE(missing.OpenFile((root_ / "none.zip").native()));
    EXPECT_EQ(missing.Error(), "The archive could not be opened.");
    ZipReader folder;
    // A folder can be opened as a file on some systems and fails only on reading; the message must
    // be the same as for a missing file.
    EXPECT_FALSE(folder.OpenFile(target().native()));
    EXPECT_EQ(folder.Error(), "The archive could not be opened.");
}

#ifndef _WIN32
// A file size limit makes the third file's write fail part way.
TEST_F(ZipReaderTest, FailedWriteLeavesNothingBehind)
{
    ZipReader reader;
    ASSERT_TRUE(reader.OpenMemory(MakeZip({File("docs/small.txt", "small"), File("docs/sub/x.txt", "x"),
                                           File("docs/big.bin", std::string(300000, 'b'))})));
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    // Only the soft limit is lowered, so the process may raise it again. 100000 bytes suffice for
    // the two small files but not for the 300000 of the last.
    small.rlim_cur = 100000;
    // By default the signal ends the process when a file passes the limit. Ignored, it lets the
    // write fail with an error that the reader can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = reader.ExtractAll(target().native());
    // Limit and handler are put back before any check, so a failing check cannot leave them in
    // force for later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(reader.Error(), "The file \"docs/big.bin\" could not be written to the target folder.");
    EXPECT_EQ(Tree(), std::set<std::string>{"target"});
}

// The name in the archive is a good one; the way out is a link that was in the target before.
// Following it would write outside the target, so the link must not pass for the folder "docs".
TEST_F(ZipReaderTest, LinkInTheTargetIsNotFollowed)
{
    fs::create_directory(root_ / "outside");
    fs::create_directory_symlink(root_ / "outside", target() / "docs");
    ZipReader reader;
    ASSERT_TRUE(reader.OpenMemory(MakeZip({File("docs/evil.txt", "evil")})));
    EXPECT_FALSE(reader.ExtractAll(target().native()));
    EXPECT_EQ(reader.Error(), "The folder for \"docs/evil.txt\" could not be created in the target folder.");
    // Looks behind the link, because an error message alone would not prove that nothing was
    // written there first.
    EXPECT_TRUE(fs::is_empty(root_ / "outside"));
}
#endif

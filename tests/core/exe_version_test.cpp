#include "core/exe/exe_version.h"

#include "core/util/file_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using corvane::ExeVersionInfo;
using corvane::TPemExeVersion;

namespace {

const std::string ExeDir = std::string(CORVANE_TEST_DATA) + "/exe/";

std::string ReadFixture(const std::string& name)
{
    std::string bytes;
    EXPECT_TRUE(corvane::ReadFileBytes(ExeDir + name, bytes)) << name;
    return bytes;
}

struct Expected {
    const char* file;
    const char* company, *description, *fileVersion, *internal, *copyright, *trademarks, *original, *product,
        *productVersion, *comments, *major, *minor, *release, *build;
};

std::string Lorem()
{
    std::string s;
    for (int i = 0; i < 30; ++i)
        s += "Lorem ipsum ";
    return s.substr(0, 259); // the getters cut after 259 characters
}

void PrintTo(const Expected& e, std::ostream* os) { *os << '"' << e.file << '"'; }

class ExeVersionGetters : public ::testing::TestWithParam<Expected> {};

} // namespace

TEST_P(ExeVersionGetters, ReadEveryProperty)
{
    const Expected& e = GetParam();
    TPemExeVersion v;
    EXPECT_EQ(v.GetExeName(), "");
    v.SetExeName(ExeDir + e.file);
    EXPECT_EQ(v.GetCompanyName(), e.company);
    EXPECT_EQ(v.GetFileDescription(), e.description);
    EXPECT_EQ(v.GetFileVersion(), e.fileVersion);
    EXPECT_EQ(v.GetInternalName(), e.internal);
    EXPECT_EQ(v.GetLegalCopyright(), e.copyright);
    EXPECT_EQ(v.GetLegalTrademarks(), e.trademarks);
    EXPECT_EQ(v.GetOriginalFilename(), e.original);
    EXPECT_EQ(v.GetProductName(), e.product);
    EXPECT_EQ(v.GetProductVersion(), e.productVersion);
    EXPECT_EQ(v.GetComments(), e.comments);
    EXPECT_EQ(v.GetMajorVersion(), e.major);
    EXPECT_EQ(v.GetMinorVersion(), e.minor);
    EXPECT_EQ(v.GetRelease(), e.release);
    EXPECT_EQ(v.GetBuild(), e.build);
}

static const std::string LoremCut = Lorem();

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ExeVersionGetters,
    ::testing::Values(
        // PE32, table 040904e4; blanks and a tab around the company name are trimmed.
        Expected{"english32.exe", "Halvern Software", "Foo Setup", "5.0.5.2", "setup", "Copyright \xA9 2005 Halvern",
                 "Foo is a trademark", "setup.exe", "Foo", "5.0 Beta", LoremCut.c_str(), "5", "0", "5", "2"},
        // PE32+, table 040704b0, a two-part version.
        Expected{"german64.exe", "M\xFCller GmbH", "", "1.2", "", "", "", "", "Werkzeug", "", "", "1", "2", "", ""},
        // The first translation listed (French, 1252) decides, not the first table.
        Expected{"twolang.exe", "", "", "", "", "", "", "", "Nom fran\xE7" "ais", "", "", "", "", "", ""},
        // The translation names a table that is not there.
        Expected{"mismatch.exe", "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
        Expected{"noversion.exe", "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
        Expected{"no-such-file.exe", "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
        // A folder is no executable.
        Expected{"", "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
        // Neither is a text file.
        Expected{"make_fixtures.sh", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}));

TEST(ExeVersion, FieldCutsToTheBufferAndReturnsTheWholeLength)
{
    const std::string file = ExeDir + "english32.exe";
    char small[10];
    uint32_t version = 0xDEADBEEF;
    EXPECT_EQ(TPemExeVersion::GetFileVersionField(file, "Comments", small, sizeof small, &version), 363);
    EXPECT_STREQ(small, "Lorem ips");
    EXPECT_EQ(version, 0u); // "Lorem" is no number

    char buffer[260];
    EXPECT_EQ(TPemExeVersion::GetFileVersionField(file, "FileVersion", buffer, sizeof buffer, &version), 7);
    EXPECT_STREQ(buffer, "5.0.5.2");
    EXPECT_EQ(version, 0x05000502u);

    // Field names match without regard to case, as on Windows.
    EXPECT_EQ(TPemExeVersion::GetFileVersionField(file, "productname", buffer, sizeof buffer, nullptr), 3);
    EXPECT_STREQ(buffer, "Foo");

    // The raw value keeps its blanks; only the getters trim.
    EXPECT_EQ(TPemExeVersion::GetFileVersionField(file, "CompanyName", buffer, sizeof buffer, nullptr), 20);
    EXPECT_STREQ(buffer, "  Halvern Software\t ");

    version = 7;
    EXPECT_EQ(TPemExeVersion::GetFileVersionField(file, "NoSuchField", buffer, sizeof buffer, &version), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(version, 0u);
    EXPECT_EQ(TPemExeVersion::GetFileVersionField(ExeDir + "noversion.exe", "FileVersion", buffer, 260, &version), 0);
}

TEST(ExeVersion, TranslationHalvesAreSwappedIntoTheTableName)
{
    std::string block;
    ASSERT_TRUE(corvane::ExtractVersionInfoBlock(ReadFixture("english32.exe"), block));
    std::string translation;
    ASSERT_TRUE(corvane::QueryVersionValue(block, "\\VarFileInfo\\Translation", translation));
    // Language 0409 in the low half, code page 04E4 in the high half.
    EXPECT_EQ(translation, std::string("\x09\x04\xE4\x04", 4));
    std::string value;
    EXPECT_TRUE(corvane::QueryVersionValue(block, "\\StringFileInfo\\040904e4\\ProductName", value));
    EXPECT_EQ(value, "Foo");
    EXPECT_FALSE(corvane::QueryVersionValue(block, "\\StringFileInfo\\e4040904\\ProductName", value));
    EXPECT_EQ(value, "");
}

struct PackCase {
    const char* text;
    uint32_t packed;
};

class PackVersion : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackVersion, PacksUpToFourNumbers)
{
    EXPECT_EQ(corvane::PackVersionNumbers(GetParam().text), GetParam().packed) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, PackVersion,
                         ::testing::Values(PackCase{"5.0.5.2", 0x05000502u}, PackCase{"1, 2, 3, 4", 0x01020304u},
                                           PackCase{"1.2", 0x01020000u},
                                           // hexadecimal and octal as "%i" reads them
                                           PackCase{"0x10.010.9", 0x10080900u},
                                           // stops at the first part that is not a number
                                           PackCase{"1.x.3", 0x01000000u}, PackCase{"7 Beta", 0x07000000u},
                                           // each number keeps 8 bits; a fifth is ignored
                                           PackCase{"300.1", 0x2C010000u}, PackCase{"1.2.3.4.5", 0x01020304u},
                                           PackCase{"", 0u}));

struct PartsCase {
    const char* version;
    const char* major, *minor, *release, *build;
};

class DerivedParts : public ::testing::TestWithParam<PartsCase> {};

TEST_P(DerivedParts, SplitAtDots)
{
    const auto& c = GetParam();
    EXPECT_EQ(TPemExeVersion::MajorPart(c.version), c.major);
    EXPECT_EQ(TPemExeVersion::NonEmptyPart(c.version, 1), c.minor);
    EXPECT_EQ(TPemExeVersion::NonEmptyPart(c.version, 2), c.release);
    EXPECT_EQ(TPemExeVersion::NonEmptyPart(c.version, 3), c.build);
}

INSTANTIATE_TEST_SUITE_P(Cases, DerivedParts,
                         ::testing::Values(PartsCase{"5.0.5.2", "5", "0", "5", "2"}, PartsCase{"1.2", "1", "2", "", ""},
                                           // empty parts are skipped for the later numbers
                                           PartsCase{"1..2...3.4", "1", "2", "3", "4"},
                                           // no dot: no major version, and nothing after it
                                           PartsCase{"5", "", "", "", ""}, PartsCase{"1, 0, 0, 1", "", "", "", ""},
                                           PartsCase{".5.1", "", "1", "", ""}, PartsCase{"", "", "", "", ""}));

// Every prefix of a valid file reads either completely or not at all.
TEST(ExeVersion, TruncatedFilesReadAsHavingNoVersion)
{
    for (const char* name : {"english32.exe", "german64.exe"}) {
        const std::string image = ReadFixture(name);
        ExeVersionInfo full;
        ASSERT_TRUE(full.LoadImage(image)) << name;
        const std::string product = full.Text("ProductName");
        ASSERT_FALSE(product.empty());
        size_t complete = 0;
        for (size_t n = 0; n < image.size(); ++n) {
            ExeVersionInfo info;
            if (info.LoadImage(std::string_view(image).substr(0, n))) {
                EXPECT_EQ(info.Text("ProductName"), product) << name << " cut at " << n;
                ++complete;
            }
        }
        // The version block is not at the end of the file: some prefixes hold it whole.
        EXPECT_GT(complete, 0u) << name;
        EXPECT_LT(complete, image.size()) << name;
    }
}

// Damaged bytes anywhere never make the reader read outside the file (the
// sanitizers of the test build watch this) and never hang it.
TEST(ExeVersion, DamagedBytesAreSafe)
{
    const std::string image = ReadFixture("english32.exe");
    for (size_t at = 0; at < image.size(); ++at) {
        for (unsigned char bad : {0x00, 0x7F, 0xFF}) {
            std::string copy = image;
            copy[at] = static_cast<char>(bad);
            ExeVersionInfo info;
            info.LoadImage(copy);
            char buffer[260];
            uint32_t version = 0;
            int n = info.Field("Comments", buffer, sizeof buffer, &version);
            ASSERT_GE(n, 0);
            ASSERT_LE(std::string(buffer).size(), 259u);
        }
    }
}

TEST(ExeVersion, HostileHeadersGiveNothing)
{
    std::string image = ReadFixture("english32.exe");
    auto put32 = [](std::string& s, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s[at + i] = static_cast<char>(v >> (8 * i));
    };
    auto peAt = static_cast<size_t>(static_cast<unsigned char>(image[0x3C]) |
                                    static_cast<unsigned char>(image[0x3D]) << 8);
    struct Damage {
        const char* what;
        size_t at;
        uint32_t value;
        int width;
    };
    for (const Damage& d : {Damage{"PE header past the end", 0x3C, 0xFFFFFFF0u, 4},
                            Damage{"65535 sections", peAt + 6, 0xFFFF, 2},
                            Damage{"huge optional header", peAt + 20, 0xFFFF, 2},
                            Damage{"unknown optional header", peAt + 24, 0x0107, 2},
                            Damage{"two data directories", peAt + 24 + 92, 2, 4},
                            Damage{"resources at the top of the address space", peAt + 24 + 96 + 16, 0xFFFFFFF8u, 4}}) {
        std::string copy = image;
        if (d.width == 4)
            put32(copy, d.at, d.value);
        else
            copy[d.at] = static_cast<char>(d.value), copy[d.at + 1] = static_cast<char>(d.value >> 8);
        ExeVersionInfo info;
        EXPECT_FALSE(info.LoadImage(copy)) << d.what;
        EXPECT_EQ(info.Text("ProductName"), "") << d.what;
    }
}

// A block whose nodes claim more than they hold, or nothing at all.
TEST(ExeVersion, DamagedBlockNodesAreBounded)
{
    std::string block;
    ASSERT_TRUE(corvane::ExtractVersionInfoBlock(ReadFixture("english32.exe"), block));
    std::string value;
    // A zero length stops the walk instead of looping on the same node.
    std::string zero = block;
    // header, key "VS_VERSION_INFO" with its NUL and padding, then the fixed info
    size_t fixedEnd = 6 + 32 + 2 + 52;
    zero[fixedEnd] = 0;
    zero[fixedEnd + 1] = 0;
    EXPECT_FALSE(corvane::QueryVersionValue(zero, "\\StringFileInfo\\040904e4\\ProductName", value));
    // A length past the end of the block is cut to the block.
    std::string tooLong = block;
    tooLong[0] = static_cast<char>(0xFF);
    tooLong[1] = static_cast<char>(0xFF);
    EXPECT_TRUE(corvane::QueryVersionValue(tooLong, "\\StringFileInfo\\040904e4\\ProductName", value));
    EXPECT_EQ(value, "Foo");
    EXPECT_FALSE(corvane::QueryVersionValue(std::string(5, '\0'), "\\VarFileInfo\\Translation", value));
}

namespace {

// Wraps a version block into a minimal ELF file with a section table of
// three sections: the null one, ".corvane_version" and the names.
std::string MakeElf(const std::string& block, bool is64, bool bigEndian)
{
    const std::string names = std::string("\0.corvane_version\0.shstrtab\0", 28);
    auto put = [&](std::string& s, size_t at, uint64_t v, int width) {
        if (s.size() < at + width)
            s.resize(at + width, '\0');
        for (int i = 0; i < width; ++i)
            s[at + (bigEndian ? width - 1 - i : i)] = static_cast<char>(v >> (8 * i));
    };
    const size_t headerSize = is64 ? 64 : 52, entrySize = is64 ? 64 : 40, word = is64 ? 8 : 4;
    std::string elf(headerSize, '\0');
    elf[0] = 0x7F, elf[1] = 'E', elf[2] = 'L', elf[3] = 'F';
    elf[4] = is64 ? 2 : 1;
    elf[5] = bigEndian ? 2 : 1;
    const size_t blockAt = headerSize, namesAt = blockAt + block.size(), tableAt = namesAt + names.size();
    elf += block + names;
    put(elf, is64 ? 40 : 32, tableAt, static_cast<int>(word));
    put(elf, is64 ? 58 : 46, entrySize, 2);
    put(elf, is64 ? 60 : 48, 3, 2);
    put(elf, is64 ? 62 : 50, 2, 2);
    auto section = [&](size_t index, uint32_t name, uint32_t type, uint64_t offset, uint64_t size) {
        size_t at = tableAt + index * entrySize;
        put(elf, at + entrySize - 1, 0, 1);
        put(elf, at, name, 4);
        put(elf, at + 4, type, 4);
        put(elf, at + (is64 ? 24 : 16), offset, static_cast<int>(word));
        put(elf, at + (is64 ? 32 : 20), size, static_cast<int>(word));
    };
    section(0, 0, 0, 0, 0);
    section(1, 1, 1 /* PROGBITS */, blockAt, block.size());
    section(2, 18, 3 /* STRTAB */, namesAt, names.size());
    return elf;
}

} // namespace

TEST(ExeVersion, ElfSectionOfAnyWordSizeAndByteOrder)
{
    std::string block;
    ASSERT_TRUE(corvane::ExtractVersionInfoBlock(ReadFixture("german64.exe"), block));
    for (bool is64 : {false, true}) {
        for (bool big : {false, true}) {
            std::string elf = MakeElf(block, is64, big);
            ExeVersionInfo info;
            ASSERT_TRUE(info.LoadImage(elf)) << is64 << big;
            EXPECT_EQ(info.Text("ProductName"), "Werkzeug");
            for (size_t n = 0; n < elf.size(); ++n) {
                ExeVersionInfo cut;
                if (cut.LoadImage(std::string_view(elf).substr(0, n))) {
                    EXPECT_EQ(cut.Text("ProductName"), "Werkzeug");
                }
            }
        }
    }
    // A section of another name is not taken.
    std::string elf = MakeElf(block, true, false);
    elf.replace(elf.find(".corvane_version"), 16, ".corvane_versioX");
    ExeVersionInfo info;
    EXPECT_FALSE(info.LoadImage(elf));
}

// The build gives programs their version information from the project version.
TEST(ExeVersion, ProgramCarriesTheBuildsVersion)
{
    TPemExeVersion v;
    v.SetExeName(CORVANE_VERSION_PROBE);
    EXPECT_EQ(v.GetProductName(), "Corvane");
    EXPECT_EQ(v.GetProductVersion(), CORVANE_PROJECT_VERSION);
    EXPECT_EQ(v.GetFileVersion(), std::string(CORVANE_PROJECT_VERSION) + ".42");
    EXPECT_EQ(v.GetBuild(), "42");
    EXPECT_EQ(v.GetMajorVersion(), std::string(CORVANE_PROJECT_VERSION).substr(0, 1));
    EXPECT_EQ(v.GetFileDescription(), "Version probe");
    EXPECT_EQ(v.GetCompanyName(), "Halvern");
    // UTF-8 in the build files arrives as the 8-bit text the program keeps.
    EXPECT_EQ(v.GetLegalCopyright(), "Copyright \xA9 2005 Halvern");
#ifdef _WIN32
    EXPECT_EQ(v.GetOriginalFilename(), "version_probe.exe");
#else
    EXPECT_EQ(v.GetOriginalFilename(), "version_probe");
#endif
    EXPECT_EQ(v.GetInternalName(), "version_probe");
    EXPECT_EQ(v.GetComments(), "padded");
    EXPECT_EQ(v.GetLegalTrademarks(), "");
}

// Test Built Disc asks which processor the disc's player is built for: a
// machine may run only 64-bit programs.
TEST(ExeVersion, MachineOfTheProgram)
{
    namespace fs = std::filesystem;
    using corvane::ExeMachine;
    const fs::path folder = fs::temp_directory_path() / "corvane-exe-machine";
    fs::create_directories(folder);
    const std::string x86 = ReadFixture("english32.exe"), x64 = ReadFixture("german64.exe");
    std::string arm = x86;
    const size_t pe = static_cast<unsigned char>(arm[0x3C]) | static_cast<unsigned char>(arm[0x3D]) << 8;
    arm[pe + 4] = '\x64', arm[pe + 5] = '\xAA'; // ARM64
    const struct {
        const char* name;
        std::string bytes;
        ExeMachine machine;
    } cases[] = {
        {"x86.exe", x86, ExeMachine::X86},
        {"x64.exe", x64, ExeMachine::X64},
        {"arm.exe", arm, ExeMachine::Other},
        {"text.exe", "MZ but nothing else", ExeMachine::None},
        {"cut.exe", x86.substr(0, pe + 5), ExeMachine::None},
        {"empty.exe", "", ExeMachine::None},
    };
    for (const auto& c : cases) {
        const fs::path file = folder / c.name;
        ASSERT_TRUE(corvane::WriteFileReplacing(file, c.bytes)) << c.name;
        EXPECT_EQ(corvane::ReadExeMachine(file.string()), c.machine) << c.name;
    }
    EXPECT_EQ(corvane::ReadExeMachine((folder / "missing.exe").string()), ExeMachine::None);
    fs::remove_all(folder);
}

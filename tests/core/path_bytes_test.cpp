// The program holds paths as Windows-1252 bytes; ToPath and FromPath turn
// them into file-system paths and back, and the file helpers take those
// paths whatever characters they hold.
#include "core/util/file_util.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace corvane;

// Tests the conversion at three levels: single bytes through a round trip, chosen bytes against
// the native path they should give, and real files written, listed, copied and read under such
// names. The expected native form differs by platform, so several checks are chosen by _WIN32:
// wide characters there, the unchanged bytes elsewhere.
TEST(PathBytes, EveryByteComesBackFromItsPath)
{
    // Starts at 1 because a zero byte cannot be part of a file name.
    for (int b = 1; b < 256; ++b) {
        std::string text = "a" + std::string(1, static_cast<char>(b)) + "z";
        EXPECT_EQ(FromPath(ToPath(text)), text) << "byte " << b;
    }
}

struct PathCharacterCase {
    const char* bytes;
    const wchar_t* windows; // the characters of the path on Windows
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter; without
// it, the struct would be shown as the raw bytes of its two pointers.
void PrintTo(const PathCharacterCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString(std::string(c.bytes));
}

class PathCharacters : public ::testing::TestWithParam<PathCharacterCase> {};

TEST_P(PathCharacters, AreTheCodePagesCharacters)
{
    const auto& c = GetParam();
    const fs::path path = ToPath(c.bytes);
#ifdef _WIN32
    EXPECT_EQ(path.native(), std::wstring(c.windows));
#else
    EXPECT_EQ(path.native(), std::string(c.bytes));
#endif
}

INSTANTIATE_TEST_SUITE_P(Cases, PathCharacters,
                         ::testing::Values(PathCharacterCase{"Menu.cfg", L"Menu.cfg"},
                                           PathCharacterCase{"\x80", L"\u20AC"},          // euro sign
                                           PathCharacterCase{"\x8A\x9F", L"\u0160\u0178"}, // S caron, Y diaeresis
                                           PathCharacterCase{"\x81\x8D", L"\u0081\u008D"}, // no character: kept
                                           PathCharacterCase{"Caf\xE9\\A", L"Caf\u00E9\\A"},
                                           PathCharacterCase{"\xA0\xFF", L"\u00A0\u00FF"}));

#ifdef _WIN32
TEST(PathBytes, ACharacterOutsideTheCodePageReadsAsAQuestionMark)
{
    // The literal is split because "\x80b" would be read as a single hex escape. U+4E2D has no
    // Windows-1252 byte and gives "?", while U+20AC has one, 0x80.
    EXPECT_EQ(FromPath(fs::path(L"a\u4E2D\u20ACb")), "a?\x80" "b");
}
#endif

// Written, replaced, listed and copied onto an existing file by the names the
// program holds.
TEST(PathBytes, FilesWithHighBytesInTheirNames)
{
    test::TempFolder tmp;
    // The names below are appended as plain strings, so the folder must end in a separator.
    const std::string folder = IncludeTrailingSeparator(FromPath(tmp.path()));
    const std::string name = "Men\x80 \xE9t\xE9.cfg";
    const std::string copy = "Copie \x9C.cfg";

    ASSERT_TRUE(WriteFileReplacing(ToPath(folder + name), "first"));
    ASSERT_TRUE(WriteFileReplacing(ToPath(folder + name), "second"));
    // Longer than "second" on purpose: a copy that overwrote only the start would leave a tail,
    // and the last content check would fail.
    ASSERT_TRUE(WriteFileReplacing(ToPath(folder + copy), "an older and much longer copy"));
    ASSERT_TRUE(CopyFileOverwrite(ToPath(folder + name), ToPath(folder + copy)));

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tmp.path()))
        names.push_back(FromPath(entry.path().filename()));
    // Directory iteration has no specified order; sorted, "Copie" comes before "Men".
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{copy, name}));
#ifdef _WIN32
    EXPECT_TRUE(fs::is_regular_file(tmp.path() / L"Men\u20AC \u00E9t\u00E9.cfg"));
    EXPECT_TRUE(fs::is_regular_file(tmp.path() / L"Copie \u0153.cfg"));
#endif

    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(ToPath(folder + name), bytes));
    EXPECT_EQ(bytes, "second");
    ASSERT_TRUE(ReadFileBytes(ToPath(folder + copy), bytes));
    EXPECT_EQ(bytes, "second");

    std::FILE* f = OpenFile(ToPath(folder + copy), "rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
}

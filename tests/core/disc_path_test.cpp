// CD paths in the double-byte code pages: the second byte of a character may
// be the backslash (Shift-JIS "ソ" 83 5C, "表" 95 5C; GBK "乗" 81 5C; Big5
// "么" A4 5C) or an ASCII letter (UHC "갂" 81 41, Shift-JIS "百" 95 53 and
// "不" 95 73). Every function that cuts or compares CD paths takes them a
// character at a time.
#include "core/catalogue/file_search.h"
#include "core/disc/build_steps.h"
#include "core/text/code_page.h"
#include "core/text/disc_path.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace corvane;

namespace {

struct PathCase {
    const char* what;
    int codePage;
    std::string cdPath;
    std::vector<std::string> split;          // SplitDiscPath of the whole path
    std::optional<std::vector<std::string>> parts; // CDPathParts
    std::string utf8;                        // the path's characters
};

std::vector<PathCase> PathCases()
{
    return {
        {"932 soft\\manual.txt", 932, "..\\\x83\x5C\x83\x74\x83\x67\\\x90\xE0\x96\xBE.txt",
         {"..", "\x83\x5C\x83\x74\x83\x67", "\x90\xE0\x96\xBE.txt"},
         std::vector<std::string>{"\x83\x5C\x83\x74\x83\x67", "\x90\xE0\x96\xBE.txt"},
         "..\\ソフト\\説明.txt"},
        {"932 display.txt", 932, "..\\\x95\x5C\x8E\xA6.txt", {"..", "\x95\x5C\x8E\xA6.txt"},
         std::vector<std::string>{"\x95\x5C\x8E\xA6.txt"}, "..\\表示.txt"},
        {"932 a folder that ends in 5C", 932, "..\\\x95\x5C\\a.txt", {"..", "\x95\x5C", "a.txt"},
         std::vector<std::string>{"\x95\x5C", "a.txt"}, "..\\表\\a.txt"},
        {"932 a name that ends in 5C", 932, "../Docs/\x83\x5C", {"..", "Docs", "\x83\x5C"},
         std::vector<std::string>{"Docs", "\x83\x5C"}, "../Docs/ソ"},
        {"932 dot-dot after a 5C", 932, "..\\\x95\x5C\\..\\\x83\x5C\\b.txt", {"..", "\x95\x5C", "..", "\x83\x5C", "b.txt"},
         std::vector<std::string>{"\x83\x5C", "b.txt"}, "..\\表\\..\\ソ\\b.txt"},
        {"932 dot-dot climbing out", 932, "..\\\x95\x5C\\..\\..\\x.exe", {"..", "\x95\x5C", "..", "..", "x.exe"},
         std::nullopt, "..\\表\\..\\..\\x.exe"},
        {"932 a drive", 932, "C:\\\x83\x5C\\x.exe", {"C:", "\x83\x5C", "x.exe"}, std::nullopt, "C:\\ソ\\x.exe"},
        {"936", 936, "..\\\x81\x5C\\a.txt", {"..", "\x81\x5C", "a.txt"}, std::vector<std::string>{"\x81\x5C", "a.txt"},
         "..\\乗\\a.txt"},
        {"950", 950, "..\\\xA4\x5C\\a.txt", {"..", "\xA4\x5C", "a.txt"}, std::vector<std::string>{"\xA4\x5C", "a.txt"},
         "..\\么\\a.txt"},
        {"949 (no second byte is 5C; letters are)", 949, "..\\\x81\x41\\a.txt", {"..", "\x81\x41", "a.txt"},
         std::vector<std::string>{"\x81\x41", "a.txt"}, "..\\갂\\a.txt"},
        // The same bytes in Windows-1252 are single characters: 95 is "•".
        {"1252 cuts every backslash", 1252, "..\\\x95\x5C\x8E\xA6.txt", {"..", "\x95", "\x8E\xA6.txt"},
         std::vector<std::string>{"\x95", "\x8E\xA6.txt"}, "..\\\xE2\x80\xA2\\\xC5\xBD\xC2\xA6.txt"},
    };
}

std::vector<std::string> Strings(const std::vector<std::string_view>& views)
{
    return std::vector<std::string>(views.begin(), views.end());
}

} // namespace

TEST(DiscPath, IsCutBetweenCharacters)
{
    for (const PathCase& c : PathCases()) {
        SCOPED_TRACE(c.what);
        std::string utf8;
        ASSERT_TRUE(DiscTextToUtf8(c.cdPath, c.codePage, utf8));
        EXPECT_EQ(utf8, c.utf8); // the table's bytes are what they say
        EXPECT_EQ(Strings(SplitDiscPath(c.cdPath, c.codePage)), c.split);
        EXPECT_EQ(CDPathParts(c.cdPath, c.codePage), c.parts);
        EXPECT_EQ(CDPathIsOnDisc(c.cdPath, c.codePage), c.parts.has_value());
        // The last separator is the one before the last part.
        const size_t last = LastDiscPathSeparator(c.cdPath, c.codePage);
        ASSERT_NE(last, std::string::npos);
        EXPECT_EQ(c.cdPath.substr(last + 1), c.split.back());
        EXPECT_TRUE(IsDiscPathSeparatorAt(c.cdPath, last, c.codePage));
    }
}

TEST(DiscPath, OnlyTheEastAsianCodePagesHaveLeadBytes)
{
    EXPECT_TRUE(IsLeadByte(932, 0x81));
    EXPECT_TRUE(IsLeadByte(932, 0x9F));
    EXPECT_FALSE(IsLeadByte(932, 0xA0)); // half-width katakana: one byte
    EXPECT_FALSE(IsLeadByte(932, 0xDF));
    EXPECT_TRUE(IsLeadByte(932, 0xE0));
    EXPECT_TRUE(IsLeadByte(932, 0xFC));
    EXPECT_FALSE(IsLeadByte(932, 0xFD));
    for (int codePage : {936, 949, 950}) {
        EXPECT_FALSE(IsLeadByte(codePage, 0x80)) << codePage;
        EXPECT_TRUE(IsLeadByte(codePage, 0x81)) << codePage;
        EXPECT_TRUE(IsLeadByte(codePage, 0xFE)) << codePage;
        EXPECT_FALSE(IsLeadByte(codePage, 0xFF)) << codePage;
    }
    for (int codePage : {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 874})
        for (int b = 0; b < 256; ++b)
            ASSERT_FALSE(IsLeadByte(codePage, static_cast<unsigned char>(b))) << codePage << " " << b;
    // No lead byte is a separator, '.', or ':': those bytes always start a
    // character, and a lead byte at the end stands alone.
    for (int codePage : {932, 936, 949, 950})
        for (char c : {'\\', '/', '.', ':'})
            EXPECT_FALSE(IsLeadByte(codePage, static_cast<unsigned char>(c)));
    EXPECT_EQ(DiscCharLength("a\x83", 1, 932), 1u);
    EXPECT_EQ(DiscCharLength("\x83\x5C", 0, 932), 2u);
    EXPECT_EQ(DiscCharLength("\x83\x5C", 0, 1252), 1u);
}

// The search sorts its CD paths with a folder's files together and case
// ignored: a second byte that is a backslash or a letter stays what it is.
TEST(DiscPath, TheSearchSortsDoubleByteCDPathsByTheirCharacters)
{
    // "ア.txt" (83 41), "ソ\a.txt" (83 5C 5C ...), "ソフ.txt" (83 5C 83 74).
    std::vector<std::pair<std::string, std::string>> pairs = {
        {"sofu", "..\\\x83\x5C\x83\x74.txt"},
        {"so-a", "..\\\x83\x5C\\a.txt"},
        {"a", "..\\\x83\x41.txt"},
    };
    FileSearch::SortPairs(pairs, 932);
    EXPECT_EQ(pairs[0].first, "a");
    EXPECT_EQ(pairs[1].first, "so-a");
    EXPECT_EQ(pairs[2].first, "sofu");
    // "百" (95 53) and "不" (95 73) are two characters, not one in two cases.
    EXPECT_NE(FileSearch::ComparePaths("..\\\x95\x53", "..\\\x95\x73", 932), 0);
    EXPECT_EQ(FileSearch::ComparePaths("..\\\x95\x53\\A.TXT", "..\\\x95\x53/a.txt", 932), 0);
    // In Windows-1252 they are "•S" and "•s".
    EXPECT_EQ(FileSearch::ComparePaths("..\\\x95\x53", "..\\\x95\x73", 1252), 0);
}
